// The app's life cycle: UIApplication's applicationState, the app leaving for
// the background and coming back, and the phone asleep meanwhile.
//
// The states and their numbers: Apple's UIApplication.State documentation
// (active: "running in the foreground and currently receiving events";
// inactive: "running in the foreground but isn't receiving events", as it
// transitions "to or from the background"; background: "running in the
// background"), numbered 0, 1 and 2 (Microsoft's documentation of its binding
// of UIKit.UIApplicationState; published observation, gist
// mttcrsp/ed2cf538a16fa8aa37daed63568c093e, printing the raw values).
// The order: published observation (Stack Overflow question 7754317, iOS 5
// and later): leaving, by the home button or the lock button, the app "will
// resign active" and then "did enter background"; coming back, it "will enter
// foreground" and then "did become active". From iOS 7 on a locked app is in
// the background state as well (published observation, manongdao.com article
// 1779520: "on iOS7 ... I always get UIApplicationStateBackground, whether the
// user clicks the home or the lock button").
//
// Suspension: Apple's App Programming Guide for iOS (quoted at
// cnblogs.com/bitnpc/p/4598122): "Most apps enter this state [background]
// briefly on their way to being suspended"; suspended, "the app is in the
// background but is not executing code. The system moves apps to this state
// automatically and does not notify them before doing so". How briefly is
// background_time.cpp's; suspended, no timer fires and none of hostkit's own
// timed work runs; the clock goes on. Back in the foreground the run loop runs
// again and fires what fell due in the meantime by its rules: a one-shot timer
// whose time has passed fires, a repeating timer fires once and keeps its
// schedule (Apple's Timer documentation: a timer whose firing time passes while
// the run loop cannot check it "doesn't fire until the next time the run loop
// checks the timer"; published observation, a Stack Overflow answer copied at
// e-learn.cn/qa/answer/792236: "If the app goes to sleep after one minute and
// wakes up after 12 minutes, the timer will fire immediately, and then again at
// 20 minutes"; rust-windowing/winit issue 4679: after a thaw an overdue
// repeating CFRunLoopTimer is moved on by whole intervals past now, a catch-up
// that grows with the time the app spent frozen, which is that time counted).
//
// What hostkit's own timed work finds on the return: a deceleration computes
// the offset from the time since the finger lifted, and an animated offset
// from the time since it began, so the first frame after the return puts them
// where that time has them: a glide or an animation that would have ended
// meanwhile ends there, at its resting place; a transition due to end has
// ended. Their clock is Core Animation's (Apple's CACurrentMediaTime
// documentation derives it from mach_absolute_time, the timers' clock), not
// the run loop's turns: so on the return they are brought to the clock first,
// and only then do the timers that fell due fire, finding a transition that
// would have ended meanwhile ended. Apple says nothing of that order; it is
// the one that keeps a transition's end where the clock has it, as when a
// finger held down made the timers wait.
//
// The sleeping phone: the lock button sends the app to the background; "a
// short time after the screen is locked ... the device sleeps. This is like
// closing the lid on your laptop; all activity on the main CPU halts", and
// "iPhone OS rarely sleeps if the device is connected to main power" (Apple's
// eskimo1 on the Apple Developer Forums, quoted in Stack Overflow question
// 411436). Asleep, the timers' clock stands still: Apple's mach_absolute_time
// documentation, "this clock does not increment while the system is asleep";
// CFRunLoop's timers count in its ticks (winit issue 4679: a 0.1 µs interval
// "truncates to 2 mach ticks at 24 MHz"); published observations: NSTimer
// "will pause" while the machine sleeps (ViennaRSS/vienna-rss pull request
// 1696), its fire date moves on by the time asleep (noodlesoft.com, "Playing
// with NSTimer", 2010, on macOS), and on a locked iPhone on battery a 10 s
// timer fired after 10 to 500 s (Open Radar 37386167). So the time asleep
// counts toward no timer, no glide and no transition: the run loop's clock,
// now(), does not move, and timeAsleep() keeps what a watch would add.
// A published observation disagrees for the time awake in the background
// (adamjernst/NSTimer-AbsoluteFireDate, iOS, about 2012: "NSTimer fires based
// on time the app has spent in the foreground"); hostkit follows the better
// documented: mach_absolute_time runs while the phone is awake (Apple), and
// the thaw's catch-up measured on current iOS (winit issue 4679).
#include "uikit/app_life_cycle.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "event_log.h"
#include "foundation/run_loop.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/app_state_notifications.h"
#include "uikit/background_time.h"
#include "uikit/system_overlays.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

AppState state = AppState::active;
std::int64_t asleep = 0;  // nanoseconds

long applicationState(id, SEL) { return static_cast<long>(state); }

// Whether a finger is on a scroll view in `view` or below it.
bool fingerDownIn(id view) {
    if (isKind(view, "UIScrollView") && (send<BOOL>(view, "isTracking") & 1)) return true;
    for (id subview : viewIn(view).subviews) {
        if (fingerDownIn(subview)) return true;
    }
    return false;
}

std::int64_t nanosecondsOf(double seconds) {
    if (!(seconds > 0)) return 0;
    const double ns = seconds * 1e9;
    return ns >= 0x1p62 ? std::int64_t{1} << 62 : static_cast<std::int64_t>(ns + 0.5);
}

}  // namespace

void becomeState(AppState next) {
    const AppState from = state;
    stateWillChange(from, next);
    state = next;
    record("applicationState", application(), static_cast<long>(next));
    stateDidChange(from, next);
}

// The system cancels the touches of an app it sends away or covers; hostkit
// does not model what a scroll view then does with its drag.
void refuseWhileFingerDown(const char* doing) {
    for (id window : items(send<id>(application(), "windows"))) {
        if (fingerDownIn(window)) {
            throw std::logic_error(
                std::string("hostkit: a finger is down on a scroll view: lift it before ") + doing);
        }
    }
}

void registerAppLifeCycle() {
    addMethods(objc_getClass("UIApplication"),
               {{"applicationState", method<applicationState>(), "q@:"}});
}

// An app in the background is not on screen, and an inactive one "isn't
// receiving events" (Apple's UIApplication.State.inactive documentation): no
// touch reaches either. A test that touches them is mistaken.
void refuseTouchUnlessActive() {
    if (state == AppState::background) {
        throw std::logic_error("hostkit: no touch reaches an app in the background");
    }
    if (state == AppState::inactive) {
        throw std::logic_error("hostkit: no touch reaches an inactive app");
    }
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

AppState appState() { return state; }

void enterBackground() {
    if (state == AppState::background) {
        throw std::logic_error("hostkit: the app is not in the foreground");
    }
    refuseWhileFingerDown("the app leaves");
    endOverlay();
    if (state == AppState::active) becomeState(AppState::inactive);
    becomeState(AppState::background);
    beginBackgroundTime();
}

void enterForeground() {
    if (state != AppState::background) {
        throw std::logic_error("hostkit: the app is not in the background");
    }
    endBackgroundTime();
    becomeState(AppState::inactive);
    becomeState(AppState::active);
    // Before a person can touch the screen again, the run loop has run what
    // fell due: first hostkit's own work, which goes by the clock, then the
    // timers.
    runDueWork();
    runFor(0);
}

void spendInBackground(double seconds) {
    enterBackground();
    runFor(seconds);
    enterForeground();
}

void sleepPhone(double seconds) {
    if (state != AppState::background) {
        throw std::logic_error("hostkit: the phone sleeps with the app in the background only");
    }
    asleep += nanosecondsOf(seconds);
}

double timeAsleep() { return static_cast<double>(asleep) / 1e9; }

}  // namespace hk
