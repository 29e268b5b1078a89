#include "scroller/state.h"

#include "platform/strings.h"
#include "platform/toolkit.h"

id timer = nullptr;
id autoDisableTimer = nullptr;
bool verticalDown = false;
int32_t scrollSpeedType = 0;
int32_t autoDisableMinutes = 0;

void tv::clearTimer(id& slot) {
    id held = slot;
    slot = nullptr;
    invalidate(held);
    release(held);
}

id tv::disabledKey() {
    static id kept = nullptr;
    if (!kept) kept = retain(string("tovalin_disabled"));
    return kept;
}
