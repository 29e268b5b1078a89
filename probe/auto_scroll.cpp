#include "probe/auto_scroll.h"

#include "platform/toolkit.h"
#include "probe/away.h"
#include "probe/frames.h"
#include "probe/hooks.h"
#include "probe/line.h"
#include "probe/observe.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/stop_taps.h"
#include "probe/text_taps.h"
#include "probe/views.h"

namespace probe {
namespace {

IMP previousStart = nullptr;
IMP previousStop = nullptr;
IMP previousTick = nullptr;
IMP previousTaps = nullptr;
IMP previousDealloc = nullptr;

id scrolling = nullptr;  // not retained: Tovalin's timer holds it
tv::Size sizeSeen{0, 0};
bool ticking = false;

void startTovalin(id self, SEL sel) {
    tv::callPrevious<void>(previousStart, self, sel);
    observe([&] {
        scrolling = self;
        sizeSeen = tv::contentSize(self);
        openWindow(self, now());
    });
}

// Every stop of Tovalin's, whatever the receiver, ends what auto-scrolls.
void stopTovalin(id self, SEL sel) {
    tv::callPrevious<void>(previousStop, self, sel);
    observe([&] {
        if (!scrolling) return;
        scrolling = nullptr;
        closeWindow("stop");
    });
}

// A change of the content's size while auto-scrolling, from one tick to the
// next: what the app added or took away meanwhile.
bool same(double a, double b) { return a == b || (a != a && b != b); }  // a NaN is no change

void noteContentSize(id view, double time) {
    const tv::Size size = tv::contentSize(view);
    if (same(size.width, sizeSeen.width) && same(size.height, sizeSeen.height)) return;
    Line line("contentSize", time);
    line.integer("view", numberOf(view));
    line.number("width", size.width);
    line.number("height", size.height);
    line.number("fromWidth", sizeSeen.width);
    line.number("fromHeight", sizeSeen.height);
    line.number("y", tv::contentOffset(view).y);
    append(line);
    sizeSeen = size;
}

// Set while Tovalin's tick runs, and unset as it ends, even by an exception.
struct Ticking {
    Ticking() { ticking = true; }
    ~Ticking() { ticking = false; }
};

void autoScroll(id self, SEL sel) {
    {
        Ticking during;
        tv::callPrevious<void>(previousTick, self, sel);
    }
    observe([&] {
        if (self != scrolling) return;
        const double time = now();
        recordTick(self, time);
        tickWhileAway(time);
        noteContentSize(self, time);
    });
}

void handleTaps(id self, SEL sel, id recognizer) {
    const id was = scrolling;
    bool selectedAtTap = false;
    try {
        selectedAtTap = was && rowSelected(self);
    } catch (...) {
    }
    tv::callPrevious<void>(previousTaps, self, sel, recognizer);
    observe([&] {
        textTapHandled(self);
        if (was && !scrolling) stopTapped(self, was == self, selectedAtTap, now());
    });
}

// After it, `self` is gone: only its address is compared.
void dealloc(id self, SEL sel) {
    tv::callPrevious<void>(previousDealloc, self, sel);
    try {
        if (self == scrolling) scrolling = nullptr;
        viewGone(self);
        tappedViewGone(self);
        textViewGone(self);
        forgetView(self);
    } catch (...) {
    }
}

}  // namespace

id scrollingView() { return scrolling; }

bool inTovalinsTick() { return ticking; }

void observeAutoScrolling() {
    observeMethod("UIScrollView", "startTovalin", implementation(startTovalin), &previousStart);
    observeMethod("UIScrollView", "stopTovalin", implementation(stopTovalin), &previousStop);
    observeMethod("UIScrollView", "autoScroll", implementation(autoScroll), &previousTick);
    observeMethod("UIScrollView", "handleTaps:", implementation(handleTaps), &previousTaps);
    observeMethod("UIScrollView", "dealloc", implementation(dealloc), &previousDealloc);
}

}  // namespace probe
