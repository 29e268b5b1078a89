// hostkit: a small stand-in for the host toolkit (UIKit and Foundation) on
// GCC's Objective-C runtime. It registers the toolkit's classes by name, so
// that a library loaded into the process finds them as it would on a phone,
// and gives tests and the demo a C++ view of the screen, touches and time.
//
// Ownership follows the toolkit's rules: functions named new... answer an
// owned reference (wrap it in Ref); everything else answers a reference the
// caller does not own.
#pragma once

#include <objc/message.h>
#include <objc/runtime.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hk {

struct Point {
    double x, y;
};
struct Size {
    double width, height;
};
struct Rect {
    Point origin;
    Size size;
};
// UIEdgeInsets, in points.
struct Insets {
    double top, left, bottom, right;
};

// ---- start-up -------------------------------------------------------------

// Registers every class of the toolkit and installs the forwarding hook that
// aborts, naming class and selector, on any message the toolkit lacks.
// `arguments` become NSProcessInfo's arguments (element 0: the executable's
// path); `bundleId` names the app whose user defaults are kept in
// $HOME/Library/Preferences/<bundleId>.plist. Call once, before anything else.
void start(const std::vector<std::string>& arguments, const std::string& bundleId);

// The part of start that depends on nothing of the process (its arguments,
// environment or folder): every class registered, the forwarding hook
// installed. A process that forks the processes that call start may call it
// once first; start then does only the rest, and each forked process begins
// as one that called start alone.
void registerClasses();

// Makes this process look like an app the user installed, as it would be on a
// phone: unless argv[0] already lies in the user-app container, runs this same
// program again with argv[0] = `executablePath` and every other argument kept.
// Returns only when argv[0] was already such a path.
void relaunchAsUserApp(int argc, char** argv, const std::string& executablePath);

// Replaces this process with this same program, run with `arguments`
// (argv[0] first) and `environment` (none: this process's). Where the program
// runs under an emulator, the emulator is started with it, as no system
// handler would start it. Should exec fail, says why and exits with 127.
[[noreturn]] void execThisProgram(const std::vector<std::string>& arguments,
                                  char* const* environment);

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
// (NSDefaultRunLoopMode), or "UITrackingRunLoopMode" from a finger down on a
// scroll view until it lifts and while a scroll view decelerates. A timer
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
double now();  // seconds since start
std::int64_t nowNanoseconds();  // the same, exactly

// Ends the current run-loop turn: drains the autorelease pool.
void turn();
// Fires every timer that falls due within `seconds`, in time order (ties in
// order of scheduling), each firing a turn of its own, and runs the toolkit's
// own timed work (animations, transitions) among them the same way; then time
// stands at exactly now() + seconds.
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
    double fireAt;    // when it fires next, on the clock of now()
    std::vector<std::string> modes;  // those it fires in, in the order added
};
// Those timers, in the order they were scheduled.
std::vector<TimerInfo> timers();
// The same into `out`, whose entries keep their room from one look to the next.
void timers(std::vector<TimerInfo>& out);
// Called after every turn of runFor (the demo redraws from here).
void onTurn(std::function<void()> observer);

// ---- the screen -------------------------------------------------------------

// [UIScreen mainScreen]. The phone is the default; a test that wants another
// screen names it before it opens a window (windows, controllers' views and
// the safe area take the screen's size and insets as they are made). Every
// content offset written to a scroll view is put on the screen's pixel grid,
// except on the exact screen.
enum class Screen {
    phone,    // iPhone 12, 13, 14: 390 x 844 points at scale 3; status bar 47,
              // home indicator 34
    phone2x,  // iPhone 8, SE (2nd, 3rd generation): 375 x 667 at scale 2;
              // status bar 20, no home indicator
    phone1x,  // iPhone 3GS: 320 x 480 at scale 1; status bar 20
    exact,    // the phone, with offsets kept exactly as written
};
void useScreen(Screen screen);
double screenScale();  // [UIScreen mainScreen].scale
Rect screenBounds();   // [UIScreen mainScreen].bounds

