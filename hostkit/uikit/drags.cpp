// Drags as a phone routes them, and the catch of gliding content.
#include "uikit/drags.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/app_life_cycle.h"
#include "uikit/content_touches.h"
#include "uikit/deceleration.h"
#include "uikit/hit_testing.h"
#include "uikit/key_window.h"
#include "uikit/scroll_views.h"
#include "uikit/touch_objects.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

// The drags under way: the view each finger came down on, and the scroll
// view its drag began on, until the finger lifts or either view goes (not
// retained: a finger holds no view alive). A finger whose touch its content
// kept has no scroll view: it lifts where it came down, moved at its velocity
// for as long as it has moved.
struct Drag {
    id finger;
    id scrollView;
    Point downAt{};  // in the window
    Point velocity{};
    std::int64_t movedFrom = 0;  // nanoseconds on the clock
};
std::vector<Drag> drags;

Drag* dragOf(id finger) {
    for (Drag& d : drags) {
        if (d.finger == finger) return &d;
    }
    return nullptr;
}

// Whether a scroll view's pan begins for a finger moving at `velocity`: along
// the axis the finger mostly moves, the scroll view must scroll; a finger that
// moves as much one way as the other (or at a speed that is not a number)
// leaves either axis to it.
bool takes(id scrollView, Point velocity) {
    const double across = std::fabs(velocity.x), along = std::fabs(velocity.y);
    if (along > across) return canScroll(scrollView, Axis::vertical);
    if (across > along) return canScroll(scrollView, Axis::horizontal);
    return canScroll(scrollView, Axis::vertical) || canScroll(scrollView, Axis::horizontal);
}

}  // namespace

// Apple's Scroll View Programming Guide, "Nesting Scroll Views": scroll views
// nested "at a 90 degree angle" (cross-directional scrolling) are "supported
// and provided by default": each scrolls its own way. The pan of the scroll
// view under the finger sees the touch first (the hit view's recognizers
// come first, recognition.cpp); a scroll view that cannot scroll the way the
// finger moves begins no drag (UIScrollView's alwaysBounceVertical
// documentation: only with it does "the scroll view allow vertical dragging
// even if the content is smaller than the bounds"; and so horizontally), and
// the drag goes to the next scroll view around it. UIKit's runtime headers
// (nst/iOS-Runtime-Headers, UIScrollView.h) show the tests it makes:
// - (BOOL)_canScrollX and - (BOOL)_canScrollY. Apple says nothing of a finger
// that moves across the only axis a lone scroll view scrolls; hostkit begins
// no drag then either, as the documentation's "allows dragging" reads.
id scrollViewTakingDrag(id view, Point velocity) {
    for (id v = view; v; v = viewIn(v).superview) {
        if (isScrollView(v) && takes(v, velocity)) return v;
    }
    return nullptr;
}

// UIKit's runtime headers (nst/iOS-Runtime-Headers, UIScrollView.h) declare
// - (BOOL)tracksImmediatelyWhileDecelerating: a finger on gliding content
// begins the scroll view's pan at once, before it has moved. A stop "quickly
// with the finger's touch, like an emergency brake" (Stack Overflow question
// 993280) holds for every scroll view under the finger; the one whose drag
// begins is still decelerating until the finger lifts (deceleration.cpp).
id catchUnder(id view) {
    id caught = nullptr;
    for (id v = view; v; v = viewIn(v).superview) {
        if (!isScrollView(v) || !isGliding(v)) continue;
        if (caught) {
            stopDecelerating(v);
        } else {
            catchGlide(v);
            caught = v;
        }
    }
    return caught;
}

namespace {
CatchVelocity catchRule = CatchVelocity::zeroAtTouchDown;
}  // namespace

CatchVelocity catchVelocityRule() { return catchRule; }

// What the pan reports as a catch's drag begins. Apple's velocityInView:
// documentation gives "the velocity of the pan gesture", from the finger's
// movement; the pan begins at touch-down (tracksImmediatelyWhileDecelerating,
// above), before the finger has moved, and no source says what it reports
// then: nothing yet (the default), or what it reported last, at the end of
// the drag that set the content gliding, as a recognizer that keeps its last
// measure until a new one would.
Point velocityAtCatch(id scrollView) {
    if (catchRule == CatchVelocity::lastDragsVelocity) return scrollIn(scrollView).fingerVelocity;
    return Point{0, 0};
}

