// The messages a scroll view sends its delegate, each only when the delegate
// implements it (Apple's UIScrollViewDelegate documentation: every method of
// the protocol is optional), through the runtime.
//
// Apple's UIScrollViewDelegate documentation, in the order the finger's lift
// sends them: scrollViewWillEndDragging:withVelocity:targetContentOffset:
// "Tells the delegate when the user finishes scrolling the content", with the
// velocity "in points per millisecond" and the target "The expected offset
// when the scrolling action decelerates to a stop"; then
// scrollViewDidEndDragging:willDecelerate:, decelerate "true if the scrolling
// movement will continue, but decelerate, after a touch-up gesture during a
// dragging operation". How they sit beside the private
// _scrollViewWillEndDraggingWithDeceleration: (scroll_view_drags.cpp) Apple does
// not say; hostkit sends them once, after it, and scrollViewWillBeginDragging:
// ("Tells the delegate when the scroll view is about to start scrolling the
// content") once, after _scrollViewWillBeginDragging.
//
// scrollViewDidScroll: "Tells the delegate when the user scrolls the content
// view within the scroll view"; it comes for the offsets an app writes too,
// animated or not (published observation, jonathonstaff.com, "A Quick
// Commentary on UIScrollView": setContentOffset:animated: "also invokes
// scrollViewDidScroll:"; Apple's Scroll View Programming Guide: during an
// animated scroll the delegate receives it "as the animation is in
// progress"), and so for a glide's steps. A write that leaves the offset
// where it was scrolls nothing: the delegate hears nothing of it.
//
// scrollViewDidEndDecelerating: "Tells the delegate that the scroll view has
// ended decelerating the scrolling movement": when a glide comes to rest, and
// when a finger that caught a glide lifts without momentum (drags.cpp).
//
// scrollViewDidEndScrollingAnimation: "Tells the delegate when a scrolling
// animation in the scroll view concludes": "at the end of its implementations
// of the setContentOffset(_:animated:) and scrollRectToVisible(_:animated:)
// methods, but only if animations are requested" (Apple's documentation of
// it): once the offset has arrived (offset_animation.cpp), not for an
// animation that another write ends before, which Apple does not say.
#include "uikit/scroll_view_delegate.h"

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/scroll_views.h"

namespace hk::detail {

id delegateAnswering(id scrollView, SEL selector) {
    id delegate = scrollDelegateOf(scrollView);
    if (!delegate || !class_respondsToSelector(object_getClass(delegate), selector)) return nullptr;
    return delegate;
}

id viewForZooming(id scrollView) {
    SEL ask = sel<"viewForZoomingInScrollView:">();
    id delegate = delegateAnswering(scrollView, ask);
    return delegate ? message<id>(delegate, ask, scrollView) : nullptr;
}

void draggingBegan(id scrollView) {
    SEL tell = sel<"scrollViewWillBeginDragging:">();
    if (id delegate = delegateAnswering(scrollView, tell)) message<void>(delegate, tell, scrollView);
}

void scrolled(id scrollView) {
    SEL tell = sel<"scrollViewDidScroll:">();
    if (id delegate = delegateAnswering(scrollView, tell)) message<void>(delegate, tell, scrollView);
}

std::optional<Point> targetAfterDragging(id scrollView, Point velocity, Point target) {
    SEL tell = sel<"scrollViewWillEndDragging:withVelocity:targetContentOffset:">();
    id delegate = delegateAnswering(scrollView, tell);
    if (!delegate) return std::nullopt;
    message<void>(delegate, tell, scrollView, velocity, &target);
    return target;
}

void draggingEnded(id scrollView, bool decelerates) {
    SEL tell = sel<"scrollViewDidEndDragging:willDecelerate:">();
    id delegate = delegateAnswering(scrollView, tell);
    if (delegate) message<void>(delegate, tell, scrollView, static_cast<BOOL>(decelerates));
}

void deceleratingEnded(id scrollView) {
    SEL tell = sel<"scrollViewDidEndDecelerating:">();
    if (id delegate = delegateAnswering(scrollView, tell)) message<void>(delegate, tell, scrollView);
}

void scrollingAnimationEnded(id scrollView) {
    SEL tell = sel<"scrollViewDidEndScrollingAnimation:">();
    if (id delegate = delegateAnswering(scrollView, tell)) message<void>(delegate, tell, scrollView);
}

}  // namespace hk::detail
