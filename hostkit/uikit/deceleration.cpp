// A scroll view decelerating after a flick.
//
// Published observation (Ilya Lobanov, "Deceleration mechanics of
// UIScrollView", 2019): UIScrollView's normal deceleration rate, 0.998, is
// the part of the velocity left after each millisecond, v(t) = v0 · 0.998^t
// with t in milliseconds; the offset follows its integral,
// y(t) = y0 + v0 / 1000 · (0.998^t − 1) / ln 0.998, which tends to
// y0 − v0 / (1000 · ln 0.998); and the motion ends once that end lies no more
// than half a pixel (0.5 / the screen's scale) away.
// Apple's UIScrollView documentation: isDecelerating is true "if user isn't
// dragging the content but scrolling is still occurring".
// The motion steps once a display frame (display.cpp), as many a second as
// the app's frames run at. Each axis the scroll view scrolls (drags.cpp)
// decelerates on its own curve, at the same rate (Apple's UIScrollView
// decelerationRate is one rate for the scroll view: "the rate of deceleration
// after the user lifts their finger"); the motion goes on until both rest.
//
// Its delegate may move where it ends: Apple's
// scrollViewWillEndDragging:withVelocity:targetContentOffset: documentation,
// "Your application can change the value of the targetContentOffset
// parameter to adjust where the scrollview finishes its scrolling
// animation". How it gets there Apple does not say; UIKit's runtime headers
// (nst/iOS-Runtime-Headers, UIScrollView.h) keep an _adjustedDecelerationTarget
// and an _adjustedDecelerationFactor beside the _decelerationFactor and its
// logarithms: the glide keeps the speed the finger gave it and decelerates at
// a factor of its own, the one factor whose curve ends at the target, where
// it then rests exactly. No factor reaches a target behind the content or
// where it already is (Open Radar 18746849 reports glides to adjusted targets
// going oddly, without saying how): that axis rests where it is.
//
// A finger that comes down on the gliding content stops it where it is, and
// the scroll view is still decelerating until the finger lifts: published iOS
// delegate log (flowkey/UIKit-cross-platform pull request 307, "ground
// truth" from iOS): after touching a gliding scroll view to stop it and
// lifting, scrollViewDidEndDragging comes with "is Decelerating? true,
// willDecelerate? false", and then, as React Native's ScrollResponder.js
// counts a touch during momentum as one before the momentum's end,
// scrollViewDidEndDecelerating: (scroll_view_drags.cpp sends them).
//
// Each step sets the offset through setContentOffset:, where a subclass sees
// it: published observation (Stack Overflow, "Bounds automatically changes on
// UIScrollView with content insets", mirrored at newbedev.com): a
// UIScrollView subclass logging its setContentOffset: sees the glide after
// the finger lifts as UIScrollView's _smoothScrollDisplayLink: moves it.
#include "uikit/deceleration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/display.h"
#include "uikit/offsets.h"
#include "foundation/run_loop.h"
#include "foundation/run_loop_modes.h"
#include "uikit/screen.h"
#include "uikit/scroll_view_delegate.h"
#include "uikit/scroll_views.h"

