// UIApplication's notifications of the app's state, posted as it changes.
#pragma once

#include "hostkit/uikit.h"

namespace hk::detail {

// Around each change of applicationState (app_life_cycle.cpp's becomeState):
// what the default center is told before the state is `next`, and after.
void stateWillChange(AppState from, AppState next);
void stateDidChange(AppState from, AppState next);

void registerAppStateNotifications();

}  // namespace hk::detail
