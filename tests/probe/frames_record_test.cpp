// What the probe records while Tovalin auto-scrolls: a window of frames after
// each start (the display's frames as its display link is told of them, the
// offset each drew, whether UIKit moved the list then, Tovalin's ticks), the
// app's state changes and the ticks once it has left, the content's size
// changing, and after a tap that stopped auto-scrolling whether a row was
// selected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record.h"
#include "tovalin.h"

using namespace tovalin;
using namespace probe_tests;
using nlohmann::json;

namespace {

// A window's lists, joined in order.
struct Window {
    std::vector<std::int64_t> at, duration, motion, ticks;
    std::vector<double> y;
    std::string ended;
};

Window windowNumbered(long number) {
    Window w;
    for (const json& line : recordLines()) {
        if (line.value("window", -1L) != number) continue;
        const std::string event = line.value("event", "");
        auto add = [&](auto& to, const char* name) {
            for (const auto& v : line[name]) to.push_back(v.template get<typename std::decay_t<decltype(to)>::value_type>());
        };
        if (event == "frames") {
            add(w.at, "at");
            add(w.duration, "duration");
            add(w.y, "y");
            add(w.motion, "motion");
        } else if (event == "ticks") {
            add(w.ticks, "at");
        } else if (event == "window") {
            w.ended = line.value("ended", "");
        }
    }
    return w;
}

long lastWindow() {
    const auto windows = linesOf("window");
    return windows.empty() ? -1 : windows.back().value("window", -1L);
}

// A flick that starts auto-scrolling, its glide and a rest: the frames the
// probe is told of, by screen and Info.plist.
struct ScreenCase {
    const char* name;
    hk::Screen screen;
    bool frameRateKey;
    std::int64_t glideFrame, stillFrame;  // microseconds between frames
    // What a display link that asks for no rate gets: the probe's asks for
    // the screen's, so that it is told of every frame under either answer.
    hk::DisplayLinkFrames unasked = hk::DisplayLinkFrames::everyFrameAsAppleDocuments;
};

class ProbeFrames : public LibraryTest, public testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        hk::useScreen(GetParam().screen);
        hk::useInfoPlist(hk::InfoPlist{GetParam().frameRateKey});
        hk::useDisplayLinkFrames(GetParam().unasked);
        LibraryTest::SetUp();
        scene.emplace();
    }
};

TEST_P(ProbeFrames, EachFrameWithTheOffsetItDrewAndTheTicks) {
    const ScreenCase& c = GetParam();
    hk::recordFrames(true);
    const double start = hk::now();
    hk::drag(scene->list, {0, -900}, 1);
    restAfterFlick();
    const double rested = hk::now();
    hk::runFor(2);
    hk::recordFrames(false);

    const Window w = windowNumbered(lastWindow());
    EXPECT_EQ(w.ended, "still") << "a second after the glide rested";
    ASSERT_GT(w.at.size(), 100u);
    std::size_t glided = 0, compared = 0;
    for (std::size_t i = 0; i < w.at.size(); ++i) {
        const bool gliding = w.motion[i] & 1;
        EXPECT_EQ(gliding, start + w.at[i] / 1e6 < rested) << "frame " << i;
        EXPECT_EQ(w.duration[i], gliding ? c.glideFrame : c.stillFrame) << "frame " << i;
        glided += gliding;
        const auto at = std::llround((start + w.at[i] / 1e6) * 1e9 / 1000) * 1000;
        for (const hk::DrawnFrame& f : hk::drawnFrames()) {
            if (std::llabs(f.at - at) > 1000) continue;
            for (const hk::ShownOffset& shown : f.offsets) {
                if (shown.scrollView != scene->list.get()) continue;
                EXPECT_NEAR(w.y[i], shown.offset.y, 0.001) << "the offset frame " << i << " drew";
                ++compared;
            }
        }
    }
    EXPECT_GT(glided, 10u);
    EXPECT_EQ(compared, w.at.size());
    ASSERT_GT(w.ticks.size(), 50u);
    EXPECT_NEAR(w.ticks.front() / 1e6, rested - start, 0.0101) << "the tick waited for the glide";
    for (std::size_t i = 1; i < w.ticks.size(); ++i) EXPECT_EQ(w.ticks[i] % 10000, 0) << "on its 10 ms schedule";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ProbeFrames,
    testing::Values(ScreenCase{"Phone", hk::Screen::phone, false, 16667, 16667},
                    ScreenCase{"ProMotionWithTheKey", hk::Screen::proMotion, true, 8333, 8333},
                    ScreenCase{"ProMotionWithoutTheKeyHeldTo60", hk::Screen::proMotion, false, 16667, 16667},
                    ScreenCase{"ProMotionWithTheKeyWhereUnaskedLinksGet60", hk::Screen::proMotion, true, 8333,
                               8333, hk::DisplayLinkFrames::sixtyWithoutARangeAsInMSDisplayLink}),
    [](const auto& info) { return std::string(info.param.name); });

class ProbeWhileAutoScrolling : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        scene.emplace();
        hk::drag(scene->list, {0, -900}, 1);
        restAfterFlick();
    }
};

TEST_F(ProbeWhileAutoScrolling, AStopClosesTheWindowAndTheDisplayLinkRests) {
    hk::tap(scene->list);
    EXPECT_EQ(windowNumbered(lastWindow()).ended, "stop");
    const std::size_t lines = recordLines().size();
    hk::runFor(5);
    EXPECT_EQ(recordLines().size(), lines + 1) << "the tap's line alone: no window records meanwhile";
}

