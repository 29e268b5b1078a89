// The picture: the list's content offset against the session's clock. Every
// touch, pick and alert is a marker on the line with a label in free space,
// fast-forwarded stretches sit behind an axis break, and so do the offsets
// that the line only passes through while fast-forwarded, so that the rest
// keeps a readable scale. The end of the content is marked. All text is drawn
// as glyph outlines (outlines.cpp). The same timeline gives the same bytes on
// every run.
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

constexpr double width = 1000, height = 600;
constexpr double left = 80, right = 30, top = 84, bottom = 56;
constexpr double plotBottom = height - bottom;
constexpr double breakWidth = 90;  // pixels a fast-forwarded stretch takes, whatever its length
constexpr double breakHeight = 16;  // pixels the offsets left out take
constexpr double labelSize = 11;
constexpr double rowStep = 15;  // between label rows
constexpr double markerGap = 9;
constexpr double roomAfter = 4;  // seconds of plot after the last sample, for the last labels
// Offsets the line only passes through while fast-forwarded are left out
// where they span more than this share of the whole.
constexpr double leftOutShare = 0.4;

struct Style {
    const char* text;    // label colour
    const char* marker;  // marker fill
};
Style styleOf(MarkKind kind) {
    switch (kind) {
    case MarkKind::Touch: return {"#9a4a00", "#f08c00"};
    case MarkKind::Pick: return {"#1d6b2c", "#2f9e44"};
    case MarkKind::Alert: return {"#a61e1e", "#e03131"};
    case MarkKind::Rest: return {"#2050c0", "white"};
    }
    return {"#000", "#000"};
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

// One piece of a line of text in its colour.
struct Run {
    std::string text;
    const char* fill;
};

// A line of text as outlines, its runs one after the other from where the
// anchor puts it; `attributes` go on its group. Answers its width.
double text(std::ostringstream& svg, const Font& font, double x, double y, double size, Anchor anchor,
            const std::vector<Run>& runs, const std::string& attributes = "") {
    std::string words;
    double w = 0;
    for (const Run& run : runs) {
        words += run.text;
        w += font.width(run.text, size);
    }
    x = lineStart(x, w, anchor);
    svg << "<g" << attributes << " aria-label=\"" << escaped(words) << "\">";
    for (const Run& run : runs) {
        svg << "<g fill=\"" << run.fill << "\">" << font.draw(run.text, x, y, size) << "</g>";
        x += font.width(run.text, size);
    }
    svg << "</g>\n";
    return w;
}

// A step of 1, 2 or 5 times a power of ten that splits `span` into at most `count` parts.
double niceStep(double span, int count) {
    double step = std::pow(10, std::floor(std::log10(std::max(span, 1.0) / count)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (span / (step * factor) <= count) return step * factor;
    }
    return step * 10;
}

// A stretch of offsets on the y axis and the pixels it takes.
struct Band {
    double from, to;       // offsets
    double bottom, top;    // pixels, bottom > top
    double y(double offset) const { return bottom - (offset - from) / (to - from) * (bottom - top); }
};

// Where times and offsets land. Outside fast-forwards all seconds are the
// same width; each fast-forward takes breakWidth pixels. The offsets take one
// band, or two with the left-out ones between them.
struct Axes {
    const Timeline& timeline;
    double endTime;
    std::vector<Band> bands;  // from the bottom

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
    double y(double offset) const {
        for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
            const Band& low = bands[i];
            const Band& high = bands[i + 1];
            if (offset <= low.to) return low.y(offset);
            if (offset < high.from) {  // left out: across the gap between the bands
                return low.top - (offset - low.to) / (high.from - low.to) * (low.top - high.bottom);
            }
        }
        return bands.back().y(offset);
    }
    bool fastForwarded(double t) const {
        for (auto [from, to] : timeline.fastForwards) {
            if (t > from - 1e-9 && t < to + 1e-9) return true;
        }
        return false;
    }
};

// The offset bands: one from 0 to a little above the highest offset, unless
// the offsets outside fast-forwards leave a wide gap, which is then left out.
// Whether the sample was taken while fast-forwarded, not at either end.
bool whileFastForwarded(const Timeline& timeline, const Sample& s) {
    for (auto [from, to] : timeline.fastForwards) {
        if (s.time > from && s.time < to) return true;
    }
    return false;
}

std::vector<Band> offsetBands(const Timeline& timeline) {
    std::vector<double> seen{0, timeline.lastOffset};
    double highest = timeline.lastOffset;
    for (const Sample& s : timeline.samples) {
        if (!whileFastForwarded(timeline, s)) seen.push_back(s.y);
        highest = std::max(highest, s.y);
    }
    std::sort(seen.begin(), seen.end());
    std::size_t gapAt = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] - seen[i - 1] > seen[gapAt + 1] - seen[gapAt]) gapAt = i - 1;
    }
    double gapFrom = seen[gapAt], gapTo = seen[gapAt + 1];
    if (gapTo - gapFrom <= leftOutShare * highest) return {{0, highest * 1.06, plotBottom, top}};

    double lowTo = gapFrom + (gapFrom - seen.front()) * 0.08 + 1;
    double highTo = highest + (highest - gapTo) * 0.12 + 1;
    double highFrom = gapTo - (highTo - gapTo) * 0.08;
    double pixels = plotBottom - top - breakHeight;
    // Each band's pixels in proportion to its offsets, a third at least.
    double lowShare = std::clamp((lowTo - seen.front()) / ((lowTo - seen.front()) + (highTo - highFrom)), 1.0 / 3,
                                 2.0 / 3);
    double lowTop = plotBottom - pixels * lowShare;
    return {{0, lowTo, plotBottom, lowTop}, {highFrom, highTo, lowTop - breakHeight, top}};
}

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

