// What a scroll view asks and tells its delegate (UIScrollViewDelegate).
#pragma once

#include <objc/runtime.h>

#include <optional>

#include "hostkit/hostkit.h"

namespace hk::detail {

// The scroll view's delegate when it implements `selector`; none otherwise.
// A table's and a collection view's delegates are their scroll view's.
id delegateAnswering(id scrollView, SEL selector);
// viewForZoomingInScrollView:, none without a delegate that answers it.
id viewForZooming(id scrollView);
// scrollViewWillBeginDragging:, once the drag has begun.
void draggingBegan(id scrollView);
// scrollViewDidScroll:, at each write that moves the offset. Allocates
// nothing: it runs at every tick of the library's scroller.
void scrolled(id scrollView);
// scrollViewWillEndDragging:withVelocity:targetContentOffset:, as the finger
// lifts: `velocity` is the content's, in points a millisecond, `target` where
// the content would rest; answers the target as the delegate leaves it, none
// without a delegate that answers the message.
std::optional<Point> targetAfterDragging(id scrollView, Point velocity, Point target);
// scrollViewDidEndDragging:willDecelerate:, once the finger has lifted.
void draggingEnded(id scrollView, bool decelerates);
// scrollViewDidEndDecelerating:, once the content has come to rest.
void deceleratingEnded(id scrollView);
// scrollViewDidEndScrollingAnimation:, once an animated offset has arrived.
void scrollingAnimationEnded(id scrollView);

}  // namespace hk::detail
