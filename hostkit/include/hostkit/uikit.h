// hostkit's UIKit: the screen, the application and its windows, views and
// scroll views, controllers and their presentations, alerts, text fields, text
// views and the keyboard, gesture recognizers and the touches that drive them.
#pragma once

#include <objc/runtime.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/foundation.h"
#include "hostkit/geometry.h"

namespace hk {

// ---- the screen -------------------------------------------------------------

// [UIScreen mainScreen]. The phone is the default; a test that wants another
// screen names it before it opens a window (windows, controllers' views and
// the safe area take the screen's size and insets as they are made). Every
// content offset written to a scroll view is put on the screen's pixel grid,
// except on the exact screen.
enum class Screen {
    phone,      // iPhone 12, 13, 14: 390 x 844 points at scale 3; status bar
                // 47, home indicator 34; 60 frames a second
    phone2x,    // iPhone 8, SE (2nd, 3rd generation): 375 x 667 at scale 2;
                // status bar 20, no home indicator
    phone1x,    // iPhone 3GS: 320 x 480 at scale 1; status bar 20
    exact,      // the phone, with offsets kept exactly as written
    proMotion,  // iPhone 13 Pro: the phone's points, scale and bars, on a
                // ProMotion display of up to 120 frames a second (as the
                // later Pro models, iPhone 17 and iPhone Air have)
};
void useScreen(Screen screen);
double screenScale();  // [UIScreen mainScreen].scale
Rect screenBounds();   // [UIScreen mainScreen].bounds
// [UIScreen mainScreen].maximumFramesPerSecond: 120 on the ProMotion screen,
// 60 on the others.
long maximumFramesPerSecond();
// What the screen's own bars cover of a window that fills it, in portrait (a
// window's safeAreaInsets): the status bar above, the home indicator below.
Insets safeAreaInsets();

// ---- the display --------------------------------------------------------------

// The keys of the app's Info.plist that hostkit reads; an app sets none of
// them unless told otherwise (useInfoPlist, before the frames it changes).
struct InfoPlist {
    // Lets the app's frames go above 60 a second on a ProMotion iPhone.
    bool CADisableMinimumFrameDurationOnPhone = false;
};
void useInfoPlist(const InfoPlist& info);

// The frames a second of what UIKit moves itself on a ProMotion screen (a
// glide, an animated offset), chosen as the screen is:
enum class ScrollingFrameRate {
    screenMaximumAsSinceIos15,  // the default: the screen's 120, whatever the key
    sixtyInLowPowerMode,        // the whole display held to 60 (Low Power Mode,
                                // Limit Frame Rate): the app's timers too
};
void useScrollingFrameRate(ScrollingFrameRate rule);
// The frames a second at which what the app's timers change shows on a
// ProMotion screen (never above the scrolling rate):
enum class TimerFrameRate {
    screenMaximumWithTheKey,      // the default: 120 with the Info.plist key, else 60
    sixtyWhateverTheKey,          // 60
    scrollingRateWhateverTheKey,  // as UIKit's scrolling, key or not
};
void useTimerFrameRate(TimerFrameRate rule);
// Those rates on the main screen now: 60 on every screen but the ProMotion one.
int scrollingFramesPerSecond();
int timerFramesPerSecond();

// The frames a second the display runs at now: the scrolling rate while UIKit
// moves something itself (a deceleration, an animated offset), else the timer
// rate. Frame k at that rate comes at k / that many seconds on the clock, to
// the nanosecond, so a change of rate keeps the frames on the clock's grid. A
// deceleration and an animated offset step once a frame; a frame steps them
// and draws in one turn, before the timers due at its very instant, so that
// what those timers change shows in the next frame.
int framesPerSecond();

// When a change made in a turn of its own (a timer's) reaches the screen,
// chosen as the screen is:
enum class CommitDelay {
    nextFrame,  // the default: in the next frame
    // A frame later than that: the render server takes the commit with the
    // frame after the next. What a frame's own update moves (a glide's step)
    // shows in that frame all the same.
    aFrameLaterOutsideTheUpdate,
};
void useCommitDelay(CommitDelay rule);

// CADisplayLink (displayLinkWithTarget:selector:, addToRunLoop:forMode:,
// invalidate, paused, preferredFrameRateRange, timestamp, targetTimestamp,
// duration): its target is told of the display's frames while the run loop
// runs in one of its modes, after what UIKit moves itself has stepped and
// before the frame is drawn; timestamp is that frame's time and
// targetTimestamp the next one's it is told of, in seconds on the clock of
// now(). A link that is waiting (valid, in a mode, not paused) keeps the
// frames running. On a display faster than 60, a link that takes fewer frames
// is told of every n-th (the largest rate dividing the display's that is no
// more than what it takes): no more than 60 in an app without
// CADisableMinimumFrameDurationOnPhone (hk::InfoPlist), and no more than its
// range's maximum; one that declares no range, chosen as the screen is:
enum class DisplayLinkFrames {
    everyFrameAsAppleDocuments,           // the default: every frame of the display
    sixtyWithoutARangeAsInMSDisplayLink,  // held to 60 a second
};
void useDisplayLinkFrames(DisplayLinkFrames rule);

// What the screen drew at one frame: when, and for each scroll view in the
// app's windows (in the windows' order, each window's views parents first,
// back to front) the offset that frame drew. The ids are not retained: they
// name the views, for comparing, and may outlive them.
struct ShownOffset {
    id scrollView;
    Point offset;
};
struct DrawnFrame {
    std::int64_t at;  // nanoseconds on the clock
    std::vector<ShownOffset> offsets;
};
// From on (the frames of before forgotten) until off, every frame is drawn
// and kept; without it, frames run only while something moves on them, and
// nothing is kept. Off keeps what was drawn.
void recordFrames(bool on);
const std::vector<DrawnFrame>& drawnFrames();

// ---- the app's life cycle ---------------------------------------------------

// [UIApplication sharedApplication].applicationState, numbered as UIKit
// numbers it. The app starts active.
enum class AppState : long { active = 0, inactive = 1, background = 2 };
AppState appState();
// The person leaves the app (the home gesture, another app, the lock button):
// it goes from active (or inactive, see showOverlay) through inactive to the
// background. There it runs on as before for the grace useBackgroundGrace
// chose (all of it when useBackgroundMode says it keeps running), then it is
// suspended: no timer fires and none of hostkit's own timed work (glides,
// animations, transitions) runs, in any mode; runFor moves the clock on all
// the same. No touch reaches it while it is in the background. Lift every
// finger first: std::logic_error while one is down on a scroll view in a
// window, or when the app is in the background already.
void enterBackground();
// Each change of the state is told on the default NSNotificationCenter, the
// application as its object: UIApplicationWillResignActiveNotification while
// still active, before it is inactive; UIApplicationDidEnterBackground-
// Notification once in the background; UIApplicationWillEnterForeground-
// Notification while still there, before it is inactive; and
// UIApplicationDidBecomeActiveNotification once active.
// The person comes back: from the background through inactive to active.
// Then what fell due meanwhile runs, at once: first hostkit's own timed work,
// in time order (a glide or an offset animation is where the time since it
// began has it, at its end if that has passed; a transition due to end
// ends), then, as runFor(0) would, the timers (a one-shot timer whose time has
// passed fires, a repeating timer fires once and keeps its schedule).
// std::logic_error when the app is not in the background.
void enterForeground();
// enterBackground, runFor(seconds), enterForeground.
void spendInBackground(double seconds);
// With the app in the background (std::logic_error otherwise), the phone
// sleeps for `seconds`: its processor halts and the clock of the run loop,
// mach_absolute_time's, stands still: now() does not move, no timer comes
// nearer its fire time.
void sleepPhone(double seconds);
// Seconds the phone has slept since start: now() + timeAsleep() is the time a
// person's watch has seen pass.
double timeAsleep();

// How long an app that has left runs on before the system suspends it, chosen
// before it leaves. Apple gives the app's applicationDidEnterBackground: five
// seconds and suspends it "shortly after that method returns"; how long that
// is for an app whose method returns at once is not published.
enum class BackgroundGrace {
    fiveSecondsAsApple,              // the default: the five seconds, in all
    atOnce,                          // suspended as soon as it is in the background
    thirtySecondsOfABackgroundTask,  // the app asked for background time as it left
};
void useBackgroundGrace(BackgroundGrace grace);
double backgroundGraceSeconds();  // of the grace chosen
// Whether the app keeps running in the background as long as it is there
// (Info.plist UIBackgroundModes: an app that plays audio, or guides the way,
// all the while): never suspended, the grace does not count.
enum class BackgroundMode {
    none,                      // the default: an app with no background mode
    audioAsUIBackgroundModes,  // it plays audio on in the background
};
void useBackgroundMode(BackgroundMode mode);
// Whether the app is suspended now: in the background, its grace over.
bool appSuspended();

// Something of the system's comes over the app. Control Center, Notification
// Center, a notification shown as an alert and an incoming call leave it
// inactive, in the foreground and on screen: its timers, glides and
// transitions go on, and no touch reaches it (std::logic_error for one). A
// notification banner leaves it active. Lift every finger first
// (std::logic_error while one is down on a scroll view in a window, or when
// the app is not active).
enum class Overlay {
    controlCenter,
    notificationCenter,
    notificationAlert,
    incomingCall,
    notificationBanner,
};
void showOverlay(Overlay overlay);
// The overlay goes: the app is active again. std::logic_error when none shows.
void hideOverlay();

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
// The top controller leaves (answered, autoreleased; none when only the root
// is left) and the one below it shows again as it was left.
id popViewController(id navigation);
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

// ---- a scroll view's delegate, and zooming ---------------------------------

// setDelegate: (not retained, as in the toolkit: weak). hostkit sends a
// delegate viewForZoomingInScrollView:, scrollViewWillBeginDragging: (after
// _scrollViewWillBeginDragging), scrollViewDidScroll: (at each write that
// moves the offset, a glide's and an animation's steps included),
// scrollViewWillEndDragging:withVelocity:targetContentOffset: (its target
// is where a flick's glide ends), scrollViewDidEndDragging:willDecelerate:
// (willDecelerate: a glide follows; a flick's glide begins after it, so
// isDecelerating is false then, except for a finger that caught a glide)
// and scrollViewDidEndDecelerating: (a glide came to rest, or the finger
// that caught one lifted without momentum), each when it implements it.
// setContentOffset:animated: without animation ends a glide (untold); the
// plain setContentOffset: does not.
void setScrollViewDelegate(id scrollView, id delegate);
// zoomScale and setZoomScale:, the scale of the view the delegate names for
// zooming, pinned between the minimum and maximum (1 and 1 unless set): the
// content size becomes that view's scaled frame, the middle of what shows
// stays in the middle, and the offset stays where the content can rest. No
// view to zoom: the scale is 1 and setting it does nothing.
// setZoomScale:animated: with animation throws std::logic_error (how long
// UIKit takes is not published).
double zoomScale(id scrollView);
void setZoomScale(id scrollView, double scale);
void setZoomScaleLimits(id scrollView, double minimum, double maximum);

// ---- table views -------------------------------------------------------------

// What an app tells a UITableView of one section of rows: `count` answers its
// data source's tableView:numberOfRowsInSection:, asked at each reloadData;
// `willDisplay` is its delegate's tableView:willDisplayCell:forRowAtIndexPath:,
// told of each row the table is about to show. Rows are rowHeight high,
// unless they size themselves: then `height` answers the height a row's cell
// takes once the table lays it out (what Auto Layout makes of its content;
// one that is not a number at or above 0 counts as 0),
// and until a row has been shown the table counts it at `estimate`, the
// app's estimatedRowHeight; 0 turns estimates off: the table asks every
// row's height at reloadData (Apple's estimatedRowHeight documentation).
// estimatedRowHeight is UITableViewAutomaticDimension unless the app sets it,
// "the table view selects an estimated height to use on your behalf", and
// which one is not published: rows that size themselves need an estimate.
// hostkit's value of the constant is its own (apps compare with the
// constant, not a number).
inline constexpr double tableAutomaticDimension = -1;
struct TableRows {
    std::function<long()> count;
    std::function<void(long row)> willDisplay;
    std::function<double(long row)> height;
    double estimate = tableAutomaticDimension;
};
// A UITableView (a UIScrollView) with those rows, its data loaded.
// std::invalid_argument for rows that size themselves with no estimate, an
// estimate that is not a number or below 0 (other than the automatic one),
// or a rowHeight that is not a number above 0.
Ref newTableView(Rect frame, double rowHeight, TableRows rows);
// reloadData: the rows are counted again and the content's height follows at
// once; the rows show again at the end of the turn. A table shows its rows as
// the update cycle lays it out, at the end of each turn (see turn), and only
// in a window: each row that has come into its bounds since the last layout
// is told to willDisplay then, in order.
//
// Rows that size themselves: the content's height is the heights the table
// knows, each row's real one once it has been shown and its estimate before,
// so it changes as rows come into view. As a row comes into view it takes
// its real height, and the table moves its own offset (setContentOffset:)
// by as much as the rows above the ones on screen grew or shrank, so that
// the rows on screen stay where they are: scrolling down leaves the offset
// alone, scrolling up moves it at each row that comes in above; a glide
// under way goes on from the moved offset. reloadData forgets every real
// height, and puts the first row on screen back where it was, counted from
// estimates.
void reloadData(id tableView);
// The rows the table showed at its last layout, first to last (last < first:
// none; reloadData shows none until the next layout).
struct ShownRows {
    long first, last;
};
ShownRows shownRows(id tableView);
// Rows under a finger: a tap that ends on a row, with no recognizer that
// cancels touches taking it, selects it (the table's delegate hears
// tableView:willSelectRowAtIndexPath:, whose nil selects nothing, and
// tableView:didSelectRowAtIndexPath:), the row highlighted from the touch's
// beginning to its end (tableView:shouldHighlightRowAtIndexPath:,
// tableView:didHighlightRowAtIndexPath:, tableView:didUnhighlightRowAtIndexPath:);
// a cancelled touch selects nothing. One row is selected at a time
// (tableView:didDeselectRowAtIndexPath: for the one before); the app's
// deselectRowAtIndexPath:animated: tells nothing. Index paths are NSIndexPath's
// row and section, the section always 0. The row indexPathForSelectedRow
// names, and the one highlighted now; none for none.
std::optional<long> selectedRow(id tableView);
std::optional<long> highlightedRow(id tableView);

// rectForRowAtIndexPath:, in the table's content: where the row lies by the
// heights the table knows now (zero for a row it does not have).
Rect rowRect(id tableView, long row);
// Whether the table knows the row's real height (a row of fixed height
// always; one that sizes itself once it has been shown since the last
// reloadData).
bool rowHeightKnown(id tableView, long row);
// estimatedRowHeight: the rows' estimate, or tableAutomaticDimension.
double estimatedRowHeight(id tableView);

// UITableView's and UICollectionView's own didMoveToWindow (UIKit's iOS 14
// and 17 runtime headers declare one for each; UIScrollView declares none and
// inherits UIView's). Whether theirs calls UIView's no published source says:
// chosen as the screen is, it counts from then on.
enum class TableDidMoveToWindow {
    callsSuper,  // the default: as overrides usually do
    skipsSuper,  // UIView's, and what replaces it on UIScrollView, never runs for them
};
void useTableDidMoveToWindow(TableDidMoveToWindow rule);

// A UICollectionView with content of `contentSize`: a scroll view of hostkit's
// that holds no items, for its own didMoveToWindow.
Ref newCollectionView(Rect frame, Size contentSize);

// A picker wheel's table, a UIPickerTableView: a UITableView of `rows` rows,
// `rowHeight` high, that is its own delegate, with its selection bar across
// its middle. Its insets let the first and the last row reach the bar; a
// flick's glide ends with a row in the bar, a drag released without momentum
// settles the nearest row into it, and a tap on a row turns that row into it.
// Every change of its offset passes through its own setContentOffset:, which
// clicks ("click" in the event log, the wheel as receiver) each time another
// row comes under the bar's middle.
Ref newPickerTableView(Rect frame, long rows, double rowHeight);
// A UIPickerView of one component: a view holding, filling it, a wheel as
// newPickerTableView makes it. Its delegate (not retained) hears
// pickerView:didSelectRow:inComponent: with each row other than the one it
// heard last (the first row counts as heard from the start), when
// usePickerSelection says.
Ref newPickerView(Rect frame, long rows, double rowHeight);
id pickerWheel(id pickerView);  // none for anything but a picker view
// When the delegate hears the row in the wheel's bar: no source says for a
// wheel turned by writes of its offset. Chosen before the wheel turns.
enum class PickerSelection {
    // The default: as the wheel's own scrolling finishes: a glide comes to
    // rest, an animated turn arrives, a release or a tap needs no turn.
    whenTheWheelSettles,
    // That too, and each row as it comes under the bar's middle, however the
    // wheel turns.
    asEachRowPasses,
};
void usePickerSelection(PickerSelection rule);
// The row in the bar now, fractional between two rows: 3.5 is halfway from
// row 3 to row 4.
double pickerRowInBar(id pickerTable);

// ---- tab bar controllers -------------------------------------------------------

// A UITabBarController showing `controllers`, a tab each, the first selected.
// Its view holds the selected controller's view, filling it, and in front of
// it the tab bar along the bottom (49 points, and the home indicator below
// them on a phone that has one), whose buttons, one a tab and as wide as the
// bar allows, take a single tap and select their tab. Selecting a tab takes
// the view of the tab shown before out of the window and puts the new one's
// in (didMoveToWindow, both ways); a scroll view shown in a tab (the
// controller's view, or the one a navigation controller there shows) has the
// tab bar and the home indicator below it and the status bar above it added
// to its adjustedContentInset, and keeps its offset when shown again.
Ref newTabBarController(const std::vector<id>& controllers);
// selectedIndex and its setter (setSelectedIndex:); an index past the last
// tab changes nothing.
unsigned long selectedTab(id tabBarController);
void selectTab(id tabBarController, unsigned long index);
// The tab bar's buttons, in the tabs' order, for a finger to tap.
std::vector<id> tabButtons(id tabBarController);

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

// A drag: a finger comes down on `view` (anything in a window) and moves at
// `velocity` (points a second). It goes to the scroll view that scrolls the way
// the finger mostly moves: `view` itself or the nearest scroll view around it
// (a scroll view scrolls an axis when scrolling is enabled and its content,
// with its adjusted insets, is longer than its bounds that way, or it
// bounces and alwaysBounceVertical or alwaysBounceHorizontal says so; a
// finger that moves as much one way as the other takes either axis). That
// scroll view is tracking and dragging (isTracking, isDragging) until the
// finger lifts, the run loop in the tracking mode; its pan reports the
// velocity, and _scrollViewWillBeginDragging is sent through the runtime. The
// content does not follow the finger. A finger on content that still glides
// catches it: every scroll view under it that decelerates stops where it is,
// and the innermost of them begins its drag at once, its pan reporting the
// velocity useCatchVelocity says at the begin and `velocity` from then on;
// that one still answers isDecelerating until the finger lifts. Answers the
// scroll view whose drag began; none when no scroll view takes it (nothing is
// sent then) or `view` is in no window.
id beginDrag(id view, Point velocity);
// What the pan of a caught scroll view reports as the catch's drag begins,
// before the finger has moved: no source says. Chosen as the screen is (it
// counts from then on):
enum class CatchVelocity {
    zeroAtTouchDown,    // the default: the finger has not moved yet
    lastDragsVelocity,  // what it reported at the end of the drag before
};
void useCatchVelocity(CatchVelocity rule);
// Whether a long press whose fingers catch a glide recognizes beside the pan
// that caught it: no source says. Chosen before the press.
enum class LongPressOnCatch {
    // The default: the pan alone, as for a tap (RxSwiftCommunity/RxGesture
    // issue 75); the press fails unless a delegate lets it recognize together.
    panAloneAsTapsInRxGestureIssue75,
    // The press recognizes too, as on content at rest, while the pan holds
    // the caught content.
    pressBesideTheCatch,
};
void useLongPressOnCatch(LongPressOnCatch rule);
// How long a scroll view with delaysContentTouches (the default) holds a
// touch-down back from its content (and from itself): about 0.15 s, WWDC 2014
// session 235.
inline constexpr double contentTouchDelay = 0.15;
// beginDrag with a finger that first rests on `view` for `heldSeconds` (the
// run loop runs meanwhile, as runFor does) and then moves at `velocity`. The
// view is touched at its tapPoint (touchesBegan:withEvent:) once the delay of
// the scroll views around it has passed (at once where none delays, none of
// it for a finger that moves sooner, nothing when the innermost scroll view's
// touchesShouldBegin:withEvent:inContentView: answers false). As the finger
// moves, a scroll view that takes the drag cancels the touch it has
// (touchesCancelled:withEvent:) and begins its drag, when its
// canCancelContentTouches and touchesShouldCancelInContentView: (false for a
// UIControl) allow it; otherwise it does not scroll and the view keeps the
// touch (touchesMoved:withEvent:, and touchesEnded:withEvent: at endDrag,
// where the finger has moved to at `velocity` since: a control sends its
// touchUpInside only when that is inside its bounds, else touchUpOutside,
// 1 << 7). No tap recognizer sees a finger that moves. Answers the scroll view
// whose drag began, none when none did.
id holdThenDrag(id view, double heldSeconds, Point velocity);
// The finger on `view` lifts: sends _scrollViewWillEndDraggingWithDeceleration:
// to the scroll view its drag began on, with `decelerate` (a byte, passed as
// given), and answers what the method returned, at full register width (0,
// and nothing sent, when no drag of that finger is under way; the view that
// kept a held finger's touch is told it ended). With momentum
// (`decelerate`'s lowest bit), the scroll view then decelerates
// (isDecelerating) along each axis it scrolls where the finger moved at a
// speed that is a number other than 0, the run loop still in the tracking
// mode: the offset moves the opposite way to the finger (a finger moving up,
// a negative y, makes the offset's y grow) at UIScrollView's normal
// deceleration rate, 0.998 of the speed left after each millisecond, one step
// each display frame (framesPerSecond), each step on the pixel grid, each
// axis until no more than half a pixel of its way is left (0.5 / the screen's
// scale) or it meets an edge of the content (its adjusted insets counted),
// where it rests.
unsigned long endDrag(id view, unsigned char decelerate);
// beginDrag, then endDrag: a flick has momentum, a slow drag has none.
unsigned long drag(id view, Point velocity, unsigned char decelerate);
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
// cancelsTouchesInView (a scroll view around it that delays content touches
// lets the touch-down through as the finger lifts; one whose
// touchesShouldBegin:withEvent:inContentView: answers false keeps the touch
// from its content). The touches methods are logged (see events()).
// The views the touch passes through, from the hit view up to a recognizer's
// own, are asked gestureRecognizerShouldBegin: before it recognizes: a
// control (UIButton, UISwitch, UISegmentedControl) answers false for a
// single-finger single-tap recognizer of another view, and takes the tap
// itself. A finger on content that still glides catches it (see beginDrag):
// its scroll view's pan recognizes first, the others only together with it,
// no touch reaches the content, and the finger lifts without momentum.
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

// What hostkit's own _scrollViewWillEndDraggingWithDeceleration: leaves in
// the return register for this scroll view (default 0): the method returns a
// BOOL, so the word's lowest byte is the bool its lowest bit says, and the
// bits above it stay as the word has them, as a callee returning a BOOL may
// leave them.
void setEndDragAnswer(id scrollView, unsigned long answer);
// What that answer's lowest bit is on a release without momentum (decelerate's
// lowest bit 0), which no public source tells; the option "slowReleaseAnswer":
enum class SlowReleaseAnswer {
    falseLikeDecelerate,  // the default: the bit the word has, 0 unless set
    trueOnSlowRelease,    // 1, whatever the word's: as a phone's record may show
};
void useSlowReleaseAnswer(SlowReleaseAnswer answer);

// The private drag methods UIScrollView has and UIKit sends it:
// _scrollViewWillBeginDragging and
// _scrollViewWillEndDraggingWithDeceleration:, as UIKit's runtime headers
// show them, unless a test plays a release of iOS that lacks one (nothing
// promises that the next keeps both). Such a release's scroll views neither
// have that method nor are sent it; without the end method a drag still ends,
// with momentum as the finger gives it, and endDrag answers 0. Only before the
// toolkit's classes are registered (start, registerClasses);
// std::logic_error after.
enum class DragMethods { both, withoutWillBeginDragging, withoutWillEndDragging };
void useDragMethods(DragMethods methods);

// ---- controls ----------------------------------------------------------------

// A UIButton, a UISwitch (off) and a UISegmentedControl of `segments` equal
// segments (none selected). A single tap inside one sends its actions
// (addTarget:action:forControlEvents:, logged as "sendActionsForControlEvents:"
// with the events): a button's touchUpInside (1 << 6); a switch flips and a
// segmented control selects the segment under the finger, each sending
// valueChanged (1 << 12).
Ref newButton(Rect frame);
Ref newSwitch(Rect frame);
Ref newSegmentedControl(Rect frame, long segments);
bool isOn(id uiSwitch);
long selectedSegment(id segmentedControl);  // -1: none

// ---- text views ----------------------------------------------------------------

// A UITextView: a scroll view showing `text`, editable unless told otherwise.
// Its paragraphs (the text between newlines) break into lines of
// textLineHeight, as many as their characters need at averageCharacterWidth
// each across its width less 5 points each side, inside the text container's
// inset of 8 points above and below. It lays out only what it has shown (its
// bounds and half their height above and below), at the end of each turn
// while in a window; a paragraph not yet laid out counts as high as the mean
// of those laid out. Its content size is that height, as wide as its frame:
// an estimate, refined as it scrolls, with the offset moved by what changes
// above what shows, so that what shows stays put. A single tap ending in an
// editable text view puts the caret at the start of the line under the finger
// and makes it the first responder (the keyboard comes up); one in a
// read-only text view does nothing of the kind. As it becomes the first
// responder, and as its insets change while it is, its next layout scrolls
// the caret's line into what its adjusted insets leave showing.
Ref newTextView(Rect frame, const std::string& text);
// Whether that tap is the text view's own before the recognizers that others
// add to it see it: no source says. Chosen before the text view is made.
enum class TextTap {
    // The default: the view places the caret as the touch ends, and the
    // others recognize the tap as on any view (an app's own tap recognizer on
    // its editable text view fires: Automattic/simplenote-ios pull request 282).
    bothAsInSimplenotePR282,
    // The view's own UITextTapRecognizer, added as it is made, recognizes a
    // single tap in editable text first and places the caret: the others fail,
    // and the view's touch is cancelled (UIKit's text interaction's tap
    // recognizers took single taps, lockbook/lockbook pull request 2306).
    textTapFirstAsInLockbookPR2306,
};
void useTextTap(TextTap rule);
bool isEditable(id textView);
void setEditable(id textView, bool editable);
// The caret's rect in the text view's content (2 points wide, a line high);
// none until a tap has placed it, or for anything but a text view.
std::optional<Rect> caretRect(id textView);
// The height hostkit lays every line of a text view out at: a 17-point body
// font with a little leading, the scene's choice, not a measured figure; and
// the width of its characters, on average, the same.
inline constexpr double textLineHeight = 22;
inline constexpr double averageCharacterWidth = 8;

// ---- the keyboard --------------------------------------------------------------

// While a text field or an editable text view is the first responder
// (becomeFirstResponder; an alert's first field becomes it as the alert
// appears) the keyboard is up, at the bottom of the screen, in windows of its
// own that join the application's window list after the app's windows (by
// window level) and stay there: a UITextEffectsWindow and a
// UIRemoteKeyboardWindow, each with a UIInputWindowController as root
// controller, on which UIKit presents nothing. They go when the app's last own
// window is closed. An alert, as it is presented, takes the first responder's
// status (and the keyboard) from whoever has it in the alert's window, an
// alert's field excepted, and gives it back once it has been dismissed.
//
// Whether one of them becomes the key window, chosen as the screen is (it
// counts from then on):
enum class KeyboardWindow {
    neverKey,  // the default
    // As ALRT issue 17 reports it (iPadOS 13.4.1): once an alert whose text
    // field has the keyboard is dismissed by one of its actions, the
    // UITextEffectsWindow is the key window, until another is made key.
    keyAfterAlertAsInAlrtIssue17,
};
void useKeyboardWindow(KeyboardWindow rule);
// Which windows the keyboard shows in, by iOS version, chosen as the screen is.
enum class KeyboardWindows {
    // The default, as above: a UITextEffectsWindow, and a
    // UIRemoteKeyboardWindow that holds the keys, both in the window list.
    iOS14And15,
    // iOS 16 and later: the keys in a UITextEffectsWindow, the only keyboard
    // window in the list (no UIRemoteKeyboardWindow there).
    iOS16AsInQmuiPR1446,
    // The same with two UITextEffectsWindows, of the same level, in the list:
    // the keys in the first, the one nearer the app's windows.
    iOS16TwoAsInEverxLabsPR1551,
};
void useKeyboardWindows(KeyboardWindows windows);

// ---- the key window ------------------------------------------------------------

// Whether a touch makes the window it lands in the key window, as it arrives
// (before the window's recognizers see it): through makeKeyWindow, so that
// becomeKeyWindow is sent, unless it is key already. Chosen before the touch.
enum class TouchMakesWindowKey {
    noAsOnIOS14_1,                 // the default
    yesAsInDeveloperForums667958,  // since iOS 14.2, as reported there
};
void useTouchMakesWindowKey(TouchMakesWindowKey rule);
// Whether an alert's dismissal makes the topmost window (the last of the
// application's window list) key, whichever window was key before: once the
// alert has gone, through makeKeyWindow, unless it is key already.
enum class TopmostKeyAfterAlert {
    keyStays,                  // the default: the key window stays as it was
    topmostAsInOpenRadar30064691,
};
void useTopmostKeyAfterAlert(TopmostKeyAfterAlert rule);
// The keyboard's frame in `window`'s coordinates; none while it is down.
std::optional<Rect> keyboardFrame(id window);
// What an app hears of the keyboard through UIKeyboardWillShowNotification
// and UIKeyboardWillHideNotification: `observer` is called each time the
// keyboard comes up, with its frame in the screen's coordinates (the
// notification's UIKeyboardFrameEndUserInfoKey), and each time it goes down,
// with none. Answers what stopObservingKeyboard takes to end it.
std::size_t observeKeyboard(std::function<void(std::optional<Rect>)> observer);
void stopObservingKeyboard(std::size_t observer);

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
// throws std::invalid_argument, as do these and describeAlert, alertActions
// and alertFields given anything but an alert.
void type(id alert, std::size_t field, const std::string& text);
void pick(id alert, std::size_t action);
void pick(id alert, const std::string& actionTitle);

}  // namespace hk

// The names of UIApplication's state notifications, as UIKit exports them
// (NSString objects).
extern "C" {
extern id UIApplicationDidBecomeActiveNotification;
extern id UIApplicationWillResignActiveNotification;
extern id UIApplicationDidEnterBackgroundNotification;
extern id UIApplicationWillEnterForegroundNotification;
}
