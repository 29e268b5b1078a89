// What the eye sees of auto-scrolling: the screen draws the list once a
// display frame while the tick moves it every 10 ms, so each frame shows the
// list moved by a whole number of ticks: at 60 frames a second two, two, then
// one, and at 120 one or none. The steps on screen are uneven by the
// library's design. On a ProMotion phone the flick's glide runs at UIKit's
// scrolling rate, and which rate the ticks then get is open (the timer frame
// rate's answers); a system that lets the timer fire a little late keeps the
// beat only roughly, and a commit a frame late only delays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "tovalin.h"

using namespace tovalin;

namespace {

using Scrolling = hk::ScrollingFrameRate;
using Timers = hk::TimerFrameRate;
using Tolerance = hk::TimerTolerance;
using Commit = hk::CommitDelay;

struct Display {
    const char* name;
    hk::Screen screen;
    bool keySet;  // the app's Info.plist sets CADisableMinimumFrameDurationOnPhone
    Scrolling scrolling;
    Timers timers;
    Tolerance tolerance;
    Commit commit;
    int framesPerSecond;
    int fewestTicks, mostTicks;  // in one frame
};

constexpr Scrolling uikit = Scrolling::screenMaximumAsSinceIos15;
constexpr Timers byTheKey = Timers::screenMaximumWithTheKey;
constexpr Tolerance onTime = Tolerance::onTimeAsTheDefault;
constexpr Tolerance aTenth = Tolerance::upToATenthOfARepeatingInterval;
constexpr Commit next = Commit::nextFrame;
constexpr Commit later = Commit::aFrameLaterOutsideTheUpdate;

const Display displays[] = {
    {"phone", hk::Screen::phone, false, uikit, byTheKey, onTime, next, 60, 1, 2},
    {"proMotionWithoutTheKey", hk::Screen::proMotion, false, uikit, byTheKey, onTime, next, 60, 1, 2},
    {"proMotionWithTheKey", hk::Screen::proMotion, true, uikit, byTheKey, onTime, next, 120, 0, 1},
    {"proMotionTimersAtSixtyWithTheKey", hk::Screen::proMotion, true, uikit,
     Timers::sixtyWhateverTheKey, onTime, next, 60, 1, 2},
    {"proMotionTimersAsScrollingWithoutTheKey", hk::Screen::proMotion, false, uikit,
     Timers::scrollingRateWhateverTheKey, onTime, next, 120, 0, 1},
    {"proMotionInLowPowerMode", hk::Screen::proMotion, true, Scrolling::sixtyInLowPowerMode,
     Timers::scrollingRateWhateverTheKey, onTime, next, 60, 1, 2},
    {"phoneTimerALittleLate", hk::Screen::phone, false, uikit, byTheKey, aTenth, next, 60, 1, 2},
    {"proMotionWithTheKeyTimerALittleLate", hk::Screen::proMotion, true, uikit, byTheKey, aTenth, next,
     120, 0, 1},
    {"phoneCommitAFrameLater", hk::Screen::phone, false, uikit, byTheKey, onTime, later, 60, 1, 2},
    {"proMotionWithTheKeyCommitAFrameLater", hk::Screen::proMotion, true, uikit, byTheKey, onTime,
     later, 120, 0, 1},
};

using EyeCase = std::tuple<Display, int>;  // the display, the speed picked

std::string nameOf(const testing::TestParamInfo<EyeCase>& info) {
    const auto& [display, speed] = info.param;
    return std::string(display.name) + "Speed" + std::to_string(speed);
}

class WhatTheEyeSees : public LibraryTest, public testing::WithParamInterface<EyeCase> {
protected:
    // The user picks the speed in the quick menu, flicks the list up and
    // lets it glide to rest; auto-scrolling then moves it, and the screen's
    // frames are kept for a second.
    std::vector<double> offsetsDrawn(const Display& display, int speed) {
        hk::useScreen(display.screen);
        hk::useInfoPlist(hk::InfoPlist{display.keySet});
        hk::useScrollingFrameRate(display.scrolling);
        hk::useTimerFrameRate(display.timers);
        hk::useTimerTolerance(display.tolerance);
        hk::useCommitDelay(display.commit);
        scene.emplace(hk::Size{390, 100000});
        for (int i = 0; i < speed; ++i) {
            hk::longPress(scene->window);
            hk::pick(hk::topController(), 0);
        }
        hk::drag(scene->list, {0, -1500}, 1);
        restAfterFlick();
        hk::recordFrames(true);
        hk::runFor(1);
        hk::recordFrames(false);
        EXPECT_NE(*lib->timer, nullptr) << "still auto-scrolling";

        std::vector<double> ys;
        for (const hk::DrawnFrame& frame : hk::drawnFrames()) {
            for (const hk::ShownOffset& shown : frame.offsets) {
                if (shown.scrollView == scene->list.get()) ys.push_back(shown.offset.y);
            }
        }
        return ys;
    }
};

TEST_P(WhatTheEyeSees, EachFrameShowsTheListMovedByWholeTicks) {
    const auto& [display, speed] = GetParam();
    const std::vector<double> ys = offsetsDrawn(display, speed);
    ASSERT_EQ(ys.size(), static_cast<std::size_t>(display.framesPerSecond));

    const double step = 0.5 * (speed + 1);  // points a tick
    const double pixel = 1 / hk::screenScale();
    std::vector<long> ticks;
    for (std::size_t i = 1; i < ys.size(); ++i) {
        const double moved = ys[i] - ys[i - 1];
        ticks.push_back(std::lround(moved / step));
        EXPECT_NEAR(moved, static_cast<double>(ticks.back()) * step, pixel + 1e-9)
            << "frame " << i << ": the list moved " << moved << " points";
        EXPECT_GE(ticks.back(), display.fewestTicks) << "frame " << i;
        EXPECT_LE(ticks.back(), display.mostTicks) << "frame " << i;
    }
    // A hundred ticks a second, however the frames share them out.
    EXPECT_NEAR(std::accumulate(ticks.begin(), ticks.end(), 0L),
                100.0 * static_cast<double>(ticks.size()) / display.framesPerSecond, 1.0);
    // On time, every 50 ms five ticks: three frames at 60 a second (two, two,
    // one), six at 120 (one in each but one).
    const std::size_t frames = static_cast<std::size_t>(display.framesPerSecond / 20);
    for (std::size_t i = 0; display.tolerance == onTime && i + frames <= ticks.size(); ++i) {
        EXPECT_EQ(std::accumulate(ticks.begin() + static_cast<long>(i),
                                  ticks.begin() + static_cast<long>(i + frames), 0L),
                  5)
            << "frames " << i + 1 << " to " << i + frames;
    }
    const auto [least, most] = std::minmax_element(ticks.begin(), ticks.end());
    EXPECT_EQ(*most - *least, 1) << "the steps the eye sees are uneven";
}

INSTANTIATE_TEST_SUITE_P(DisplaysAndSpeeds, WhatTheEyeSees,
                         testing::Combine(testing::ValuesIn(displays), testing::Values(0, 1, 2, 3)),
                         nameOf);

}  // namespace
