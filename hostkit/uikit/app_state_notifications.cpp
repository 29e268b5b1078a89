// UIApplication's four notifications of the app's state, each posted on the
// default notification center with the application as its object (Apple's
// documentation of each: "The object of the notification is the
// UIApplication object").
//
// When, against applicationState (Apple's documentation of each and of the
// delegate method it goes with):
// - willResignActiveNotification, "posted when the app is no longer active
//   and loses focus": applicationWillResignActive: "tells the delegate that
//   the app is about to become inactive": posted while the app is still
//   active, before it is inactive;
// - didEnterBackgroundNotification, "posted when the app enters the
//   background": applicationDidEnterBackground: is told once the app "is now
//   in the background": posted once the state is background;
// - willEnterForegroundNotification, "posted shortly before an app leaves the
//   background state on its way to becoming the active app": posted while the
//   state is still background;
// - didBecomeActiveNotification, "posted when the app becomes active": posted
//   once the state is active.
// So an inactive spell in the foreground (an overlay: system_overlays.cpp)
// gives willResignActive and didBecomeActive alone, and leaving and coming
// back give all four, in the order Stack Overflow question 7754317 has them.
#include "uikit/app_state_notifications.h"

#include "foundation/notification_center.h"
#include "foundation/values.h"
#include "hostkit/hostkit.h"

// The names as UIKit exports them: NSString objects, made at start and never
// freed.
extern "C" {
id UIApplicationDidBecomeActiveNotification = nullptr;
id UIApplicationWillResignActiveNotification = nullptr;
id UIApplicationDidEnterBackgroundNotification = nullptr;
id UIApplicationWillEnterForegroundNotification = nullptr;
}

namespace hk::detail {

void stateWillChange(AppState from, AppState next) {
    if (from == AppState::active && next != AppState::active) {
        postNotification(UIApplicationWillResignActiveNotification, application());
    }
    if (from == AppState::background && next != AppState::background) {
        postNotification(UIApplicationWillEnterForegroundNotification, application());
    }
}

void stateDidChange(AppState from, AppState next) {
    if (next == AppState::background && from != AppState::background) {
        postNotification(UIApplicationDidEnterBackgroundNotification, application());
    }
    if (next == AppState::active && from != AppState::active) {
        postNotification(UIApplicationDidBecomeActiveNotification, application());
    }
}

void registerAppStateNotifications() {
    UIApplicationDidBecomeActiveNotification = newString("UIApplicationDidBecomeActiveNotification");
    UIApplicationWillResignActiveNotification = newString("UIApplicationWillResignActiveNotification");
    UIApplicationDidEnterBackgroundNotification =
        newString("UIApplicationDidEnterBackgroundNotification");
    UIApplicationWillEnterForegroundNotification =
        newString("UIApplicationWillEnterForegroundNotification");
}

}  // namespace hk::detail
