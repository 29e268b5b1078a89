// The keyboard and the windows it shows in. Apple documents that the keyboard
// shows while a text field is the first responder and hides when it resigns
// (UITextField, "Show and hide the keyboard"; UITextFieldDelegate's overview);
// what holds it on screen is published only as observations:
//
// - UIApplication's windows list, with the keyboard up, is the app's window
//   followed by a UITextEffectsWindow and a UIRemoteKeyboardWindow, each the
//   size of the screen (takasek, "UIWindowのwindowLevelについて", Qiita, iOS
//   9.1); the text effects window has the level 1, and the remote keyboard
//   window that iOS 9 added has 10,000,000 (harrisonxi, "iOS系统的键盘window",
//   2017), so Apple's order of the list by level keeps them after the app's. UIKit's runtime headers (nst/iOS-Runtime-
//   Headers, UIKit.framework/UIRemoteKeyboardWindow.h) make the second a
//   subclass of the first (the private UIAutoRotatingWindow between
//   UITextEffectsWindow and UIWindow is left out here).
// - A UITextEffectsWindow's root controller is a UIInputWindowController
//   (nagasaki-noc.ne.jp, "iOS-UITextEffectsWindowの構造"); no page shows the
//   remote keyboard window's, which is taken to be the same. The keys are in
//   the UIRemoteKeyboardWindow (ALRT issue 17: "first responder window is
//   <UIRemoteKeyboardWindow …>").
// - The windows stay once made: after the alert that brought the keyboard up
//   has gone, a UITextEffectsWindow can still be the key window (ALRT issue
//   17). On iOS 16 the remote keyboard window is reported missing from the
//   windows list (LookinServer pull request 116, 2023); hostkit is iOS 14 and
//   15 here.
#include "uikit/keyboard.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "event_log.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/application.h"
#include "uikit/controllers.h"
#include "uikit/screen.h"
#include "uikit/text_fields.h"
#include "uikit/text_views.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

constexpr double textEffectsLevel = 1;
constexpr double remoteKeyboardLevel = 10'000'000;

KeyboardWindow keyWindowRule = KeyboardWindow::neverKey;

struct Keyboard {
    id textEffects = nullptr;  // held by the window list
    id remote = nullptr;       // held by the window list
    id keys = nullptr;         // retained; in the remote keyboard window while up
} keyboard;

// The system keyboard's height in portrait, its suggestion bar included.
// No Apple page gives it. 336 points is what developers' published tables of
// it give for the 390 x 844 point phones (as for the 375 x 812 ones; Federica
// Benacquista, "List of the official iOS keyboards' heights", Medium, shows
// the height grows by the bottom safe area alone), 260 for the 375 x 667 ones,
// and 216 is the first iPhones' keyboard (codemia.io, "What is the height of
// iPhone's onscreen keyboard?"). The phone's figure is still to be checked on
// a device, for the number pad too.
double keyboardHeight() {
    const double screenHeight = mainScreenBounds().size.height;
    if (screenHeight >= 812) return 336;
    if (screenHeight >= 667) return 260;
    return 216;
}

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

// Those that listen to UIKeyboardWillShowNotification and
// UIKeyboardWillHideNotification, in the order they came.
struct Listener {
    std::size_t id;
    std::function<void(std::optional<Rect>)> heard;
};
std::vector<Listener> listeners;
std::size_t lastListener = 0;

bool keyboardUp() { return keyboard.keys && windowOfView(keyboard.keys); }

// Apple's Text Programming Guide for iOS, "Managing the Keyboard": when the
// keyboard is shown or hidden, iOS posts these notifications to every
// registered observer, the keyboard's end frame in screen coordinates in their
// user info (UIKeyboardFrameEndUserInfoKey).
void tellListeners(std::optional<Rect> frame) {
    const std::vector<Listener> now = listeners;  // one may stop listening meanwhile
    for (const Listener& l : now) l.heard(frame);
}

