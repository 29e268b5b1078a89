// setContentOffset:animated: with animation: the offset moves over time.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"

namespace hk::detail {

// Moves the scroll view's offset from where it is to `to`, on the run loop.
void animateContentOffset(id scrollView, Point to);
// Ends the view's offset animation, if one runs, where the offset is now.
// Allocates nothing: it runs on every unanimated offset write.
void stopContentOffsetAnimation(id scrollView);

// UIScrollView's _isAnimatingScroll.
void registerOffsetAnimations();

}  // namespace hk::detail