// A mark's words on the picture: a pick by its action and what it changed, an
// alert by its title and message; its marker says the rest.
std::string labelPart(const Mark& mark) {
    for (const char* kind : {"pick ", "alert "}) {
        std::size_t length = std::strlen(kind);
        if (mark.kind != MarkKind::Touch && mark.label.compare(0, length, kind) == 0) {
            return mark.label.substr(length) + mark.detail;
        }
    }
    return mark.label + mark.detail;
}

constexpr char separator[] = " · ";

std::vector<Run> labelRuns(const Group& group) {
    std::vector<Run> runs;
    for (const Mark* mark : group.marks) {
        if (!runs.empty()) runs.push_back({separator, "#888"});
        runs.push_back({labelPart(*mark), styleOf(mark->kind).text});
    }
    return runs;
}

double runsWidth(const Font& font, const std::vector<Run>& runs) {
    double w = 0;
    for (const Run& run : runs) w += font.width(run.text, labelSize);
    return w;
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
                                const std::vector<Box>& fixedBoxes, const Font& font) {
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
        double w = runsWidth(font, labelRuns(all[n]));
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
    case MarkKind::Rest:
        svg << "<circle cx=\"" << fixed(x) << "\" cy=\"" << fixed(y) << "\" r=\"4\" fill=\"" << fill
            << "\" stroke=\"#2050c0\" stroke-width=\"2\"/>\n";
        break;
    }
}

// Two short slanted strokes across an axis at (x, y): its scale breaks here.
void axisBreak(std::ostringstream& svg, double x, double y, bool vertical = false) {
    for (double d : {-3.0, 3.0}) {
        double x1 = vertical ? x - 6 : x + d - 3, y1 = vertical ? y + d + 3 : y + 6;
        double x2 = vertical ? x + 6 : x + d + 3, y2 = vertical ? y + d - 3 : y - 6;
        svg << "<line x1=\"" << fixed(x1) << "\" y1=\"" << fixed(y1) << "\" x2=\"" << fixed(x2) << "\" y2=\""
            << fixed(y2) << "\" stroke=\"#555\" stroke-width=\"1.5\"/>\n";
    }
}