void showKeyboard() {
    if (!keyboard.textEffects) {
        keyboard.textEffects = newKeyboardWindow("UITextEffectsWindow", textEffectsLevel);
        keyboard.remote = newKeyboardWindow("UIRemoteKeyboardWindow", remoteKeyboardLevel);
    }
    if (keyboardUp()) return;
    if (!keyboard.keys) keyboard.keys = newInstance("UIView");
    const Size screen = mainScreenBounds().size;
    const double height = keyboardHeight();
    const Rect frame{{0, screen.height - height}, {screen.width, height}};
    viewIn(keyboard.keys).frame = frame;
    attach(viewOfController(send<id>(keyboard.remote, "rootViewController")), keyboard.keys);
    tellListeners(frame);
}

void hideKeyboard() {
    if (!keyboardUp()) return;
    detach(keyboard.keys);
    tellListeners(std::nullopt);
}

// Published observation (ALRT issue 17, iPadOS 13.4.1): with the keyboard's
// window key, an alert presented on its controller shows nothing and UIKit
// logs "Keyboard cannot present view controllers (attempted to present
// <UIAlertController: 0x…>)"; the runtime headers show UIInputWindowController
// overriding UIViewController's private presentation method.
void refusePresentation(id self, SEL, id controller, BOOL animated, id) {
    if (!controller) return;
    record("present", self, animated);
    record("presentOnKeyboardWindow", self, 0,
           "Keyboard cannot present view controllers (attempted to present " +
               described(controller) + ")");
}

}  // namespace

// Apple's UITextView documentation: "When someone taps in an editable text
// view, it becomes the first responder and the system displays the keyboard."
void keyboardFollows(id responder) {
    if (responder && (isKind(responder, textFieldClass()) || isEditableTextView(responder))) {
        showKeyboard();
    } else {
        hideKeyboard();
    }
}

// ALRT issue 17: picking OK on an alert with a text field, the keyboard up,
// left the UITextEffectsWindow the key window ("key window is
// <UITextEffectsWindow …>"), and from then on every alert the app presented
// was refused. The report names no end to it; a window made key ends it, as
// makeKeyWindow does for any window. UIKit dismisses an alert alike whatever
// action is tapped, so here any of its actions does it.
void keyboardOwnerRemoved(id view) {
    if (keyWindowRule != KeyboardWindow::keyAfterAlertAsInAlrtIssue17) return;
    if (!isKind(view, textFieldClass()) || !alertOfField(view) || !keyboard.textEffects) return;
    send<void>(keyboard.textEffects, "makeKeyWindow");
}

bool isKeyboardWindow(id window) {
    return window && (window == keyboard.textEffects || window == keyboard.remote);
}

void closeKeyboardWindows() {
    if (!keyboard.textEffects) return;
    hideKeyboard();
    closeWindow(keyboard.textEffects);
    closeWindow(keyboard.remote);
    releaseObject(keyboard.keys);
    keyboard = Keyboard{};
}

void registerKeyboard() {
    defineClass("UITextEffectsWindow", "UIWindow", nullptr, {});
    defineClass("UIRemoteKeyboardWindow", "UITextEffectsWindow", nullptr, {});
    defineClass("UIInputWindowController", "UIViewController", nullptr,
                {{"presentViewController:animated:completion:", method<refusePresentation>(),
                  "v@:@C@?"}});
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

void useKeyboardWindow(KeyboardWindow rule) { keyWindowRule = rule; }

KeyboardWindow detail::keyboardWindowRule() { return keyWindowRule; }

std::size_t observeKeyboard(std::function<void(std::optional<Rect>)> observer) {
    listeners.push_back(Listener{++lastListener, std::move(observer)});
    return lastListener;
}

void stopObservingKeyboard(std::size_t observer) {
    std::erase_if(listeners, [observer](const Listener& l) { return l.id == observer; });
}

std::optional<Rect> keyboardFrame(id window) {
    id keys = keyboard.keys;
    if (!keys || !windowOfView(keys) || !window) return std::nullopt;
    Point origin{};
    for (id v = keys; v != keyboard.remote; v = viewIn(v).superview) {
        origin.x += viewIn(v).frame.origin.x;
        origin.y += viewIn(v).frame.origin.y;
    }
    const Rect screen = viewIn(keyboard.remote).frame;
    const Rect in = viewIn(window).frame;
    return Rect{{origin.x + screen.origin.x - in.origin.x, origin.y + screen.origin.y - in.origin.y},
                viewIn(keys).frame.size};
}

}  // namespace hk
