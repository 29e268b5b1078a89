// The demo's scripted session, played on the virtual clock by the built
// tovalin-demo in a child process, checked against what its steps must do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The list under the script (demo/script.cpp), leg by leg: from each change
// of speed or direction to the next, how long it moved and how far a tick
// (10 ms) took it. Every wait of the script is a whole number of ticks and
// starts on one, so a leg of s seconds is 100·s ticks. Speeds per tick:
// 缓慢 0.5, 正常 1, 中等 1.5, 快速 2; the menu's first action steps to the next.
struct Leg {
    const char* what;
    double seconds;
    double step;  // points per tick; negative: towards the top
};
constexpr Leg legs[] = {
    {"flick up: 2.5 s watched, 1.5 s with the menu open", 4.0, 0.5},
    {"after the first pick: 2.5 s + 1.5 s menu", 4.0, 1.0},
    {"after the second pick: 2.5 s + 1.5 s menu", 4.0, 1.5},
    {"after the third pick: 2.5 s, menu 1.5 s, dialog 1.5 s, typed 1 s, confirmation 1.5 s; "
     "then the tap",
     8.0, 2.0},
    {"flick down: 2 s, until the next flick", 2.0, -2.0},
    // The last tick and the countdown fall due together; the tick was
    // scheduled first, so it still moves the list: 6000 ticks.
    {"flick up: until the 1-minute countdown ends it", 60.0, 2.0},
};

double offsetAfter(std::size_t count) {
    double y = 0;
    for (std::size_t i = 0; i < count; ++i) y += legs[i].seconds * 100 * legs[i].step;
    return y;
}

TEST(DemoSession, PlaysToTheEndAndReports) {
    const Outcome& run = session().run;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(session().report.values.count("final-offset"), 1u) << run.output;
    EXPECT_EQ(run.output.find("\x1b["), std::string::npos) << "escape sequences in plain output";
}

TEST(DemoSession, LeavesTheListWhereItsStepsTakeIt) {
    const Report& report = session().report;
    std::size_t all = std::size(legs);
    ASSERT_TRUE(report.find("tap") && report.find("flick up", 1) && report.find("alert Tovalin"));
    EXPECT_DOUBLE_EQ(report.find("tap")->y, offsetAfter(4));
    EXPECT_DOUBLE_EQ(report.find("flick up", 1)->y, offsetAfter(5));
    EXPECT_DOUBLE_EQ(report.find("alert Tovalin")->y, offsetAfter(all));
    // Switched off, the last flick moves nothing.
    EXPECT_DOUBLE_EQ(report.number("final-offset"), offsetAfter(all));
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

TEST(DemoSession, MovesAtEachSpeedByItsStep) {
    EXPECT_EQ(session().report.values.at("speeds"), "缓慢=0.5 正常=1 中等=1.5 快速=2");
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

struct OptionCase {
    std::vector<std::string> arguments;
    int status;
    const char* says;
};

class DemoOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(DemoOptions, AnswerAsDocumented) {
    const OptionCase& c = GetParam();
    Outcome run = runDemo(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoOptions,
    ::testing::Values(OptionCase{{"--help"}, 0, "--interactive"},
                      OptionCase{{"--help"}, 0, "--virtual"},
                      OptionCase{{"--interactive"}, 2, "needs a terminal"},
                      OptionCase{{"--interactive", "--virtual"}, 2, "usage:"},
                      OptionCase{{"--svg"}, 2, "usage:"},
                      OptionCase{{"--fast"}, 2, "usage:"}));

}  // namespace
