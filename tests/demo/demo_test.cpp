// The demo's scripted session, played on the virtual clock by the built
// tovalin-demo in a child process, checked against what its steps must do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "demo/columns.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

using Outcome = harness::ChildResult;

// Runs the demo with `arguments`, never on a terminal, with `env` set on top
// of this process's environment.
Outcome runDemo(const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::vector<std::string> argv{TOVALIN_DEMO_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return harness::runProgram(TOVALIN_DEMO_PATH, argv, env);
}

fs::path freshFolder(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> fields;
    std::vector<std::string> actions;
};
struct Mark {
    double time, y;
    std::string label;
};

// What the report lines ("report: ...") of a --virtual run say.
struct Report {
    std::map<std::string, std::string> values;  // final-offset, scrolling, speeds, svg...
    std::vector<Alert> alerts;
    std::vector<Mark> marks;

    double number(const std::string& key) const { return std::stod(values.at(key)); }
    // The mark of `label` (its n-th, from 0), or none.
    const Mark* find(const std::string& label, int nth = 0) const {
        for (const Mark& mark : marks) {
            if (mark.label == label && nth-- == 0) return &mark;
        }
        return nullptr;
    }
};

Report parse(const std::string& output) {
    Report report;
    std::istringstream lines(output);
    const std::string prefix = "report: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string rest = line.substr(prefix.size());
        auto after = [&](const std::string& word) { return rest.substr(word.size() + 1); };
        if (rest.rfind("  message ", 0) == 0) report.alerts.back().message = after("  message");
        else if (rest.rfind("  field ", 0) == 0) report.alerts.back().fields.push_back(after("  field"));
        else if (rest.rfind("  action ", 0) == 0) report.alerts.back().actions.push_back(after("  action"));
        else if (rest.rfind("alert ", 0) == 0) report.alerts.push_back({after("alert"), "", {}, {}});
        else if (rest.rfind("mark ", 0) == 0) {
            std::istringstream words(after("mark"));
            Mark mark{};
            words >> mark.time >> mark.y;
            std::getline(words >> std::ws, mark.label);
            report.marks.push_back(mark);
        } else {
            auto space = rest.find(' ');
            report.values[rest.substr(0, space)] = space == std::string::npos ? "" : rest.substr(space + 1);
        }
    }
    return report;
}

// One scripted session for the whole test process, with its picture in a
// folder of its own.
struct Session {
    fs::path folder = freshFolder("tovalin-demo-test");
    fs::path svg = folder / "session.svg";
    Outcome run = runDemo({"--virtual", "--svg", svg.string()});
    Report report = parse(run.output);
    ~Session() { fs::remove_all(folder); }
};

const Session& session() {
    static Session once;
    return once;
}

// How far the content glides after a flick at 1500 points a second, by
// UIScrollView's normal deceleration rate (0.998 of the speed left after each
// millisecond): 1.5 / ln(1 / 0.998), about 749 points.
const double glide = 1.5 / std::log(1 / 0.998);

// The marks from `from` on: the first labelled `label`, or none.
const Mark* nextMark(const std::vector<Mark>& marks, const Mark* from, const std::string& label) {
    for (const Mark* m = from + 1; m < marks.data() + marks.size(); ++m) {
        if (m->label == label) return m;
    }
    return nullptr;
}

TEST(DemoSession, PlaysToTheEndAndReports) {
    const Outcome& run = session().run;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(session().report.values.count("final-offset"), 1u) << run.output;
    EXPECT_EQ(run.output.find("\x1b["), std::string::npos) << "escape sequences in plain output";
}

// As on a phone, every flick first glides, slowing down until the list rests,
// before auto-scrolling takes over; the last one, with Tovalin switched off,
// only glides.
TEST(DemoSession, EveryFlickGlidesBeforeAnythingElse) {
    const std::vector<Mark>& marks = session().report.marks;
    int flicks = 0;
    for (const Mark& mark : marks) {
        if (mark.label != "flick up" && mark.label != "flick down") continue;
        SCOPED_TRACE(mark.label + " at " + std::to_string(mark.time) + " s");
        ++flicks;
        const Mark* rest = &mark + 1;
        ASSERT_LT(rest, marks.data() + marks.size());
        ASSERT_EQ(rest->label, "rests") << "the next mark is where the glide ends";
        const double moved = rest->y - mark.y;
        EXPECT_NEAR(mark.label == "flick up" ? moved : -moved, glide, 0.5);
        EXPECT_GT(rest->time - mark.time, 4.0) << "the glide takes its time";
    }
    EXPECT_EQ(flicks, 4);
}

