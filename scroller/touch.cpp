#include "scroller/touch.h"

#include "platform/owned.h"
#include "platform/toolkit.h"
#include "scroller/state.h"

namespace tv {

IMP previousDidMoveToWindow = nullptr;
IMP previousWillBeginDragging = nullptr;
IMP previousWillEndDragging = nullptr;

void didMoveToWindow(id self, SEL sel) {
    receiverIsPresent(self);
    callPrevious<void>(previousDidMoveToWindow, self, sel);
    Owned recognizer(newRecognizer(classNamed<"UITapGestureRecognizer">(), self,
                                   selector<"handleTaps:">()));
    setNumberOfTapsRequired(recognizer.get(), 1);
    setCancelsTouchesInView(recognizer.get(), false);
    addGestureRecognizer(self, recognizer.get());
}

void scrollViewWillBeginDragging(id self, SEL sel) {
    receiverIsPresent(self);
    callPrevious<void>(previousWillBeginDragging, self, sel);
    Point velocity = velocityInView(panGestureRecognizer(self), self);
    if (boolForKey(standardUserDefaults(), disabledKey())) return;
    // A tie, a horizontal drag and a NaN all fail this test.
    if (!(__builtin_fabs(velocity.y) > __builtin_fabs(velocity.x))) return;
    verticalDown = velocity.y <= 0;
    send<void>(self, selector<"startTovalin">());
}

// The answer is the toolkit's matter and may be wider than a byte: it is
// handed back at full register width, and only its lowest bit is read.
UInteger scrollViewWillEndDragging(id self, SEL sel, Bool decelerate) {
    receiverIsPresent(self);
    UInteger answer = callPrevious<UInteger>(previousWillEndDragging, self, sel, decelerate);
    if (!(answer & 1) && !(decelerate & 1)) send<void>(self, selector<"stopTovalin">());
    return answer;
}

void handleTaps(id self, SEL, id) {
    receiverIsPresent(self);
    send<void>(self, selector<"stopTovalin">());
}

}  // namespace tv
