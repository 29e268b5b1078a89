// The picture: the list's content offset against the session's clock, with
// every touch and alert marked and fast-forwarded stretches drawn narrower.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo.h"

namespace demo {
namespace {

constexpr double width = 1000, height = 460;
constexpr double left = 70, right = 20, top = 50, bottom = 50;
constexpr double squeeze = 0.2;  // a fast-forwarded second takes this much room

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A step of 1, 2 or 5 times a power of ten that splits `span` into at most `count` parts.
double niceStep(double span, int count) {
    double step = std::pow(10, std::floor(std::log10(std::max(span, 1.0) / count)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (span / (step * factor) <= count) return step * factor;
    }
    return step * 10;
}

struct Axes {
    const Timeline& timeline;
    double endTime, lowY, highY;

    double squeezed(double t) const {
        double s = t;
        for (auto [from, to] : timeline.fastForwards) {
            if (t > from) s -= (1 - squeeze) * (std::min(t, to) - from);
        }
        return s;
    }
    double x(double t) const { return left + squeezed(t) / squeezed(endTime) * (width - left - right); }
    double y(double offset) const {
        return height - bottom - (offset - lowY) / (highY - lowY) * (height - top - bottom);
    }
    bool fastForwarded(double t) const {
        for (auto [from, to] : timeline.fastForwards) {
            if (t > from && t < to) return true;
        }
        return false;
    }
};

}  // namespace

bool writeSvg(const Timeline& timeline, const std::string& path) {
    if (timeline.samples.empty()) return false;
    double lowY = 0, highY = 1;
    for (const Sample& s : timeline.samples) {
        lowY = std::min(lowY, s.y);
        highY = std::max(highY, s.y);
    }
    Axes axes{timeline, std::max(timeline.samples.back().time, 1.0), lowY, highY * 1.05};
    double plotBottom = height - bottom;

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg << "<text x=\"" << left << "\" y=\"24\" font-size=\"15\">Tovalin demo: the list's content offset over time</text>\n";

    for (auto [from, to] : timeline.fastForwards) {
        svg << "<rect x=\"" << fixed(axes.x(from)) << "\" y=\"" << top << "\" width=\""
            << fixed(axes.x(to) - axes.x(from)) << "\" height=\"" << plotBottom - top
            << "\" fill=\"#e8eefc\"/>\n";
        svg << "<text x=\"" << fixed(axes.x(from) + 4) << "\" y=\"" << top + 14
            << "\" fill=\"#4060a0\">fast-forward " << std::lround(to - from)
            << " s (virtual clock, drawn narrower)</text>\n";
    }

    svg << "<g stroke=\"#999\">\n<line x1=\"" << left << "\" y1=\"" << plotBottom << "\" x2=\"" << width - right
        << "\" y2=\"" << plotBottom << "\"/>\n<line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left
        << "\" y2=\"" << plotBottom << "\"/>\n</g>\n";
    for (double t = 0; t <= axes.endTime; t += 5) {
        if (axes.fastForwarded(t)) continue;
        svg << "<text x=\"" << fixed(axes.x(t)) << "\" y=\"" << plotBottom + 16 << "\" text-anchor=\"middle\">"
            << t << "</text>\n";
    }
    for (auto [from, to] : timeline.fastForwards) {
        svg << "<text x=\"" << fixed(axes.x(to)) << "\" y=\"" << plotBottom + 16 << "\" text-anchor=\"middle\">"
            << std::lround(to) << "</text>\n";
    }
    svg << "<text x=\"" << (left + width - right) / 2 << "\" y=\"" << height - 12
        << "\" text-anchor=\"middle\">clock (s)</text>\n";
    double yStep = niceStep(highY - lowY, 8);
    for (double offset = std::ceil(lowY / yStep) * yStep; offset <= highY; offset += yStep) {
        svg << "<text x=\"" << left - 6 << "\" y=\"" << fixed(axes.y(offset) + 4) << "\" text-anchor=\"end\">"
            << offset << "</text>\n";
    }
    svg << "<text transform=\"translate(16 " << (top + plotBottom) / 2
        << ") rotate(-90)\" text-anchor=\"middle\">content offset (points)</text>\n";

    // Marks at one instant share a line and a label.
    for (std::size_t i = 0; i < timeline.marks.size();) {
        double t = timeline.marks[i].time;
        std::string label;
        for (; i < timeline.marks.size() && timeline.marks[i].time == t; ++i) {
            label += (label.empty() ? "" : " · ") + timeline.marks[i].label;
        }
        double x = axes.x(t);
        svg << "<line x1=\"" << fixed(x) << "\" y1=\"" << top << "\" x2=\"" << fixed(x) << "\" y2=\"" << plotBottom
            << "\" stroke=\"#d08030\" stroke-dasharray=\"3 3\"/>\n";
        svg << "<text transform=\"translate(" << fixed(x - 2) << ' ' << plotBottom - 4
            << ") rotate(-90)\" font-size=\"9\" fill=\"#a05010\">" << escaped(label) << "</text>\n";
    }

    svg << "<polyline fill=\"none\" stroke=\"#2050c0\" stroke-width=\"2\" points=\"";
    for (const Sample& s : timeline.samples) svg << fixed(axes.x(s.time)) << ',' << fixed(axes.y(s.y)) << ' ';
    svg << "\"/>\n</svg>\n";

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << svg.str();
    return static_cast<bool>(file.flush());
}

}  // namespace demo
