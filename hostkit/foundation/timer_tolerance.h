// The lateness the system may give a timer's firing, whatever the timer asks.
#pragma once

#include <cstdint>

#include "hostkit/foundation.h"

namespace hk::detail {

// How late, in nanoseconds, the `firing`-th firing (from 1) of a timer of
// `interval` nanoseconds comes after its scheduled fire time.
std::int64_t systemLateness(std::int64_t interval, bool repeats, std::uint64_t firing);

TimerTolerance timerToleranceRule();

}  // namespace hk::detail
