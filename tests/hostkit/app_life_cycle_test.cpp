// The app's life cycle: its states, the suspended app whose run loop runs
// nothing once the seconds it runs on after leaving are over, what falls due
// when it comes back, and the sleeping phone, whose time counts toward
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"
#include "tick_target.h"

namespace {

using ticks::count;

long stateFromObjC() { return hk::send<long>(hk::application(), "applicationState"); }

std::vector<long> statesLogged() {
    std::vector<long> states;
    for (const hk::Event& e : hk::events()) {
        if (e.what == "applicationState") states.push_back(e.argument);
    }
    return states;
}

double fireAtOf(id timer) {
    for (const hk::TimerInfo& t : hk::timers()) {
        if (t.timer == timer) return t.fireAt;
    }
    return -1;
}

TEST(AppLifeCycle, LeavingAndComingBackPassThroughInactive) {
    EXPECT_EQ(stateFromObjC(), 0) << "active, as UIKit numbers it";
    EXPECT_EQ(hk::appState(), hk::AppState::active);
    hk::clearEvents();

    hk::enterBackground();
    EXPECT_EQ(stateFromObjC(), 2);
    EXPECT_EQ(hk::appState(), hk::AppState::background);
    EXPECT_EQ(statesLogged(), (std::vector<long>{1, 2}));

    hk::enterForeground();
    EXPECT_EQ(stateFromObjC(), 0);
    EXPECT_EQ(statesLogged(), (std::vector<long>{1, 2, 1, 0}));
}

// What a phone cannot do is refused, and the app's state stays as it was.
struct MisuseCase {
    const char* name;
    bool inBackground;  // where the app is first
    std::function<void(id list)> call;
};

class LifeCycleMisuse : public testing::TestWithParam<MisuseCase> {
protected:
    void TearDown() override {
        if (hk::send<BOOL>(list, "isTracking") & 1) hk::endDrag(list, 0);
        if (hk::appState() == hk::AppState::background) hk::enterForeground();
        hk::closeWindow(window);
    }
    id window = hk::openWindow();
    hk::Ref list = hk::newScrollView(hk::screenBounds(), {390, 5000});
};

TEST_P(LifeCycleMisuse, IsRefused) {
    const MisuseCase& c = GetParam();
    hk::addSubview(window, list);
    if (c.inBackground) hk::enterBackground();
    const hk::AppState before = hk::appState();
    const double asleep = hk::timeAsleep();

    EXPECT_THROW(c.call(list), std::logic_error);
    EXPECT_EQ(hk::appState(), before);
    EXPECT_EQ(hk::timeAsleep(), asleep);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LifeCycleMisuse,
    testing::Values(
        MisuseCase{"ComingBackWhileActive", false, [](id) { hk::enterForeground(); }},
        MisuseCase{"LeavingTwice", true, [](id) { hk::enterBackground(); }},
        MisuseCase{"SleepingWithTheAppInFront", false, [](id) { hk::sleepPhone(60); }},
        MisuseCase{"LeavingWithAFingerOnAList", false,
                   [](id list) {
                       hk::beginDrag(list, {0, -300});
                       hk::enterBackground();
                   }},
        MisuseCase{"DraggingInTheBackground", true, [](id list) { hk::beginDrag(list, {0, -300}); }},
        MisuseCase{"TappingInTheBackground", true, [](id list) { hk::tap(list); }},
        MisuseCase{"PressingInTheBackground", true,
                   [](id list) { hk::longPress(hk::windowOf(list)); }}),
    [](const testing::TestParamInfo<MisuseCase>& info) { return info.param.name; });

// ---- timers ------------------------------------------------------------------

// However a timer is put on the run loop, it fires on while the app runs on
// after leaving, and once the app is suspended it fires no more; the clock
// goes on.
struct ModeCase {
    const char* name;
    id* mode;  // added for it, or none: +scheduledTimerWithTimeInterval:…
};

class Suspended : public testing::TestWithParam<ModeCase> {};

TEST_P(Suspended, FiresNoTimerWhileTheClockGoesOn) {
    hk::Ref target(ticks::newTarget());
    id timer = GetParam().mode ? ticks::unscheduled(0.01, target, true)
                               : ticks::schedule(0.01, target, true);
    if (GetParam().mode) ticks::addTimer(timer, *GetParam().mode);
    hk::runFor(0.1);
    ASSERT_EQ(count(target), 10);

    hk::enterBackground();
    const double left = hk::now();
    hk::runFor(60);
    const int ranOn = static_cast<int>(std::lround(hk::backgroundGraceSeconds() / 0.01));
    ASSERT_GT(ranOn, 0);
    EXPECT_EQ(count(target), 10 + ranOn) << "it fired for the seconds the app ran on, then not";
    EXPECT_NEAR(ticks::firings()[target].back(), left + hk::backgroundGraceSeconds(), 1e-9);
    EXPECT_TRUE(hk::appSuspended());
    EXPECT_DOUBLE_EQ(hk::now(), left + 60);
    hk::enterForeground();
    EXPECT_EQ(count(target), 10 + ranOn + 1) << "it fired on the return, late";
    hk::send<void>(timer, "invalidate");
}

INSTANTIATE_TEST_SUITE_P(Modes, Suspended,
                         testing::Values(ModeCase{"Default", nullptr},
                                         ModeCase{"Common", &NSRunLoopCommonModes}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// A repeating timer back from the background: it fires on schedule while the
// app runs on; back after it was suspended, it fires once if it missed a fire
// time, and its next fire times stay on its grid.
struct ReturnCase {
    const char* name;
    double interval;
    double away;           // from the timer's start, which is when the app leaves
    int whileRunningOn;    // its firings before the app is suspended
    bool firesOnReturn;
    double nextAfterStart; // its next fire time then
};

class RepeatingTimerBack : public testing::TestWithParam<ReturnCase> {};

TEST_P(RepeatingTimerBack, FiresOnceAndKeepsItsSchedule) {
    const ReturnCase& c = GetParam();
    ASSERT_EQ(hk::backgroundGraceSeconds(), 5) << "the cases count on five seconds";
    hk::Ref target(ticks::newTarget());
    const double start = hk::now();
    id timer = ticks::schedule(c.interval, target, true);

    hk::spendInBackground(c.away);

    const std::vector<double>& times = ticks::firings()[target];
    ASSERT_EQ(count(target), c.whileRunningOn + (c.firesOnReturn ? 1 : 0));
    for (int i = 0; i < c.whileRunningOn; ++i) {
        EXPECT_NEAR(times[static_cast<std::size_t>(i)], start + (i + 1) * c.interval, 1e-9);
    }
    if (c.firesOnReturn) EXPECT_NEAR(times.back(), start + c.away, 1e-9);
    EXPECT_NEAR(fireAtOf(timer), start + c.nextAfterStart, 1e-9);
    const std::size_t before = times.size();
    hk::runFor(3 * c.interval);
    ASSERT_EQ(times.size(), before + 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(times[before + i], start + c.nextAfterStart + i * c.interval, 1e-9);
    }
    hk::send<void>(timer, "invalidate");
}

INSTANTIATE_TEST_SUITE_P(
    Visits, RepeatingTimerBack,
    testing::Values(ReturnCase{"FiveMinutesOfTicks", 0.01, 300.005, 500, true, 300.01},
                    ReturnCase{"BackOnAFireTime", 0.01, 60, 500, true, 60.01},
                    ReturnCase{"BackBeforeTheFirst", 0.01, 0.005, 0, false, 0.01},
                    ReturnCase{"BackWhileItRanOn", 0.01, 2.005, 200, false, 2.01},
                    ReturnCase{"AMinuteTimerThroughAnHour", 60, 3600.5, 0, true, 3660}),
    [](const testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

// A one-shot timer back from the background: it fires at once if its time
// has passed, else at its time.
struct OneShotCase {
    const char* name;
    double delay;
    double away;
    bool firesOnReturn;
};

class OneShotBack : public testing::TestWithParam<OneShotCase> {};

TEST_P(OneShotBack, FiresOnceItsTimeHasCome) {
    const OneShotCase& c = GetParam();
    hk::Ref target(ticks::newTarget());
    const double start = hk::now();
    id timer = hk::retain(ticks::schedule(c.delay, target, false));

    hk::spendInBackground(c.away);
    EXPECT_EQ(count(target), c.firesOnReturn ? 1 : 0);
    hk::runFor(c.delay);
    ASSERT_EQ(count(target), 1);
    EXPECT_NEAR(ticks::firings()[target][0], start + std::max(c.delay, c.away), 1e-9);
    EXPECT_FALSE(hk::send<BOOL>(timer, "isValid") & 1);
    hk::release(timer);
}

INSTANTIATE_TEST_SUITE_P(
    Visits, OneShotBack,
    testing::Values(OneShotCase{"ItsTimePassedAway", 60, 120, true},
                    OneShotCase{"BackOnItsTime", 60, 60, true},
                    OneShotCase{"BackBeforeItsTime", 60, 20, false}),
    [](const testing::TestParamInfo<OneShotCase>& info) { return info.param.name; });

// The phone asleep: its time counts toward no timer, awake time in the
// background does.
struct SleepCase {
    const char* name;
    double awakeBefore;  // in the background, before the phone sleeps
    double asleep;
    double awakeAfter;   // then, still in the background
};

class SleepingPhone : public testing::TestWithParam<SleepCase> {};

TEST_P(SleepingPhone, ItsTimeCountsTowardNoTimer) {
    const SleepCase& c = GetParam();
    hk::Ref target(ticks::newTarget());
    const double start = hk::now();
    id timer = hk::retain(ticks::schedule(60, target, false));

    hk::enterBackground();
    hk::runFor(c.awakeBefore);
    hk::sleepPhone(c.asleep);
    EXPECT_DOUBLE_EQ(hk::now(), start + c.awakeBefore) << "the run loop's clock stood still";
    hk::runFor(c.awakeAfter);
    EXPECT_DOUBLE_EQ(hk::timeAsleep(), c.asleep);
    EXPECT_NEAR(fireAtOf(timer), start + 60, 1e-9) << "the fire time is on the same clock";
    hk::enterForeground();

    const double awake = c.awakeBefore + c.awakeAfter;
    EXPECT_EQ(count(target), awake >= 60 ? 1 : 0);
    hk::runFor(60);
    ASSERT_EQ(count(target), 1);
    EXPECT_NEAR(ticks::firings()[target][0], start + std::max(60.0, awake), 1e-9);
    hk::release(timer);
}

INSTANTIATE_TEST_SUITE_P(
    Nights, SleepingPhone,
    testing::Values(SleepCase{"AsleepAllTheWhile", 0, 600, 0},
                    SleepCase{"AsleepAfterTheLock", 20, 600, 0},
                    SleepCase{"AwakeLongEnoughAroundTheSleep", 20, 600, 45},
                    SleepCase{"AwakeOnly", 90, 0, 0}),
    [](const testing::TestParamInfo<SleepCase>& info) { return info.param.name; });

// ---- hostkit's own timed work --------------------------------------------------

// Under way when the app leaves, each goes on while the app runs on; once
// the app is suspended it waits, and on the return it is where its time has
// it: past its end, ended.
struct WorkCase {
    const char* name;
    // Starts the work in the window: a glide of the list, an animated
    // offset, an animated presentation on the window's root controller.
    void (*begin)(id list, id root);
    bool (*underWay)(id list, id root);
};

class OwnWork : public testing::TestWithParam<std::tuple<WorkCase, hk::BackgroundGrace>> {
protected:
    void SetUp() override {
        hk::useBackgroundGrace(std::get<1>(GetParam()));
        hk::setRootViewController(window, root);
        hk::makeKey(window);
        hk::addSubview(window, list);
        hk::setContentOffset(list, {0, 2000});
    }
    void TearDown() override { hk::closeWindow(window); }
    id window = hk::openWindow();
    hk::Ref root = hk::newViewController();
    hk::Ref list = hk::newScrollView(hk::screenBounds(), {390, 20000});
};

// Every piece of work here ends within five seconds: under that grace it
// has ended before the app is suspended.
TEST_P(OwnWork, WaitsWhileTheAppIsSuspendedThenEndsWhereItsTimeHasIt) {
    const WorkCase& c = std::get<0>(GetParam());
    const bool suspendedAtOnce = hk::backgroundGraceSeconds() == 0;
    c.begin(list, root);
    hk::runFor(0.1);
    ASSERT_TRUE(c.underWay(list, root));
    const double y = hk::contentOffset(list).y;

    hk::enterBackground();
    EXPECT_EQ(hk::appSuspended(), suspendedAtOnce);
    const double left = hk::now();
    hk::runWhileDecelerating();
    if (suspendedAtOnce) EXPECT_EQ(hk::now(), left) << "nothing runs to wait for";
    hk::runFor(30);
    EXPECT_TRUE(hk::appSuspended());
    EXPECT_EQ(c.underWay(list, root), suspendedAtOnce);
    if (suspendedAtOnce) EXPECT_EQ(hk::contentOffset(list).y, y);
    hk::enterForeground();
    EXPECT_FALSE(c.underWay(list, root));
    EXPECT_EQ(hk::currentMode(), "kCFRunLoopDefaultMode");
}

bool presenting(id, id root) {
    id shown = hk::presentedController(root);
    return shown && (hk::send<BOOL>(shown, "isBeingPresented") & 1);
}

void presentAnAlert(id root) {
    id alert = hk::send<id>(reinterpret_cast<id>(objc_getClass("UIAlertController")),
                            "alertControllerWithTitle:message:preferredStyle:", hk::string("Alert"),
                            id{nullptr}, 1L);
    hk::send<void>(root, "presentViewController:animated:completion:", alert, BOOL{1}, id{nullptr});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OwnWork,
    testing::Combine(
        testing::Values(
            WorkCase{"Glide", [](id list, id) { hk::drag(list, {0, -2500}, 1); },
                     [](id list, id) { return hk::isDecelerating(list); }},
            WorkCase{"AnimatedOffset",
                     [](id list, id) {
                         hk::send<void>(list, "setContentOffset:animated:", hk::Point{0, 3000},
                                        BOOL{1});
                     },
                     [](id list, id) { return hk::contentOffset(list).y != 3000; }},
            WorkCase{"Presentation", [](id, id root) { presentAnAlert(root); }, presenting}),
        testing::Values(hk::BackgroundGrace::atOnce, hk::BackgroundGrace::fiveSecondsAsApple)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == hk::BackgroundGrace::atOnce ? "SuspendedAtOnce"
                                                                       : "RunningOnFiveSeconds");
    });

// Back, hostkit's own work goes by the clock before the timers that fell due
// fire: a timer due in the middle of a transition finds it ended.
id watchedRoot = nullptr;
int firings = 0;
bool sawTransition = true;
void notePresentation(id, SEL, id) {
    ++firings;
    sawTransition = presenting(nullptr, watchedRoot);
}

TEST(ReturnOrder, ATransitionDueToEndHasEndedWhenTheTimersFire) {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "PresentationWatcher", 0);
        IMP note = reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(notePresentation));
        class_addMethod(c, sel_registerName("tick:"), note, "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    id window = hk::openWindow();
    hk::Ref root = hk::newViewController();
    hk::setRootViewController(window, root);
    hk::makeKey(window);
    watchedRoot = root;
    hk::Ref watcher(hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init"));
    // Both begin as the app's last seconds run out: both fall due while it is
    // suspended.
    hk::enterBackground();
    hk::runFor(hk::backgroundGraceSeconds() - 0.05);
    ASSERT_FALSE(hk::appSuspended());
    ticks::schedule(0.15, watcher, false);
    presentAnAlert(root);
    ASSERT_TRUE(presenting(nullptr, root));

    hk::runFor(10);
    ASSERT_TRUE(hk::appSuspended());
    EXPECT_EQ(firings, 0);
    hk::enterForeground();
    EXPECT_EQ(firings, 1);
    EXPECT_FALSE(sawTransition) << "the timer, due first, fired before the transition's end";
    hk::closeWindow(window);
}

// The published curve of the normal deceleration rate, 0.998 of the speed
// left after each millisecond: where the offset is `ms` after the lift of a
// finger that moved at `vy` points a second.
double offsetAfter(double y0, double vy, double ms) {
    return y0 - vy / (1000 * -std::log(0.998)) * (1 - std::pow(0.998, ms));
}
double onGrid(double y) { return std::floor(y * 3 + 0.5) / 3; }

class GlideAway : public testing::Test {
protected:
    void SetUp() override {
        hk::setContentOffset(list, {0, 2000});
        hk::drag(list, {0, -2500}, 1);
        released = hk::nowNanoseconds();
        hk::runFor(0.1);
    }
    double msSinceRelease() const {
        return static_cast<double>(hk::nowNanoseconds() - released) / 1e6;
    }
    double y() const { return hk::contentOffset(list).y; }
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView(hk::screenBounds(), {390, 20000}));
    std::int64_t released = 0;
};

TEST_F(GlideAway, BackSoonItGoesOnFromWhereTheTimeSinceTheLiftHasIt) {
    hk::spendInBackground(0.25);
    ASSERT_TRUE(hk::isDecelerating(list));
    EXPECT_DOUBLE_EQ(y(), onGrid(offsetAfter(2000, -2500, msSinceRelease())));
    hk::runFor(0.5);
    EXPECT_TRUE(hk::isDecelerating(list));
}

TEST_F(GlideAway, AsleepItLosesNoTime) {
    const double y0 = y();
    hk::enterBackground();
    hk::sleepPhone(600);
    hk::enterForeground();
    EXPECT_EQ(y(), y0);
    EXPECT_TRUE(hk::isDecelerating(list));
    hk::runFor(0.2);
    // A display frame at most behind the clock.
    EXPECT_GE(y(), onGrid(offsetAfter(2000, -2500, msSinceRelease() - 1000.0 / 60)));
    EXPECT_LE(y(), onGrid(offsetAfter(2000, -2500, msSinceRelease())));
}

}  // namespace
