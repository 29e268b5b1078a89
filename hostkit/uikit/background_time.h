// How long an app that has left runs on in the background before it is
// suspended.
#pragma once

#include "hostkit/uikit.h"

namespace hk::detail {

// The rules useBackgroundGrace and useBackgroundMode chose.
BackgroundGrace backgroundGraceRule();
BackgroundMode backgroundModeRule();

// The app is in the background now: it runs on for its grace (for as long as
// it is there, with a background mode), then it is suspended.
void beginBackgroundTime();
// The app is back in the foreground: it is not suspended, and no suspension
// still to come will be.
void endBackgroundTime();

}  // namespace hk::detail
