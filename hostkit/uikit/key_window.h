// What else makes a window key: a touch, an alert's dismissal.
#pragma once

#include <objc/runtime.h>

#include "hostkit/uikit.h"

namespace hk::detail {

// The rules useTouchMakesWindowKey and useTopmostKeyAfterAlert chose.
TouchMakesWindowKey touchMakesWindowKeyRule();
TopmostKeyAfterAlert topmostKeyAfterAlertRule();

// A touch arrives in `window`, before the window's recognizers see it.
void touchArrivesIn(id window);
// An alert has been dismissed: its view has left the window.
void alertHasGone();

}  // namespace hk::detail
