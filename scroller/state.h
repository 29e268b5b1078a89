// The scroller state of the process, exported by name so that any code in the
// host process can read or set it. All of it starts zeroed.
#pragma once

#include "platform/runtime.h"

#define TOVALIN_EXPORT __attribute__((visibility("default")))

extern TOVALIN_EXPORT id timer;             // the tick timer, or none
extern TOVALIN_EXPORT id autoDisableTimer;  // the auto-stop countdown, or none
extern TOVALIN_EXPORT bool verticalDown;    // ticks make the offset's y larger
extern TOVALIN_EXPORT int32_t scrollSpeedType;
extern TOVALIN_EXPORT int32_t autoDisableMinutes;

namespace tv {

// The key of the per-app switch in the app's user defaults: one string, made
// at its first use (the initializer makes it in the apps it serves) and kept
// for the life of the process, so that reading the switch at every drag makes
// nothing. None only while the toolkit has no strings.
id disabledKey();

// Invalidates the timer held in `slot`, if any, and lets go of it.
void clearTimer(id& slot);

}  // namespace tv
