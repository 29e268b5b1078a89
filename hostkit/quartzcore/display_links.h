// What the display needs of Core Animation's display links.
#pragma once

#include <cstdint>

#include "hostkit/uikit.h"

namespace hk::detail {

// Whether a valid display link that is not paused is in the run loop: the
// display's frames run for it.
bool anyDisplayLinkWaiting();
// The display's frame at `now` (nanoseconds on the clock), at `rate` frames a
// second: each waiting display link of the mode the run loop runs in whose
// cadence has a frame then is told.
void runDisplayLinks(std::int64_t now, int rate);
// The rule useDisplayLinkFrames chose.
DisplayLinkFrames displayLinkFramesRule();

}  // namespace hk::detail
