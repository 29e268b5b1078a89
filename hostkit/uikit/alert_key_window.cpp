// The key window after an alert's dismissal.
//
// Published observation (Open Radar 30064691, 2017, "At least iOS 3-10"):
// "when a UIAlert is dismissed, UIKit will look for the topmost window, and
// make it key, regardless of which window was key before, or if the new
// window is supposed to be key"; and keyWindow "may return anything that
// covers the application's window (like a keyboard)" (wimagguc/
// ios-custom-alertview pull request 90). Neither says what iOS 14 and later
// do, and ALRT issue 17 saw the keyboard's UITextEffectsWindow left key, not
// the topmost window: so it is an option, off by default. The topmost window
// is the last of UIApplication's windows, which Apple orders "from back to
// front by window level"; the keyboard's windows, once made, stay in it.
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/key_window.h"

namespace hk::detail {
namespace {

TopmostKeyAfterAlert rule = TopmostKeyAfterAlert::keyStays;

}  // namespace

TopmostKeyAfterAlert topmostKeyAfterAlertRule() { return rule; }

void alertHasGone() {
    if (rule != TopmostKeyAfterAlert::topmostAsInOpenRadar30064691) return;
    const std::vector<id> windows = items(send<id>(application(), "windows"));
    if (windows.empty() || (send<BOOL>(windows.back(), "isKeyWindow") & 1)) return;
    send<void>(windows.back(), "makeKeyWindow");
}

}  // namespace hk::detail

namespace hk {

void useTopmostKeyAfterAlert(TopmostKeyAfterAlert rule) { detail::rule = rule; }

}  // namespace hk
