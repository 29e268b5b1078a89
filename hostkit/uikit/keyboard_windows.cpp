// The windows the keyboard shows in, by iOS version (keyboard.cpp has the
// keyboard itself).
//
// iOS 14 and 15: the app's window followed by a UITextEffectsWindow and a
// UIRemoteKeyboardWindow in UIApplication's windows, each the size of the
// screen (takasek, "UIWindowのwindowLevelについて", Qiita, iOS 9.1); the text
// effects window has the level 1, and the remote keyboard window that iOS 9
// added has 10,000,000 (harrisonxi, "iOS系统的键盘window", 2017), so Apple's
// order of the list by level keeps them after the app's. UIKit's runtime
// headers (nst/iOS-Runtime-Headers, UIKit.framework/UIRemoteKeyboardWindow.h)
// make the second a subclass of the first (the private UIAutoRotatingWindow
// between UITextEffectsWindow and UIWindow is left out here). The keys are in
// the UIRemoteKeyboardWindow (ALRT issue 17: "first responder window is
// <UIRemoteKeyboardWindow …>"). A UITextEffectsWindow's root controller is a
// UIInputWindowController (nagasaki-noc.ne.jp, "iOS-UITextEffectsWindowの構
// 造"); no page shows the remote keyboard window's, which is taken to be the
// same.
//
// iOS 16 and later: "UIRemoteKeyboardWindow 不出现在 UIApplication.windows 中"
// (does not appear in UIApplication.windows; QMUI/LookinServer pull request
// 116, 2023, on iOS 16), and the keyboard's window "在IOS16下 ... 变成了
// UITextEffectsWindow" (on iOS 16 became UITextEffectsWindow; Tencent/QMUI_iOS
// pull request 1446, 2022; dotnet/macios issue 17797: on iOS 16 the keyboard's
// window can no longer be found as on iOS 15). Sometimes there are two: "there
// might be more than one UITextEffectsWindow, and the one that works correct
// is placed closer to UIWindow" (everx-labs/UIKit pull request 1551, 2022,
// which does not say on which iOS, nor where the second comes from). So the
// second is given the first's level, after it in the list, and nothing in it.
// That the root controllers stay UIInputWindowControllers is assumed, as no
// page shows them.
#include "uikit/keyboard_windows.h"

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/application.h"
#include "uikit/screen.h"

namespace hk::detail {
namespace {

constexpr double textEffectsLevel = 1;
constexpr double remoteKeyboardLevel = 10'000'000;

KeyboardWindows rule = KeyboardWindows::iOS14And15;

id newKeyboardWindow(const char* className, double level) {
    id window = send<id>(reinterpret_cast<id>(objc_getClass(className)), "alloc");
    window = send<id>(window, "initWithFrame:", mainScreenBounds());
    send<void>(window, "setWindowLevel:", level);
    id root = send<id>(reinterpret_cast<id>(objc_getClass("UIInputWindowController")), "alloc");
    root = send<id>(root, "init");
    send<void>(window, "setRootViewController:", root);
    releaseObject(root);
    enterWindowList(window);
    return window;
}

}  // namespace

KeyboardWindows keyboardWindowsRule() { return rule; }

KeyboardWindowSet makeKeyboardWindows() {
    KeyboardWindowSet set;
    set.textEffects = newKeyboardWindow("UITextEffectsWindow", textEffectsLevel);
    set.all.push_back(set.textEffects);
    set.keysWindow = set.textEffects;
    switch (rule) {
        case KeyboardWindows::iOS14And15:
            set.keysWindow = newKeyboardWindow("UIRemoteKeyboardWindow", remoteKeyboardLevel);
            set.all.push_back(set.keysWindow);
            break;
        case KeyboardWindows::iOS16AsInQmuiPR1446: break;
        case KeyboardWindows::iOS16TwoAsInEverxLabsPR1551:
            set.all.push_back(newKeyboardWindow("UITextEffectsWindow", textEffectsLevel));
            break;
    }
    return set;
}

}  // namespace hk::detail

namespace hk {

void useKeyboardWindows(KeyboardWindows windows) { detail::rule = windows; }

}  // namespace hk
