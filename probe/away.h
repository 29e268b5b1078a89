// The app's state changes, as UIApplication's notifications tell them, and
// how many of Tovalin's ticks fire once the app has entered the background,
// until it comes back.
#pragma once

#include "platform/runtime.h"

namespace probe {

// One of the four notifications, by its name.
void appStateChanged(id name);
// A tick of Tovalin's at `time`.
void tickWhileAway(double time);

}  // namespace probe
