// How long an app that has left runs on before the system suspends it.
//
// Apple's "Extending your app's background execution time": the app
// delegate's applicationDidEnterBackground: "has five seconds to perform any
// tasks and return. Shortly after that method returns, the system puts your
// app into the suspended state"; an app that needs longer asks for it with
// beginBackgroundTask(withName:expirationHandler:). How long "shortly" lasts
// for an app whose method returns at once is published nowhere, so the
// grace is an option: the five seconds Apple names, the default, as the one
// figure published; none at all (hostkit's rule before, "shortly" read as at
// once); or the time of a background task, for an app that asks for one as it
// leaves (Apple's beginBackgroundTask documentation: it "lets your app
// continue to run for a period of time after it transitions to the
// background"; that period, backgroundTimeRemaining, is published only as
// observed: 28 s left as such a task began, in a log of 2021 in
// transistorsoft/cordova-background-geolocation-lt issue 1303: about 30 s).
// Meanwhile the app runs as it did in front: its timers fire and hostkit's
// own work goes on (what Core Animation does for an app off screen is not
// published); no touch reaches it, as it is not on screen.
//
// A background mode: Apple's "Configuring background execution modes":
// "Typically, an app is in a suspended state when it's in the background.
// However, there are a limited number of background execution modes your app
// can support that enable it to run when in the background, such as playing
// audio, receiving location updates"; the audio mode (Info.plist
// UIBackgroundModes "audio", Apple's App Programming Guide for iOS as quoted
// at blog.csdn.net/hanfeng1111/article/details/83985851: "The application
// plays audible content to the user while in the background") keeps an app
// that plays running for as long as it plays, which here is all the time it
// is away.
#include "uikit/background_time.h"

#include <cmath>
#include <cstdint>

#include "event_log.h"
#include "foundation/run_loop.h"
#include "hostkit/hostkit.h"

namespace hk::detail {
namespace {

BackgroundGrace graceRule = BackgroundGrace::fiveSecondsAsApple;
BackgroundMode modeRule = BackgroundMode::none;
WorkId suspension = 0;

void suspend() {
    suspension = 0;
    setSuspended(true);
    record("suspended", application());
}

}  // namespace

BackgroundGrace backgroundGraceRule() { return graceRule; }
BackgroundMode backgroundModeRule() { return modeRule; }

void beginBackgroundTime() {
    if (modeRule == BackgroundMode::audioAsUIBackgroundModes) return;
    const double grace = backgroundGraceSeconds();
    if (grace <= 0) return suspend();
    suspension = scheduleWork(std::llround(grace * 1e9), suspend);
}

void endBackgroundTime() {
    cancelWork(suspension);
    suspension = 0;
    setSuspended(false);
}

}  // namespace hk::detail

namespace hk {

void useBackgroundGrace(BackgroundGrace grace) { detail::graceRule = grace; }
void useBackgroundMode(BackgroundMode mode) { detail::modeRule = mode; }

double backgroundGraceSeconds() {
    switch (detail::graceRule) {
        case BackgroundGrace::fiveSecondsAsApple: return 5;
        case BackgroundGrace::atOnce: return 0;
        case BackgroundGrace::thirtySecondsOfABackgroundTask: return 30;
    }
    return 0;
}

bool appSuspended() { return detail::isSuspended(); }

}  // namespace hk