void legend(std::ostringstream& svg, const Font& font) {
    double x = left, y = 58;
    auto words = [&](const std::string& w) { x += text(svg, font, x, y + 4, labelSize, Anchor::Start, {{w, "#333"}}) + 22; };
    svg << "<line x1=\"" << fixed(x) << "\" y1=\"" << fixed(y) << "\" x2=\"" << fixed(x + 22) << "\" y2=\""
        << fixed(y) << "\" stroke=\"#2050c0\" stroke-width=\"2\"/>\n";
    x += 28;
    words("content offset");
    const std::pair<MarkKind, const char*> kinds[] = {{MarkKind::Touch, "touch"},
                                                      {MarkKind::Rest, "glide ends"},
                                                      {MarkKind::Pick, "pick of an action"},
                                                      {MarkKind::Alert, "alert appears"}};
    for (auto [kind, name] : kinds) {
        marker(svg, kind, x + 4, y);
        x += 13;
        words(name);
    }
    svg << "<rect x=\"" << fixed(x) << "\" y=\"" << fixed(y - 6) << "\" width=\"18\" height=\"12\" fill=\"#e7ecf8\"/>\n";
    axisBreak(svg, x + 9, y);
    x += 24;
    words("fast-forwarded, axis broken");
    svg << "<line x1=\"" << fixed(x) << "\" y1=\"" << fixed(y) << "\" x2=\"" << fixed(x + 22) << "\" y2=\""
        << fixed(y) << "\" stroke=\"#7a7a7a\" stroke-dasharray=\"6 3\"/>\n";
    x += 28;
    words("end of the content");
}

}  // namespace