namespace hk::detail {
namespace {

using Nanoseconds = std::int64_t;
constexpr double normalRate = 0.998;  // per millisecond

std::vector<Glide> motions;  // in the order they began
std::vector<id> caught;      // not retained: a view that goes ends its catch

// An axis glides when the scroll view scrolls it and the finger moved along
// it at a speed that is a number other than 0 (a finger never reports one
// that is not): the content follows the finger, so a finger moving up (a
// negative y) makes the offset grow.
GlideAxis glideAlong(id view, Axis axis, double from, double fingerVelocity) {
    const double velocity = -fingerVelocity;
    const bool glides = canScroll(view, axis) && velocity != 0 && std::isfinite(velocity);
    return GlideAxis{from, velocity, !glides};
}

// Where the axis is, when the part of its speed left is `decay`
// (normalRate to the milliseconds gone); it ends with half a pixel of its
// way left, or at an end of the content as it is now.
// Apple's bounces documentation: by default the scroll view "bounces past the
// edge of content and back again"; neither it nor any published measurement
// found gives the curve of that bounce, so hostkit rests the content at the
// edge, where the bounce comes to rest too, and skips the overshoot.
double stepAxis(GlideAxis& g, double decay, double milliseconds, double now, Edges edges) {
    if (g.done) return now;
    const double logRate = g.aimed ? g.logRate : std::log(normalRate);
    if (g.aimed) decay = std::exp(g.logRate * milliseconds);
    double at = g.from + g.velocity / 1000 * (decay - 1) / logRate;
    const double left = std::fabs(g.velocity * decay / (1000 * logRate));
    g.done = !(left > 0.5 / mainScreenScale());
    if (g.done && g.aimed) at = g.target;
    if (g.velocity > 0 && at >= edges.high) {
        at = edges.high;
        g.done = true;
    } else if (g.velocity < 0 && at <= edges.low) {
        at = edges.low;
        g.done = true;
    }
    return at;
}

// Where the motion has the content at `now`; its axes done once they rest.
Point step(Glide& m, Nanoseconds now) {
    const double milliseconds = static_cast<double>(now - m.start) / 1e6;
    const double decay = std::pow(normalRate, milliseconds);
    const Point offset = offsetOf(m.view);
    const double x = stepAxis(m.x, decay, milliseconds, offset.x, horizontalEdges(m.view));
    const double y = stepAxis(m.y, decay, milliseconds, offset.y, verticalEdges(m.view));
    return Point{x, y};
}

struct Write {
    Ref view;
    Point offset;
};
std::vector<Write> writes;  // of a frame; kept for its room

// Where the axis would come to rest: the end of its curve, or the edge it
// meets first; where it is when it does not glide.
double restingPlace(const GlideAxis& g, Edges edges) {
    if (g.done) return g.from;
    return pinnedBetween(g.from - g.velocity / (1000 * std::log(normalRate)), edges);
}

// The delegate moved the axis's target from `natural` to `target` (a target
// left as it was, a number or not, is not moved).
void aim(GlideAxis& g, double natural, double target) {
    if (g.done || target == natural || (std::isnan(target) && std::isnan(natural))) return;
    const double way = target - g.from;
    if (!(way * g.velocity > 0) || !std::isfinite(way)) {
        g.done = true;
        return;
    }
    g.aimed = true;
    g.target = target;
    g.logRate = -g.velocity / (1000 * way);
}

}  // namespace

// Every glide steps, then each writes where it is (what a write's
// setContentOffset: does may start or end glides); last, those that came to
// rest are told so, each alive through what its delegate does.
void stepDecelerations(Nanoseconds now) {
    std::vector<Ref> rested;
    for (auto m = motions.begin(); m != motions.end();) {
        writes.push_back(Write{Ref(retainObject(m->view)), step(*m, now)});
        if (!(m->x.done && m->y.done)) {
            ++m;
        } else {
            rested.emplace_back(retainObject(m->view));
            releaseTrackingMode(m->view);
            m = motions.erase(m);
        }
    }
    for (const Write& w : writes) message<void>(w.view.get(), sel<"setContentOffset:">(), w.offset);
    writes.clear();
    for (const Ref& view : rested) deceleratingEnded(view);
}

bool anyDecelerating() { return !motions.empty(); }

std::optional<Glide> planGlide(id scrollView, Point fingerVelocity) {
    const Point from = offsetOf(scrollView);
    Glide m{scrollView, glideAlong(scrollView, Axis::horizontal, from.x, fingerVelocity.x),
            glideAlong(scrollView, Axis::vertical, from.y, fingerVelocity.y), 0};
    const Point natural{restingPlace(m.x, horizontalEdges(scrollView)),
                        restingPlace(m.y, verticalEdges(scrollView))};
    const Point velocity{m.x.done ? 0 : m.x.velocity / 1000, m.y.done ? 0 : m.y.velocity / 1000};
    if (const std::optional<Point> target = targetAfterDragging(scrollView, velocity, natural)) {
        aim(m.x, natural.x, target->x);
        aim(m.y, natural.y, target->y);
    }
    if (m.x.done && m.y.done) return std::nullopt;
    return m;
}

void startGlide(const Glide& glide) {
    stopDecelerating(glide.view);
    motions.push_back(glide);
    motions.back().start = hk::nowNanoseconds();
    holdTrackingMode(glide.view);
    needFrames();
}

void stopDecelerating(id scrollView) {
    std::erase(caught, scrollView);
    for (auto m = motions.begin(); m != motions.end(); ++m) {
        if (m->view != scrollView) continue;
        motions.erase(m);
        releaseTrackingMode(scrollView);
        framesMayStop();
        return;
    }
}

void shiftDeceleration(id scrollView, Point by) {
    for (Glide& m : motions) {
        if (m.view != scrollView) continue;
        m.x.from += by.x;
        m.x.target += by.x;
        m.y.from += by.y;
        m.y.target += by.y;
        return;
    }
}

bool isGliding(id scrollView) {
    for (const Glide& m : motions) {
        if (m.view == scrollView) return true;
    }
    return false;
}

void catchGlide(id scrollView) {
    stopDecelerating(scrollView);
    caught.push_back(scrollView);
}

bool releaseCatch(id scrollView) {
    const auto found = std::find(caught.begin(), caught.end(), scrollView);
    if (found == caught.end()) return false;
    caught.erase(found);
    return true;
}

bool isDecelerating(id scrollView) {
    return isGliding(scrollView) || std::find(caught.begin(), caught.end(), scrollView) != caught.end();
}

}  // namespace hk::detail

namespace hk {

void runWhileDecelerating() { detail::runWhile(detail::anyDecelerating); }

}  // namespace hk
