// hostkit's Foundation: the object model, strings and lists, the run loop
// with its clock and timers, and the app's user defaults.
//
// Ownership follows the toolkit's rules: functions named new... answer an
// owned reference (wrap it in Ref); everything else answers a reference the
// caller does not own.
#pragma once

#include <objc/message.h>
#include <objc/runtime.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hk {

// ---- objects --------------------------------------------------------------

// Instances of the toolkit's classes (and their subclasses) alive now.
long liveObjects();
// Whether `object` is one of them: false once it has been deallocated.
bool isLive(id object);
unsigned long retainCount(id object);
id retain(id object);
void release(id object);
id autorelease(id object);
bool isKindOf(id object, const char* className);
std::string className(id object);

// An owned reference: released when it goes out of scope.
class Ref {
public:
    Ref() = default;
    explicit Ref(id owned) : object_(owned) {}
    ~Ref() { reset(); }
    Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Ref& operator=(Ref&& other) noexcept;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    id get() const { return object_; }
    operator id() const { return object_; }
    void reset();

private:
    id object_ = nullptr;
};

namespace detail {
// The implementation that a send of hostkit's or of a test is about to call,
// so that the call is not taken for the library's (see throwOnNext).
extern IMP ownCall;
// sel_registerName(name), remembered for the names sent again and again.
SEL selectorNamed(const char* name);
}  // namespace detail

// A message sent through the runtime, for tests that speak to objects the way
// any code in the process may. R and A must be the method's exact types.
template <typename R, typename... A>
R send(id receiver, const char* selectorName, A... args) {
    if (!receiver) return R();
    SEL sel = detail::selectorNamed(selectorName);
    IMP found = objc_msg_lookup(receiver, sel);
    detail::ownCall = found;
    auto implementation =
        reinterpret_cast<R (*)(id, SEL, A...)>(reinterpret_cast<void (*)()>(found));
    return implementation(receiver, sel, args...);
}

// ---- strings and lists ----------------------------------------------------

id string(const std::string& utf8);  // autoreleased NSString
std::string utf8(id nsString);       // "" for none
std::vector<id> items(id nsArray);   // the list's elements, in order

// ---- run loop and clock ---------------------------------------------------

// Virtual (the default): time moves only in runFor, jumping from one due timer
// to the next. RealTime: runFor sleeps until each timer is due (for the demo).
//
// The run loop runs in one mode at a time: "kCFRunLoopDefaultMode"
// (NSDefaultRunLoopMode), or "UITrackingRunLoopMode" from a finger's drag on a
// scroll view until it lifts and while a scroll view decelerates (a finger
// that only rests there scrolls nothing: the mode stays, see holdThenDrag). A timer
// fires only while the run loop runs in one of its modes; a repeating timer
// that missed fire times meanwhile fires once, as soon as it can, and keeps
// its schedule (its next fire time is the first of its first fire time plus
// whole intervals that lies after the firing). hostkit's own timed work runs
// in every mode. From Objective-C: NSRunLoop (+currentRunLoop, +mainRunLoop,
// -addTimer:forMode:, -currentMode) and NSTimer's
// +scheduledTimerWithTimeInterval:… (the default mode) and
// +timerWithTimeInterval:… (in no run loop until added).
enum class Clock { Virtual, RealTime };
void setClock(Clock clock);
double now();  // seconds since start, the phone's sleep left out (see sleepPhone)
std::int64_t nowNanoseconds();  // the same, exactly

// Ends the current run-loop turn: what changed in it lays out (UIKit's update
// cycle, see observeTurnEnds), then the autorelease pool drains.
void turn();
// Fires every timer that falls due within `seconds`, in time order (ties in
// order of scheduling), each firing a turn of its own, and runs the toolkit's
// own timed work (the display's frames, transitions) among them the same way,
// a frame before whatever else is due at its instant; then time stands at
// exactly now() + seconds. While the app is suspended (in the background:
// enterBackground) nothing runs and only the clock moves.
void runFor(double seconds);
// The mode the run loop runs in now.
std::string currentMode();
// Timers scheduled and not yet invalidated (a fired one-shot timer is invalid).
std::size_t validTimers();
struct TimerInfo {
    id timer;
    id target;
    std::string action;
    double interval;  // seconds
    bool repeats;
    double fireAt;    // its next scheduled fire time, on the clock of now()
    std::vector<std::string> modes;  // those it fires in, in the order added
};
// Those timers, in the order they were scheduled.
std::vector<TimerInfo> timers();
// The same into `out`, whose entries keep their room from one look to the next.
void timers(std::vector<TimerInfo>& out);
// The tolerance the system adds to timers whatever they ask, chosen as the
// screen is (it counts from then on). A timer set no tolerance of its own.
enum class TimerTolerance {
    onTimeAsTheDefault,  // the default: each fires at its scheduled time
    // Each firing of a repeating timer comes anywhere up to a tenth of its
    // interval after its scheduled time, differently each time (the same
    // firings in every run); its schedule stays its own.
    upToATenthOfARepeatingInterval,
};
void useTimerTolerance(TimerTolerance rule);
// Called after every turn of runFor (the demo redraws from here).
void onTurn(std::function<void()> observer);

// ---- the main dispatch queue ---------------------------------------------------

// dispatch_after(…, dispatch_get_main_queue(), block): `block` runs `seconds`
// from now (0: in the next turn), in a turn of its own, blocks due together in
// the order they were submitted. The main queue is served in the run loop's
// common modes, the tracking mode among them, so a block runs while a finger
// is on a list or the list glides, where a timer of the default mode waits.
void dispatchOnMainQueue(double seconds, std::function<void()> block);
// ---- notifications and the main bundle -------------------------------------

// [NSNotificationCenter defaultCenter]: addObserver:selector:name:object:
// (none for the name or the object: any), removeObserver: and
// postNotificationName:object:, which sends each matching observer its
// selector with an NSNotification (name, object) before it returns, in the
// order they were added, passing over observers no longer alive (the center
// does not keep them). [NSBundle mainBundle] objectForInfoDictionaryKey:
// answers the Info.plist keys hk::InfoPlist sets (an NSNumber, boolValue),
// none for the others.

// ---- user defaults ---------------------------------------------------------

std::string defaultsPath();  // $HOME/Library/Preferences/<bundleId>.plist
bool defaultsBool(const std::string& key);
void setDefaultsBool(const std::string& key, bool value);
// Drops what the standard user defaults hold in memory: the next read comes
// from the file, as in a new process of the same app.
void forgetDefaults();

// ---- the app's folders ----------------------------------------------------

// NSTemporaryDirectory(): $HOME/tmp/, made when it is first asked for. The C
// function itself is exported by every program on hostkit, for the libraries
// it loads.
std::string temporaryDirectory();

}  // namespace hk


// The run-loop mode names as Foundation and UIKit export them (NSString
// objects), for NSRunLoop's addTimer:forMode:.
extern "C" {
extern id NSDefaultRunLoopMode;   // "kCFRunLoopDefaultMode"
extern id UITrackingRunLoopMode;  // "UITrackingRunLoopMode"
extern id NSRunLoopCommonModes;   // "kCFRunLoopCommonModes": the default and tracking modes
id NSTemporaryDirectory();         // autoreleased
}
