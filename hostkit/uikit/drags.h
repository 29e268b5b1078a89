// Which scroll view a finger's drag goes to: the routing of a drag among
// nested scroll views, and the catch of content that is still gliding.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"

namespace hk::detail {

// The scroll view whose pan begins for a finger on `view` that moves at
// `velocity`: `view` or the nearest of its ancestors that scrolls the way the
// finger moves; none when none does.
id scrollViewTakingDrag(id view, Point velocity);

// A finger comes down on `view`: every scroll view under it that glides stops
// where it is, and the innermost of them catches the finger, its pan begun at
// once; none when none glides.
id catchUnder(id view);

// What the pan of a scroll view whose glide a finger catches reports as the
// catch's drag begins (see useCatchVelocity).
Point velocityAtCatch(id scrollView);
CatchVelocity catchVelocityRule();

// The view goes: the drags it is part of end with it, unannounced.
void forgetDrags(id view);

}  // namespace hk::detail
