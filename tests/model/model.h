// A small reference model of auto-scrolling in one app: its windows, scroll
// views, alerts and timers, written from the behaviour the user sees and the
// toolkit's rules, never from the library's code. The random sequences play
// every event on the real library in hostkit and on this model, and compare.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model {

struct Point {
    double x, y;
};
struct Size {
    double width, height;
};

// The app as it starts: its windows (in the application's order), whether each
// shows a navigation controller, and its scroll views.
struct ViewShape {
    int window;  // -1: in no window
    Size frame;  // at origin 0, 0
    Size content;
    Point offset;
    // A UITableView (with no rows of its own: its content size is set as any
    // scroll view's, and it never reloads) rather than a plain UIScrollView,
    // which takes vertical drags however short its content is.
    bool table = false;
};
struct Shape {
    std::vector<bool> navigation;  // one per window
    int key;                       // the window made key at start, or -1
    std::vector<ViewShape> views;
    // The phone's answers where the sources differ (hostkit's options):
    // it leaves the keyboard's window key once the alert whose field has the
    // keyboard is dismissed, as one published report saw it;
    bool keyboardWindowKey = false;
    // the app runs on for this long after leaving (nanoseconds), or all the
    // while it is away, as an app playing audio does;
    std::int64_t backgroundGrace = 5'000'000'000;
    bool runsInBackground = false;
    // the keyboard's windows, by hk::KeyboardWindows's value: 0 for iOS 14
    // and 15 (two: a text effects window, then the remote keyboard's), 1 for
    // iOS 16 (one), 2 for iOS 16 with two text effects windows;
    int keyboardWindows = 0;
    // a touch makes the window it lands in key;
    bool touchMakesKey = false;
    // an alert's dismissal makes the topmost window key: the keyboard's last
    // window once it has come up, else the app's last;
    bool topmostKeyAfterAlert = false;
    // As a finger catches a glide, the pan reports the velocity it reported
    // at the end of the drag before (otherwise none, the finger not having
    // moved yet).
    bool catchKeepsLastVelocity = false;
    // A long press whose fingers catch a glide recognizes beside the catch.
    bool pressBesideTheCatch = false;
    // a table's own didMoveToWindow does not call UIView's: the library's
    // replacement of UIScrollView's never runs for a table.
    bool tablesSkipSuper = false;
    // a ProMotion screen, whose glides step 120 times a second;
    bool proMotion = false;
    // the system lets each firing of a repeating timer come up to a tenth of
    // its interval late.
    bool ticksALittleLate = false;
};

struct Action {
    std::string title;
    long style;
    bool hasHandler;
};

enum class AlertKind { Menu, Dialog, Confirmation, Notice };

struct Alert {
    AlertKind kind;
    std::string title;
    bool hasMessage;
    std::string message;
    std::vector<Action> actions;
    bool hasField;
    std::string fieldText;
    bool disabledWhenOpened;  // the menu's switch writes the opposite
    // Its view's place among the views of the window it is presented in: a
    // higher number lies in front.
    std::uint64_t layer = 0;
    // Its presentation, or a dismissal that takes it down, runs until then.
    std::int64_t transitionEnd = 0;
    // When its presentation ended: then its field took the keyboard.
    std::int64_t appeared = 0;
};

struct ScrollView {
    Size frame;
    Size content;
    Point offset;
    int window;
    int tapRecognizers;
    bool table = false;
    // How often the toolkit's own implementations ran under the library's
    // replacements.
    int didMoveToWindow = 0;
    int beganDragging = 0;
    int endedDragging = 0;
    // Its place among the views of its window: a higher number lies in front.
    std::uint64_t layer = 0;
    // A finger's drag under way on it, and how fast the finger last moved
    // (points a second).
    bool fingerDown = false;
    Point fingerVelocity{};
    // The word the toolkit's own end of a drag leaves for it, as last set.
    std::uint64_t endDragAnswer = 0;
    // A finger caught its glide and is still down: it decelerates until the
    // finger lifts.
    bool caught = false;
};

