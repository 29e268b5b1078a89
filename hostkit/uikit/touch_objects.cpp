// UITouch and UIEvent as a view's responder methods receive them.
#include "uikit/touch_objects.h"

#include <vector>

#include "event_log.h"
#include "foundation/values.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/hit_testing.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

struct TouchState : State {
    id view = nullptr;    // retained
    id window = nullptr;  // retained
    Point location{};     // in the window
    long phase = phaseBegan;
    ~TouchState() override {
        releaseObject(view);
        releaseObject(window);
    }
};

struct EventState : State {
    id touches = nullptr;  // a retained list
    ~EventState() override { releaseObject(touches); }
};

TouchState& touchIn(id self) { return stateOf<TouchState>(self); }

id touchView(id self, SEL) { return touchIn(self).view; }
id touchWindow(id self, SEL) { return touchIn(self).window; }
long touchPhase(id self, SEL) { return touchIn(self).phase; }

// Down the chain from the window to `view`, as each view sees the point.
Point locationInView(id self, SEL, id view) {
    Point p = touchIn(self).location;
    std::vector<id> chain;
    for (id v = view; v && viewIn(v).superview; v = viewIn(v).superview) chain.push_back(v);
    for (auto v = chain.rbegin(); v != chain.rend(); ++v) p = intoView(p, *v);
    return p;
}

id allTouches(id self, SEL) { return stateOf<EventState>(self).touches; }
long eventType(id, SEL) { return 0; }  // UIEventTypeTouches

// The responder methods: the touches reach the view they were hit-tested to.
// The touches come as a list (hostkit has no sets); it answers count and fast
// enumeration as the toolkit's set does.
void touchesBegan(id self, SEL, id touches, id) {
    record("touchesBegan:withEvent:", self, static_cast<long>(itemsOf(touches).size()));
}
void touchesMoved(id self, SEL, id touches, id) {
    record("touchesMoved:withEvent:", self, static_cast<long>(itemsOf(touches).size()));
}
void touchesEnded(id self, SEL, id touches, id) {
    record("touchesEnded:withEvent:", self, static_cast<long>(itemsOf(touches).size()));
}
void touchesCancelled(id self, SEL, id touches, id) {
    record("touchesCancelled:withEvent:", self, static_cast<long>(itemsOf(touches).size()));
}

}  // namespace

Fingers::Fingers(id window, id view, Point location, unsigned long count)
    : view_(retainObject(view)) {
    std::vector<Ref> touches;
    std::vector<id> items;
    for (unsigned long i = 0; i < count; ++i) {
        touches.emplace_back(newInstance("UITouch"));
        TouchState& t = touchIn(touches.back());
        t.view = retainObject(view);
        t.window = retainObject(window);
        t.location = location;
        items.push_back(touches.back());
    }
    touches_ = Ref(newList(items));
    event_ = Ref(newInstance("UIEvent"));
    stateOf<EventState>(event_).touches = retainObject(touches_);
}

void Fingers::deliver(SEL what, long phase) {
    for (id touch : itemsOf(touches_)) touchIn(touch).phase = phase;
    message<void>(view_, what, touches_.get(), event_.get());
}

void registerTouchObjects() {
    defineClass("UITouch", "NSObject", makeState<TouchState>,
                {
                    {"view", method<touchView>(), "@@:"},
                    {"window", method<touchWindow>(), "@@:"},
                    {"phase", method<touchPhase>(), "q@:"},
                    {"locationInView:", method<locationInView>(), "{CGPoint=dd}@:@"},
                });
    defineClass("UIEvent", "NSObject", makeState<EventState>,
                {
                    {"allTouches", method<allTouches>(), "@@:"},
                    {"type", method<eventType>(), "q@:"},
                });
    addMethods(objc_getClass("UIResponder"),
               {
                   {"touchesBegan:withEvent:", method<touchesBegan>(), "v@:@@"},
                   {"touchesMoved:withEvent:", method<touchesMoved>(), "v@:@@"},
                   {"touchesEnded:withEvent:", method<touchesEnded>(), "v@:@@"},
                   {"touchesCancelled:withEvent:", method<touchesCancelled>(), "v@:@@"},
               });
}

}  // namespace hk::detail
