// Which gesture recognizers see a touch, and which recognize it.
#include "uikit/recognition.h"

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/gestures.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

// Whether `a`'s delegate lets it recognize together with `b`.
bool delegateAllows(id a, id b) {
    id delegate = delegateOf(a);
    SEL ask = sel<"gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:">();
    if (!delegate || !class_respondsToSelector(object_getClass(delegate), ask)) return false;
    return message<BOOL>(delegate, ask, a, b) & 1;
}

// Apple's UIView gestureRecognizerShouldBegin: documentation: the view is
// asked when a recognizer "is attempting to transition out of the possible
// state", and false makes it fail; "the UISlider class uses this method to
// prevent swipes parallel to the slider's travel direction and that start in
// the thumb", a gesture of a view around it: so the views the touch passes
// through are asked, from the hit view up to the recognizer's own.
BOOL shouldBegin(id, SEL, id) { return true; }  // "The default implementation ... returns true"

bool viewsLetBegin(id hit, id recognizer) {
    id own = recognizerView(recognizer);
    for (id v = hit; v; v = viewIn(v).superview) {
        if (!(message<BOOL>(v, sel<"gestureRecognizerShouldBegin:">(), recognizer) & 1)) return false;
        if (v == own) break;
    }
    return true;
}

}  // namespace

// Apple's addGestureRecognizer: documentation: a recognizer receives "touches
// hit-tested to that view and all of its subviews". So the recognizers that
// see a touch are those of the hit view and of each of its ancestors, the hit
// view's first: a recognizer attached to the view itself "receives the touch
// event first" (Apple's Event Handling Guide for iOS, "Interacting with Other
// User Interface Controls"). Among one view's own, Apple documents no order
// (its article "Preferring one gesture over another" orders them only through
// delegates): hostkit takes the order in which they were added. Retained for
// the length of the gesture, whatever the actions do to the views.
std::vector<Ref> recognizersSeeing(id hit, const std::function<bool(id)>& wanted) {
    std::vector<Ref> seeing;
    for (id v = hit; v; v = viewIn(v).superview) {
        for (id recognizer : viewIn(v).recognizers) {
            if (wanted(recognizer)) seeing.emplace_back(retainObject(recognizer));
        }
    }
    return seeing;
}

// UIGestureRecognizerDelegate's gestureRecognizer:shouldRecognizeSimultaneously-
// WithGestureRecognizer: documentation: the default is false, "no two gestures
// can be recognized simultaneously"; true from either delegate allows it
// ("returning false is not guaranteed to prevent simultaneous recognition
// because the other gesture recognizer's delegate may return true").
bool together(id a, id b) { return delegateAllows(a, b) || delegateAllows(b, a); }

// One recognizer at a time (Apple's "Coordinating multiple gesture
// recognizers": "UIKit normally allows the recognition of only one gesture at
// a time"): the first that sees the touch recognizes and forces the others
// to fail (Programming iOS, "Touch Delivery"), except those allowed to
// recognize together with every one that has recognized before them.
std::vector<id> recognizing(id hit, const std::vector<Ref>& seeing, const std::vector<id>& already) {
    std::vector<id> recognized = already;
    for (const Ref& candidate : seeing) {
        bool allowed = true;
        for (id earlier : recognized) allowed = allowed && together(candidate, earlier);
        if (allowed && viewsLetBegin(hit, candidate)) recognized.push_back(candidate);
    }
    recognized.erase(recognized.begin(), recognized.begin() + static_cast<long>(already.size()));
    return recognized;
}

void markFailed(const std::vector<Ref>& seeing, const std::vector<id>& recognized) {
    for (const Ref& r : seeing) {
        bool won = false;
        for (id w : recognized) won = won || w == r.get();
        if (!won) setRecognizerState(r, stateFailed);
    }
}

bool anyCancels(const std::vector<id>& recognized) {
    for (id r : recognized) {
        if (cancelsTouches(r)) return true;
    }
    return false;
}

void registerRecognition() {
    addMethods(objc_getClass("UIView"),
               {{"gestureRecognizerShouldBegin:", method<shouldBegin>(), "C@:@"}});
}

ResetWhenOver::~ResetWhenOver() {
    for (const Ref& recognizer : seeing) {
        setRecognizerState(recognizer, statePossible);
        setRecognizerTouches(recognizer, 0);
    }
}

}  // namespace hk::detail
