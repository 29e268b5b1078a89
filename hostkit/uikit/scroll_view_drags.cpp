// The drag as a scroll view sees it begin and end: its pan recognizer's
// states, the private methods UIKit sends as the drag begins and as the
// finger lifts (those the library replaces), what the delegate hears, and the
// glide that follows a lift with momentum.
#include <optional>
#include <stdexcept>

#include "event_log.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/deceleration.h"
#include "uikit/gestures.h"
#include "uikit/scroll_view_delegate.h"
#include "uikit/scroll_views.h"

namespace hk::detail {
namespace {

// UIKit's runtime headers (nst/iOS-Runtime-Headers, UIScrollView.h) declare
// both private drag methods; a test may play a release without one
// (useDragMethods).
DragMethods dragMethods = DragMethods::both;
bool registered = false;

bool hasWillBeginDragging() { return dragMethods != DragMethods::withoutWillBeginDragging; }
bool hasWillEndDragging() { return dragMethods != DragMethods::withoutWillEndDragging; }

void willBeginDragging(id self, SEL) { record("_scrollViewWillBeginDragging", self); }

// UIKit's runtime headers (nst/iOS-Runtime-Headers, UIScrollView.h) declare
// - (BOOL)_scrollViewWillEndDraggingWithDeceleration:(BOOL)arg1, and on arm64
// a BOOL is a C bool ("B"). A callee that returns a bool sets the register's
// lowest byte and may leave the bits above it as they were (the arm64 and
// x86-64 procedure call standards leave them unspecified): the answer is the
// word set for the scroll view, its lowest byte the bool its lowest bit says.
// The argument is taken as the byte it arrives in, as the library's own
// replacement reads it.
//
// What the bool is on a release without momentum no public source says: the
// header gives its type alone. falseLikeDecelerate (the default) answers as
// the argument it was told, false when no deceleration is to come;
// trueOnSlowRelease answers true there, the other value the bool can take, so
// that a phone whose record shows it can be played (slowReleaseAnswer).
SlowReleaseAnswer slowRelease = SlowReleaseAnswer::falseLikeDecelerate;

unsigned long willEndDragging(id self, SEL, unsigned char decelerate) {
    record("_scrollViewWillEndDraggingWithDeceleration:", self, decelerate);
    unsigned long word = scrollIn(self).endDragAnswer;
    if (!(decelerate & 1) && slowRelease == SlowReleaseAnswer::trueOnSlowRelease) word |= 1;
    return (word & ~0xfful) | (word & 1);
}

}  // namespace

void beginDragOn(id scrollView, Point velocity, unsigned long fingers) {
    ScrollViewState& scroll = scrollIn(scrollView);
    scroll.putFingerDown();
    scroll.fingerVelocity = velocity;
    setPanVelocity(scroll.pan, velocity);
    setRecognizerTouches(scroll.pan, fingers);
    setRecognizerState(scroll.pan, stateBegan);
    if (hasWillBeginDragging()) send<void>(scrollView, "_scrollViewWillBeginDragging");
    draggingBegan(scrollView);
}

void fingerMoves(id scrollView, Point velocity) {
    ScrollViewState& scroll = scrollIn(scrollView);
    scroll.fingerVelocity = velocity;
    setPanVelocity(scroll.pan, velocity);
}

unsigned long endDragOn(id scrollView, unsigned char decelerate) {
    id pan = scrollIn(scrollView).pan;
    setRecognizerState(pan, stateEnded);
    // Whatever the methods sent meanwhile do, the finger lifts and a catch ends.
    struct Lift {
        id view;
        ~Lift() { scrollIn(view).liftFinger(); }
    };
    struct CatchEnds {
        id view;
        bool ended = false;
        bool end() {
            ended = true;
            return releaseCatch(view);
        }
        ~CatchEnds() {
            if (!ended) releaseCatch(view);
        }
    } catchEnds{scrollView};
    unsigned long answer = 0;
    if (hasWillEndDragging()) {
        Lift lift{scrollView};
        answer = send<unsigned long>(scrollView, "_scrollViewWillEndDraggingWithDeceleration:",
                                     decelerate);
    } else {
        scrollIn(scrollView).liftFinger();
    }
    setRecognizerState(pan, statePossible);
    setRecognizerTouches(pan, 0);
    // With momentum (its lowest bit), the content goes on at the finger's speed;
    // without, it stays, whatever target the delegate names (see
    // scroll_view_delegate.cpp). The glide begins once the delegate has heard
    // that the drag ended: the published iOS log (flowkey/UIKit-cross-platform
    // pull request 307) has "scrollViewDidEndDragging; is Decelerating? false,
    // willDecelerate? true" after a flick, and "is Decelerating? true,
    // willDecelerate? false" after a finger that caught a glide lifts
    // (deceleration.cpp), whose glide then ends.
    std::optional<Glide> glide;
    if (decelerate & 1) {
        glide = planGlide(scrollView, scrollIn(scrollView).fingerVelocity);
    } else {
        targetAfterDragging(scrollView, {0, 0}, offsetOf(scrollView));
    }
    draggingEnded(scrollView, glide.has_value());
    const bool wasCaught = catchEnds.end();
    if (glide) {
        startGlide(*glide);
    } else if (wasCaught) {
        deceleratingEnded(scrollView);
    }
    return answer;
}

SlowReleaseAnswer slowReleaseAnswerRule() { return slowRelease; }

void registerScrollViewDrags() {
    registered = true;
    Class scrollView = objc_getClass("UIScrollView");
    if (hasWillBeginDragging()) {
        addMethods(scrollView, {{"_scrollViewWillBeginDragging", method<willBeginDragging>(), "v@:"}});
    }
    if (hasWillEndDragging()) {
        addMethods(scrollView, {{"_scrollViewWillEndDraggingWithDeceleration:",
                                 method<willEndDragging>(), "B@:B"}});
    }
}

}  // namespace hk::detail

namespace hk {

void setEndDragAnswer(id scrollView, unsigned long answer) { detail::scrollIn(scrollView).endDragAnswer = answer; }
void useSlowReleaseAnswer(SlowReleaseAnswer answer) { detail::slowRelease = answer; }

void useDragMethods(DragMethods methods) {
    if (detail::registered) {
        throw std::logic_error("hostkit: useDragMethods after the classes were registered");
    }
    detail::dragMethods = methods;
}

}  // namespace hk
