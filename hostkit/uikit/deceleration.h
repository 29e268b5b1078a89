// A scroll view's motion after the finger lifts with momentum, stepped frame
// by frame on the run loop, and the catch of that motion by a finger.
#pragma once

#include <objc/runtime.h>

#include <cstdint>
#include <optional>

#include "hostkit/hostkit.h"

namespace hk::detail {

// One axis of a glide: from where, how fast (the offset's speed, points a
// second); done once it rests. Aimed at a target of its delegate's, it
// decelerates at its own rate (the logarithm of the part of the speed left
// after a millisecond).
struct GlideAxis {
    double from;
    double velocity;
    bool done;
    bool aimed = false;
    double target = 0;
    double logRate = 0;
};
struct Glide {
    id view;
    GlideAxis x, y;
    std::int64_t start;
};

// The content goes on moving the way the finger moved at `fingerVelocity`
// points a second (the offset the opposite way), along each axis the scroll
// view scrolls, slowing down until it rests or meets an edge. Planned as the
// finger lifts (the delegate is asked where it ends then), none when no axis
// glides; started once the lift has been told, the run loop in the tracking
// mode until it rests, when the delegate hears that it has ended.
std::optional<Glide> planGlide(id scrollView, Point fingerVelocity);
void startGlide(const Glide& glide);
// Ends the motion where it is (the view goes, an app writes the offset),
// untold.
void stopDecelerating(id scrollView);
bool isGliding(id scrollView);
// A finger comes down on the gliding content: the motion ends where it is,
// and the scroll view still decelerates (isDecelerating) until the finger
// lifts; releaseCatch answers whether it was caught so, and ends that.
void catchGlide(id scrollView);
bool releaseCatch(id scrollView);
// Gliding, or caught by a finger.
bool isDecelerating(id scrollView);
// The content moved under the motion by `by` (a table view moved its own
// offset to keep its rows on screen in place): the motion goes on from there,
// its target moved with it.
void shiftDeceleration(id scrollView, Point by);

}  // namespace hk::detail