// ---- application, windows, views, controllers -----------------------------

id application();  // the shared UIApplication

// A window, appended to the application's window list, which holds it until
// closeWindow. Not key until makeKey. It fills the screen unless told otherwise.
id openWindow(Rect frame = screenBounds());
void closeWindow(id window);
// Makes `window` the one key window: sends it becomeKeyWindow through the
// runtime (and resignKeyWindow to the previous one).
void makeKey(id window);
// Sets what isKeyWindow answers, with no notification: lets a test make two
// windows answer true, or none.
void forceKeyFlag(id window, bool key);
void setRootViewController(id window, id controller);  // its view enters the window

Ref newView(Rect frame);
Ref newScrollView(Rect frame, Size contentSize);
Ref newViewController();
Ref newNavigationController(id rootController);
void pushViewController(id navigation, id controller);  // becomes visibleViewController
// The controller's view; a UIScrollView given here fills the controller.
// Shown by a navigation controller, a scroll view has the status bar and the
// navigation bar above it and the home indicator below it, added to its
// content inset (adjustedContentInset), and rests at its top: its offset's y
// is minus its adjusted top inset.
void setView(id controller, id view);

// Moving views in and out of windows sends didMoveToWindow, through the
// runtime, to every view whose window changes.
void addSubview(id parent, id child);
void removeFromSuperview(id view);
id windowOf(id view);

Point contentOffset(id scrollView);
// The offset as given, put on the screen's pixel grid.
void setContentOffset(id scrollView, Point offset);
Insets contentInset(id scrollView);
void setContentInset(id scrollView, Insets insets);
Insets adjustedContentInset(id scrollView);
Size contentSize(id scrollView);
void setContentSize(id scrollView, Size size);
Rect frame(id view);
void setFrame(id view, Rect frame);
std::vector<id> gestureRecognizers(id view);
std::size_t gestureRecognizerCount(id view);

// ---- gesture recognizers --------------------------------------------------

struct RecognizerInfo {
    std::string className;
    id target;  // not retained, as in the toolkit
    std::string action;
    unsigned long tapsRequired;
    unsigned long touchesRequired;
    bool cancelsTouchesInView;
};
RecognizerInfo describeRecognizer(id recognizer);

// ---- touches (each event one turn) -----------------------------------------

// A drag: the finger goes down on the scroll view, stopping its deceleration
// if it decelerates, and it is tracking and dragging (isTracking, isDragging)
// until the finger lifts, the run loop in the tracking mode. Sets the pan
// velocity (points a second), then sends _scrollViewWillBeginDragging through
// the runtime. The content does not follow the finger.
void beginDrag(id scrollView, Point velocity);
// The finger lifts: sends _scrollViewWillEndDraggingWithDeceleration: with
// `decelerate` (a byte, passed as given) and answers what the method returned,
// at full register width. With momentum (`decelerate`'s lowest bit) and a
// vertical velocity that is a number other than 0, the scroll view then
// decelerates (isDecelerating), the run loop still in the tracking mode: the
// offset moves the opposite way to the finger (a finger moving up, a
// negative y, makes the offset's y grow) at UIScrollView's normal deceleration
// rate, 0.998 of the speed left after each millisecond, one step each display
// frame (60 a second), each step on the pixel grid, until no more than half a
// pixel of its way is left (0.5 / the screen's scale) or it meets an edge of
// the content (minus the adjusted top inset, or the content height plus the
// adjusted bottom inset less the frame height), where it rests.
unsigned long endDrag(id scrollView, unsigned char decelerate);
// beginDrag, then endDrag: a flick has momentum, a slow drag has none.
unsigned long drag(id scrollView, Point velocity, unsigned char decelerate);
// Whether the scroll view is moving on by itself after a flick.
bool isDecelerating(id scrollView);
// Runs the run loop as runFor does until no scroll view decelerates: time then
// stands at the frame in which the last deceleration ended (and has not moved
// when none decelerates). Timers that fell due meanwhile have not fired yet.
void runWhileDecelerating();

