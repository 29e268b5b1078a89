// UITouch and UIEvent, and the fingers of one gesture delivered to the view
// they were hit-tested to.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"

namespace hk::detail {

inline constexpr long phaseBegan = 0;
inline constexpr long phaseMoved = 1;
inline constexpr long phaseEnded = 3;
inline constexpr long phaseCancelled = 4;

// The fingers of one gesture, all bound to the view they were hit-tested to
// (Programming iOS, Matt Neuburg, "Touch Delivery": the hit-test view is
// associated with the touch for its whole life).
class Fingers {
public:
    Fingers(id window, id view, Point location, unsigned long count);
    // Through the runtime, so that a view's own responder methods see them:
    // touchesBegan:withEvent: and the others, with the touches in `phase`.
    void deliver(SEL what, long phase);
    id view() const { return view_; }
    id touches() const { return touches_; }
    id event() const { return event_; }

private:
    Ref view_, touches_, event_;
};

void registerTouchObjects();

}  // namespace hk::detail
