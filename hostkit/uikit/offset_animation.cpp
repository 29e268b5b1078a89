// Animated scrolling to an offset. Apple's Scroll View Programming Guide for
// iOS ("Scrolling to a Specific Offset"): with animation "the scrolling will
// animate from the current position to the specified position at a constant
// rate", the delegate receiving scrollViewDidScroll: "as the animation is in
// progress": the offset moves linearly, frame by frame, and contentOffset
// answers where it is meanwhile (published observation, "UIScrollView滚动动画",
// jianshu.com/p/4f4d1ba5268c: right after setContentOffset:animated:YES the offset
// still reads its old value). How long the scroll takes Apple does not say
// (published: square/Listable pull request 628: it "runs at a fixed system
// speed", with no way to set it); here it takes 0.3 s, whatever the distance,
// stepping once a display frame (display.cpp). Open Radar 16724593 (2014): an
// unanimated setContentOffset:animated: "stops any running animation", a plain
// setContentOffset: or an animated one does not stop it. The delegate hears
// the end of one that arrives (scroll_view_delegate.cpp).
#include "uikit/offset_animation.h"

#include <cstdint>
#include <vector>

#include "event_log.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/display.h"
#include "uikit/scroll_view_delegate.h"

namespace hk::detail {
namespace {

constexpr std::int64_t animationNanoseconds = 300'000'000;

struct OffsetAnimation {
    id view;  // retained while it runs
    Point from, to;
    std::int64_t start;
};

std::vector<OffsetAnimation> running;

OffsetAnimation* animationOf(id view) {
    for (OffsetAnimation& a : running) {
        if (a.view == view) return &a;
    }
    return nullptr;
}

void end(id view) {
    for (auto a = running.begin(); a != running.end(); ++a) {
        if (a->view != view) continue;
        running.erase(a);
        releaseObject(view);
        framesMayStop();
        return;
    }
}

// The offset where the animation has it at `now`, written through the
// runtime; the step at or past its end is its last.
void step(id view, std::int64_t now) {
    OffsetAnimation* a = animationOf(view);
    if (!a) return;
    const std::int64_t elapsed = now - a->start;
    const double t = elapsed >= animationNanoseconds
                         ? 1.0
                         : static_cast<double>(elapsed) / animationNanoseconds;
    const Point at{a->from.x + (a->to.x - a->from.x) * t, a->from.y + (a->to.y - a->from.y) * t};
    Ref keep(retainObject(view));
    const bool arrives = t >= 1.0;
    if (arrives) end(view);
    message<void>(view, sel<"setContentOffset:">(), at);
    if (arrives) scrollingAnimationEnded(view);
}

}  // namespace

void stepOffsetAnimations(std::int64_t now) {
    // What a step sends may start or end animations.
    std::vector<Ref> views;
    for (const OffsetAnimation& a : running) views.emplace_back(retainObject(a.view));
    for (const Ref& view : views) step(view, now);
}

bool anyOffsetAnimation() { return !running.empty(); }

void animateContentOffset(id scrollView, Point to) {
    record("animatedOffsetWrite", scrollView);
    end(scrollView);  // a new animation starts from where the last one is
    const Point from = message<Point>(scrollView, sel<"contentOffset">());
    running.push_back(OffsetAnimation{retainObject(scrollView), from, to, nowNanoseconds()});
    needFrames();
}

void stopContentOffsetAnimation(id scrollView) {
    if (!running.empty()) end(scrollView);
}

// UIKit's runtime headers (iOS 14, SparkDev97/iOS14-Runtime-Headers,
// PrivateFrameworks/UIKitCore.framework/UIScrollView.h) declare a read-only
// property isAnimatingScroll, its getter _isAnimatingScroll, beside the
// _animation the view keeps: true while an animated offset runs. Where in its
// arrival it turns false the header does not say; here as the animation
// ends, before its last write and the delegate's
// scrollViewDidEndScrollingAnimation:.
namespace {
BOOL isAnimatingScroll(id self, SEL) { return animationOf(self) != nullptr; }
}  // namespace

void registerOffsetAnimations() {
    addMethods(objc_getClass("UIScrollView"), {{"_isAnimatingScroll", method<isAnimatingScroll>(), "C@:"}});
}

}  // namespace hk::detail
