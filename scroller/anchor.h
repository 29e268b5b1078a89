#pragma once

#include "platform/runtime.h"
#include "scroller/state.h"

// The controller on top of the key window, on which every alert is presented:
// the first key window's root controller, its presented chain followed to the
// end, then once into a navigation controller's visible controller. None when
// no window is key. The caller does not own the answer.
TOVALIN_EXPORT id topViewController();
