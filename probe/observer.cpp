#include "probe/observer.h"

#include "platform/toolkit.h"
#include "probe/away.h"
#include "probe/frames.h"
#include "probe/observe.h"
#include "probe/stop_taps.h"
#include "probe/system.h"
#include "probe/text_taps.h"

namespace probe {
namespace {

using tv::classNamed;
using tv::selector;
using tv::send;

id observer = nullptr;
id displayLink = nullptr;
bool rangeDeclared = false;

// CAFrameRateRange.
struct FrameRateRange {
    float minimum, maximum, preferred;
};

// Told of each frame the display link is told of.
void frame(id, SEL, id link) {
    observe([&] {
        const double timestamp = send<double>(link, selector<"timestamp">());
        const double next = send<double>(link, selector<"targetTimestamp">());
        readSelectionsDue(timestamp);
        readTextTapsDue(timestamp);
        recordFrame(timestamp, next);
        frameWantsChanged();
    });
}

void stateChanged(id, SEL, id notification) {
    observe([&] { appStateChanged(send<id>(notification, selector<"name">())); });
}

Class makeClass() {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), "TovalinProbeObserver", 0);
    if (!cls) return nullptr;
    class_addMethod(cls, sel_registerName("frame:"), reinterpret_cast<IMP>(frame), "v@:@");
    class_addMethod(cls, sel_registerName("stateChanged:"), reinterpret_cast<IMP>(stateChanged), "v@:@");
    objc_registerClassPair(cls);
    return cls;
}

void observeState(id center, id* name) {
    if (!valueOf(name)) return;
    send<void>(center, selector<"addObserver:selector:name:object:">(), observer,
               selector<"stateChanged:">(), *name, id{nullptr});
}

// A display link that declares no frame rate range may be held to 60 on a
// ProMotion screen (Lakr233/MSDisplayLink, release 2.2.0): it asks for every
// frame the screen has. A method of iOS 15 and later.
void declareRange() {
    if (rangeDeclared) return;
    rangeDeclared = true;
    if (!class_getInstanceMethod(objc_getClass("CADisplayLink"), selector<"setPreferredFrameRateRange:">())) return;
    id screen = send<id>(classNamed<"UIScreen">(), selector<"mainScreen">());
    const float most = static_cast<float>(send<Integer>(screen, selector<"maximumFramesPerSecond">()));
    if (!(most >= 1)) return;
    send<void>(displayLink, selector<"setPreferredFrameRateRange:">(), FrameRateRange{10, most, most});
}

}  // namespace

bool makeObserver() {
    Class cls = makeClass();
    if (!cls) return false;
    observer = send<id>(send<id>(tv::asObject(cls), selector<"alloc">()), selector<"init">());
    id center = send<id>(classNamed<"NSNotificationCenter">(), selector<"defaultCenter">());
    observeState(center, &UIApplicationWillResignActiveNotification);
    observeState(center, &UIApplicationDidEnterBackgroundNotification);
    observeState(center, &UIApplicationWillEnterForegroundNotification);
    observeState(center, &UIApplicationDidBecomeActiveNotification);
    id link = send<id>(classNamed<"CADisplayLink">(), selector<"displayLinkWithTarget:selector:">(), observer,
                       selector<"frame:">());
    id modes = valueOf(&NSRunLoopCommonModes);
    if (!link || !modes) return true;
    send<void>(link, selector<"setPaused:">(), Bool{1});
    // The run loop keeps it; the probe keeps it too, for the life of the process.
    displayLink = tv::retain(link);
    send<void>(link, selector<"addToRunLoop:forMode:">(), send<id>(classNamed<"NSRunLoop">(), selector<"mainRunLoop">()),
               modes);
    return true;
}

void frameWantsChanged() {
    if (!displayLink) return;
    const bool wanted = framesWanted() || selectionsWaiting() || textTapsWaiting();
    if (wanted) declareRange();
    const bool paused = send<Bool>(displayLink, selector<"isPaused">()) & 1;
    if (paused == wanted) send<void>(displayLink, selector<"setPaused:">(), Bool{!wanted});
}

}  // namespace probe
