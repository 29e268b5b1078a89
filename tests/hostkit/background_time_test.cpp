// The seconds an app runs on after leaving, by each answer of the grace, and
// an app with a background mode, which runs on all the while.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "hostkit/hostkit.h"
#include "on_screen.h"
#include "tick_target.h"

namespace {

using ticks::count;

constexpr double every = 0.25;

struct GraceCase {
    const char* name;
    hk::BackgroundGrace grace;
    hk::BackgroundMode mode;
    double runsOn;  // seconds after leaving; < 0: all the while
};

class RunningOn : public testing::TestWithParam<GraceCase> {
protected:
    void SetUp() override {
        hk::useBackgroundGrace(GetParam().grace);
        hk::useBackgroundMode(GetParam().mode);
    }
};

// A timer of a quarter of a second (exact in binary, so that the counts are)
// fires on schedule for as long as the app
// runs on in the background, then no more until it comes back.
TEST_P(RunningOn, TheAppsTimersFireUntilItIsSuspended) {
    const GraceCase& c = GetParam();
    hk::Ref target(ticks::newTarget());
    id timer = ticks::schedule(every, target, true);
    const double left = hk::now();
    hk::enterBackground();
    EXPECT_EQ(hk::appState(), hk::AppState::background);

    const double away = 3600;
    hk::runFor(away);
    const int expected = static_cast<int>((c.runsOn < 0 ? away : c.runsOn) / every);
    EXPECT_EQ(count(target), expected);
    if (expected > 0) EXPECT_NEAR(ticks::firings()[target].back(), left + expected * every, 1e-9);
    EXPECT_EQ(hk::appSuspended(), c.runsOn >= 0);
    EXPECT_EQ(hk::count("suspended"), c.runsOn >= 0 ? 1u : 0u);

    hk::enterForeground();
    EXPECT_FALSE(hk::appSuspended());
    EXPECT_EQ(count(target), expected + (c.runsOn >= 0 ? 1 : 0))
        << "suspended, it missed its fire times and fires once on the return";
    hk::send<void>(timer, "invalidate");
}

// Back before its time is up, the app was never suspended: its timer fired
// on schedule, none late on the return, and no suspension comes later.
class BackWithin : public RunningOn {};

TEST_P(BackWithin, ItsSecondsTheAppWasNeverSuspended) {
    const GraceCase& c = GetParam();
    hk::Ref target(ticks::newTarget());
    id timer = ticks::schedule(every, target, true);
    const double within = c.runsOn < 0 ? 60 : c.runsOn - every / 2;
    const double after = c.runsOn < 0 ? 60 : c.runsOn;  // long enough for a suspension due
    hk::spendInBackground(within);
    EXPECT_EQ(count(target), static_cast<int>(within / every));
    hk::runFor(after);
    EXPECT_FALSE(hk::appSuspended());
    EXPECT_EQ(hk::count("suspended"), 0u);
    EXPECT_EQ(count(target), static_cast<int>(within / every) + static_cast<int>(after / every));
    hk::send<void>(timer, "invalidate");
}

// A finger cannot reach an app that is not on screen, suspended or not.
TEST_P(RunningOn, NoTouchReachesItInTheBackground) {
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView(hk::screenBounds(), {390, 5000}));
    hk::enterBackground();
    EXPECT_THROW(hk::tap(list), std::logic_error);
    EXPECT_THROW(hk::beginDrag(list, {0, -500}), std::logic_error);
    EXPECT_THROW(hk::longPress(screen.window()), std::logic_error);
    hk::enterForeground();
    hk::tap(list);
}

const GraceCase fiveSeconds{"FiveSecondsAsApple", hk::BackgroundGrace::fiveSecondsAsApple,
                            hk::BackgroundMode::none, 5};
const GraceCase atOnce{"AtOnce", hk::BackgroundGrace::atOnce, hk::BackgroundMode::none, 0};
const GraceCase backgroundTask{"ABackgroundTask",
                               hk::BackgroundGrace::thirtySecondsOfABackgroundTask,
                               hk::BackgroundMode::none, 30};
const GraceCase playingAudio{"PlayingAudio", hk::BackgroundGrace::fiveSecondsAsApple,
                             hk::BackgroundMode::audioAsUIBackgroundModes, -1};
std::string nameOf(const testing::TestParamInfo<GraceCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Answers, RunningOn,
                         testing::Values(fiveSeconds, atOnce, backgroundTask, playingAudio),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Answers, BackWithin,
                         testing::Values(fiveSeconds, backgroundTask, playingAudio), nameOf);

TEST(BackgroundGrace, IsFiveSecondsUnlessToldOtherwise) {
    EXPECT_EQ(hk::backgroundGraceSeconds(), 5);
    hk::useBackgroundGrace(hk::BackgroundGrace::thirtySecondsOfABackgroundTask);
    EXPECT_EQ(hk::backgroundGraceSeconds(), 30);
}

// Each visit has its own seconds: those of a visit cut short do not carry
// over, and a suspension due in it does not come in the next.
TEST(BackgroundGrace, EachVisitRunsOnForItsOwnSeconds) {
    hk::enterBackground();
    hk::runFor(4);
    hk::enterForeground();
    hk::runFor(1);
    hk::enterBackground();
    hk::runFor(4.9);
    EXPECT_FALSE(hk::appSuspended()) << "the first visit's suspension came in the second";
    hk::runFor(0.1);
    EXPECT_TRUE(hk::appSuspended());
    hk::enterForeground();
}

}  // namespace