// One axis of a scroll view's motion after a flick: from where, how fast (the
// offset's speed, points a second), whether it has come to rest.
struct Glide {
    double from;
    double velocity;
    bool done;
};
// A scroll view's motion after a flick: UIScrollView's normal deceleration,
// along each axis it scrolls.
struct Deceleration {
    int view;
    Glide x, y;
    std::int64_t start;
};

struct Window {
    bool navigation;
    bool key = false;
    int longPressRecognizers = 0;
    int becameKey = 0;
    std::vector<int> presented;  // alerts, by number, the first on the window's controller
};

struct Timer {
    int target;             // scroll view
    std::int64_t interval;  // nanoseconds
    std::int64_t fireAt;
    std::uint64_t order;  // of scheduling, for ties
    std::uint64_t firings = 0;
};

// Where an alert was presented: on the window's own controller on top (its
// root, or a navigation controller's visible one) or on an alert; or, while
// one of the keyboard's windows is key, on its controller, which shows nothing.
struct Presenter {
    int window;  // -1 - k: the keyboard's window k, in the window list's order
    int alert;   // -1: the window's own controller
};

// How often the sequences reach the situations that matter, to see that the
// random events get there.
struct Reached {
    long ticks = 0, stopsAtTheBottom = 0, stopsAtTheTop = 0, starts = 0, dragsWhileDisabled = 0,
         dragsNotVertical = 0, stopsOnRelease = 0, stopsOnTap = 0, expiries = 0,
         expiriesWhileScrolling = 0, tickAndCountdownTogether = 0, menus = 0, menuActions[4] = {},
         minutesAccepted = 0, relaunchesDisabled = 0, presentsRefused = 0,
         ticksCarriedOn = 0, dragsTakenByNone = 0, keyboardWindowsKey = 0,
         presentsOnTheKeyboard = 0, tablesMovedUnseen = 0, tapsOnATableOfNone = 0;
    long decelerations = 0, decelerationsAtAnEdge = 0, decelerationsCaught = 0, lateTicks = 0;
    long visitsAway = 0, visitsAsleep = 0, visitsWhileScrolling = 0, glidesAcrossAVisit = 0;
    long ticksAway = 0, expiriesAway = 0, visitsCovered = 0, keysByTouch = 0, topmostMadeKey = 0,
         keyboardTopmostKey = 0;
    long dragsOnShortTables = 0, catchesWithAVelocity = 0, fingersResting = 0, pressesBesideACatch = 0;
    long framesAt120 = 0, ticksLetLate = 0;
};
extern Reached reached;

class Model {
public:
    Model(const Shape& shape, bool disabled, std::int64_t now);

    void beginDrag(int view, Point velocity);
    // A finger rests on the view for `held` nanoseconds, then moves: on a
    // glide it catches it at once; otherwise time runs on as it rests (no
    // scroll view scrolls meanwhile) and the drag begins as it moves.
    void holdThenDrag(int view, std::int64_t held, Point velocity);
    // The answer the toolkit's caller gets back.
    std::uint64_t endDrag(int view, std::uint64_t previousAnswer, unsigned char decelerate);
    void tap(int view);
    void advance(std::int64_t nanoseconds);
    // The user leaves the app for `awake` nanoseconds of the phone awake and
    // `asleep` of it asleep, and comes back (nothing while a finger is down).
    void leaveAndComeBack(std::int64_t awake, std::int64_t asleep);
    // Control Center covers the app for that long (nothing while a finger is
    // down).
    void cover(std::int64_t nanoseconds);
    void setContentSize(int view, Size size) { views[view].content = size; }
    void setFrame(int view, Size frame) { views[view].frame = frame; }
    void makeKey(int window);
    void forceKey(int window, bool key) { windows[window].key = key; }
    void moveTo(int view, int window);
    void longPress(int window, unsigned long touches, int changes);
    void pick(int alert, std::size_t action);
    void type(int alert, const std::string& text);

