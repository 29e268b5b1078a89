// What views and touches need to know about gesture recognizers.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"

namespace hk::detail {

// The view a recognizer is attached to (not retained, as in the toolkit).
void setRecognizerView(id recognizer, id view);
id recognizerView(id recognizer);
void setRecognizerState(id recognizer, long state);
void setPanVelocity(id pan, Point velocity);
// Where the touch a recognizer sees landed: a point of `window`'s, with
// `touches` fingers (its numberOfTouches; 0 once they have lifted).
void setRecognizerLocation(id recognizer, id window, Point location, unsigned long touches);
void setRecognizerTouches(id recognizer, unsigned long touches);

// What a touch needs of a recognizer: whether it would recognize a single
// one-finger tap, or a press of `touches` fingers held long enough; its
// cancelsTouchesInView; its delegate (none when unset); its action sent to
// its target.
bool recognizesTap(id recognizer);
bool recognizesLongPress(id recognizer, unsigned long touches);
bool cancelsTouches(id recognizer);
id delegateOf(id recognizer);
void sendAction(id recognizer);

inline constexpr long statePossible = 0;
inline constexpr long stateBegan = 1;
inline constexpr long stateChanged = 2;
inline constexpr long stateEnded = 3;
inline constexpr long stateFailed = 5;

void registerGestures();

}  // namespace hk::detail
