// The display's frames on the run loop's clock: what moves content from one
// frame to the next steps on them, and a frame records what it drew.
#pragma once

#include <cstdint>

#include "hostkit/uikit.h"

namespace hk::detail {

// The display's frames a second now (see hk::framesPerSecond).
int displayFramesPerSecond();
// The rule useCommitDelay chose.
CommitDelay commitDelayRule();

// When the display's next frame at `rate` frames a second comes after now.
std::int64_t frameAfterNow(int rate);
// The same after any time `t` on the clock.
std::int64_t frameAfterTime(std::int64_t t, int rate);

// Something began to move content frame by frame (a deceleration, an animated
// offset): the display's frames run from the next one on.
void needFrames();
// Something stopped moving content: the frames stop once nothing moves and
// nothing records them.
void framesMayStop();

// What the display runs at each frame, in this order, before it draws.
void stepDecelerations(std::int64_t now);
void stepOffsetAnimations(std::int64_t now);
bool anyDecelerating();
bool anyOffsetAnimation();

}  // namespace hk::detail
