// Taps and long presses as a phone delivers them. A finger lands in a window
// and is hit-tested to the deepest view under it (hit_testing.cpp); the
// gesture recognizers of that view and of its ancestors see the touch, and by
// default one of them recognizes (recognition.cpp); the view itself receives
// the touch too, unless a recognizer that recognized cancels it. A finger on
// content that still glides catches it instead (drags.cpp).
#include <optional>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/app_life_cycle.h"
#include "uikit/content_touches.h"
#include "uikit/drags.h"
#include "uikit/gestures.h"
#include "uikit/hit_testing.h"
#include "uikit/key_window.h"
#include "uikit/press_on_catch.h"
#include "uikit/recognition.h"
#include "uikit/scroll_views.h"
#include "uikit/touch_objects.h"
#include "uikit/views.h"

namespace hk::detail {

void registerTouches() {
    registerHitTesting();
    registerTouchObjects();
    registerRecognition();
}

namespace {

// The fingers on gliding content: its scroll view's pan has begun at once and
// recognized first; the others that see the touch recognize only together
// with it (published observation, RxSwiftCommunity/RxGesture issue 75: "when
// the user scrolls and taps to stop scrolling", a plain UITapGestureRecognizer
// on a view in the scroll view does not fire, one allowed to recognize
// simultaneously does). The content receives no touch: Apple's UIScrollView
// delaysContentTouches documentation: the scroll view "delays handling the
// touch-down gesture until it can determine if scrolling is the intent", and
// here the pan has begun. The fingers lift without momentum.
struct Catch {
    id scrollView;
    std::vector<id> recognized;
};

std::optional<Catch> caughtBy(id hit, unsigned long fingers) {
    id caught = catchUnder(hit);
    if (!caught) return std::nullopt;
    beginDragOn(caught, velocityAtCatch(caught), fingers);
    return Catch{caught, {panOf(caught)}};
}

void recognizeAll(const std::vector<id>& recognized, long state) {
    for (id recognizer : recognized) {
        setRecognizerState(recognizer, state);
        sendAction(recognizer);
    }
}

}  // namespace
}  // namespace hk::detail

namespace hk {

using namespace detail;

std::optional<Point> tapPoint(id view) {
    id window = view ? windowOfView(view) : nullptr;
    if (!window) return std::nullopt;
    return tapPointIn(window, view);
}

// A tap: the touch reaches the hit view (touchesBegan:withEvent:; a scroll
// view around it that delays content touches lets it through as the finger
// lifts, content_touches.cpp, and its touchesShouldBegin:withEvent:inContentView:
// may keep it from the view), the recognizers that see it recognize or fail
// as the finger lifts, and the view is then told the touch ended, or, where a recognizer that recognized has
// cancelsTouchesInView, that it was cancelled (Apple's cancelsTouchesInView
// documentation: "previously delivered touches are canceled through a
// touchesCancelled(_:with:) message sent to the view"; delaysTouchesEnded,
// true by default, holds the end back until the recognizers are done; the
// cancellation follows the action: published observation (day.app, 2016, on
// how iOS passes touches on): touchesBegan, the tap's action, touchesCancelled).
void tapAt(id window, Point point) {
    refuseTouchUnlessActive();
    Ref hit(retainObject(hitView(window, point)));
    if (hit) {
        touchArrivesIn(window);
        const std::vector<Ref> seeing = recognizersSeeing(hit, recognizesTap);
        ResetWhenOver reset{seeing};
        for (const Ref& r : seeing) setRecognizerLocation(r, window, point, 1);
        if (std::optional<Catch> caught = caughtBy(hit, 1)) {
            Ref scrollView(retainObject(caught->scrollView));
            const std::vector<id> recognized = recognizing(hit, seeing, caught->recognized);
            markFailed(seeing, recognized);
            recognizeAll(recognized, stateEnded);
            endDragOn(scrollView, 0);
        } else {
            Fingers finger(window, hit, point, 1);
            const bool touched = contentMayBeTouched(finger);
            if (touched) finger.deliver(sel<"touchesBegan:withEvent:">(), phaseBegan);
            const std::vector<id> recognized = recognizing(hit, seeing);
            markFailed(seeing, recognized);
            recognizeAll(recognized, stateEnded);
            if (touched && anyCancels(recognized)) {
                finger.deliver(sel<"touchesCancelled:withEvent:">(), phaseCancelled);
            } else if (touched) {
                finger.deliver(sel<"touchesEnded:withEvent:">(), phaseEnded);
            }
        }
    }
    turn();
}

void tap(id view) {
    std::optional<Point> point = tapPoint(view);
    if (!point) {
        turn();  // a view that shows nowhere cannot be touched
        return;
    }
    tapAt(windowOfView(view), *point);
}

// The fingers rest at the window's centre, on whatever shows there; the
// window's own recognizers are among its ancestors. A long press recognizes
// when it begins (a continuous gesture), so that is when the others fail and
// the view's touches are cancelled; its action goes at every change of state.
// Without a cancelling recognizer the view follows the fingers to the end.
// On gliding content the fingers catch it first (see tapAt), and whether the
// press recognizes beside the catch is press_on_catch.cpp's.
void longPress(id window, unsigned long touches, int changes) {
    refuseTouchUnlessActive();
    const Rect bounds = boundsOf(window);
    const Point centre{bounds.origin.x + bounds.size.width / 2,
                       bounds.origin.y + bounds.size.height / 2};
    Ref hit(retainObject(hitView(window, centre)));
    if (!hit) {
        turn();
        return;
    }
    touchArrivesIn(window);
    const std::vector<Ref> seeing = recognizersSeeing(
        hit, [&](id recognizer) { return recognizesLongPress(recognizer, touches); });
    ResetWhenOver reset{seeing};
    for (const Ref& r : seeing) setRecognizerLocation(r, window, centre, touches);
    std::optional<Catch> caught = caughtBy(hit, touches);
    Ref caughtView(caught ? retainObject(caught->scrollView) : nullptr);
    std::optional<Fingers> fingers;
    if (!caught) fingers.emplace(window, hit, centre, touches);
    if (fingers) fingers->deliver(sel<"touchesBegan:withEvent:">(), phaseBegan);
    const std::vector<id> recognized =
        recognizing(hit, seeing, caught ? recognizedBeforeAPress(caught->recognized) : std::vector<id>{});
    markFailed(seeing, recognized);
    const bool cancels = anyCancels(recognized);

    std::vector<long> states{stateBegan};
    for (int i = 0; i < changes; ++i) states.push_back(stateChanged);
    states.push_back(stateEnded);
    for (long state : states) {
        if (fingers && state == stateChanged && !cancels) {
            fingers->deliver(sel<"touchesMoved:withEvent:">(), phaseMoved);
        }
        recognizeAll(recognized, state);
        if (fingers && state == stateBegan && cancels) {
            fingers->deliver(sel<"touchesCancelled:withEvent:">(), phaseCancelled);
        }
        if (state == stateEnded) {
            if (fingers && !cancels) fingers->deliver(sel<"touchesEnded:withEvent:">(), phaseEnded);
            if (caughtView) endDragOn(caughtView, 0);
        }
        turn();
    }
}

}  // namespace hk