    // The alert `depth` below the top of the window's presented chain, if any.
    std::optional<int> alertAt(int window, std::size_t depth) const;
    // What alerts are presented on now; none without a key window.
    std::optional<Presenter> anchor() const;
    std::optional<std::int64_t> countdownDeadline() const;
    // The run loop is in the tracking mode while a finger is down on a scroll
    // view or one decelerates; the library's timers fire only outside it.
    bool tracking() const;
    // Gliding, or caught by a finger still down.
    bool decelerating(int view) const;

    std::vector<Window> windows;
    std::vector<ScrollView> views;
    std::vector<Alert> alerts;  // every alert presented, by number
    std::optional<Timer> tick;
    std::optional<Timer> countdown;
    std::vector<Deceleration> decelerations;  // in the order they began
    std::int64_t nextFrame = 0;               // of the display, while any decelerates
    // The keyboard's window that is the key window, by its place among the
    // keyboard's windows, or -1 (the app's windows, before them in the window
    // list, come first when one of them is key too).
    int keyboardWindowKey = -1;
    // How many windows the keyboard has made: none until it first came up.
    int keyboardWindowCount() const;
    Shape phone;  // the answers of the phone it runs on (its windows and views aside)
    bool verticalDown = false;
    int speed = 0;
    int minutes = 0;
    bool disabled;
    std::int64_t now;
    // The presentations of the current event, in order.
    std::vector<Presenter> presentations;

private:
    void start(int view);
    void stop() {
        tick.reset();
        written_.reset();
    }
    void step(int view);
    void startDeceleration(int view);
    void stopDecelerating(int view);
    void frame();
    void expire();
    void openMenu();
    void present(Alert alert);
    // Whether the scroll view's pan begins for a finger moving at `velocity`.
    bool takesDrag(int view, Point velocity) const;
    // A finger comes down on gliding content: its drag begins at once, with
    // the finger not yet moving.
    void catchGlide(int view);
    bool gliding(int view) const;
    // What the library does as a drag begins whose pan reports `velocity`.
    void dragBegan(int view, Point velocity);
    std::uint64_t liftFinger(int view, unsigned char decelerate);
    // The alert whose field has the keyboard, if any: the dialog that
    // appeared last, while it is still presented.
    std::optional<int> keyboardOwner() const;
    // The scroll view in front at `finger` of the window, if any.
    std::optional<int> scrollViewAt(int window, Point finger) const;
    // What a finger at the centre of the view's part inside its window
    // touches: the view in front there, if it is a scroll view.
    std::optional<int> scrollViewTapped(int view) const;
    // A finger lands in the window: with the phone's rule, it becomes key.
    void touchLandsIn(int window);
    // An alert has gone: with the phone's rule, the topmost window becomes key.
    void alertGone();
    // Whether the library's replacement of didMoveToWindow runs for the view.
    bool reachesReplacement(const ScrollView& v) const { return !(v.table && phone.tablesSkipSuper); }
    // When the tick fires next: its scheduled time and what the system adds.
    std::int64_t dueAt(const Timer& t) const;
    std::uint64_t scheduled_ = 0;
    std::uint64_t layers_ = 0;
    bool runLoopSettled_ = false;  // while a pick's handler runs
    // What the previous tick of the running auto-scroll wrote.
    struct Written {
        int view;
        double y;
    };
    std::optional<Written> written_;
};

// The number at the start of a typed text as the toolkit reads it: white
// space skipped, a sign, decimal digits, saturating at the 32-bit limits.
std::int32_t leadingNumber(const std::string& text);
// A double rounded to the nearest single-precision value, ties to even.
double nearestSingle(double value);
// A coordinate of a content offset as the phone's screen keeps it, on its
// grid of thirds of a point: floor(v x 3 + 0.5) / 3, as published
// observations of UIKit have it; NaN, the infinities and values of 2^52 and
// beyond (whole numbers, on the grid already) as they are.
double onPixelGrid(double points);

}  // namespace model
