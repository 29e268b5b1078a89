// A single tap in editable text: whether Tovalin's tap and the text's own
// both took it. The tap is seen as the text view is asked to let a one-finger
// single-tap recognizer begin (Apple's gestureRecognizerShouldBegin:, asked
// of the view as a recognizer leaves its possible state), and written half a
// second later, once a text tap that waits for a double tap to fail has had
// its turn: whether Tovalin's handleTaps: ran on the view meanwhile, whether
// the view became the first responder or moved its selection, and the classes
// of its recognizers. Never its text.
#pragma once

#include "platform/runtime.h"

namespace probe {

// Puts the observer in front of UITextView's gestureRecognizerShouldBegin:.
void observeTextTaps();
// Tovalin's handleTaps: ran on `view`.
void textTapHandled(id view);
// A frame at `timestamp`: a tap half a second before is written.
void readTextTapsDue(double timestamp);
bool textTapsWaiting();
// `view` has been deallocated.
void textViewGone(id view);

}  // namespace probe
