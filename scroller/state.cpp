#include "scroller/state.h"

#include "platform/strings.h"
#include "platform/toolkit.h"

id timer = nullptr;
id autoDisableTimer = nullptr;
bool verticalDown = false;
int32_t scrollSpeedType = 0;
int32_t autoDisableMinutes = 0;

// Invalidated first: should the toolkit throw there, the slot still holds the
// timer that still runs.
void tv::clearTimer(id& slot) {
    invalidate(slot);
    id held = slot;
    slot = nullptr;
    release(held);
}

id tv::disabledKey() {
    static id kept = nullptr;
    if (!kept) kept = retain(string("tovalin_disabled"));
    return kept;
}
