// A scroll view's motion after the finger lifts with momentum, stepped frame
// by frame on the run loop.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"

namespace hk::detail {

// The content goes on moving the way the finger moved at `fingerVelocity`
// points a second (the offset the opposite way), along each axis the scroll
// view scrolls, slowing down until it rests or meets an edge. The run loop
// stays in the tracking mode meanwhile.
void decelerate(id scrollView, Point fingerVelocity);
// Ends the motion where it is (a finger catches the content, the view goes).
void stopDecelerating(id scrollView);
bool isDecelerating(id scrollView);
// The content moved under the motion by `by` (a table view moved its own
// offset to keep its rows on screen in place): the motion goes on from there,
// its target moved with it.
void shiftDeceleration(id scrollView, Point by);

}  // namespace hk::detail
