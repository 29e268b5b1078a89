// The tolerance the system may add to timers: none by default; under the
// other answer a repeating timer's firings come up to a tenth of its interval
// late, spread over that span, never early, and its schedule does not drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "tick_target.h"

namespace {

struct ToleranceCase {
    const char* name;
    hk::TimerTolerance rule;
    double interval;
    bool repeats;
    double mostLate;  // seconds after each scheduled fire time
};

class SystemTolerance : public testing::TestWithParam<ToleranceCase> {};

TEST_P(SystemTolerance, FiresNoEarlierThanScheduledAndNoLaterThanItAllows) {
    const ToleranceCase& c = GetParam();
    hk::useTimerTolerance(c.rule);
    hk::Ref target(ticks::newTarget());
    const double start = hk::now();
    id timer = ticks::schedule(c.interval, target, c.repeats);
    const int expected = c.repeats ? 100 : 1;
    hk::runFor(c.interval * (expected + 0.5));
    ASSERT_EQ(ticks::count(target), expected) << "one firing per fire time, none skipped";

    std::vector<double> late;
    for (int i = 0; i < expected; ++i) {
        const double scheduled = start + c.interval * (i + 1);
        const double firedAt = ticks::firings()[target.get()][static_cast<std::size_t>(i)];
        EXPECT_GE(firedAt, scheduled - 1e-9) << "firing " << i + 1 << " came early";
        late.push_back(firedAt - scheduled);
    }
    const auto [least, most] = std::minmax_element(late.begin(), late.end());
    EXPECT_LT(*most, c.mostLate + 1e-9) << "the schedule drifted or a firing came too late";
    if (c.mostLate > 0) {
        EXPECT_LT(*least, c.mostLate / 4) << "spread over the span";
        EXPECT_GT(*most, c.mostLate * 3 / 4) << "spread over the span";
    } else {
        EXPECT_LT(*most, 1e-9);
    }
    if (c.repeats) {
        EXPECT_DOUBLE_EQ(hk::timers().at(0).fireAt, start + c.interval * (expected + 1))
            << "its scheduled fire time is its own";
        hk::send<void>(timer, "invalidate");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SystemTolerance,
    testing::Values(
        ToleranceCase{"onTimeRepeating", hk::TimerTolerance::onTimeAsTheDefault, 0.01, true, 0},
        ToleranceCase{"onTimeOneShot", hk::TimerTolerance::onTimeAsTheDefault, 60, false, 0},
        ToleranceCase{"aTenthOfTenMilliseconds", hk::TimerTolerance::upToATenthOfARepeatingInterval,
                      0.01, true, 0.001},
        ToleranceCase{"aTenthOfASecond", hk::TimerTolerance::upToATenthOfARepeatingInterval, 1, true,
                      0.1},
        ToleranceCase{"aOneShotKeepsItsTime", hk::TimerTolerance::upToATenthOfARepeatingInterval, 60,
                      false, 0}),
    [](const testing::TestParamInfo<ToleranceCase>& info) { return std::string(info.param.name); });

}  // namespace
