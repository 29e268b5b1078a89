// What the system pulls over the app, and the inactive state it leaves the
// app in.
//
// Apple's UIApplication.State.inactive documentation: "The app is running in
// the foreground but isn't receiving events"; it is the state an app passes
// through on its way to and from the background, and "The app moves to the
// inactive state because of temporary interruptions like an incoming phone
// call" (Apple's applicationWillResignActive: documentation). Which overlays
// do it, a
// published observation (onmyway133/notes issue 8, 2015): Notification Center
// and Control Center, "Before: UIApplicationWillResignActiveNotification,
// After: UIApplicationDidBecomeActiveNotification"; a notification alert of
// another app the same; a notification popup (a banner) "No events". The app
// stays on screen, under the overlay, and is not suspended: its run loop runs,
// its timers fire, what moves goes on; it receives no touch
// (app_life_cycle.cpp refuses them).
#include "uikit/system_overlays.h"

#include <stdexcept>

#include "hostkit/hostkit.h"
#include "uikit/app_life_cycle.h"

namespace hk::detail {
namespace {

bool shown = false;

}  // namespace

void endOverlay() { shown = false; }

}  // namespace hk::detail

namespace hk {

using namespace detail;

void showOverlay(Overlay overlay) {
    if (appState() != AppState::active) {
        throw std::logic_error("hostkit: an overlay comes over an active app only");
    }
    refuseWhileFingerDown("an overlay comes");
    shown = true;
    if (overlay != Overlay::notificationBanner) becomeState(AppState::inactive);
}

void hideOverlay() {
    if (!shown) throw std::logic_error("hostkit: no overlay shows");
    shown = false;
    if (appState() == AppState::inactive) becomeState(AppState::active);
}

}  // namespace hk
