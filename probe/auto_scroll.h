// Tovalin's auto-scrolling as the probe sees it, through Tovalin's own added
// methods on UIScrollView (startTovalin, stopTovalin, autoScroll, handleTaps:)
// and UIScrollView's dealloc: each observed as the UIKit methods are, the
// previous implementation first and its answer handed back.
#pragma once

#include "platform/runtime.h"

namespace probe {

// The scroll view Tovalin auto-scrolls now, none while it does not.
id scrollingView();
// Whether Tovalin's tick is running now: what happens meanwhile, its offset
// write made it happen.
bool inTovalinsTick();
// Puts the observers in front of those methods, each only where UIScrollView
// answers it (Tovalin, loaded before the probe, added its own).
void observeAutoScrolling();

}  // namespace probe