TEST(DemoSession, TheListStandsStillWhereNothingMovesIt) {
    const Report& report = session().report;
    const Mark* tap = report.find("tap");
    const Mark* notice = report.find("alert Tovalin");
    const Mark* switchedOff = report.find("pick 此程序上禁用");
    ASSERT_TRUE(tap && notice && switchedOff);
    const Mark* flickDown = nextMark(report.marks, tap, "flick down");
    ASSERT_TRUE(flickDown);
    EXPECT_EQ(flickDown->y, tap->y) << "the tap stopped it";
    EXPECT_EQ(switchedOff->y, notice->y) << "the notice stopped it";
    const Mark* lastRest = nullptr;
    for (const Mark& mark : report.marks) {
        if (mark.label == "rests") lastRest = &mark;
    }
    ASSERT_TRUE(lastRest);
    EXPECT_GT(lastRest->time, switchedOff->time);
    EXPECT_NEAR(report.number("final-offset"), lastRest->y, 1e-6) << "switched off, it only glided";
    EXPECT_EQ(report.values.at("scrolling"), "no");
}

TEST(DemoSession, TheCountdownStopsScrollingAMinuteAfterTheLastStart) {
    const Report& report = session().report;
    const Mark* start = report.find("flick up", 1);
    const Mark* notice = report.find("alert Tovalin");
    ASSERT_TRUE(start && notice);
    EXPECT_DOUBLE_EQ(notice->time - start->time, 60.0);
    EXPECT_EQ(report.values.at("auto-stop-minutes"), "1");
}

// Each stretch of auto-scrolling, read back from the screen: the steps of the
// four speeds, then 快速 up after the flick down and down after the last start.
TEST(DemoSession, MovesAtEachSpeedByItsStep) {
    EXPECT_EQ(session().report.values.at("speeds"),
              "(points a tick) 缓慢=0.5 正常=1 中等=1.5 快速=2 快速=2 快速=2");
}

Alert menu(const std::string& speed, const std::string& autoStop) {
    return {"Tovalin快捷菜单", "", {}, {"滚动速度: " + speed, "自动停止: " + autoStop, "此程序上禁用", "取消"}};
}

TEST(DemoSession, ShowsTheAlertsAPersonWouldSeeInOrder) {
    const std::vector<Alert> expected{
        menu("缓慢", "关闭"),
        menu("正常", "关闭"),
        menu("中等", "关闭"),
        menu("快速", "关闭"),
        {"设置自动停止定时", "输入分钟数(0为禁用)", {"0"}, {"好的", "取消"}},
        {"定时已更新", "自动停止定时设置为 1 分钟", {}, {"好的"}},
        {"Tovalin", "自动滚动已自动禁用", {}, {"好的"}},
        menu("快速", "1 分钟"),
    };
    const std::vector<Alert>& shown = session().report.alerts;
    ASSERT_EQ(shown.size(), expected.size()) << session().run.output;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("alert " + std::to_string(i + 1));
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].message, expected[i].message);
        EXPECT_EQ(shown[i].fields, expected[i].fields);
        EXPECT_EQ(shown[i].actions, expected[i].actions);
    }
}

