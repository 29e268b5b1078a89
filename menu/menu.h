// The quick menu: a two-finger long press on any window that has been key.
#pragma once

#include "platform/runtime.h"
#include "scroller/state.h"

// Shows the quick menu on the controller on top, unless an alert is already
// there.
TOVALIN_EXPORT void openSimpleMenu();

namespace tv {

extern IMP previousBecomeKeyWindow;

// Every time a window becomes key it gains one more two-finger long press.
void becomeKeyWindow(id self, SEL sel);
void handleMenuLongPress(id self, SEL sel, id recognizer);

}  // namespace tv
