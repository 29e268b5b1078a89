// CADisplayLink: a target told of each of the display's frames.
//
// Apple's CADisplayLink documentation: displayLinkWithTarget:selector:
// "creates a display link for the main display", whose target is sent the
// selector, "- (void) selector:(CADisplayLink *)sender", and "the newly
// constructed display link retains the target". addToRunLoop:forMode:
// "registers the display link with a run loop"; "while the run loop is
// executing in a mode you've specified, the display link notifies the target
// when new frames are required", and "the run loop retains the display link".
// invalidate "removes the display link from all run loop modes", which
// "causes it to be released by the run loop"; "the display link also releases
// the target". paused: "whether the system suspends the display link's
// notifications to the target", NO at first. timestamp: "when the last frame
// displayed"; targetTimestamp: "when the next frame displays"; duration: "the
// time interval between screen refresh updates". They count on the clock of
// CACurrentMediaTime, which Apple derives from mach_absolute_time, the run
// loop's clock here (now()).
//
// Its frames are the display's (uikit/display.cpp): Apple's CADisplayLink
// documentation, "a timer object that allows your app to synchronize its
// drawing to the refresh rate of the display". A display link that is waiting
// keeps the display's frames running; one paused or invalidated does not.
// Which of them it is told of, on a display faster than 60: Apple's
// preferredFrameRateRange documentation, the link "makes a best attempt to
// invoke your app's callback within the frequency range you set", and "the
// system typically provides a consistent frame rate by choosing one that's a
// factor of the display's refresh rate": a link whose range's maximum is
// below the display's rate is told of every n-th frame, at the largest rate
// that divides the display's and is no more than that maximum. A link that
// declares no range: Apple says the display's rate; a published observation
// (Lakr233/MSDisplayLink, release 2.2.0) saw a link that "never declared a
// preferredFrameRateRange" run "at the system's 60 fps default while native
// scrolling ran at 120" on ProMotion. So it is an option:
// DisplayLinkFrames::everyFrameAsAppleDocuments, the default, or
// sixtyWithoutARangeAsInMSDisplayLink, such a link held to 60. Whatever it
// asks, an iPhone app whose Info.plist lacks CADisableMinimumFrameDurationOnPhone
// gets no more than 60: the key's documentation, "if you set this key to NO,
// frame rates higher than the system default are unavailable" (that default
// is 60 on an iPhone, uikit/frame_rates.cpp). Within a frame the display links are told after UIKit's own
// stepping and before the frame is drawn: Apple's UIUpdateActionPhase
// documentation has "CADisplayLink dispatch" run before "CATransaction
// commit" in "a consistent order"; where UIKit's own stepping falls among the
// display links no source says, and hostkit steps it first.
#include "quartzcore/display_links.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/hostkit.h"
#include "method_types.h"
#include "object_model.h"
#include "foundation/run_loop_modes.h"
#include "foundation/values.h"
#include "uikit/display.h"
#include "uikit/frame_rates.h"