TEST(DemoPicture, IsAnSvgWithTheOffsetLineInsideIt) {
    const Session& s = session();
    EXPECT_EQ(s.report.values.at("svg"), s.svg.string());
    std::ifstream file(s.svg);
    ASSERT_TRUE(file) << "no picture at " << s.svg;
    std::string svg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    double width = std::stod(svg.substr(svg.find("width=\"") + 7));
    double height = std::stod(svg.substr(svg.find("height=\"") + 8));

    const std::string opening = "<polyline";
    auto at = svg.find(opening);
    ASSERT_NE(at, std::string::npos);
    auto points = svg.find("points=\"", at) + 8;
    std::istringstream pairs(svg.substr(points, svg.find('"', points) - points));
    std::size_t count = 0;
    for (std::string pair; pairs >> pair; ++count) {
        auto comma = pair.find(',');
        ASSERT_NE(comma, std::string::npos) << pair;
        double x = std::stod(pair.substr(0, comma)), y = std::stod(pair.substr(comma + 1));
        ASSERT_TRUE(x >= 0 && x <= width && y >= 0 && y <= height) << "point outside the picture: " << pair;
    }
    // At least one point per mark and one per tenth of a second of movement.
    EXPECT_GT(count, s.report.marks.size());
}

// ---- the plain narration, checked against the report ----

// One plain line: "  4.50 s    125.0 pt  ▼ 缓慢 │ Two-finger long press: the quick menu."
struct PlainLine {
    double clock, offset;
    std::string motion;  // "still", "glide", "▼ 缓慢", "▲ 快速"...
    std::string text;
    bool box() const { return !text.empty() && (text.rfind("╭", 0) == 0 || text.rfind("│", 0) == 0 ||
                                                text.rfind("╰", 0) == 0); }
};

std::optional<PlainLine> parsePlain(const std::string& line) {
    static const std::regex shape(
        R"(^ *([0-9]+\.[0-9]{2}) s +(-?[0-9]+\.[0-9]) pt  (still |glide |▼ \S+|▲ \S+) │ (.*)$)");
    std::smatch match;
    if (!std::regex_match(line, match, shape)) return std::nullopt;
    std::string motion = match[3].str();
    if (motion.back() == ' ') motion.pop_back();
    return PlainLine{std::stod(match[1].str()), std::stod(match[2].str()), motion, match[4].str()};
}

// Between marks the list glides (from a flick to the mark where it rests) or
// moves at one speed (the script changes speed or direction only by a touch
// or a pick, and stops only by a tap or the countdown's notice, all of them
// marks): where it is at `t`, by the marks, the line between two of them.
double offsetAt(const std::vector<Mark>& marks, double t) {
    if (marks.empty() || t <= marks.front().time) return marks.empty() ? 0 : marks.front().y;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        const Mark& a = marks[i - 1];
        const Mark& b = marks[i];
        if (t <= b.time) return b.time == a.time ? b.y : a.y + (b.y - a.y) * (t - a.time) / (b.time - a.time);
    }
    return marks.back().y;
}

// How the list moves just after `t`, as the plain lines name it. A stretch of
// auto-scrolling fires 100 ticks a second give or take one, one more where
// it follows a rest (the tick that waited out the glide fires late, at once),
// and the screen keeps the offset on its 3x pixel grid.
std::string motionAfter(const std::vector<Mark>& marks, double t) {
    const Mark* next = nullptr;
    for (const Mark& mark : marks) {
        if (mark.time > t + 1e-9) {
            next = &mark;
            break;
        }
    }
    if (!next) return "still";
    if (next->label == "rests") return "glide";
    const double seconds = next->time - t;
    const double moved = next->y - offsetAt(marks, t);
    if (std::abs(moved) < 1e-9) return "still";
    const std::pair<double, const char*> speeds[] = {{0.5, "缓慢"}, {1, "正常"}, {1.5, "中等"}, {2, "快速"}};
    for (auto [step, name] : speeds) {
        if (std::abs(std::abs(moved) - 100 * seconds * step) <= 2 * step + 1.0 / 3 + 1e-9) {
            return std::string(moved > 0 ? "▼ " : "▲ ") + name;
        }
    }
    return "moving " + std::to_string(moved / seconds) + " pt a second";
}

// The clock a line prints is rounded to a hundredth; a line told at a mark
// stands at that mark's own time (the last mark printed with that clock).
double markTime(const std::vector<Mark>& marks, double printed) {
    double t = printed;
    for (const Mark& mark : marks) {
        if (std::abs(mark.time - printed) <= 0.005 + 1e-9) t = mark.time;
    }
    return t;
}

