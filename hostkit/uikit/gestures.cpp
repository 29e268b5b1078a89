// Gesture recognizers: their settings, state and action. Which of them see a
// touch, and which recognize it, is the touches' matter (touches.cpp).
#include "uikit/gestures.h"

#include <vector>

#include "hostkit/hostkit.h"
#include "method_types.h"
#include "object_model.h"
#include "uikit/hit_testing.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

struct RecognizerState : State {
    id target = nullptr;  // not retained
    SEL action = nullptr;
    id view = nullptr;    // not retained: the view retains its recognizers
    id delegate = nullptr;  // not retained, as in the toolkit
    unsigned long tapsRequired = 1;
    unsigned long touchesRequired = 1;
    bool cancelsTouchesInView = true;
    long state = statePossible;
    Point velocity{};
    id window = nullptr;  // not retained: where the touch it sees now landed
    Point location{};     // in that window
    unsigned long touchCount = 0;  // the fingers of the touch it sees now
};

RecognizerState& recognizerIn(id self) { return stateOf<RecognizerState>(self); }

id initWithTarget(id self, SEL, id target, SEL action) {
    recognizerIn(self).target = target;
    recognizerIn(self).action = action;
    return self;
}

void setTaps(id self, SEL, unsigned long taps) { recognizerIn(self).tapsRequired = taps; }
unsigned long taps(id self, SEL) { return recognizerIn(self).tapsRequired; }
void setTouches(id self, SEL, unsigned long touches) { recognizerIn(self).touchesRequired = touches; }
unsigned long touches(id self, SEL) { return recognizerIn(self).touchesRequired; }
void setCancels(id self, SEL, BOOL cancels) { recognizerIn(self).cancelsTouchesInView = cancels != 0; }
BOOL cancels(id self, SEL) { return recognizerIn(self).cancelsTouchesInView; }
long state(id self, SEL) { return recognizerIn(self).state; }
id view(id self, SEL) { return recognizerIn(self).view; }
id delegate(id self, SEL) { return recognizerIn(self).delegate; }
void setDelegate(id self, SEL, id delegate) { recognizerIn(self).delegate = delegate; }
Point velocityInView(id self, SEL, id) { return recognizerIn(self).velocity; }
// Apple's numberOfTouches documentation: "The number of touches involved in
// the gesture represented by the receiver"; none while it sees no touch.
unsigned long numberOfTouches(id self, SEL) { return recognizerIn(self).touchCount; }

// Apple's locationInView: documentation: "the location in a given view of the
// gesture": the touch's, down the chain from its window to `view`.
Point locationInView(id self, SEL, id view) {
    const RecognizerState& r = recognizerIn(self);
    Point p = r.location;
    std::vector<id> chain;
    for (id v = view; v && v != r.window && viewIn(v).superview; v = viewIn(v).superview) chain.push_back(v);
    for (auto v = chain.rbegin(); v != chain.rend(); ++v) p = intoView(p, *v);
    return p;
}

}  // namespace

void setRecognizerView(id recognizer, id view) { recognizerIn(recognizer).view = view; }
id recognizerView(id recognizer) { return recognizerIn(recognizer).view; }
void setRecognizerState(id recognizer, long state) { recognizerIn(recognizer).state = state; }
void setPanVelocity(id pan, Point velocity) { recognizerIn(pan).velocity = velocity; }
void setRecognizerLocation(id recognizer, id window, Point location, unsigned long touches) {
    recognizerIn(recognizer).window = window;
    recognizerIn(recognizer).location = location;
    recognizerIn(recognizer).touchCount = touches;
}
void setRecognizerTouches(id recognizer, unsigned long touches) { recognizerIn(recognizer).touchCount = touches; }

bool recognizesTap(id recognizer) {
    const RecognizerState& r = recognizerIn(recognizer);
    return isKind(recognizer, "UITapGestureRecognizer") && r.tapsRequired == 1 &&
           r.touchesRequired == 1;
}

bool recognizesLongPress(id recognizer, unsigned long touches) {
    return isKind(recognizer, "UILongPressGestureRecognizer") &&
           recognizerIn(recognizer).touchesRequired == touches;
}

bool cancelsTouches(id recognizer) { return recognizerIn(recognizer).cancelsTouchesInView; }
id delegateOf(id recognizer) { return recognizerIn(recognizer).delegate; }

void sendAction(id recognizer) {
    const RecognizerState& r = recognizerIn(recognizer);
    if (!r.target || !r.action) return;
    const IMP action = checkTargetAction(r.target, r.action, "UIGestureRecognizer");
    messageThrough<void>(action, r.target, r.action, recognizer);
}

void registerGestures() {
    defineClass("UIGestureRecognizer", "NSObject", makeState<RecognizerState>,
                {
                    {"initWithTarget:action:", method<initWithTarget>(), "@@:@:"},
                    {"setNumberOfTapsRequired:", method<setTaps>(), "v@:Q"},
                    {"numberOfTapsRequired", method<taps>(), "Q@:"},
                    {"setNumberOfTouchesRequired:", method<setTouches>(), "v@:Q"},
                    {"numberOfTouchesRequired", method<touches>(), "Q@:"},
                    {"numberOfTouches", method<numberOfTouches>(), "Q@:"},
                    {"setCancelsTouchesInView:", method<setCancels>(), "v@:C"},
                    {"cancelsTouchesInView", method<cancels>(), "C@:"},
                    {"state", method<state>(), "q@:"},
                    {"view", method<view>(), "@@:"},
                    {"delegate", method<delegate>(), "@@:"},
                    {"setDelegate:", method<setDelegate>(), "v@:@"},
                    {"locationInView:", method<locationInView>(), "{CGPoint=dd}@:@"},
                });
    defineClass("UITapGestureRecognizer", "UIGestureRecognizer", nullptr, {});
    defineClass("UILongPressGestureRecognizer", "UIGestureRecognizer", nullptr, {});
    defineClass("UIPanGestureRecognizer", "UIGestureRecognizer", nullptr,
                {{"velocityInView:", method<velocityInView>(), "{CGPoint=dd}@:@"}});
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

RecognizerInfo describeRecognizer(id recognizer) {
    const RecognizerState& r = recognizerIn(recognizer);
    return RecognizerInfo{className(recognizer), r.target, r.action ? sel_getName(r.action) : "",
                          r.tapsRequired, r.touchesRequired, r.cancelsTouchesInView};
}

}  // namespace hk
