// UIScrollView: content offset, size and insets, whether it scrolls, its
// delegate and its pan recognizer (the drag as the scroll view sees it begin
// and end is scroll_view_drags.cpp's).
//
// contentOffset, contentSize, frame and setContentOffset:animated: run on
// every tick of the library's scroller: they allocate nothing.
#include "uikit/scroll_views.h"

#include <algorithm>

#include "uikit/deceleration.h"
#include "uikit/gestures.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/offset_animation.h"
#include "uikit/offsets.h"
#include "foundation/run_loop_modes.h"
#include "uikit/screen.h"
#include "uikit/scroll_view_delegate.h"
#include "uikit/views.h"
#include "uikit/zooming.h"

namespace hk::detail {

ScrollViewState::~ScrollViewState() {
    stopDecelerating(self);
    liftFinger();
    setRecognizerView(pan, nullptr);
    releaseObject(pan);
}

void ScrollViewState::created() {
    pan = newInstance("UIPanGestureRecognizer");
    setRecognizerView(pan, self);
}

void ScrollViewState::putFingerDown() {
    if (!tracking) holdTrackingMode(self);
    tracking = dragging = true;
}

void ScrollViewState::liftFinger() {
    if (tracking) releaseTrackingMode(self);
    tracking = dragging = false;
}

namespace {

Class scrollViewClass() {
    static Class cached = objc_getClass("UIScrollView");
    return cached;
}

// The one place an offset is kept; its delegate hears of each that moves it.
void keepOffset(ScrollViewState& scroll, Point offset) {
    const Point was = scroll.offset;
    scroll.offset = onPixelGrid(offset);
    if (scroll.delegate && !(was.x == scroll.offset.x && was.y == scroll.offset.y)) {
        scrolled(scroll.self);
    }
}

Point contentOffset(id self, SEL) { return scrollIn(self).offset; }
void setContentOffset(id self, SEL, Point offset) { keepOffset(scrollIn(self), offset); }

// With animation the offset moves over time (offset_animation.cpp); without,
// it changes at once, and an animation or a glide under way ends: Open Radar
// 16724593 (iOS 6.1 and 7.1.1): "setContentOffset:animated: on the other hand
// actually stops any running animation, but ONLY when animated:NO is given",
// a table's glide after a flick among them, while setContentOffset: "just
// changes the offset without canceling any running animation/deceleration";
// facebookarchive/pop pull request 100: setContentOffset:animated: "will
// cancel/stop any UIScrollView animation", a deceleration included. Neither
// says the delegate hears the glide end: it hears nothing of it. Either way
// the offset is set through setContentOffset:, where a subclass sees it:
// UIKit's runtime headers (iOS 14, UIPickerTableView.h) show the picker's
// table overriding setContentOffset: alone of the offset's setters to click as
// rows pass, however the wheel turns.
void setContentOffsetAnimated(id self, SEL, Point offset, BOOL animated) {
    ScrollViewState& scroll = scrollIn(self);
    countOffsetWrite(scroll.offsetWrites);
    if (animated & 1) return animateContentOffset(self, offset);
    stopContentOffsetAnimation(self);
    if (isGliding(self)) stopDecelerating(self);
    message<void>(self, sel<"setContentOffset:">(), offset);
}

// Scrolling moves the bounds: the offset is the origin of the scroll view's
// bounds, the space its subviews' frames are in (Apple's UIView bounds
// documentation: "you can change this value to display different portions of
// the view"; published observation (commandshift.co.uk, "Fun with
// scrollviews", 2015): "Scrolling affects the bounds of the scroll view").
Rect bounds(id self, SEL) {
    const ScrollViewState& scroll = scrollIn(self);
    return Rect{scroll.offset, scroll.frame.size};
}
Insets contentInset(id self, SEL) { return scrollIn(self).contentInset; }
void setContentInset(id self, SEL, Insets insets) { scrollIn(self).contentInset = insets; }
Insets adjustedContentInset(id self, SEL) { return adjustedInsets(self); }

Size contentSize(id self, SEL) { return scrollIn(self).contentSize; }
void setContentSize(id self, SEL, Size size) { scrollIn(self).contentSize = size; }
id panGestureRecognizer(id self, SEL) { return scrollIn(self).pan; }
BOOL isTracking(id self, SEL) { return scrollIn(self).tracking; }
BOOL isDragging(id self, SEL) { return scrollIn(self).dragging; }
BOOL isDeceleratingMethod(id self, SEL) { return isDecelerating(self); }
id delegate(id self, SEL) { return scrollDelegateOf(self); }
void setDelegate(id self, SEL, id delegate) { scrollIn(self).delegate = delegate; }

BOOL isScrollEnabled(id self, SEL) { return scrollIn(self).scrollEnabled; }
void setScrollEnabled(id self, SEL, BOOL on) { scrollIn(self).scrollEnabled = on & 1; }
BOOL bounces(id self, SEL) { return scrollIn(self).bounces; }
void setBounces(id self, SEL, BOOL on) { scrollIn(self).bounces = on & 1; }
BOOL alwaysBounceVertical(id self, SEL) { return scrollIn(self).alwaysBounceVertical; }
void setAlwaysBounceVertical(id self, SEL, BOOL on) { scrollIn(self).alwaysBounceVertical = on & 1; }
BOOL alwaysBounceHorizontal(id self, SEL) { return scrollIn(self).alwaysBounceHorizontal; }
void setAlwaysBounceHorizontal(id self, SEL, BOOL on) {
    scrollIn(self).alwaysBounceHorizontal = on & 1;
}

}  // namespace

Point offsetOf(id scrollView) { return scrollIn(scrollView).offset; }
id scrollDelegateOf(id scrollView) {
    id delegate = scrollIn(scrollView).delegate;
    return isLive(delegate) ? delegate : nullptr;
}
ZoomLimits& zoomLimitsOf(id scrollView) { return scrollIn(scrollView).zoomLimits; }
bool isScrollView(id view) { return isKind(view, scrollViewClass()); }

// Apple's UIScrollView documentation: with scrollEnabled false "the scroll
// view doesn't accept touch events; it forwards them up the responder chain";
// alwaysBounceVertical: "If the value of this property is true and
// bouncesVertically is true, the scroll view allows vertical dragging even if
// the content is smaller than the bounds of the scroll view", and so
// horizontally. The content counts with its adjusted insets around it.
bool canScroll(id scrollView, Axis axis) {
    const ScrollViewState& scroll = scrollIn(scrollView);
    if (!scroll.scrollEnabled) return false;
    const Insets insets = adjustedInsets(scrollView);
    if (axis == Axis::vertical) {
        return scroll.contentSize.height + insets.top + insets.bottom > scroll.frame.size.height ||
               (scroll.alwaysBounceVertical && scroll.bounces);
    }
    return scroll.contentSize.width + insets.left + insets.right > scroll.frame.size.width ||
           (scroll.alwaysBounceHorizontal && scroll.bounces);
}

id panOf(id scrollView) { return scrollIn(scrollView).pan; }
Size contentSizeOf(id scrollView) { return scrollIn(scrollView).contentSize; }
void writeContentOffset(id scrollView, Point offset) {
    if (!isScrollView(scrollView)) return;
    keepOffset(scrollIn(scrollView), offset);
}

// Apple's adjustedContentInset documentation: the safe area insets are added
// to the values in contentInset. What covers the content is set only where a
// navigation controller shows it (see showUnderNavigationBar).
Insets adjustedInsets(id scrollView) {
    const ScrollViewState& scroll = scrollIn(scrollView);
    const Insets& own = scroll.contentInset;
    const Insets& covered = scroll.covered;
    return Insets{own.top + covered.top, own.left + covered.left, own.bottom + covered.bottom,
                  own.right + covered.right};
}

namespace {

Edges edgesBetween(double low, double high) { return Edges{low, high < low ? low : high}; }

}  // namespace

Edges horizontalEdges(id scrollView) {
    const ScrollViewState& scroll = scrollIn(scrollView);
    const Insets insets = adjustedInsets(scrollView);
    return edgesBetween(-insets.left,
                        scroll.contentSize.width + insets.right - scroll.frame.size.width);
}

Edges verticalEdges(id scrollView) {
    const ScrollViewState& scroll = scrollIn(scrollView);
    const Insets insets = adjustedInsets(scrollView);
    return edgesBetween(-insets.top,
                        scroll.contentSize.height + insets.bottom - scroll.frame.size.height);
}

// Apple's UIScrollView.ContentInsetAdjustmentBehavior.automatic, the default:
// content is always adjusted vertically when the scroll view is the content
// view of a view controller displayed by a navigation controller; the
// horizontal insets only when there are safe area insets at the sides, and a
// phone in portrait has none.
// That the list then shows its top, under the bars, at minus its adjusted top
// inset: published observations (Use Your Loaf, "Extra Space When Embedding
// Table Views": the container adds a content inset so that the first row is
// not hidden by the navigation and status bars; Stack Overflow,
// "UIViewController: extendedLayoutIncludesOpaqueBars and scroll view
// offset", 2017: scrolled 1 point from its top under a 64 point status and
// navigation bar, a table view reports an offset of -63).
void showUnderNavigationBar(id view) {
    if (!isScrollView(view)) return;
    ScrollViewState& scroll = scrollIn(view);
    const Insets bars = navigationBarsAndSafeArea();
    scroll.covered.top = bars.top;
    scroll.covered.bottom = std::max(scroll.covered.bottom, bars.bottom);  // a tab bar's stays
    keepOffset(scroll, Point{scroll.offset.x, verticalEdges(view).low});
}

// The same automatic adjustment for "the content view of a view controller
// that is currently displayed by a navigation or tab bar controller" (Apple's
// UIScrollView.ContentInsetAdjustmentBehavior.automatic): the tab bar and the
// home indicator below the content, the status bar (or a navigation bar
// already there) above it. The offset moves with the top inset only when the
// list rested at its top: a list shown again keeps its place.
void showAboveTabBar(id view) {
    if (!isScrollView(view)) return;
    ScrollViewState& scroll = scrollIn(view);
    const Insets bar = tabBarAndSafeArea();
    const double oldTop = verticalEdges(view).low;
    scroll.covered.top = std::max(scroll.covered.top, bar.top);
    scroll.covered.bottom = bar.bottom;
    if (scroll.offset.y == oldTop) keepOffset(scroll, Point{scroll.offset.x, verticalEdges(view).low});
}

const OffsetWrites* offsetWritesOfView(id view) {
    if (!isLive(view) || !isScrollView(view)) return nullptr;
    return &scrollIn(view).offsetWrites;
}

void registerScrollViews() {
    defineClass("UIScrollView", "UIView", makeState<ScrollViewState>,
                {
                    {"contentOffset", method<contentOffset>(), "{CGPoint=dd}@:"},
                    {"setContentOffset:", method<setContentOffset>(), "v@:{CGPoint=dd}"},
                    {"setContentOffset:animated:", method<setContentOffsetAnimated>(),
                     "v@:{CGPoint=dd}C"},
                    {"bounds", method<bounds>(), "{CGRect={CGPoint=dd}{CGSize=dd}}@:"},
                    {"contentInset", method<contentInset>(), "{UIEdgeInsets=dddd}@:"},
                    {"setContentInset:", method<setContentInset>(), "v@:{UIEdgeInsets=dddd}"},
                    {"adjustedContentInset", method<adjustedContentInset>(),
                     "{UIEdgeInsets=dddd}@:"},
                    {"contentSize", method<contentSize>(), "{CGSize=dd}@:"},
                    {"setContentSize:", method<setContentSize>(), "v@:{CGSize=dd}"},
                    {"panGestureRecognizer", method<panGestureRecognizer>(), "@@:"},
                    {"isTracking", method<isTracking>(), "C@:"},
                    {"isDragging", method<isDragging>(), "C@:"},
                    {"isDecelerating", method<isDeceleratingMethod>(), "C@:"},
                    {"delegate", method<delegate>(), "@@:"},
                    {"setDelegate:", method<setDelegate>(), "v@:@"},
                    {"isScrollEnabled", method<isScrollEnabled>(), "C@:"},
                    {"setScrollEnabled:", method<setScrollEnabled>(), "v@:C"},
                    {"bounces", method<bounces>(), "C@:"},
                    {"setBounces:", method<setBounces>(), "v@:C"},
                    {"alwaysBounceVertical", method<alwaysBounceVertical>(), "C@:"},
                    {"setAlwaysBounceVertical:", method<setAlwaysBounceVertical>(), "v@:C"},
                    {"alwaysBounceHorizontal", method<alwaysBounceHorizontal>(), "C@:"},
                    {"setAlwaysBounceHorizontal:", method<setAlwaysBounceHorizontal>(), "v@:C"},
                });
    registerScrollViewDrags();
    registerOffsetAnimations();
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

Ref newScrollView(Rect frame, Size contentSize) {
    id view = send<id>(reinterpret_cast<id>(scrollViewClass()), "alloc");
    Ref scrollView(send<id>(view, "initWithFrame:", frame));
    send<void>(scrollView, "setContentSize:", contentSize);
    return scrollView;
}

Point contentOffset(id scrollView) { return send<Point>(scrollView, "contentOffset"); }
void setContentOffset(id scrollView, Point offset) { send<void>(scrollView, "setContentOffset:", offset); }
Insets contentInset(id scrollView) { return send<Insets>(scrollView, "contentInset"); }
void setContentInset(id scrollView, Insets insets) {
    send<void>(scrollView, "setContentInset:", insets);
}
Insets adjustedContentInset(id scrollView) {
    return send<Insets>(scrollView, "adjustedContentInset");
}
Size contentSize(id scrollView) { return send<Size>(scrollView, "contentSize"); }
void setContentSize(id scrollView, Size size) { send<void>(scrollView, "setContentSize:", size); }


void setScrollViewDelegate(id scrollView, id delegate) {
    send<void>(scrollView, "setDelegate:", delegate);
}

bool isDecelerating(id scrollView) { return detail::isDecelerating(scrollView); }

}  // namespace hk
