// Journeys of a user who leaves the app while it auto-scrolls and comes back:
// to another app, or with the phone locked and asleep in a pocket. An app
// runs on for a few seconds after it leaves (how many is a phone's answer;
// an app that plays audio runs on all the while), and so does auto-scrolling,
// out of sight; then the app is suspended and the list waits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tovalin.h"

using namespace tovalin;

namespace {

class Away : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        scene.emplace(hk::Size{390, 100000});
    }
    bool scrolling() const { return *lib->timer != nullptr; }
    double y() const { return hk::contentOffset(scene->list).y; }
    std::size_t writes() const { return hk::count("setContentOffset:animated:", scene->list); }
    bool noticeShown() const {
        id top = hk::topController();
        return hk::isAlert(top) && hk::describeAlert(top).message == "自动滚动已自动禁用";
    }
    double tickFiresAt() const {
        for (const hk::TimerInfo& t : hk::timers()) {
            if (t.timer == *lib->timer) return t.fireAt;
        }
        return -1;
    }
    // The quick menu's auto-stop action: the dialog, the minutes typed, OK,
    // and OK on the confirmation.
    void setAutoStop(const std::string& minutes) {
        hk::longPress(scene->window);
        hk::pick(hk::topController(), 1);
        hk::type(hk::topController(), 0, minutes);
        hk::pick(hk::topController(), 0);
        hk::pick(hk::topController(), 0);
    }
};

// How long the app runs on after leaving, by each answer a phone may give.
struct RunningOnCase {
    const char* name;
    hk::BackgroundGrace grace;
    hk::BackgroundMode mode;
    int ticksAway;  // of five minutes away, those that ran
};

class AwayFor : public Away, public testing::WithParamInterface<RunningOnCase> {
protected:
    void SetUp() override {
        hk::useBackgroundGrace(GetParam().grace);
        hk::useBackgroundMode(GetParam().mode);
        Away::SetUp();
    }
};

// Five minutes in another app: the list scrolls on out of sight for as long
// as the app runs on, then waits. Back, the tick fires once on the return
// (late, half a point) and then every 10 ms on its old schedule: the list
// does not jump ahead by the time it waited.
TEST_P(AwayFor, FiveMinutesTheListScrollsOnWhileTheAppRunsThenWaits) {
    const RunningOnCase& c = GetParam();
    const double started = hk::now();
    hk::drag(scene->list, {0, -1500}, 1);
    restAfterFlick();
    hk::runFor(1);
    const double left = y();

    hk::clearEvents();
    hk::enterBackground();
    hk::runFor(300);
    EXPECT_EQ(writes(), static_cast<std::size_t>(c.ticksAway)) << "ticks while the app ran on";
    EXPECT_NEAR(y(), left + 0.5 * c.ticksAway, 1.0 / 3);
    const bool suspended = c.ticksAway < 30000;
    EXPECT_EQ(hk::appSuspended(), suspended);

    hk::enterForeground();
    EXPECT_EQ(writes(), static_cast<std::size_t>(c.ticksAway) + (suspended ? 1 : 0))
        << "suspended, the tick fires once on the return";
    EXPECT_NEAR(y(), left + 0.5 * writes(), 1.0 / 3);
    const double next = tickFiresAt();
    EXPECT_GT(next, hk::now());
    EXPECT_NEAR(std::remainder(next - started, 0.01), 0, 1e-9) << "off the tick's schedule";

    const std::size_t back = writes();
    hk::runFor(2);
    EXPECT_EQ(writes(), back + 200);
    EXPECT_TRUE(scrolling());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AwayFor,
    testing::Values(RunningOnCase{"FiveSecondsAsApple", hk::BackgroundGrace::fiveSecondsAsApple,
                                  hk::BackgroundMode::none, 500},
                    RunningOnCase{"SuspendedAtOnce", hk::BackgroundGrace::atOnce,
                                  hk::BackgroundMode::none, 0},
                    RunningOnCase{"ABackgroundTask",
                                  hk::BackgroundGrace::thirtySecondsOfABackgroundTask,
                                  hk::BackgroundMode::none, 3000},
                    RunningOnCase{"AnAppPlayingAudio", hk::BackgroundGrace::fiveSecondsAsApple,
                                  hk::BackgroundMode::audioAsUIBackgroundModes, 30000}),
    [](const testing::TestParamInfo<RunningOnCase>& info) { return std::string(info.param.name); });