std::string svgPicture(const Timeline& timeline, const Font& font) {
    double endTime = timeline.samples.empty() ? 1 : std::max(timeline.samples.back().time, 1.0);
    Axes axes{timeline, endTime, offsetBands(timeline)};
    const char* grey = "#444";

    std::ostringstream svg;
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // Bold: the outlines stroked in their own colour (in font units).
    text(svg, font, left, 30, 16, Anchor::Start, {{"TovalinDemo: the list's content offset over time", "#000"}},
         " stroke=\"#000\" stroke-width=\"40\"");
    legend(svg, font);

    // The fast-forwarded stretches, behind everything else.
    std::vector<Box> fixedBoxes;
    for (auto [from, to] : timeline.fastForwards) {
        double x0 = axes.x(from), x1 = axes.x(to);
        svg << "<rect x=\"" << fixed(x0) << "\" y=\"" << top << "\" width=\"" << fixed(x1 - x0) << "\" height=\""
            << plotBottom - top << "\" fill=\"#e7ecf8\"/>\n";
        std::string seconds = number(std::round(to - from)) + " s";
        double middle = (x0 + x1) / 2, y = top + 44;
        double w = std::max(text(svg, font, middle, y, 15, Anchor::Middle, {{seconds, "#3b5bab"}}),
                            text(svg, font, middle, y + 14, 10, Anchor::Middle, {{"fast-forwarded", "#3b5bab"}}));
        fixedBoxes.push_back({middle - w / 2, y - 15, middle + w / 2, y + 18});
    }

    // Axes: the time axis broken around each fast-forward, the offset axis
    // between its bands.
    svg << "<g stroke=\"#999\">\n";
    double from = left;
    for (auto [start, end] : timeline.fastForwards) {
        svg << "<line x1=\"" << fixed(from) << "\" y1=\"" << plotBottom << "\" x2=\"" << fixed(axes.x(start) - 5)
            << "\" y2=\"" << plotBottom << "\"/>\n";
        from = axes.x(end) + 5;
    }
    svg << "<line x1=\"" << fixed(from) << "\" y1=\"" << plotBottom << "\" x2=\"" << width - right << "\" y2=\""
        << plotBottom << "\"/>\n";
    for (const Band& band : axes.bands) {
        svg << "<line x1=\"" << left << "\" y1=\"" << fixed(band.bottom) << "\" x2=\"" << left << "\" y2=\""
            << fixed(band.top) << "\"/>\n";
    }
    svg << "</g>\n";
    for (auto [start, end] : timeline.fastForwards) {
        axisBreak(svg, axes.x(start), plotBottom);
        axisBreak(svg, axes.x(end), plotBottom);
    }
    for (std::size_t i = 1; i < axes.bands.size(); ++i) {
        axisBreak(svg, left, (axes.bands[i - 1].top + axes.bands[i].bottom) / 2, true);
    }
    // Every 5 s, and each stretch's two ends, which win over a tick too close to them.
    std::vector<double> ticks;
    for (auto [start, end] : timeline.fastForwards) ticks.insert(ticks.end(), {start, end});
    std::size_t edges = ticks.size();
    for (double t = 0; t <= endTime + 1e-9; t += 5) {
        bool clear = !axes.fastForwarded(t);
        for (std::size_t i = 0; i < edges; ++i) clear = clear && std::abs(axes.x(t) - axes.x(ticks[i])) >= 36;
        if (clear) ticks.push_back(t);
    }
    // A stretch's ends to a tenth of a second: where a mark falls, not a tick.
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double shown = i < edges ? std::round(ticks[i] * 10) / 10 : ticks[i];
        text(svg, font, axes.x(ticks[i]), plotBottom + 18, labelSize, Anchor::Middle, {{number(shown), grey}});
    }
    text(svg, font, (left + width - right) / 2, height - 14, labelSize, Anchor::Middle, {{"clock (s)", grey}});
    // Each band's offsets, as many as its height has room for.
    for (const Band& band : axes.bands) {
        int count = std::max(2, static_cast<int>((band.bottom - band.top) / 50));
        double step = niceStep(band.to - band.from, count);
        for (double offset = std::ceil(band.from / step) * step; offset <= band.to; offset += step) {
            text(svg, font, left - 6, axes.y(offset) + 4, labelSize, Anchor::End, {{number(offset), grey}});
        }
    }
    svg << "<g transform=\"translate(20 " << (top + plotBottom) / 2 << ") rotate(-90)\">\n";
    text(svg, font, 0, 0, labelSize, Anchor::Middle, {{"content offset (points)", grey}});
    svg << "</g>\n";

    // The end of the content: the list can scroll no further than this.
    double endY = axes.y(timeline.lastOffset);
    svg << "<line x1=\"" << left << "\" y1=\"" << fixed(endY) << "\" x2=\"" << width - right << "\" y2=\""
        << fixed(endY) << "\" stroke=\"#7a7a7a\" stroke-dasharray=\"6 3\"/>\n";
    std::string endNote = "end of the content, " + number(timeline.lastOffset) + " pt";
    double noteWidth = text(svg, font, left + 6, endY - 5, labelSize, Anchor::Start, {{endNote, "#555"}});
    fixedBoxes.push_back({left, endY - 2, width - right, endY + 2});
    fixedBoxes.push_back({left + 6, endY - 5 - labelSize, left + 6 + noteWidth, endY - 2});

    // The line skips what happened while fast-forwarded: straight across.
    std::vector<hk::Point> line;
    for (const Sample& s : timeline.samples) {
        if (!whileFastForwarded(timeline, s)) line.push_back({axes.x(s.time), axes.y(s.y)});
    }
    svg << "<polyline fill=\"none\" stroke=\"#2050c0\" stroke-width=\"2\" points=\"";
    for (std::size_t i = 0; i < line.size(); ++i) {
        svg << (i ? " " : "") << fixed(line[i].x) << ',' << fixed(line[i].y);
    }
    svg << "\"/>\n";

    std::vector<Group> all = groups(timeline);
    std::vector<Placed> placed = placeLabels(all, axes, line, fixedBoxes, font);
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
        text(svg, font, p.box.x0, p.box.y1 - labelSize * 0.25, labelSize, Anchor::Start, labelRuns(group),
             " class=\"label\"");
    }

    std::ostringstream picture;
    picture << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
            << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n";
    picture << "<title>TovalinDemo: the list's content offset over time</title>\n";
    picture << "<defs>\n" << font.definitions() << "</defs>\n" << svg.str() << "</svg>\n";
    return picture.str();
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