// Touches are delivered as on a phone: the finger is hit-tested to the
// deepest view under it (hitTest:withEvent:, front to back, a scroll view's
// content moved by its offset); the gesture recognizers of that view and of
// its ancestors see the touch, and one of them recognizes, the hit view's
// first, unless delegates let more recognize together; the hit view receives
// touchesBegan:withEvent:, then touchesEnded:withEvent:, or
// touchesCancelled:withEvent: when a recognizer that recognized has
// cancelsTouchesInView. The touches methods are logged (see events()).
//
// A single one-finger tap at `point` of the window (window coordinates).
void tapAt(id window, Point point);
// Where a finger tapping `view` lands in its window: the centre of the part of
// the view that shows within all its ancestors' bounds; none when the view is
// in no window or nothing of it shows.
std::optional<Point> tapPoint(id view);
// A finger taps `view`: tapAt its tapPoint. Nothing happens to a view that
// cannot be touched; whatever lies in front of it there takes the tap.
void tap(id view);
// A long press with `touches` fingers at the window's centre, delivered the
// same way: the window's recognizers are ancestors of whatever is under the
// fingers. A long-press recognizer wanting that many touches recognizes (one
// at a time, as above) and goes through began, `changes` times changed and
// ended, sending its action at each state.
void longPress(id window, unsigned long touches = 2, int changes = 3);

// What hostkit's own _scrollViewWillEndDraggingWithDeceleration: answers for
// this scroll view (default 0): a word, of which the toolkit's callers read
// what they need.
void setEndDragAnswer(id scrollView, unsigned long answer);

// ---- what is on screen -----------------------------------------------------

// The key window's root controller with its presented chain followed to the
// end, stepping into a navigation controller's visible controller (and what
// that presents) as a person sees it; none without a key window.
id topController();
id presentedController(id controller);

struct ActionInfo {
    std::string title;
    long style;
    bool hasHandler;
};
struct FieldInfo {
    long keyboardType;
    std::string placeholder;
    std::string text;
};
struct AlertInfo {
    std::string title;
    bool hasMessage;
    std::string message;
    long style;
    std::vector<ActionInfo> actions;
    std::vector<FieldInfo> fields;
};
bool isAlert(id controller);
AlertInfo describeAlert(id alert);
// The same into `out`, whose strings keep their room from one look to the next.
void describeAlert(id alert, AlertInfo& out);
std::vector<id> alertActions(id alert);
std::vector<id> alertFields(id alert);

// How long an animated presentation or dismissal takes on the run loop's
// clock: the 0.4 s published for a modal transition that UIKit runs itself
// (quanshousio/ToastUI issue 35, 2023: UIKit's cross-dissolve presentation
// "current duration is 0.4" and cannot be changed by the caller).
inline constexpr double transitionSeconds = 0.4;

// Acting as a person: typing replaces the field's text. Picking an action
// lets the run loop run as a person waits (timers fire meanwhile): until
// nothing moves on the alert's screen, then, once the action is tapped, until
// the alert's animated dismissal has ended; then the action's handler runs,
// in a turn of its own, and pick returns. A pick of an alert not on screen
// throws std::invalid_argument.
void type(id alert, std::size_t field, const std::string& text);
void pick(id alert, std::size_t action);
void pick(id alert, const std::string& actionTitle);

// ---- the toolkit's event log -----------------------------------------------

