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

// The per-app switch kept in the app's user defaults.
inline constexpr char disabledKey[] = "tovalin_disabled";

// Invalidates the timer held in `slot`, if any, and lets go of it.
void clearTimer(id& slot);

}  // namespace tv