// A list still gliding when the user leaves glides on while the app runs on
// and, back, has come to rest where the glide would have ended; auto-scrolling
// takes over from there, in the background if the app still runs then.
TEST_P(AwayFor, AListGlidingWhenTheUserLeavesHasRestedOnTheReturn) {
    const double top = y();
    hk::drag(scene->list, {0, -1500}, 1);
    const double lifted = hk::now();
    hk::runFor(0.3);
    ASSERT_TRUE(hk::isDecelerating(scene->list));
    hk::clearEvents();

    hk::spendInBackground(40);
    EXPECT_FALSE(hk::isDecelerating(scene->list));
    // The published curve: 0.998 of the speed left after each millisecond,
    // until half a pixel of its way is left.
    const double glide = 1500 / (1000 * -std::log(0.998));
    const double lastSpeed = 0.5 / 3 * 1000 * -std::log(0.998);  // half a pixel of its way left
    const double glideSeconds = std::log(lastSpeed / 1500) / std::log(0.998) / 1000;
    EXPECT_NEAR(y(), top + glide + 0.5 * writes(), 0.5);
    const double ranOn = GetParam().mode == hk::BackgroundMode::none
                             ? hk::backgroundGraceSeconds() + 0.3
                             : 40.3;
    if (ranOn > glideSeconds) {
        // The tick fired once as the glide rested, then on its schedule, and,
        // suspended, once more on the return.
        const double ticking = ranOn - glideSeconds;
        const double expected = ticking * 100 + 1 + (GetParam().mode == hk::BackgroundMode::none);
        EXPECT_NEAR(static_cast<double>(writes()), expected, 3) << "lifted at " << lifted;
    } else {
        EXPECT_EQ(writes(), 1u) << "once it rests, on the return, the tick fires once";
    }
    hk::runFor(1);
    EXPECT_TRUE(scrolling());
}

// The auto-stop countdown across a time away: it counts the time the phone is
// awake, in the app or not, and none of the time it sleeps. Its time may run
// out while the app runs on after leaving: the notice then comes out of sight
// and is waiting on the return.
struct CountdownCase {
    const char* name;
    hk::BackgroundGrace grace;
    double leaveAfter;  // seconds after the countdown was armed
    double awake;       // in the background, the phone awake
    double asleep;      // then asleep
    // Where the notice shows: while the app is away (-1), on the return (0),
    // or that many seconds after it.
    double notice;
    double scrolledAway;  // seconds of auto-scrolling while the app was away
};

class CountdownAway : public Away, public testing::WithParamInterface<CountdownCase> {
protected:
    void SetUp() override {
        hk::useBackgroundGrace(GetParam().grace);
        Away::SetUp();
    }
};

TEST_P(CountdownAway, ItsNoticeComesWhenTheCountdownsTimeIsUp) {
    const CountdownCase& c = GetParam();
    setAutoStop("1");
    const double armed = hk::now();
    hk::drag(scene->list, {0, -1500}, 1);
    restAfterFlick();
    hk::runFor(armed + c.leaveAfter - hk::now());
    ASSERT_TRUE(scrolling());
    const double left = y();

    hk::enterBackground();
    hk::runFor(c.awake);
    if (c.notice < 0) {
        EXPECT_FALSE(scrolling()) << "the countdown stopped it out of sight";
        EXPECT_TRUE(hk::isAlert(hk::presentedController(scene->controller)))
            << "and presented its notice on the app in the background";
    }
    if (c.asleep > 0) hk::sleepPhone(c.asleep);
    hk::enterForeground();

    // Suspended meanwhile, the tick, due first, took one step on the return.
    const bool stepOnReturn = c.notice >= 0 && c.scrolledAway < c.awake;
    EXPECT_NEAR(y(), left + 0.5 * (c.scrolledAway * 100 + stepOnReturn), 1.0 / 3);
    if (c.notice <= 0) {
        EXPECT_TRUE(noticeShown());
        EXPECT_FALSE(scrolling());
    } else {
        EXPECT_FALSE(noticeShown());
        EXPECT_TRUE(scrolling());
        hk::runFor(c.notice - 0.005);
        EXPECT_FALSE(noticeShown());
        EXPECT_TRUE(scrolling());
        hk::runFor(0.01);
        EXPECT_TRUE(noticeShown());
        EXPECT_FALSE(scrolling());
    }
    hk::pick(hk::topController(), 0);
    EXPECT_FALSE(hk::isAlert(hk::topController()));
}

constexpr hk::BackgroundGrace fiveSeconds = hk::BackgroundGrace::fiveSecondsAsApple;

INSTANTIATE_TEST_SUITE_P(
    Visits, CountdownAway,
    testing::Values(CountdownCase{"ItsTimeRanOutInAnotherApp", fiveSeconds, 20, 120, 0, 0, 5},
                    CountdownCase{"ItsTimeRanOutAsTheAppRanOn", fiveSeconds, 58, 60, 0, -1, 2},
                    CountdownCase{"ItsTimeRanOutAsTheAppLeftSuspendedAtOnce",
                                  hk::BackgroundGrace::atOnce, 58, 60, 0, 0, 0},
                    CountdownCase{"BackBeforeItsTime", fiveSeconds, 20, 25, 0, 15, 5},
                    // Locked, the phone sleeps a short time after: 10 s
                    // awake, then ten minutes asleep.
                    CountdownCase{"LockedAndAsleepInAPocket", fiveSeconds, 20, 10, 600, 30, 5},
                    CountdownCase{"LockedOnTheCharger", fiveSeconds, 20, 600, 0, 0, 5}),
    [](const testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

}  // namespace
