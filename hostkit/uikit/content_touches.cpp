// What a scroll view lets its content see of a finger.
//
// Apple's UIScrollView documentation: with delaysContentTouches (true by
// default) "the scroll view delays handling the touch-down gesture until it
// can determine if scrolling is the intent", and without it "immediately
// calls touchesShouldBegin(_:with:in:)", which answers true by default ("If
// you want view to receive those messages, return true"). How long it waits
// Apple's reference does not say: about 150 milliseconds (WWDC 2014 session
// 235, "Advanced Scrollviews and Touch Handling Techniques", transcript at
// asciiwwdc.com/2014/sessions/235), contentTouchDelay. A recognizer's delay
// holds back the touches of its view and the views in it (Apple's
// UIGestureRecognizer delaysTouchesBegan documentation: "the window suspends
// delivery of touch objects in the UITouchPhaseBegan phase to the view"), so
// the scroll view's own touches wait too (a table's rows are its own,
// hostkit's tables having no cells).
//
// When the drag begins while the content tracks the finger: Apple's
// canCancelContentTouches documentation: with it (true by default) "the view
// receives a touchesCancelled(_:with:) message and the scroll view handles the
// touch as a scroll"; without it "the scroll view doesn't scroll regardless of
// finger movement once the content view starts tracking";
// touchesShouldCancel(in:): "true to cancel further touch messages to view,
// false to have view continue to receive those messages. The default returned
// value is true if view is not a UIControl object; otherwise, it returns
// false." So a finger held on a button, then moved, stays the button's.
// UITableView declares a touchesShouldCancelInContentView: of its own
// (nst/iOS-Runtime-Headers, UITableView.h) whose answer no source gives;
// hostkit's tables hold no controls, and keep UIScrollView's.
#include "uikit/content_touches.h"

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/scroll_views.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

id innermostScrollView(id view) {
    for (id v = view; v; v = viewIn(v).superview) {
        if (isScrollView(v)) return v;
    }
    return nullptr;
}

BOOL delaysContentTouches(id self, SEL) { return scrollIn(self).delaysContentTouches; }
void setDelaysContentTouches(id self, SEL, BOOL on) { scrollIn(self).delaysContentTouches = on & 1; }
BOOL canCancelContentTouches(id self, SEL) { return scrollIn(self).canCancelContentTouches; }
void setCanCancelContentTouches(id self, SEL, BOOL on) {
    scrollIn(self).canCancelContentTouches = on & 1;
}
BOOL touchesShouldBegin(id, SEL, id, id, id) { return true; }
BOOL touchesShouldCancel(id, SEL, id view) { return !isKind(view, "UIControl"); }

}  // namespace

bool touchDownDelayed(id view) {
    for (id v = view; v; v = viewIn(v).superview) {
        if (isScrollView(v) && scrollIn(v).delaysContentTouches) return true;
    }
    return false;
}

bool contentMayBeTouched(const Fingers& fingers) {
    id view = fingers.view();
    id scrollView = innermostScrollView(view);
    if (!scrollView || scrollView == view) return true;  // no content of a scroll view
    return message<BOOL>(scrollView, sel<"touchesShouldBegin:withEvent:inContentView:">(),
                         fingers.touches(), fingers.event(), view) &
           1;
}

bool cancelsContentTouches(id scrollView, id content) {
    if (!(message<BOOL>(scrollView, sel<"canCancelContentTouches">()) & 1)) return false;
    return message<BOOL>(scrollView, sel<"touchesShouldCancelInContentView:">(), content) & 1;
}

void registerContentTouches() {
    addMethods(objc_getClass("UIScrollView"),
               {
                   {"delaysContentTouches", method<delaysContentTouches>(), "C@:"},
                   {"setDelaysContentTouches:", method<setDelaysContentTouches>(), "v@:C"},
                   {"canCancelContentTouches", method<canCancelContentTouches>(), "C@:"},
                   {"setCanCancelContentTouches:", method<setCanCancelContentTouches>(), "v@:C"},
                   {"touchesShouldBegin:withEvent:inContentView:", method<touchesShouldBegin>(),
                    "C@:@@@"},
                   {"touchesShouldCancelInContentView:", method<touchesShouldCancel>(), "C@:@"},
               });
}

}  // namespace hk::detail
