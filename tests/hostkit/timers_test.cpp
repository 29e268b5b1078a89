// Timers on the virtual clock.
#include <gtest/gtest.h>

#include <map>

#include "harness.h"
#include "hostkit/hostkit.h"
#include "watched.h"

namespace {

std::map<id, int> firings;

void tick(id self, SEL, id) { ++firings[self]; }

// A WatchedObject that counts the firings of the timers aimed at it.
Class tickTargetClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(watched::watchedClass(), "TickTarget", 0);
        class_addMethod(c, sel_registerName("tick:"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(tick)), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id schedule(double seconds, id target, bool repeats) {
    return hk::send<id>(reinterpret_cast<id>(objc_getClass("NSTimer")),
                        "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:", seconds,
                        target, sel_registerName("tick:"), id{nullptr}, BOOL{repeats});
}

struct FiringCase {
    const char* name;
    double interval;
    bool repeats;
    double run;
    int firings;
};


class TimerFirings : public testing::TestWithParam<FiringCase> {};

TEST_P(TimerFirings, FireOncePerDueTimeWithinTheRun) {
    const FiringCase& c = GetParam();
    hk::Ref target(watched::newObject(tickTargetClass()));
    double start = hk::now();
    schedule(c.interval, target, c.repeats);

    hk::runFor(c.run);

    EXPECT_EQ(firings[target], c.firings);
    EXPECT_NEAR(hk::now() - start, c.run, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    VirtualClock, TimerFirings,
    testing::Values(FiringCase{"Every10msFor1s", 0.01, true, 1.0, 100},
                    FiringCase{"EveryMinuteFor3Hours", 60.0, true, 10800.0, 180},
                    FiringCase{"OnceAfterHalfASecond", 0.5, false, 10.0, 1},
                    FiringCase{"NoIntervalCountsAsATenthOfAMillisecond", 0.0, true, 0.001, 10}),
    [](const testing::TestParamInfo<FiringCase>& info) { return info.param.name; });

TEST(Timers, AnInvalidatedTimerIsSilent) {
    hk::Ref target(watched::newObject(tickTargetClass()));
    std::size_t before = hk::validTimers();
    id timer = schedule(0.01, target, true);
    hk::runFor(0.05);
    ASSERT_EQ(firings[target], 5);

    hk::send<void>(timer, "invalidate");
    hk::runFor(1.0);

    EXPECT_EQ(firings[target], 5);
    EXPECT_EQ(hk::validTimers(), before);
}

TEST(Timers, ATimerHoldsItsTargetUntilItIsInvalidated) {
    id target = watched::newObject(tickTargetClass());
    id timer = hk::retain(schedule(0.01, target, true));
    hk::release(target);
    hk::turn();

    hk::runFor(0.1);
    EXPECT_FALSE(watched::isDead(target));
    EXPECT_EQ(firings[target], 10);

    hk::send<void>(timer, "invalidate");
    EXPECT_TRUE(watched::isDead(target));
    EXPECT_FALSE(hk::send<BOOL>(timer, "isValid") & 1);
    hk::release(timer);
}

}  // namespace
