// How many frames a second the display gives the app's content: UIKit's own
// scrolling, and what the app's timers change, each at a rate of its own.
#pragma once

#include "hostkit/uikit.h"

namespace hk::detail {

// The rates the chosen rules give on the main screen now.
int scrollingFramesPerSecond();
int timerFramesPerSecond();

ScrollingFrameRate scrollingFrameRateRule();
// The app's Info.plist keys that useInfoPlist set.
const InfoPlist& infoPlistNow();
TimerFrameRate timerFrameRateRule();

}  // namespace hk::detail
