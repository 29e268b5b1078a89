// The tolerance the system may add to a timer. Apple's NSTimer tolerance
// documentation: "The default value is zero, which means no additional
// tolerance is applied"; a timer with a tolerance "may fire at any time between
// its scheduled fire date and the scheduled fire date plus the tolerance" and
// "will not fire before the scheduled fire date"; "For repeating timers, the
// next fire date is calculated from the original fire date regardless of
// tolerance applied at individual fire times, to avoid drift"; and "The system
// reserves the right to apply a small amount of tolerance to certain timers
// regardless of the value of this property". Which timers and how much Apple
// does not say, so the answers:
// - TimerTolerance::onTimeAsTheDefault: none (the documented default; the
//   library sets no tolerance of its own);
// - TimerTolerance::upToATenthOfARepeatingInterval: a repeating timer fires
//   anywhere up to a tenth of its interval late, differently each time (the
//   amount is Apple's rule of thumb in the same documentation: "set the
//   tolerance to at least 10% of the interval, for a repeating timer"); a
//   one-shot timer keeps its time, no source saying the system stretches one.
// Where in that span a firing lands the system does not say either: hostkit
// spreads the firings over it evenly and deterministically (the fractional
// parts of firing x the golden ratio), so that tests play the same firings
// every time.
#include "foundation/timer_tolerance.h"

#include <cmath>

namespace hk::detail {
namespace {

TimerTolerance rule = TimerTolerance::onTimeAsTheDefault;

}  // namespace

std::int64_t systemLateness(std::int64_t interval, bool repeats, std::uint64_t firing) {
    if (rule != TimerTolerance::upToATenthOfARepeatingInterval || !repeats) return 0;
    const double golden = 0.6180339887498949;
    double whole = 0;
    const double fraction = std::modf(static_cast<double>(firing) * golden, &whole);
    return static_cast<std::int64_t>(fraction * static_cast<double>(interval / 10));
}

TimerTolerance timerToleranceRule() { return rule; }

}  // namespace hk::detail

namespace hk {

void useTimerTolerance(TimerTolerance chosen) { detail::rule = chosen; }

}  // namespace hk
