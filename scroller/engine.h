// The four methods added to every scroll view that run auto-scrolling.
#pragma once

#include "platform/runtime.h"

namespace tv {

// Stops whatever auto-scrolls, then ticks the receiver every 0.01 s and, with
// auto-stop minutes set, arms the countdown afresh.
void startTovalin(id self, SEL);
// Ends the one auto-scroll of the process, whichever view it drives.
void stopTovalin(id self, SEL);
// One tick: moves the content one step and stops at either end.
void autoScroll(id self, SEL);
// The countdown ran out: stop and tell the user.
void autoDisableScrolling(id self, SEL);

}  // namespace tv
