// The picture: the list's content offset against the session's clock. Every
// touch, pick and alert is a marker on the line with a label in free space,
// fast-forwarded stretches sit behind an axis break, and the end of the
// content is marked. The same timeline gives the same bytes on every run.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo.h"

namespace demo {
namespace {

constexpr double width = 1000, height = 560;
constexpr double left = 80, right = 30, top = 84, bottom = 56;
constexpr double plotBottom = height - bottom;
constexpr double breakWidth = 90;  // pixels a fast-forwarded stretch takes, whatever its length
constexpr double labelSize = 11;
constexpr double rowStep = 15;  // between label rows
constexpr double markerGap = 9;
constexpr double roomAfter = 4;  // seconds of plot after the last sample, for the last labels

constexpr char fonts[] =
    "'Noto Sans', 'Noto Sans CJK SC', 'Source Han Sans SC', 'PingFang SC', 'Hiragino Sans GB', "
    "'Microsoft YaHei', 'WenQuanYi Micro Hei', 'Droid Sans Fallback', sans-serif";

struct Style {
    const char* text;    // label colour
    const char* marker;  // marker fill
};
Style styleOf(MarkKind kind) {
    switch (kind) {
    case MarkKind::Touch: return {"#9a4a00", "#f08c00"};
    case MarkKind::Pick: return {"#1d6b2c", "#2f9e44"};
    case MarkKind::Alert: return {"#a61e1e", "#e03131"};
    }
    return {"#000", "#000"};
}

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
    return std::strcmp(text, "-0.0") == 0 ? "0.0" : text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A generous guess at the width of a label in any of the fonts above, so
// that labels placed apart stay apart: wide characters take a full em.
double textWidth(const std::string& text, double size) {
    double em = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        if (length > 1) {
            em += columns(text.substr(i, length)) == 2 ? 1.0 : 0.62;
        } else if (std::strchr(" .,:;'!|()[]iljfrt", lead)) {
            em += 0.36;
        } else if ((lead >= 'A' && lead <= 'Z') || lead == 'm' || lead == 'w') {
            em += 0.8;
        } else {
            em += 0.62;
        }
        i += length;
    }
    return em * size;
}

// A step of 1, 2 or 5 times a power of ten that splits `span` into at most `count` parts.
double niceStep(double span, int count) {
    double step = std::pow(10, std::floor(std::log10(std::max(span, 1.0) / count)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (span / (step * factor) <= count) return step * factor;
    }
    return step * 10;
}

// Where times and offsets land. Outside fast-forwards all seconds are the
// same width; each fast-forward takes breakWidth pixels.
struct Axes {
    const Timeline& timeline;
    double endTime, highY;

    double plainSeconds() const {
        double seconds = endTime + roomAfter;
        for (auto [from, to] : timeline.fastForwards) seconds -= to - from;
        return std::max(seconds, 1.0);
    }
    double secondWidth() const {
        return (width - left - right - breakWidth * static_cast<double>(timeline.fastForwards.size())) /
               plainSeconds();
    }
    double x(double t) const {
        double at = left, from = 0;
        for (auto [start, end] : timeline.fastForwards) {
            if (t <= start) break;
            at += (start - from) * secondWidth();
            if (t < end) return at + (t - start) / (end - start) * breakWidth;
            at += breakWidth;
            from = end;
        }
        return at + (t - from) * secondWidth();
    }
    double y(double offset) const { return plotBottom - offset / highY * (plotBottom - top); }
    bool fastForwarded(double t) const {
        for (auto [from, to] : timeline.fastForwards) {
            if (t > from - 1e-9 && t < to + 1e-9) return true;
        }
        return false;
    }
};

struct Box {
    double x0, y0, x1, y1;
    bool meets(const Box& other, double pad = 2) const {
        return x0 - pad < other.x1 && other.x0 < x1 + pad && y0 - pad < other.y1 && other.y0 < y1 + pad;
    }
};

// Whether the segment from a to b passes through the box.
bool crosses(const Box& box, hk::Point a, hk::Point b) {
    if (a.x == b.x) {
        return a.x >= box.x0 && a.x <= box.x1 && std::max(a.y, b.y) > box.y0 && std::min(a.y, b.y) < box.y1;
    }
    // The part of the segment over the box's x range, then its y range there.
    double x0 = std::max(box.x0, std::min(a.x, b.x)), x1 = std::min(box.x1, std::max(a.x, b.x));
    if (x0 > x1) return false;
    auto yAt = [&](double x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
    double ya = yAt(x0), yb = yAt(x1);
    return std::max(ya, yb) > box.y0 && std::min(ya, yb) < box.y1;
}

// The marks of one instant: one place on the line, one label.
struct Group {
    double time, y;
    std::vector<const Mark*> marks;
};

std::vector<Group> groups(const Timeline& timeline) {
    std::vector<Group> out;
    for (const Mark& mark : timeline.marks) {
        if (out.empty() || out.back().time != mark.time) out.push_back({mark.time, mark.y, {}});
        out.back().marks.push_back(&mark);
    }
    return out;
}

// A mark's words on the picture: an alert by its title, its marker says the rest.
std::string labelPart(const Mark& mark) {
    const std::string alert = "alert ";
    return mark.kind == MarkKind::Alert && mark.label.rfind(alert, 0) == 0 ? mark.label.substr(alert.size())
                                                                           : mark.label;
}

constexpr char separator[] = " · ";

std::string labelText(const Group& group) {
    std::string text;
    for (const Mark* mark : group.marks) text += (text.empty() ? "" : separator) + labelPart(*mark);
    return text;
}

struct Placed {
    Box box;
    hk::Point from, to;  // the leader, from the line to the label
};

// Finds each group's label a place that neither the line, the markers, the
// fixed notes nor another label or leader covers. Left to right, each label
// hangs in the highest free row above the line, its leader dropping to its
// marker: a label that covers a later marker's x then sits above that
// marker's label, so no leader crosses a label. Where no row above is free,
// the label stands in the lowest free row below the line.
std::vector<Placed> placeLabels(const std::vector<Group>& all, const Axes& axes, const std::vector<hk::Point>& line,
                                const std::vector<Box>& fixedBoxes) {
    std::vector<Box> markers;
    for (const Group& group : all) {
        double x = axes.x(group.time), y = axes.y(group.y);
        double half = (static_cast<double>(group.marks.size()) - 1) * markerGap / 2;
        markers.push_back({x - half - 5, y - 5, x + half + 5, y + 5});
    }
    std::vector<Placed> placed;
    const Box plot{left + 2, top + 2, width - right - 2, plotBottom - 2};
    const double h = labelSize * 1.2;
    for (std::size_t n = 0; n < all.size(); ++n) {
        double x = axes.x(all[n].time), y = axes.y(all[n].y);
        double w = textWidth(labelText(all[n]), labelSize);
        auto fits = [&](const Placed& candidate) {
            const Box& box = candidate.box;
            if (box.x0 < plot.x0 || box.x1 > plot.x1 || box.y0 < plot.y0 || box.y1 > plot.y1) return false;
            Box padded{box.x0 - 2, box.y0 - 2, box.x1 + 2, box.y1 + 2};
            for (std::size_t i = 1; i < line.size(); ++i) {
                if (crosses(padded, line[i - 1], line[i])) return false;
            }
            for (const Box& other : fixedBoxes) {
                if (box.meets(other) || crosses(other, candidate.from, candidate.to)) return false;
            }
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (i != n && box.meets(markers[i])) return false;
            }
            for (const Placed& other : placed) {
                if (box.meets(other.box) || crosses(padded, other.from, other.to) ||
                    crosses(other.box, candidate.from, candidate.to)) {
                    return false;
                }
            }
            return true;
        };
        double x0 = x - 3 + w <= plot.x1 ? x - 3 : plot.x1 - w;
        std::optional<Placed> best;
        for (double y0 = plot.y0 + 2; !best && y0 + h <= y - 8; y0 += rowStep) {
            Placed candidate{{x0, y0, x0 + w, y0 + h}, {x, y - 6}, {x, y0 + h}};
            if (fits(candidate)) best = candidate;
        }
        for (double y1 = plot.y1 - 2; !best && y1 - h >= y + 8; y1 -= rowStep) {
            Placed candidate{{x0, y1 - h, x0 + w, y1}, {x, y + 6}, {x, y1 - h}};
            if (fits(candidate)) best = candidate;
        }
        // Nowhere free: just above the marker, over whatever is there.
        placed.push_back(best ? *best : Placed{{x0, y - 10 - h, x0 + w, y - 10}, {x, y - 6}, {x, y - 10}});
    }
    return placed;
}

void marker(std::ostringstream& svg, MarkKind kind, double x, double y) {
    const char* fill = styleOf(kind).marker;
    switch (kind) {
    case MarkKind::Touch:
        svg << "<circle cx=\"" << fixed(x) << "\" cy=\"" << fixed(y) << "\" r=\"4\" fill=\"" << fill
            << "\" stroke=\"white\"/>\n";
        break;
    case MarkKind::Pick:
        svg << "<path d=\"M" << fixed(x) << ' ' << fixed(y - 5) << " l5 5 l-5 5 l-5 -5 z\" fill=\"" << fill
            << "\" stroke=\"white\"/>\n";
        break;
    case MarkKind::Alert:
        svg << "<rect x=\"" << fixed(x - 4) << "\" y=\"" << fixed(y - 4) << "\" width=\"8\" height=\"8\" fill=\""
            << fill << "\" stroke=\"white\"/>\n";
        break;
    }
}

// Two short slanted strokes across the time axis: the scale breaks here.
void axisBreak(std::ostringstream& svg, double x, double y = plotBottom) {
    for (double dx : {-3.0, 3.0}) {
        svg << "<line x1=\"" << fixed(x + dx - 3) << "\" y1=\"" << fixed(y + 6) << "\" x2=\"" << fixed(x + dx + 3)
            << "\" y2=\"" << fixed(y - 6) << "\" stroke=\"#555\" stroke-width=\"1.5\"/>\n";
    }
}

void legend(std::ostringstream& svg) {
    double x = left, y = 58;
    auto text = [&](const std::string& words) {
        svg << "<text x=\"" << fixed(x) << "\" y=\"" << fixed(y + 4) << "\" fill=\"#333\">" << escaped(words)
            << "</text>\n";
        x += textWidth(words, labelSize) + 22;
    };
    svg << "<line x1=\"" << fixed(x) << "\" y1=\"" << fixed(y) << "\" x2=\"" << fixed(x + 22) << "\" y2=\""
        << fixed(y) << "\" stroke=\"#2050c0\" stroke-width=\"2\"/>\n";
    x += 28;
    text("content offset");
    const std::pair<MarkKind, const char*> kinds[] = {
        {MarkKind::Touch, "touch"}, {MarkKind::Pick, "pick of an action"}, {MarkKind::Alert, "alert appears"}};
    for (auto [kind, words] : kinds) {
        marker(svg, kind, x + 4, y);
        x += 13;
        text(words);
    }
    svg << "<rect x=\"" << fixed(x) << "\" y=\"" << fixed(y - 6) << "\" width=\"18\" height=\"12\" fill=\"#e7ecf8\"/>\n";
    axisBreak(svg, x + 9, y);
    x += 24;
    text("fast-forwarded, axis broken");
    svg << "<line x1=\"" << fixed(x) << "\" y1=\"" << fixed(y) << "\" x2=\"" << fixed(x + 22) << "\" y2=\""
        << fixed(y) << "\" stroke=\"#7a7a7a\" stroke-dasharray=\"6 3\"/>\n";
    x += 28;
    text("end of the content");
}

}  // namespace

std::string svgPicture(const Timeline& timeline) {
    double highY = lastOffset;
    for (const Sample& s : timeline.samples) highY = std::max(highY, s.y);
    double endTime = timeline.samples.empty() ? 1 : std::max(timeline.samples.back().time, 1.0);
    Axes axes{timeline, endTime, highY * 1.06};

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"" << fonts << "\" font-size=\""
        << labelSize << "\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg << "<text x=\"" << left << "\" y=\"30\" font-size=\"16\" font-weight=\"bold\">TovalinDemo: the list's "
           "content offset over time</text>\n";
    legend(svg);

    // The fast-forwarded stretches, behind everything else.
    std::vector<Box> fixedBoxes;
    for (auto [from, to] : timeline.fastForwards) {
        double x0 = axes.x(from), x1 = axes.x(to);
        svg << "<rect x=\"" << fixed(x0) << "\" y=\"" << top << "\" width=\"" << fixed(x1 - x0) << "\" height=\""
            << plotBottom - top << "\" fill=\"#e7ecf8\"/>\n";
        std::string seconds = number(std::round(to - from)) + " s";
        double middle = (x0 + x1) / 2, y = top + 44;
        svg << "<text x=\"" << fixed(middle) << "\" y=\"" << fixed(y) << "\" text-anchor=\"middle\" font-size=\"15\" "
               "fill=\"#3b5bab\">"
            << seconds << "</text>\n";
        svg << "<text x=\"" << fixed(middle) << "\" y=\"" << fixed(y + 14)
            << "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#3b5bab\">fast-forwarded</text>\n";
        double half = std::max(textWidth("fast-forwarded", 10), textWidth(seconds, 15)) / 2;
        fixedBoxes.push_back({middle - half, y - 15, middle + half, y + 18});
    }

    // Axes: the time axis broken around each fast-forward.
    svg << "<g stroke=\"#999\">\n";
    double from = left;
    for (auto [start, end] : timeline.fastForwards) {
        svg << "<line x1=\"" << fixed(from) << "\" y1=\"" << plotBottom << "\" x2=\"" << fixed(axes.x(start) - 5)
            << "\" y2=\"" << plotBottom << "\"/>\n";
        from = axes.x(end) + 5;
    }
    svg << "<line x1=\"" << fixed(from) << "\" y1=\"" << plotBottom << "\" x2=\"" << width - right << "\" y2=\""
        << plotBottom << "\"/>\n";
    svg << "<line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\"" << plotBottom << "\"/>\n";
    svg << "</g>\n";
    for (auto [start, end] : timeline.fastForwards) {
        axisBreak(svg, axes.x(start));
        axisBreak(svg, axes.x(end));
    }
    // Every 5 s, and each stretch's two ends, which win over a tick too close to them.
    std::vector<double> ticks;
    for (auto [start, end] : timeline.fastForwards) ticks.insert(ticks.end(), {start, end});
    std::size_t edges = ticks.size();
    for (double t = 0; t <= endTime + 1e-9; t += 5) {
        bool clear = !axes.fastForwarded(t);
        for (std::size_t i = 0; i < edges; ++i) clear = clear && std::abs(axes.x(t) - axes.x(ticks[i])) >= 24;
        if (clear) ticks.push_back(t);
    }
    for (double t : ticks) {
        svg << "<text x=\"" << fixed(axes.x(t)) << "\" y=\"" << plotBottom + 18
            << "\" text-anchor=\"middle\" fill=\"#444\">" << number(t) << "</text>\n";
    }
    svg << "<text x=\"" << (left + width - right) / 2 << "\" y=\"" << height - 14
        << "\" text-anchor=\"middle\" fill=\"#444\">clock (s)</text>\n";
    double yStep = niceStep(axes.highY, 8);
    for (double offset = 0; offset <= axes.highY; offset += yStep) {
        svg << "<text x=\"" << left - 6 << "\" y=\"" << fixed(axes.y(offset) + 4)
            << "\" text-anchor=\"end\" fill=\"#444\">" << number(offset) << "</text>\n";
    }
    svg << "<text transform=\"translate(20 " << (top + plotBottom) / 2
        << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#444\">content offset (points)</text>\n";

    // The end of the content: the list can scroll no further than this.
    double endY = axes.y(lastOffset);
    svg << "<line x1=\"" << left << "\" y1=\"" << fixed(endY) << "\" x2=\"" << width - right << "\" y2=\""
        << fixed(endY) << "\" stroke=\"#7a7a7a\" stroke-dasharray=\"6 3\"/>\n";
    std::string endNote = "end of the content, " + number(lastOffset) + " pt";
    svg << "<text x=\"" << left + 6 << "\" y=\"" << fixed(endY - 5) << "\" fill=\"#555\">" << escaped(endNote)
        << "</text>\n";
    fixedBoxes.push_back({left, endY - 2, width - right, endY + 2});
    fixedBoxes.push_back({left + 6, endY - 5 - labelSize, left + 6 + textWidth(endNote, labelSize), endY - 2});

    std::vector<hk::Point> line;
    for (const Sample& s : timeline.samples) line.push_back({axes.x(s.time), axes.y(s.y)});
    svg << "<polyline fill=\"none\" stroke=\"#2050c0\" stroke-width=\"2\" points=\"";
    for (std::size_t i = 0; i < line.size(); ++i) {
        svg << (i ? " " : "") << fixed(line[i].x) << ',' << fixed(line[i].y);
    }
    svg << "\"/>\n";

    std::vector<Group> all = groups(timeline);
    std::vector<Placed> placed = placeLabels(all, axes, line, fixedBoxes);
    for (std::size_t n = 0; n < all.size(); ++n) {
        const Placed& p = placed[n];
        svg << "<line x1=\"" << fixed(p.from.x) << "\" y1=\"" << fixed(p.from.y) << "\" x2=\"" << fixed(p.to.x)
            << "\" y2=\"" << fixed(p.to.y) << "\" stroke=\"#aaa\" stroke-width=\"0.8\"/>\n";
    }
    for (std::size_t n = 0; n < all.size(); ++n) {
        const Group& group = all[n];
        double x = axes.x(group.time), y = axes.y(group.y);
        double first = x - (static_cast<double>(group.marks.size()) - 1) * markerGap / 2;
        for (std::size_t i = 0; i < group.marks.size(); ++i) {
            marker(svg, group.marks[i]->kind, first + static_cast<double>(i) * markerGap, y);
        }
        const Placed& p = placed[n];
        svg << "<text class=\"label\" xml:space=\"preserve\" x=\"" << fixed(p.box.x0) << "\" y=\"" << fixed(p.box.y1 - labelSize * 0.25)
            << "\">";
        for (std::size_t i = 0; i < group.marks.size(); ++i) {
            const Mark& mark = *group.marks[i];
            svg << (i ? std::string("<tspan fill=\"#888\">") + separator + "</tspan>" : "") << "<tspan fill=\""
                << styleOf(mark.kind).text << "\">" << escaped(labelPart(mark)) << "</tspan>";
        }
        svg << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

std::optional<std::string> writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return std::string(std::strerror(errno));
    file << text;
    file.flush();
    if (!file) return std::string(std::strerror(errno));
    return std::nullopt;
}

}  // namespace demo
