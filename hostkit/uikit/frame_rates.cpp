// The frames a second of the app's content on the main screen: one rate for
// what UIKit moves itself (a glide, an animated offset), one for what the
// app's timers change.
//
// The display's maximum: Apple's UIScreen maximumFramesPerSecond
// documentation, up to 120 "for devices with ProMotion displays"; Apple's
// "Optimizing iPhone and iPad apps to support ProMotion displays" lists them:
// iPhone 13 Pro and 13 Pro Max and later Pro models, iPhone 17 and later, and
// iPhone Air. Apple's article: such a display switches "from 10Hz to 120Hz" as
// the content asks, and "the system takes into account various factors when
// deciding which framerate to use" (Apple's engineer in Apple Developer Forums
// thread 761616).
//
// UIKit's scrolling. Published observations of the iPhone 13 Pro on iOS 15.0
// (9to5Mac, September 2021, and the reports after it): ProMotion is on "for
// scrolling and full-screen transitions" in third-party apps, whatever their
// Info.plist, while their other animations were held to 60; Apple called that
// cap on Core Animation a fault, fixed in iOS 15.4 (MacRumors, January 2022,
// as reported at the time). So UIKit's scrolling runs at the display's
// maximum: ScrollingFrameRate::screenMaximumAsSinceIos15. A person can cap the
// whole display at 60: Low Power Mode limits ProMotion to 60 Hz (published,
// Apple Wiki, "Low Power Mode"), and so does the Limit Frame Rate setting
// under Accessibility, Motion: ScrollingFrameRate::sixtyInLowPowerMode, under
// which nothing of the app goes above 60.
//
// What a timer changes. Apple's CADisableMinimumFrameDurationOnPhone
// documentation: the key "allows your app to access frame rates higher than
// the system's default"; set to NO, "frame rates higher than the system default
// are unavailable". That default is 60 on an iPhone: published observation
// (flutter/flutter issue 94508, 2021: the key "is required for an iOS app not
// to be restricted to 60hz frame rate on iPhone 13 pro and beyond"). Which rate
// the display picks for content that only a timer moves (no display link, no
// animation: an offset written every 10 ms) no source says, so the answers:
// TimerFrameRate::screenMaximumWithTheKey, the key read as Apple documents it
// (the default); sixtyWhateverTheKey, the system choosing 60 for such content
// whatever the key ("various factors"); scrollingRateWhateverTheKey, the
// system taking a scroll view's offset moving as scrolling, as it takes
// UIKit's own.
#include "uikit/frame_rates.h"

#include <algorithm>

#include "hostkit/uikit.h"
#include "uikit/screen.h"

namespace hk::detail {
namespace {

constexpr int systemDefaultFramesPerSecond = 60;

InfoPlist infoPlist;
ScrollingFrameRate scrollingRule = ScrollingFrameRate::screenMaximumAsSinceIos15;
TimerFrameRate timerRule = TimerFrameRate::screenMaximumWithTheKey;

}  // namespace

int scrollingFramesPerSecond() {
    const int maximum = static_cast<int>(mainScreenMaximumFramesPerSecond());
    if (scrollingRule == ScrollingFrameRate::sixtyInLowPowerMode) {
        return std::min(maximum, systemDefaultFramesPerSecond);
    }
    return maximum;
}

int timerFramesPerSecond() {
    const int display = scrollingFramesPerSecond();
    switch (timerRule) {
        case TimerFrameRate::screenMaximumWithTheKey:
            return infoPlist.CADisableMinimumFrameDurationOnPhone
                       ? display
                       : std::min(display, systemDefaultFramesPerSecond);
        case TimerFrameRate::sixtyWhateverTheKey:
            return std::min(display, systemDefaultFramesPerSecond);
        case TimerFrameRate::scrollingRateWhateverTheKey:
            return display;
    }
    return display;
}

ScrollingFrameRate scrollingFrameRateRule() { return scrollingRule; }
const InfoPlist& infoPlistNow() { return infoPlist; }
TimerFrameRate timerFrameRateRule() { return timerRule; }

}  // namespace hk::detail

namespace hk {

void useInfoPlist(const InfoPlist& info) { detail::infoPlist = info; }
void useScrollingFrameRate(ScrollingFrameRate rule) { detail::scrollingRule = rule; }
void useTimerFrameRate(TimerFrameRate rule) { detail::timerRule = rule; }
int scrollingFramesPerSecond() { return detail::scrollingFramesPerSecond(); }
int timerFramesPerSecond() { return detail::timerFramesPerSecond(); }

}  // namespace hk