// Notable messages the toolkit received or sent, in order: "becomeKeyWindow",
// "didMoveToWindow", "_scrollViewWillBeginDragging",
// "_scrollViewWillEndDraggingWithDeceleration:" (argument: decelerate),
// "addGestureRecognizer:", "scheduleTimer", "invalidate", "present",
// "dismiss", "setContentOffset:animated:", and the touches a view receives:
// "touchesBegan:withEvent:", "touchesMoved:withEvent:",
// "touchesEnded:withEvent:", "touchesCancelled:withEvent:" (argument: the
// number of touches). "present" and "dismiss" are logged as received, also
// when refused; their argument is the animated flag as it was passed.
// setContentOffset:animated: runs on every scroller tick and must cost no
// allocation, so it is counted rather than logged: count() answers it (per
// scroll view, or all together), events() does not hold it.
// "scheduleTimer" and "invalidate" name the timer as receiver; the argument
// of "scheduleTimer" is 1 for a repeating timer.
// An animated setContentOffset:animated: is logged besides, as
// "animatedOffsetWrite" (receiver: the scroll view).
// Where the platform would warn, crash or misbehave, hostkit logs a named
// error instead: `what` names it and `message` says what the platform says.
// Presentations: "presentWhileTransitioning", "presentNotInWindowHierarchy",
// "presentWhileAlreadyPresenting", "dismissWhileTransitioning" (receiver: the
// controller sent the message; nothing is shown or dismissed); alerts:
// "addActionAfterPresentation", "addTextFieldAfterPresentation" (receiver:
// the alert, which keeps what it had).
// Target-action: "actionSignatureMismatch" (receiver: the target, whose
// method a recognizer or timer sends). Closures: "blockIsaUnknown",
// "blockDescriptorTooSmall", "blockHelpersMissing" (the closure is not
// kept), "blockSignatureMissing", "blockSignatureMismatch" (receiver: the
// closure as handed over). Lists: "fastEnumerationBufferOverlapsState",
// "fastEnumerationStateChanged" (the enumeration ends), and
// "collectionMutatedWhileEnumerated", logged by the enumeration-mutation
// handler, which then throws std::runtime_error (receiver: the list).
struct Event {
    std::string what;
    id receiver;
    long argument;
    std::string message = {};
};
const std::vector<Event>& events();
void clearEvents();
// Events named `what` sent to `receiver` (any receiver when none).
std::size_t count(const std::string& what, id receiver = nullptr);

// ---- faults ----------------------------------------------------------------

// Any method hostkit implements can be made to fail when the library calls it:
// by a send, from one of its closures, or as a previous implementation it
// kept. Messages that hostkit sends itself, or a test through hk::send, never
// fail, so the toolkit stays whole.
//
// Makes the library's next call of `selectorName` (after `skip` more calls of
// it that still work) throw std::runtime_error from inside the toolkit, before
// the method does anything. std::invalid_argument for a selector that hostkit
// does not implement.
void throwOnNext(const std::string& selectorName, std::size_t skip = 0);
// Whether the failure asked for is still to come; cancelFailure drops it.
bool failurePending();
void cancelFailure();
// From now on (until off), the selector of every call the library makes into
// hostkit, in order.
void recordLibraryCalls(bool on);
const std::vector<std::string>& libraryCalls();

// ---- user defaults ---------------------------------------------------------

std::string defaultsPath();  // $HOME/Library/Preferences/<bundleId>.plist
bool defaultsBool(const std::string& key);
void setDefaultsBool(const std::string& key, bool value);
// Drops what the standard user defaults hold in memory: the next read comes
// from the file, as in a new process of the same app.
void forgetDefaults();

}  // namespace hk

// The run-loop mode names as Foundation and UIKit export them (NSString
// objects), for NSRunLoop's addTimer:forMode:.
extern "C" {
extern id NSDefaultRunLoopMode;   // "kCFRunLoopDefaultMode"
extern id UITrackingRunLoopMode;  // "UITrackingRunLoopMode"
extern id NSRunLoopCommonModes;   // "kCFRunLoopCommonModes": the default and tracking modes
}