namespace hk::detail {
namespace {

using Nanoseconds = std::int64_t;
constexpr Nanoseconds second = 1'000'000'000;

struct FrameRateRange {
    float minimum, maximum, preferred;
};

struct DisplayLinkState : State {
    id target = nullptr;  // retained until invalidated
    SEL selector = nullptr;
    bool valid = true;
    bool paused = false;
    std::vector<std::string> modes;
    bool rangeDeclared = false;
    FrameRateRange range{0, 0, 0};
    Nanoseconds timestamp = 0;
    Nanoseconds targetTimestamp = 0;
    ~DisplayLinkState() override { releaseObject(target); }
};

DisplayLinkFrames framesRule = DisplayLinkFrames::everyFrameAsAppleDocuments;
std::vector<id> inRunLoop;  // each retained by the run loop

DisplayLinkState& linkIn(id link) { return stateOf<DisplayLinkState>(link); }

double seconds(Nanoseconds ns) { return static_cast<double>(ns) / 1e9; }

bool waiting(id link) {
    const DisplayLinkState& l = linkIn(link);
    return l.valid && !l.paused && !l.modes.empty();
}

constexpr int systemDefaultFramesPerSecond = 60;

// The most frames a second the link takes; 0: as many as the display has.
int capOf(const DisplayLinkState& l) {
    int cap = 0;
    if (l.rangeDeclared) {
        cap = l.range.maximum >= 1 ? static_cast<int>(l.range.maximum) : 0;
    } else if (framesRule == DisplayLinkFrames::sixtyWithoutARangeAsInMSDisplayLink) {
        cap = systemDefaultFramesPerSecond;
    }
    if (!infoPlistNow().CADisableMinimumFrameDurationOnPhone && (cap == 0 || cap > systemDefaultFramesPerSecond)) {
        cap = systemDefaultFramesPerSecond;
    }
    return cap;
}

// Every how many of the display's frames at `rate` the link is told of one.
int everyNth(const DisplayLinkState& l, int rate) {
    const int cap = capOf(l);
    if (cap == 0 || cap >= rate) return 1;
    int divisor = cap;
    while (divisor > 1 && rate % divisor != 0) --divisor;
    return rate / divisor;
}

// The index of the display's frame at `t` when it runs at `rate`.
std::int64_t frameIndex(Nanoseconds t, int rate) {
    return t / second * rate + (t % second * rate + second / 2) / second;
}

id displayLinkWithTarget(id, SEL, id target, SEL selector) {
    id link = newInstance("CADisplayLink");
    DisplayLinkState& l = linkIn(link);
    l.target = retainObject(target);
    l.selector = selector;
    return hk::autorelease(link);
}

void addToRunLoop(id self, SEL, id runLoop, id mode) {
    DisplayLinkState& l = linkIn(self);
    if (!l.valid || !runLoop || !mode) return;
    for (const std::string& name : modesNamed(textOf(mode))) {
        if (std::find(l.modes.begin(), l.modes.end(), name) == l.modes.end()) l.modes.push_back(name);
    }
    if (std::find(inRunLoop.begin(), inRunLoop.end(), self) == inRunLoop.end()) {
        inRunLoop.push_back(retainObject(self));
    }
    needFrames();
}

void invalidate(id self, SEL) {
    DisplayLinkState& l = linkIn(self);
    if (!l.valid) return;
    l.valid = false;
    l.modes.clear();
    id target = std::exchange(l.target, nullptr);
    const auto at = std::find(inRunLoop.begin(), inRunLoop.end(), self);
    const bool held = at != inRunLoop.end();
    if (held) inRunLoop.erase(at);
    framesMayStop();
    releaseObject(target);
    if (held) releaseObject(self);  // the run loop's reference, last
}

BOOL isPaused(id self, SEL) { return linkIn(self).paused; }

void setPaused(id self, SEL, BOOL paused) {
    linkIn(self).paused = paused & 1;
    if (paused & 1) {
        framesMayStop();
    } else {
        needFrames();
    }
}

FrameRateRange preferredFrameRateRange(id self, SEL) { return linkIn(self).range; }

void setPreferredFrameRateRange(id self, SEL, FrameRateRange range) {
    DisplayLinkState& l = linkIn(self);
    l.range = range;
    l.rangeDeclared = true;
}

double timestamp(id self, SEL) { return seconds(linkIn(self).timestamp); }
double targetTimestamp(id self, SEL) { return seconds(linkIn(self).targetTimestamp); }
double duration(id self, SEL) {
    const DisplayLinkState& l = linkIn(self);
    return seconds(l.targetTimestamp - l.timestamp);
}

}  // namespace

DisplayLinkFrames displayLinkFramesRule() { return framesRule; }

bool anyDisplayLinkWaiting() { return std::any_of(inRunLoop.begin(), inRunLoop.end(), waiting); }

void runDisplayLinks(std::int64_t now, int rate) {
    const std::string mode = currentMode();
    // Those of this frame, each kept alive through its callout, whatever the
    // targets do to them.
    std::vector<Ref> links;
    for (id link : inRunLoop) {
        const DisplayLinkState& l = linkIn(link);
        if (!waiting(link) || std::find(l.modes.begin(), l.modes.end(), mode) == l.modes.end()) continue;
        if (frameIndex(now, rate) % everyNth(l, rate) != 0) continue;
        links.emplace_back(retainObject(link));
    }
    for (const Ref& link : links) {
        DisplayLinkState& l = linkIn(link);
        if (!waiting(link)) continue;
        l.timestamp = now;
        l.targetTimestamp = now;
        for (int i = everyNth(l, rate); i > 0; --i) l.targetTimestamp = frameAfterTime(l.targetTimestamp, rate);
        Ref target(retainObject(l.target));
        const IMP action = checkTargetAction(target, l.selector, "CADisplayLink");
        messageThrough<void>(action, target.get(), l.selector, link.get());
    }
}

void registerDisplayLinks() {
    defineClass("CADisplayLink", "NSObject", makeState<DisplayLinkState>,
                {{"addToRunLoop:forMode:", method<addToRunLoop>(), "v@:@@"},
                 {"invalidate", method<invalidate>(), "v@:"},
                 {"isPaused", method<isPaused>(), "C@:"},
                 {"setPaused:", method<setPaused>(), "v@:C"},
                 {"preferredFrameRateRange", method<preferredFrameRateRange>(), "{CAFrameRateRange=fff}@:"},
                 {"setPreferredFrameRateRange:", method<setPreferredFrameRateRange>(),
                  "v@:{CAFrameRateRange=fff}"},
                 {"timestamp", method<timestamp>(), "d@:"},
                 {"targetTimestamp", method<targetTimestamp>(), "d@:"},
                 {"duration", method<duration>(), "d@:"}},
                {{"displayLinkWithTarget:selector:", method<displayLinkWithTarget>(), "@@:@:"}});
}

}  // namespace hk::detail

namespace hk {

void useDisplayLinkFrames(DisplayLinkFrames rule) { detail::framesRule = rule; }

}  // namespace hk
