// What hostkit's own motions and touches need of a scroll view.
#pragma once

#include <objc/runtime.h>

#include "event_log.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/views.h"
#include "uikit/zooming.h"

namespace hk::detail {

// A scroll view's state; a subclass of UIScrollView that keeps more derives
// its own from it (as a window's does from a view's).
struct ScrollViewState : ViewState {
    Point offset{};  // always on the pixel grid
    Size contentSize{};
    Insets contentInset{};
    Insets covered{};  // by bars and the safe area
    id pan = nullptr;  // owned; not among the recognizers added to the view
    unsigned long endDragAnswer = 0;
    // Apple's UIScrollView documentation: scrollEnabled and bounces are true
    // by default, alwaysBounceVertical and alwaysBounceHorizontal false.
    bool scrollEnabled = true;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    // Apple's UIScrollView documentation: delaysContentTouches and
    // canCancelContentTouches are true by default (content_touches.cpp).
    bool delaysContentTouches = true;
    bool canCancelContentTouches = true;
    OffsetWrites offsetWrites;
    // Apple's UIScrollView documentation: isTracking, "the user has touched the
    // content view but might not have yet have started dragging it";
    // isDragging, "the user has begun scrolling the content". A drag begins
    // with the finger already moving, so both hold from the finger down until
    // it lifts.
    bool tracking = false;
    bool dragging = false;
    Point fingerVelocity{};  // what the pan reports, points a second
    // Apple's UIScrollView delegate documentation: `weak var delegate`. Not
    // retained; once it has gone the scroll view has none.
    id delegate = nullptr;
    ZoomLimits zoomLimits;

    void created() override;
    ~ScrollViewState() override;
    void putFingerDown();
    void liftFinger();
};

inline ScrollViewState& scrollIn(id scrollView) { return stateOf<ScrollViewState>(scrollView); }

Point offsetOf(id scrollView);
// Its delegate, none once that has gone (delegate is weak).
id scrollDelegateOf(id scrollView);
ZoomLimits& zoomLimitsOf(id scrollView);
Size contentSizeOf(id scrollView);
bool isScrollView(id view);

// Whether a drag along `axis` can scroll the content (its pan may begin for it).
enum class Axis { vertical, horizontal };
bool canScroll(id scrollView, Axis axis);

// The finger's drag as the scroll view sees it (scroll_view_drags.cpp): the
// pan begins with `velocity` and `fingers` touches, the run loop in the tracking mode, and
// _scrollViewWillBeginDragging is sent through the runtime; the finger goes
// on at another velocity; it lifts: _scrollViewWillEndDraggingWithDeceleration:
// with `decelerate` (passed as given), its answer at full register width, and
// with momentum the content decelerates.
void beginDragOn(id scrollView, Point velocity, unsigned long fingers = 1);
void fingerMoves(id scrollView, Point velocity);
unsigned long endDragOn(id scrollView, unsigned char decelerate);
id panOf(id scrollView);
// The rule useSlowReleaseAnswer chose.
SlowReleaseAnswer slowReleaseAnswerRule();
// The private drag methods that useDragMethods leaves, on UIScrollView.
void registerScrollViewDrags();

}  // namespace hk::detail