// Outside code that lets go of Tovalin's timer and the list: the window
// closes as the list goes, and the frames after it read nothing of it.
TEST_F(ProbeWhileAutoScrolling, AListFreedWhileItsWindowIsOpen) {
    stopEverything();
    scene.reset();
    EXPECT_EQ(windowNumbered(lastWindow()).ended, "gone");
    hk::runFor(1);
}

TEST_F(ProbeWhileAutoScrolling, ContentThatGrowsIsToldOnce) {
    hk::runFor(0.5);
    hk::setContentSize(scene->list, {390, 30000});
    hk::runFor(0.5);
    const auto changes = linesOf("contentSize");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].value("fromHeight", 0.0), 10000);
    EXPECT_EQ(changes[0].value("height", 0.0), 30000);
    EXPECT_GT(changes[0].value("y", 0.0), 0);
}

// Away for forty seconds while auto-scrolling: the state changes in order,
// and the ticks that came after the app entered the background, by the grace
// and the mode.
struct AwayCase {
    const char* name;
    std::string answers;
    long ticks;
    std::optional<double> lastTick;
};

class ProbeAway : public LibraryTest, public testing::WithParamInterface<AwayCase> {
protected:
    void SetUp() override {
        hk::playAnswers(GetParam().answers);
        LibraryTest::SetUp();
        scene.emplace();
    }
};

TEST_P(ProbeAway, TheStatesAndTheTicksWhileAway) {
    const AwayCase& c = GetParam();
    hk::drag(scene->list, {0, -900}, 1);
    restAfterFlick();
    hk::enterBackground();
    hk::runFor(40);
    hk::enterForeground();

    std::vector<std::string> states;
    for (const json& line : linesOf("appState")) {
        states.push_back(line.value("state", ""));
        EXPECT_EQ(line.value("scrolling", false), true);
    }
    EXPECT_EQ(states, (std::vector<std::string>{"willResignActive", "didEnterBackground", "willEnterForeground",
                                                "didBecomeActive"}));
    EXPECT_EQ(windowNumbered(lastWindow()).ended, "background");
    const auto stays = linesOf("background");
    ASSERT_EQ(stays.size(), 1u);
    const json& stay = stays[0];
    EXPECT_DOUBLE_EQ(stay.value("seconds", 0.0), 40);
    EXPECT_EQ(stay.value("ticks", -1L), c.ticks) << "not the tick that catches up as it comes back";
    if (c.lastTick) {
        EXPECT_NEAR(stay.value("lastTick", 0.0), *c.lastTick, 0.0101);
    } else {
        EXPECT_TRUE(stay["lastTick"].is_null());
    }
    EXPECT_EQ(stay.value("scrolling", false), true);
    EXPECT_EQ(stay.value("scrollingOnReturn", false), true);
    hk::tap(scene->list);
}

INSTANTIATE_TEST_SUITE_P(
    Graces, ProbeAway,
    testing::Values(AwayCase{"FiveSeconds", "", 500, 5.0},
                    AwayCase{"AtOnce", "backgroundGrace = atOnce", 0, std::nullopt},
                    AwayCase{"ABackgroundTask", "backgroundGrace = thirtySecondsOfABackgroundTask", 3000, 30.0},
                    AwayCase{"PlayingAudio", "backgroundMode = audioAsUIBackgroundModes", 4000, 40.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A tap that stops auto-scrolling: whether a row of the view tapped is
// selected, read a tenth of a second later.
enum class Tapped { aTable, theList };

struct TapCase {
    const char* name;
    Tapped tapped;
    bool scrolling;  // when the tap comes
    bool recorded;
    json selected;
};

class ProbeStopTap : public LibraryTest, public testing::WithParamInterface<TapCase> {};

TEST_P(ProbeStopTap, SaysWhetherARowWasSelectedAMomentLater) {
    const TapCase& c = GetParam();
    scene.emplace();
    hk::Ref table = hk::newTableView({{0, 150}, {390, 600}}, 44, {[] { return 400L; }, {}});
    if (c.tapped == Tapped::aTable) hk::addSubview(scene->window, table);
    hk::turn();
    id view = c.tapped == Tapped::aTable ? table.get() : scene->list.get();
    if (c.scrolling) {
        hk::drag(view, {0, -900}, 1);
        restAfterFlick();
    }
    hk::tap(view);
    EXPECT_TRUE(linesOf("stopTap").empty()) << "not before a moment has passed";
    hk::runFor(0.2);
    const auto taps = linesOf("stopTap");
    ASSERT_EQ(taps.size(), c.recorded ? 1u : 0u);
    if (c.recorded) {
        EXPECT_EQ(taps[0]["selected"], c.selected);
        EXPECT_EQ(taps[0].value("sameView", false), true);
        EXPECT_GE(taps[0].value("after", 0.0), 0.1);
        EXPECT_LT(taps[0].value("after", 1.0), 0.12);
    }
    hk::removeFromSuperview(table);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ProbeStopTap,
    testing::Values(TapCase{"OnATableItSelectsTheRow", Tapped::aTable, true, true, true},
                    TapCase{"OnAListNoRowToSelect", Tapped::theList, true, true, nullptr},
                    TapCase{"NothingAutoScrolling", Tapped::aTable, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
