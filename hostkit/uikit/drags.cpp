// Drags as a phone routes them, and the catch of gliding content.
#include "uikit/drags.h"

#include <cmath>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/app_life_cycle.h"
#include "uikit/deceleration.h"
#include "uikit/key_window.h"
#include "uikit/scroll_views.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

// The drags under way: the view each finger came down on, and the scroll
// view its drag began on, until the finger lifts or either view goes (not
// retained: a finger holds no view alive).
struct Drag {
    id finger;
    id scrollView;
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
// 993280) holds for every scroll view under the finger.
id catchUnder(id view) {
    id caught = nullptr;
    for (id v = view; v; v = viewIn(v).superview) {
        if (!isScrollView(v) || !isDecelerating(v)) continue;
        stopDecelerating(v);
        if (!caught) caught = v;
    }
    return caught;
}

void forgetDrags(id view) {
    std::erase_if(drags, [view](const Drag& d) { return d.finger == view || d.scrollView == view; });
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

// A finger comes down on `view` and moves at `velocity`. On gliding content it
// is caught at once: the drag begins before the finger has moved, with a
// velocity of 0 (published iOS delegate log, flowkey/UIKit-cross-platform
// pull request 307: touching a gliding scroll view to stop it, then lifting,
// ends its drag with willDecelerate false). A view in no window takes no
// touch.
id beginDrag(id view, Point velocity) {
    refuseTouchUnlessActive();
    id dragged = nullptr;
    if (view && windowOfView(view)) {
        touchArrivesIn(windowOfView(view));
        id caught = catchUnder(view);
        dragged = caught ? caught : scrollViewTakingDrag(view, velocity);
        if (dragged) {
            Ref keep(retainObject(dragged));
            if (Drag* under = dragOf(view)) {
                under->scrollView = dragged;
            } else {
                drags.push_back(Drag{view, dragged});
            }
            beginDragOn(dragged, caught ? Point{0, 0} : velocity);
            if (caught) fingerMoves(dragged, velocity);
        }
    }
    turn();
    return dragged;
}

unsigned long endDrag(id view, unsigned char decelerate) {
    unsigned long answer = 0;
    for (auto d = drags.begin(); d != drags.end(); ++d) {
        if (d->finger != view) continue;
        Ref dragged(retainObject(d->scrollView));
        drags.erase(d);
        answer = endDragOn(dragged, decelerate);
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
