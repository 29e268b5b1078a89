// What views and touches need to know about gesture recognizers.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"

namespace hk::detail {

// The view a recognizer is attached to (not retained, as in the toolkit).
void setRecognizerView(id recognizer, id view);
void setRecognizerState(id recognizer, long state);
void setPanVelocity(id pan, Point velocity);

inline constexpr long statePossible = 0;
inline constexpr long stateBegan = 1;
inline constexpr long stateChanged = 2;
inline constexpr long stateEnded = 3;

void registerGestures();

}  // namespace hk::detail