void forgetDrags(id view) {
    std::erase_if(drags, [view](const Drag& d) { return d.finger == view || d.scrollView == view; });
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

void useCatchVelocity(CatchVelocity rule) { catchRule = rule; }

// A finger comes down on `view`, rests `heldSeconds` and moves at `velocity`.
// On gliding content it is caught at once: the drag begins before the finger
// has moved, its pan reporting what velocityAtCatch says (published iOS
// delegate log, flowkey/UIKit-cross-platform pull request 307: touching a
// gliding scroll view to stop it, then lifting, ends its drag with
// willDecelerate false). Otherwise the content sees the touch as its scroll
// views let it (content_touches.cpp): held back while a finger that moves
// soon enough is a drag, and once it has it, kept by a control, whose scroll
// view then does not scroll. A finger that moves is no tap: the recognizers
// of single taps see nothing of it. A view in no window takes no touch.
// While the finger only rests, nothing scrolls, and the run loop keeps its
// mode (timers of the default mode wait while a scroll view scrolls: Stack
// Overflow question 605027, run_loop_modes.cpp); Apple's isTracking may be
// true already then ("the user has touched the content view but might not
// have yet have started dragging it"), which hostkit does not show before
// the drag begins.
id holdThenDrag(id view, double heldSeconds, Point velocity) {
    refuseTouchUnlessActive();
    id window = view ? windowOfView(view) : nullptr;
    if (!window) {
        turn();
        return nullptr;
    }
    Ref keepView(retainObject(view));
    touchArrivesIn(window);
    auto remember = [&](id scrollView, std::optional<Point> at) {
        if (Drag* under = dragOf(view)) {
            under->scrollView = scrollView;
        } else {
            drags.push_back(Drag{view, scrollView, at.value_or(Point{}), velocity, nowNanoseconds()});
        }
    };
    if (id caught = catchUnder(view)) {
        Ref keep(retainObject(caught));
        remember(caught, std::nullopt);
        beginDragOn(caught, velocityAtCatch(caught));
        if (heldSeconds > 0) runFor(heldSeconds);
        fingerMoves(caught, velocity);
        turn();
        return caught;
    }

    const std::optional<Point> at = tapPointIn(window, view);
    bool touched = false;
    auto deliver = [&](SEL what, long phase) {
        Fingers finger(window, view, *at, 1);
        if (phase == phaseBegan) touched = contentMayBeTouched(finger);
        if (touched) finger.deliver(what, phase);
    };
    const bool delayed = touchDownDelayed(view);
    if (at && !delayed) deliver(sel<"touchesBegan:withEvent:">(), phaseBegan);
    if (heldSeconds > 0) {
        const double first = delayed && heldSeconds > contentTouchDelay ? contentTouchDelay : heldSeconds;
        runFor(first);
        if (at && delayed && heldSeconds >= contentTouchDelay) {
            deliver(sel<"touchesBegan:withEvent:">(), phaseBegan);
        }
        if (heldSeconds > first) runFor(heldSeconds - first);
    }

    id dragged = scrollViewTakingDrag(view, velocity);
    if (dragged && touched && !cancelsContentTouches(dragged, view)) dragged = nullptr;
    if (touched) {
        if (dragged) {
            deliver(sel<"touchesCancelled:withEvent:">(), phaseCancelled);
        } else {
            deliver(sel<"touchesMoved:withEvent:">(), phaseMoved);
        }
    }
    if (dragged) {
        Ref keep(retainObject(dragged));
        remember(dragged, at);
        beginDragOn(dragged, velocity);
    } else if (touched && !dragOf(view)) {
        remember(nullptr, at);  // the content keeps the finger; one already dragging drags on
    }
    turn();
    return dragged;
}

id beginDrag(id view, Point velocity) { return holdThenDrag(view, 0, velocity); }

// The finger lifts: the end of its drag, or of the touch its content kept,
// where the finger has moved to meanwhile.
unsigned long endDrag(id view, unsigned char decelerate) {
    unsigned long answer = 0;
    for (auto d = drags.begin(); d != drags.end(); ++d) {
        if (d->finger != view) continue;
        const Drag lifted = *d;
        drags.erase(d);
        if (lifted.scrollView) {
            Ref dragged(retainObject(lifted.scrollView));
            answer = endDragOn(dragged, decelerate);
        } else if (id window = windowOfView(view)) {
            const double seconds = static_cast<double>(nowNanoseconds() - lifted.movedFrom) / 1e9;
            Fingers finger(window, view,
                           Point{lifted.downAt.x + lifted.velocity.x * seconds,
                                 lifted.downAt.y + lifted.velocity.y * seconds},
                           1);
            finger.deliver(sel<"touchesEnded:withEvent:">(), phaseEnded);
        }
        break;
    }
    turn();
    return answer;
}

unsigned long drag(id view, Point velocity, unsigned char decelerate) {
    beginDrag(view, velocity);
    return endDrag(view, decelerate);
}

}  // namespace hk
