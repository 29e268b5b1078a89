// A long press on gliding content. Its fingers catch the glide as any finger
// does (drags.cpp): the scroll view's pan begins at once and recognizes
// first. Whether the press then recognizes too no source says:
// - a tap on a caught scroll view does not fire, unless its delegate lets it
//   recognize simultaneously (published observation, RxSwiftCommunity/
//   RxGesture issue 75, touches.cpp), as Apple's "Coordinating multiple
//   gesture recognizers" has it by default ("UIKit normally allows the
//   recognition of only one gesture at a time"): the default, the press as
//   the tap;
// - UIKit's runtime headers (iOS 14, SparkDev97/iOS14-Runtime-Headers,
//   UIKitCore.framework/UIScrollViewPanGestureRecognizer.h and
//   UIScrollView.h) show the scroll view's pan overriding
//   canBePreventedByGestureRecognizer: and shouldBeRequiredToFailByGesture-
//   Recognizer:, keeping a _caughtDeceleratingScrollView flag, and the scroll
//   view, its delegate, answering gestureRecognizer:canPreventGestureRecognizer:
//   and _gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:
//   of its own: the pan may well let a press on another view (the window)
//   recognize beside it; what they answer is not published.
#include "uikit/press_on_catch.h"

namespace hk::detail {
namespace {
LongPressOnCatch rule = LongPressOnCatch::panAloneAsTapsInRxGestureIssue75;
}  // namespace

LongPressOnCatch longPressOnCatchRule() { return rule; }

std::vector<id> recognizedBeforeAPress(const std::vector<id>& caught) {
    if (rule == LongPressOnCatch::pressBesideTheCatch) return {};
    return caught;
}

}  // namespace hk::detail

namespace hk {

void useLongPressOnCatch(LongPressOnCatch chosen) { detail::rule = chosen; }

}  // namespace hk
