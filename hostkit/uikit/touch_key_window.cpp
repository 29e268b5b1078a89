// A touch making its window key.
//
// Published observation (Apple Developer Forums thread 667958, "iOS 14.2
// Custom Window auto become keyWindow when touching", 2020): "In 14.1 and
// earlier versions, clicking the custom window will not automatically become
// the keywindow"; from iOS 14.2 on it does, others replying that they "also
// noticed that this behavior changed from 14.2", one finding that the touch
// event now goes through [_UIRemoteKeyboards peekApplicationEvent:], which
// calls [UIWindow _makeKeyWindowIgnoringOldKeyWindow:]; a second report
// (dev.mo4tech.com, "In iOS14.x keyWindow changes when a newly created window
// is clicked") saw it on iOS 14.5 and not on 13.6. Whether iOS 15 and later
// still do it, and for every window, no page says: so it is an option, off by
// default. The key window changes as the event arrives, before the window
// sends it on to its views and recognizers.
#include "uikit/key_window.h"

#include "hostkit/hostkit.h"
#include "object_model.h"

namespace hk::detail {
namespace {

TouchMakesWindowKey rule = TouchMakesWindowKey::noAsOnIOS14_1;

}  // namespace

TouchMakesWindowKey touchMakesWindowKeyRule() { return rule; }

void touchArrivesIn(id window) {
    if (rule != TouchMakesWindowKey::yesAsInDeveloperForums667958 || !window) return;
    if (send<BOOL>(window, "isKeyWindow") & 1) return;
    send<void>(window, "makeKeyWindow");
}

}  // namespace hk::detail

namespace hk {

void useTouchMakesWindowKey(TouchMakesWindowKey rule) { detail::rule = rule; }

}  // namespace hk
