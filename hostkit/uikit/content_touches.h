// What a scroll view lets its content see of a finger: the touch-down held
// back while it can still become a drag, and the content's touches cancelled
// when the drag begins, unless the content keeps them.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"
#include "uikit/touch_objects.h"

namespace hk::detail {

// Whether a scroll view at or around `view` holds its touch-down back
// (delaysContentTouches).
bool touchDownDelayed(id view);
// Whether the touches of `fingers` may reach their view: the innermost
// scroll view around it is asked (touchesShouldBegin:withEvent:inContentView:).
bool contentMayBeTouched(const Fingers& fingers);
// A drag is to begin on `scrollView` while `content` (it or a view in it)
// tracks the finger: whether the content's touches are cancelled and the drag
// begins (canCancelContentTouches and touchesShouldCancelInContentView:), or
// the content keeps them and the scroll view does not scroll.
bool cancelsContentTouches(id scrollView, id content);

void registerContentTouches();

}  // namespace hk::detail