struct Plain {
    std::vector<PlainLine> lines;
    std::vector<std::string> unparsed;  // neither a plain line nor a report line
};

Plain plainLines(const std::string& output) {
    Plain plain;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("report: ", 0) == 0 || line.rfind("The content offset over time, pictured: ", 0) == 0) continue;
        std::optional<PlainLine> parsed = parsePlain(line);
        if (parsed) plain.lines.push_back(*parsed);
        else plain.unparsed.push_back(line);
    }
    return plain;
}

TEST(DemoNarration, EveryLineCarriesTheClockAndTheStateAndFits80Columns) {
    const std::string& output = session().run.output;
    Plain plain = plainLines(output);
    EXPECT_TRUE(plain.unparsed.empty()) << "lines without the clock and state:\n"
                                        << (plain.unparsed.empty() ? "" : plain.unparsed.front());
    ASSERT_FALSE(plain.lines.empty()) << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (parsePlain(line)) EXPECT_LE(columnsOf(line), 80) << line;
    }
    double clock = 0;
    for (const PlainLine& line : plain.lines) {
        EXPECT_GE(line.clock, clock) << "the clock goes back at: " << line.text;
        clock = line.clock;
    }
}

TEST(DemoNarration, EveryLineShowsTheListWhereTheReportHasItAtThatMoment) {
    const Report& report = session().report;
    ASSERT_FALSE(report.marks.empty()) << session().run.output;
    for (const PlainLine& line : plainLines(session().run.output).lines) {
        SCOPED_TRACE(std::to_string(line.clock) + " s: " + line.text);
        const double t = markTime(report.marks, line.clock);
        // At a mark: to a tenth, as printed. Between marks the line between
        // them holds to within two ticks of the fastest speed and a pixel.
        const bool atAMark = t != line.clock || std::any_of(report.marks.begin(), report.marks.end(),
                                                            [&](const Mark& m) { return m.time == t; });
        EXPECT_NEAR(line.offset, offsetAt(report.marks, t), atAMark ? 0.05 + 1e-9 : 2 * 2 + 1.0 / 3);
        EXPECT_EQ(line.motion, motionAfter(report.marks, t));
    }
}

TEST(DemoNarration, AnAlertFollowsTheLineThatBringsItUp) {
    const Report& report = session().report;
    std::vector<PlainLine> lines = plainLines(session().run.output).lines;
    std::size_t shown = 0;
    for (const Mark& mark : report.marks) {
        if (mark.label.rfind("alert ", 0) != 0) continue;
        std::string title = mark.label.substr(6);
        SCOPED_TRACE(title + " at " + std::to_string(mark.time) + " s");
        auto top = std::find_if(lines.begin(), lines.end(), [&](const PlainLine& line) {
            std::size_t index = static_cast<std::size_t>(&line - lines.data());
            return markTime(report.marks, line.clock) == mark.time && line.text.rfind("╭", 0) == 0 &&
                   index + 1 < lines.size() &&
                   lines[index + 1].text.rfind("│ " + title + " ", 0) == 0;
        });
        ASSERT_NE(top, lines.end()) << "no box for it at its clock";
        ASSERT_NE(top, lines.begin());
        const PlainLine& before = *(top - 1);
        EXPECT_FALSE(before.box()) << "the box follows another box, not a line telling what brought it up";
        EXPECT_EQ(markTime(report.marks, before.clock), mark.time) << before.text;
        ++shown;
    }
    EXPECT_EQ(shown, report.alerts.size());
}

