#include "scroller/touch.h"

#include "platform/owned.h"
#include "platform/strings.h"
#include "platform/toolkit.h"
#include "scroller/state.h"

namespace tv {

IMP previousDidMoveToWindow = nullptr;
IMP previousWillBeginDragging = nullptr;
IMP previousWillEndDragging = nullptr;

void didMoveToWindow(id self, SEL sel) {
    callPrevious<void>(previousDidMoveToWindow, self, sel);
    Owned recognizer(newRecognizer(classNamed<"UITapGestureRecognizer">(), self,
                                   selector<"handleTaps:">()));
    setNumberOfTapsRequired(recognizer.get(), 1);
    setCancelsTouchesInView(recognizer.get(), false);
    addGestureRecognizer(self, recognizer.get());
}

void scrollViewWillBeginDragging(id self, SEL sel) {
    callPrevious<void>(previousWillBeginDragging, self, sel);
    Point velocity = velocityInView(panGestureRecognizer(self), self);
    if (boolForKey(standardUserDefaults(), string(disabledKey))) return;
    // A tie, a horizontal drag and a NaN all fail this test.
    if (!(__builtin_fabs(velocity.y) > __builtin_fabs(velocity.x))) return;
    verticalDown = velocity.y <= 0;
    send<void>(self, selector<"startTovalin">());
}

// The previous implementation runs twice: once for the test, once more for
// the answer handed back.
Bool scrollViewWillEndDragging(id self, SEL sel, Bool decelerate) {
    Bool first = callPrevious<Bool>(previousWillEndDragging, self, sel, decelerate);
    if (!(first & 1) && !(decelerate & 1)) send<void>(self, selector<"stopTovalin">());
    return callPrevious<Bool>(previousWillEndDragging, self, sel, decelerate);
}

void handleTaps(id self, SEL, id) { send<void>(self, selector<"stopTovalin">()); }

}  // namespace tv
