// What the rest of hostkit needs of the app's life cycle.
#pragma once

#include "hostkit/uikit.h"

namespace hk::detail {

// Throws std::logic_error unless the app is active: no touch reaches an app
// in the background or an inactive one.
void refuseTouchUnlessActive();

// The app's state is now `next`, logged as "applicationState".
void becomeState(AppState next);
// Throws std::logic_error while a finger is down on a scroll view in one of
// the app's windows; `doing` says what waits for it to lift.
void refuseWhileFingerDown(const char* doing);

}  // namespace hk::detail