// ---- the picture ----

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct Rect {
    double x0, y0, x1, y1;
    bool meets(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The picture draws its text as glyph outlines: a <path id=...> in <defs> for
// each glyph, placed by <use> elements. A glyph's box is its outline's points'
// (control points included, so a little generous).
std::map<std::string, Rect> glyphBoxes(const std::string& svg) {
    static const std::regex glyph(R"re(<path id="([^"]+)" d="([^"]*)"/>)re");
    static const std::regex coordinates(R"(-?[0-9]+ -?[0-9]+)");
    std::map<std::string, Rect> boxes;
    for (std::sregex_iterator it(svg.begin(), svg.end(), glyph), end; it != end; ++it) {
        const std::string d = (*it)[2].str();
        Rect box{1e9, 1e9, -1e9, -1e9};
        for (std::sregex_iterator c(d.begin(), d.end(), coordinates); c != end; ++c) {
            std::istringstream pair(c->str());
            double x, y;
            pair >> x >> y;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
        }
        boxes[(*it)[1].str()] = box;
    }
    return boxes;
}

struct Label {
    std::string text;
    Rect box;  // the outlines drawn
};

// Every label: its words (aria-label) and the box its glyphs cover.
std::vector<Label> labels(const std::string& svg) {
    static const std::regex label(R"re(<g class="label" aria-label="([^"]*)">(.*)</g>)re");
    static const std::regex use(R"re(<use xlink:href="#([^"]+)" transform="translate\(([-0-9.]+) ([-0-9.]+)\) scale\(([-0-9.e]+)\)"/>)re");
    std::map<std::string, Rect> glyphs = glyphBoxes(svg);
    std::vector<Label> out;
    for (std::sregex_iterator it(svg.begin(), svg.end(), label), end; it != end; ++it) {
        Label found{(*it)[1].str(), {1e9, 1e9, -1e9, -1e9}};
        const std::string uses = (*it)[2].str();
        for (std::sregex_iterator u(uses.begin(), uses.end(), use); u != end; ++u) {
            const Rect& g = glyphs.at((*u)[1].str());
            double x = std::stod((*u)[2].str()), y = std::stod((*u)[3].str()), scale = std::stod((*u)[4].str());
            Rect& box = found.box;
            box = {std::min(box.x0, x + g.x0 * scale), std::min(box.y0, y + g.y0 * scale),
                   std::max(box.x1, x + g.x1 * scale), std::max(box.y1, y + g.y1 * scale)};
        }
        out.push_back(found);
    }
    return out;
}

std::vector<std::pair<double, double>> polyline(const std::string& svg) {
    std::vector<std::pair<double, double>> points;
    auto at = svg.find("<polyline");
    if (at == std::string::npos) return points;
    auto start = svg.find("points=\"", at) + 8;
    std::istringstream pairs(svg.substr(start, svg.find('"', start) - start));
    for (std::string pair; pairs >> pair;) {
        auto comma = pair.find(',');
        points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
    }
    return points;
}

// Whether the segment from a to b passes through the rectangle.
bool crosses(const Rect& r, std::pair<double, double> a, std::pair<double, double> b) {
    double x0 = std::max(r.x0, std::min(a.first, b.first)), x1 = std::min(r.x1, std::max(a.first, b.first));
    if (x0 > x1) return false;
    auto yAt = [&](double x) {
        return a.first == b.first ? a.second : a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first);
    };
    double lowY = a.first == b.first ? std::min(a.second, b.second) : std::min(yAt(x0), yAt(x1));
    double highY = a.first == b.first ? std::max(a.second, b.second) : std::max(yAt(x0), yAt(x1));
    return highY > r.y0 && lowY < r.y1;
}

TEST(DemoPicture, LabelsEveryInstantWhereNeitherTheLineNorAnotherLabelCoversIt) {
    std::string svg = fileText(session().svg);
    std::vector<Label> found = labels(svg);
    std::set<double> instants;
    for (const Mark& mark : session().report.marks) instants.insert(mark.time);
    EXPECT_EQ(found.size(), instants.size()) << "one label for each instant with marks";
    auto line = polyline(svg);
    ASSERT_GT(line.size(), 1u);
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].text);
        for (std::size_t j = i + 1; j < found.size(); ++j) {
            EXPECT_FALSE(found[i].box.meets(found[j].box)) << "overlaps " << found[j].text;
        }
        for (std::size_t k = 1; k < line.size(); ++k) {
            ASSERT_FALSE(crosses(found[i].box, line[k - 1], line[k]))
                << "the line crosses it near x " << line[k].first;
        }
    }
}

TEST(DemoPicture, MarksTouchesRestsPicksAndAlertsEachInAStyleOfItsOwn) {
    std::string svg = fileText(session().svg);
    // A marker by its element and outline; each kind once more in the legend.
    using Marker = std::pair<std::string, std::string>;
    const Marker touch{"<circle", "stroke=\"white\""}, rest{"<circle", "stroke=\"#2050c0\""},
        pick{"<path", "stroke=\"white\""}, alert{"<rect x", "stroke=\"white\""};
    std::map<Marker, std::size_t> expected{{touch, 1}, {rest, 1}, {pick, 1}, {alert, 1}};
    for (const Mark& mark : session().report.marks) {
        const std::string& label = mark.label;
        ++expected[label.rfind("alert ", 0) == 0   ? alert
                   : label.rfind("pick ", 0) == 0  ? pick
                   : label == "rests"              ? rest
                                                   : touch];
    }
    for (const auto& [marker, count] : expected) {
        std::size_t found = 0;
        for (auto at = svg.find(marker.first); at != std::string::npos; at = svg.find(marker.first, at + 1)) {
            std::string tag = svg.substr(at, svg.find('>', at) - at);
            if (tag.find(marker.second) != std::string::npos) ++found;
        }
        EXPECT_EQ(found, count) << marker.first << " " << marker.second;
    }
}

// Without the fonts it would name, a machine still shows the picture's text:
// there is none as text, only outlines of glyphs the picture defines.
TEST(DemoPicture, DrawsItsTextAsOutlinesItCarries) {
    std::string svg = fileText(session().svg);
    EXPECT_EQ(svg.find("<text"), std::string::npos);
    std::map<std::string, Rect> glyphs = glyphBoxes(svg);
    static const std::regex use(R"re(<use xlink:href="#([^"]+)")re");
    std::size_t uses = 0;
    for (std::sregex_iterator it(svg.begin(), svg.end(), use), end; it != end; ++it, ++uses) {
        EXPECT_TRUE(glyphs.count((*it)[1].str())) << "no glyph " << (*it)[1].str();
    }
    EXPECT_GT(uses, glyphs.size()) << "each glyph defined once, drawn wherever it appears";
    for (const Label& label : labels(svg)) EXPECT_LT(label.box.x0, label.box.x1) << "nothing drawn for " << label.text;
}

// A pick's label says what it changed, an alert's its message.
struct LabelCase {
    const char* mark;   // the mark in the report
    const char* words;  // what its label says
};

class DemoPictureLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DemoPictureLabels, SayWhatAPickChangedAndWhatAnAlertSays) {
    const Mark* mark = session().report.find(GetParam().mark);
    ASSERT_TRUE(mark) << GetParam().mark;
    std::vector<Label> all = labels(fileText(session().svg));
    bool found = false;
    for (const Label& label : all) found = found || label.text.find(GetParam().words) != std::string::npos;
    EXPECT_TRUE(found) << "no label says " << GetParam().words;
}

INSTANTIATE_TEST_SUITE_P(Marks, DemoPictureLabels,
                         ::testing::Values(LabelCase{"pick 滚动速度: 缓慢", "滚动速度: 缓慢 → 正常"},
                                           LabelCase{"pick 滚动速度: 中等", "滚动速度: 中等 → 快速"},
                                           LabelCase{"pick 好的", "好的 · countdown off → 1 min"},
                                           LabelCase{"pick 此程序上禁用", "此程序上禁用 · off for this app"},
                                           LabelCase{"alert 设置自动停止定时", "设置自动停止定时: 输入分钟数(0为禁用)"},
                                           LabelCase{"alert Tovalin", "Tovalin: 自动滚动已自动禁用"}));

// The part before the fast-forward, where the menu is used, keeps a readable
// height: the offsets the line passes only while fast-forwarded are left out.
TEST(DemoPicture, GivesThePartBeforeTheFastForwardMostOfItsHeight) {
    std::string svg = fileText(session().svg);
    // The stretch is the tallest of the shaded rectangles (the legend has a small one).
    static const std::regex shaded(R"re(<rect x="([0-9.]+)" y="[0-9.]+" width="[0-9.]+" height="([0-9.]+)" fill="#e7ecf8"/>)re");
    double from = 0, tallest = 0;
    for (std::sregex_iterator it(svg.begin(), svg.end(), shaded), end; it != end; ++it) {
        if (std::stod((*it)[2].str()) > tallest) tallest = std::stod((*it)[2].str()), from = std::stod((*it)[1].str());
    }
    ASSERT_GT(tallest, 0) << "no fast-forwarded stretch";
    auto line = polyline(svg);
    double low = 1e9, high = -1e9, lowBefore = 1e9, highBefore = -1e9;
    for (auto [x, y] : line) {
        low = std::min(low, y), high = std::max(high, y);
        if (x < from) lowBefore = std::min(lowBefore, y), highBefore = std::max(highBefore, y);
    }
    EXPECT_GT((highBefore - lowBefore) / (high - low), 0.5);
}

// The picture in the README is this session's: regenerated, it must not change.
TEST(DemoPicture, TheCommittedPictureIsTheSessionsOwn) {
    std::string committed = fileText(TOVALIN_COMMITTED_SVG);
    ASSERT_FALSE(committed.empty()) << "no " << TOVALIN_COMMITTED_SVG;
    EXPECT_TRUE(committed == fileText(session().svg))
        << TOVALIN_COMMITTED_SVG << " is stale; make it again with\n  ./tovalin demo --virtual --svg "
        << TOVALIN_COMMITTED_SVG;
}

// The demo keeps to a home of its own: a session that ends switched off
// leaves the next one switched on, and the caller's home untouched.
TEST(DemoHome, IsFreshForEverySessionAndRemovedAfterwards) {
    fs::path home = freshFolder("tovalin-demo-home-test");
    fs::path temporary = freshFolder("tovalin-demo-tmp-test");
    fs::path svg = temporary.parent_path() / (temporary.filename().string() + ".svg");
    for (int run = 0; run < 2; ++run) {
        Outcome outcome = runDemo({"--virtual", "--svg", svg.string()}, {{"HOME", home}, {"TMPDIR", temporary}});
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        Report report = parse(outcome.output);
        ASSERT_FALSE(report.alerts.empty());
        EXPECT_EQ(report.alerts.front().actions.at(2), "此程序上禁用") << "run " << run + 1;
    }
    EXPECT_TRUE(fs::is_empty(home)) << "the demo wrote into the caller's home";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the demo left its temporary home behind";
    fs::remove_all(home);
    fs::remove_all(temporary);
    fs::remove(svg);
}

// A wrong option is named in one line, before the usage.
struct OptionCase {
    std::vector<std::string> arguments;
    int status;
    const char* firstLine;  // how the output starts
    bool usageFollows;
};

class DemoOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(DemoOptions, AnswerAsDocumented) {
    const OptionCase& c = GetParam();
    Outcome run = runDemo(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.rfind(c.firstLine, 0), 0u) << run.output;
    if (c.usageFollows) {
        std::size_t end = run.output.find('\n');
        EXPECT_EQ(run.output.compare(end + 1, 7, "usage: "), 0) << "the usage does not follow:\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoOptions,
    ::testing::Values(OptionCase{{"--help"}, 0, "usage: tovalin-demo", false},
                      OptionCase{{"--interactive"}, 2, "tovalin-demo: --interactive needs a terminal", false},
                      OptionCase{{"--interactive", "--virtual"}, 2,
                                 "tovalin-demo: --interactive and --virtual do not go together", true},
                      OptionCase{{"--svg"}, 2, "tovalin-demo: --svg needs a PATH", true},
                      OptionCase{{"--screens"}, 2, "tovalin-demo: --screens needs a DIR", true},
                      OptionCase{{"--scene"}, 2, "tovalin-demo: --scene needs a NAME", true},
                      OptionCase{{"--scene", "feeds"}, 2, "tovalin-demo: unknown scene feeds", true},
                      OptionCase{{"--plain", "--fast"}, 2, "tovalin-demo: unknown option --fast", true}));

TEST(DemoPicture, AFailedWriteIsAFailure) {
    Outcome run = runDemo({"--virtual", "--svg", "/nonexistent-folder/session.svg"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write the picture to /nonexistent-folder/session.svg"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("pictured"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("report: svg"), std::string::npos) << run.output;
}

}  // namespace
