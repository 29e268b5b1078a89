// What the user's touches on scroll views do: replacements of three toolkit
// methods of UIScrollView, and the tap action added to it.
#pragma once

#include "platform/runtime.h"

namespace tv {

// The implementations the replaced methods had before, filled in at load.
extern IMP previousDidMoveToWindow;
extern IMP previousWillBeginDragging;
extern IMP previousWillEndDragging;

// Every change of window gives the scroll view one more tap recognizer.
void didMoveToWindow(id self, SEL sel);
// A drag more vertical than horizontal starts auto-scrolling its way.
void scrollViewWillBeginDragging(id self, SEL sel);
// A drag released without momentum stops auto-scrolling.
UInteger scrollViewWillEndDragging(id self, SEL sel, Bool decelerate);
// Any tap on any scroll view stops auto-scrolling.
void handleTaps(id self, SEL sel, id recognizer);

}  // namespace tv
