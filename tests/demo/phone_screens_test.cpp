// The demo's pictures of the phone's screen: played again they are the
// committed ones, and each shows what hostkit showed at that moment, where
// UIKit puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One scripted session, its pictures in a folder of its own, and the offset
// the report gives for each picture.
struct Played {
    fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tovalin-screens-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return fs::path(pattern);
    }();
    harness::ChildResult run = harness::runProgram(
        TOVALIN_DEMO_PATH, {TOVALIN_DEMO_PATH, "--virtual", "--svg", (folder / "session.svg").string(), "--screens",
                            (folder / "screens").string()});
    std::map<std::string, double> offsets;  // by file name

    Played() {
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string report, screen, path;
            double offset = 0;
            if (words >> report >> screen >> offset >> path && report == "report:" && screen == "screen") {
                offsets[fs::path(path).filename().string()] = offset;
            }
        }
    }
    ~Played() { fs::remove_all(folder); }
};

const Played& played() {
    static Played once;
    return once;
}

// A line of text in a picture: its words and where its first and last
// glyphs stand on the baseline.
struct Line {
    std::string words;
    double x0, x1, y;
};

std::vector<Line> lines(const std::string& svg) {
    std::vector<Line> found;
    static const std::regex group(R"re(<g aria-label="([^"]*)"[^>]*>(.*?)</g>)re");
    static const std::regex place(R"re(translate\(([-\d.]+) ([-\d.]+)\))re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), group), end; it != end; ++it) {
        const std::string glyphs = (*it)[2].str();
        std::vector<std::pair<double, double>> at;
        for (std::sregex_iterator p(glyphs.begin(), glyphs.end(), place); p != end; ++p) {
            at.emplace_back(std::stod((*p)[1].str()), std::stod((*p)[2].str()));
        }
        if (at.empty()) continue;
        found.push_back({(*it)[1].str(), at.front().first, at.back().first, at.front().second});
    }
    return found;
}

const Line* find(const std::vector<Line>& all, const std::string& words) {
    for (const Line& line : all) {
        if (line.words == words) return &line;
    }
    return nullptr;
}

std::string picture(const std::string& name) { return fileText(played().folder / "screens" / name); }

TEST(PhoneScreens, TheCommittedPicturesAreTheSessionsOwn) {
    ASSERT_EQ(played().run.status, 0) << played().run.output;
    std::set<std::string> made, committed;
    for (const auto& entry : fs::directory_iterator(played().folder / "screens")) {
        made.insert(entry.path().filename().string());
    }
    for (const auto& entry : fs::directory_iterator(TOVALIN_COMMITTED_SCREENS)) {
        committed.insert(entry.path().filename().string());
    }
    EXPECT_EQ(made, committed) << "make them again with\n  ./tovalin demo --virtual --screens "
                               << TOVALIN_COMMITTED_SCREENS;
    for (const std::string& name : made) {
        // Text as outlines, so that the picture reads without Chinese fonts.
        EXPECT_EQ(picture(name).find("<text"), std::string::npos) << name;
        EXPECT_TRUE(fileText(fs::path(TOVALIN_COMMITTED_SCREENS) / name) == picture(name))
            << name << " is stale; make it again with\n  ./tovalin demo --virtual --screens "
            << TOVALIN_COMMITTED_SCREENS;
    }
}

// Each moment's alert, as a person reads it from the top: its title, message
// and field, then its actions in the order UIKit shows them (with two, the
// cancel one on the left, on one row; with more, stacked, the cancel one
// last).
struct MomentCase {
    const char* name;
    std::vector<std::string> text;     // from the top down, centred
    std::string field;                 // the text in its field, if it has one
    std::vector<std::string> actions;  // in the order shown
    bool sideBySide;
};

class PhoneScreenMoments : public testing::TestWithParam<MomentCase> {};

TEST_P(PhoneScreenMoments, ShowTheAlertOnTopAsUIKitLaysItOut) {
    const MomentCase& c = GetParam();
    for (const char* appearance : {"light", "dark"}) {
        SCOPED_TRACE(appearance);
        const std::vector<Line> all = lines(picture(std::string(c.name) + "-" + appearance + ".svg"));
        // Centred: the alert stands in the middle of the screen's width (390
        // points); the first and the last glyph's places tell a line's middle
        // to within half a glyph.
        auto centred = [](const Line& line) { return std::abs((line.x0 + line.x1) / 2 - 195) < 15; };
        double above = 0;
        for (const std::string& words : c.text) {
            const Line* line = find(all, words);
            ASSERT_TRUE(line) << "no \"" << words << "\"";
            EXPECT_GT(line->y, above) << words;
            EXPECT_TRUE(centred(*line)) << words;
            above = line->y;
        }
        if (!c.field.empty()) {
            const Line* line = find(all, c.field);
            ASSERT_TRUE(line) << "no field showing \"" << c.field << "\"";
            EXPECT_GT(line->y, above);
            EXPECT_GT(line->x0, (390 - 270) / 2.0) << "the field is not inside the alert";
            EXPECT_LT(line->x1, (390 + 270) / 2.0) << "the field is not inside the alert";
            above = line->y;
        }
        const Line* previous = nullptr;
        for (const std::string& words : c.actions) {
            const Line* line = find(all, words);
            ASSERT_TRUE(line) << "no action \"" << words << "\"";
            EXPECT_GT(line->y, above) << words << " is not below the alert's text";
            if (c.sideBySide && previous) {
                EXPECT_EQ(line->y, previous->y) << words;
                EXPECT_GT(line->x0, previous->x1) << words;
            } else if (previous) {
                EXPECT_GT(line->y, previous->y) << words;
            }
            if (!c.sideBySide) EXPECT_TRUE(centred(*line)) << words;
            previous = line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PhoneScreenMoments,
    testing::Values(
        MomentCase{"menu", {"Tovalin快捷菜单"}, "", {"滚动速度: 缓慢", "自动停止: 关闭", "此程序上禁用", "取消"}, false},
        MomentCase{"minutes", {"设置自动停止定时", "输入分钟数(0为禁用)"}, "1", {"取消", "好的"}, true},
        MomentCase{"notice", {"Tovalin", "自动滚动已自动禁用"}, "", {"好的"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without an alert the picture shows the list and its bar alone: the row at
// the screen's middle is the one the list's offset puts there.
TEST(PhoneScreens, ShowTheRowsWhereTheOffsetPutsThem) {
    ASSERT_EQ(played().offsets.count("scrolling-light.svg"), 1u) << played().run.output;
    const double offset = played().offsets.at("scrolling-light.svg");
    const std::vector<Line> all = lines(picture("scrolling-light.svg"));
    const double rowHeight = 44, middle = 844 / 2.0;
    const long row = static_cast<long>(std::floor((offset + middle) / rowHeight)) + 1;
    const Line* line = find(all, "Row " + std::to_string(row));
    ASSERT_TRUE(line) << "no row " << row << " at an offset of " << offset;
    const double top = static_cast<double>(row - 1) * rowHeight - offset;
    EXPECT_GT(line->y, top);
    EXPECT_LT(line->y, top + rowHeight);
    EXPECT_TRUE(find(all, "Rows")) << "no navigation bar title";
    for (const char* alertText : {"Tovalin快捷菜单", "好的", "取消"}) EXPECT_FALSE(find(all, alertText)) << alertText;
}

// The number pad comes up with the dialog's field and the dialog stands
// above it.
TEST(PhoneScreens, TheDialogStandsAboveTheNumberPad) {
    const std::vector<Line> all = lines(picture("minutes-light.svg"));
    const Line* action = find(all, "好的");
    ASSERT_TRUE(action);
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
        std::vector<const Line*> keys;
        for (const Line& line : all) {
            if (line.words == key && line.y > action->y) keys.push_back(&line);
        }
        EXPECT_EQ(keys.size(), 1u) << "the key " << key;
    }
}

// Light and dark: the screen's background and the rows' text swap.
TEST(PhoneScreens, LightAndDarkAreTheSameScreenInTheirColours) {
    const std::regex background(R"re(^<rect x="0" y="0" width="390" height="844" fill="(#[0-9a-f]{6})"/>$)re");
    const std::regex rowText(R"re(<g aria-label="Row \d+" fill="(#[0-9a-f]{6})")re");
    std::map<std::string, std::pair<std::string, std::string>> colours;
    for (const char* appearance : {"light", "dark"}) {
        const std::string svg = picture(std::string("scrolling-") + appearance + ".svg");
        std::string back;
        std::istringstream in(svg);
        for (std::string line; back.empty() && std::getline(in, line);) {
            std::smatch match;
            if (std::regex_match(line, match, background)) back = match[1].str();
        }
        ASSERT_FALSE(back.empty()) << appearance << ": no background";
        std::smatch text;
        ASSERT_TRUE(std::regex_search(svg, text, rowText)) << appearance;
        colours[appearance] = {back, text[1].str()};
    }
    EXPECT_EQ(colours["light"].first, "#ffffff");
    EXPECT_EQ(colours["dark"].first, "#000000");
    EXPECT_EQ(colours["light"].second, colours["dark"].first);
    EXPECT_EQ(colours["dark"].second, colours["light"].first);
    const std::vector<Line> light = lines(picture("scrolling-light.svg")), dark = lines(picture("scrolling-dark.svg"));
    ASSERT_EQ(light.size(), dark.size());
    for (std::size_t i = 0; i < light.size(); ++i) {
        EXPECT_EQ(light[i].words, dark[i].words);
        EXPECT_EQ(light[i].y, dark[i].y) << light[i].words;
    }
}

}  // namespace
