// The display: the frames the app's content is drawn at, on the run loop's
// clock, and what each frame drew.
//
// How many frames a second: uikit/frame_rates.cpp, a rate for what UIKit
// moves itself and one for what the app's timers change. The display runs at
// the first while UIKit moves anything (Apple's "Optimizing iPhone and iPad
// apps to support ProMotion displays" names UIKit among the frameworks that
// "handle frame pacing automatically": a scroll view's deceleration steps on
// these frames), else at the second.
//
// When: frame k at k / that rate seconds on the clock, to the nanosecond.
// Apple's article has a ProMotion iPhone switch "from 10Hz to 120Hz" as its
// content asks; a frame in which nothing moved shows what the last one
// showed, so frames at the timer rate show the eye the same while all is
// still, and are what the rate is while only timers move anything.
//
// In what order, at one instant: Apple's UIUpdateActionPhase documentation:
// "Each UI update consists of several phases that run in a consistent order",
// the display links' callbacks before the Core Animation transaction's commit,
// and the phases run "one after another ... without exiting back into the run
// loop" (its header's comment). So a frame steps what moves on frames, then
// draws, in one turn. Apple's NSTimer tolerance documentation: "The timer
// will not fire before the scheduled fire date", and the system may let it
// fire a little later; a timer's change is committed "when the thread's
// runloop next iterates" (Apple's CATransaction documentation). So a frame
// runs before the timers due at its very instant, and what they change is
// committed after it.
//
// Which frame shows a commit. Apple's CATransaction documentation promises
// only that the change is committed at the turn's end, not the frame that
// shows it; Apple's "Understanding hitches in your app" has the render server
// render a commit in a frame after the one the app committed in. For what a
// frame's own update moves (a glide's step) that frame is the one labelled
// with the update's time here, as below. A change committed in a turn of its
// own, between two frames, may make the next frame's render or not: the
// answers are CommitDelay::nextFrame (the default, as hostkit has always had
// it) and CommitDelay::aFrameLaterOutsideTheUpdate.
//
// A frame's time is the start of its UI update (UIUpdateInfo's modelTime,
// "close to the start of the UI update"); its light leaves the screen a
// little later (estimatedPresentationTime), the same for every frame.
#include "uikit/display.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/run_loop.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "quartzcore/display_links.h"
#include "uikit/frame_rates.h"
#include "uikit/scroll_views.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

using Nanoseconds = std::int64_t;
constexpr Nanoseconds second = 1'000'000'000;

bool recording = false;
std::vector<DrawnFrame> drawn;
WorkId nextFrame = 0;
Nanoseconds nextFrameAt = 0;
CommitDelay commitRule = CommitDelay::nextFrame;
// With a commit a frame late: what the last frame found, after its update,
// which is what the next one shows of every view its own update leaves.
std::vector<ShownOffset> committedBefore;

Nanoseconds frameTime(std::int64_t k, int rate) {
    return k / rate * second + ((k % rate) * second + rate / 2) / rate;
}

Nanoseconds frameAfter(Nanoseconds t, int rate) {
    std::int64_t k = t / second * rate + t % second * rate / second;
    while (frameTime(k, rate) <= t) ++k;
    return frameTime(k, rate);
}

bool uikitMoves() { return anyDecelerating() || anyOffsetAnimation(); }
bool framesWanted() { return recording || uikitMoves() || anyDisplayLinkWaiting(); }

// Parents before children, back to front.
void addScrollViews(id view, std::vector<ShownOffset>& out) {
    if (isScrollView(view)) out.push_back(ShownOffset{view, offsetOf(view)});
    for (id child : viewIn(view).subviews) addScrollViews(child, out);
}

std::vector<ShownOffset> scrollViewsNow() {
    std::vector<ShownOffset> out;
    id windows = message<id>(application(), sel<"windows">());
    for (id window : items(windows)) addScrollViews(window, out);
    return out;
}

const ShownOffset* find(const std::vector<ShownOffset>& in, id view) {
    for (const ShownOffset& shown : in) {
        if (shown.scrollView == view) return &shown;
    }
    return nullptr;
}

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// `beforeUpdate`: the views as this frame found them, before its update.
void draw(Nanoseconds now, const std::vector<ShownOffset>& beforeUpdate) {
    DrawnFrame& frame = drawn.emplace_back();
    frame.at = now;
    frame.offsets = scrollViewsNow();
    if (commitRule != CommitDelay::aFrameLaterOutsideTheUpdate) return;
    const std::vector<ShownOffset> found = frame.offsets;
    for (ShownOffset& shown : frame.offsets) {
        const ShownOffset* before = find(beforeUpdate, shown.scrollView);
        const bool movedByTheUpdate = before && !same(before->offset, shown.offset);
        const ShownOffset* committed = find(committedBefore, shown.scrollView);
        if (!movedByTheUpdate && committed) shown.offset = committed->offset;
    }
    committedBefore = found;
}

void runFrame() {
    nextFrame = 0;
    const Nanoseconds now = nowNanoseconds();
    const int rate = displayFramesPerSecond();  // the rate this frame came at
    const bool delayed = recording && commitRule == CommitDelay::aFrameLaterOutsideTheUpdate;
    const std::vector<ShownOffset> beforeUpdate = delayed ? scrollViewsNow() : std::vector<ShownOffset>{};
    stepDecelerations(now);
    stepOffsetAnimations(now);
    if (anyDisplayLinkWaiting()) runDisplayLinks(now, rate);
    if (recording) draw(now, beforeUpdate);
    needFrames();
}

}  // namespace

CommitDelay commitDelayRule() { return commitRule; }

std::int64_t frameAfterNow(int rate) { return frameAfter(nowNanoseconds(), rate); }
std::int64_t frameAfterTime(std::int64_t t, int rate) { return frameAfter(t, rate); }

int displayFramesPerSecond() {
    return uikitMoves() ? scrollingFramesPerSecond() : timerFramesPerSecond();
}

// A frame already on its way stays, unless the display now runs faster and
// has a frame before it.
void needFrames() {
    if (!framesWanted()) return;
    const Nanoseconds now = nowNanoseconds();
    const Nanoseconds at = frameAfter(now, displayFramesPerSecond());
    if (nextFrame) {
        if (nextFrameAt <= at) return;
        cancelWork(nextFrame);
    }
    nextFrameAt = at;
    nextFrame = scheduleWork(at - now, runFrame, true);
}

void framesMayStop() {
    if (!nextFrame || framesWanted()) return;
    cancelWork(nextFrame);
    nextFrame = 0;
}

}  // namespace hk::detail

namespace hk {

int framesPerSecond() { return detail::displayFramesPerSecond(); }
void useCommitDelay(CommitDelay rule) { detail::commitRule = rule; }

void recordFrames(bool on) {
    if (on && !detail::recording) {
        detail::drawn.clear();
        detail::committedBefore = detail::scrollViewsNow();
    }
    detail::recording = on;
    if (on) {
        detail::needFrames();
    } else {
        detail::framesMayStop();
    }
}

const std::vector<DrawnFrame>& drawnFrames() { return detail::drawn; }

}  // namespace hk
