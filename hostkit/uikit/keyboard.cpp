// The keyboard and the windows it shows in. Apple documents that the keyboard
// shows while a text field is the first responder and hides when it resigns
// (UITextField, "Show and hide the keyboard"; UITextFieldDelegate's overview);
// what holds it on screen is published only as observations, by iOS version
// (keyboard_windows.cpp). The windows stay once made: after the alert that
// brought the keyboard up has gone, a UITextEffectsWindow can still be the key
// window (ALRT issue 17).
#include "uikit/keyboard.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "event_log.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/controllers.h"
#include "uikit/keyboard_windows.h"
#include "uikit/screen.h"
#include "uikit/text_fields.h"
#include "uikit/text_views.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

KeyboardWindow keyWindowRule = KeyboardWindow::neverKey;

struct Keyboard {
    KeyboardWindowSet windows;  // none until it first comes up
    id keys = nullptr;          // retained; in windows.keysWindow while up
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
    if (!keyboard.windows.textEffects) keyboard.windows = makeKeyboardWindows();
    if (keyboardUp()) return;
    if (!keyboard.keys) keyboard.keys = newInstance("UIView");
    const Size screen = mainScreenBounds().size;
    const double height = keyboardHeight();
    const Rect frame{{0, screen.height - height}, {screen.width, height}};
    viewIn(keyboard.keys).frame = frame;
    attach(viewOfController(send<id>(keyboard.windows.keysWindow, "rootViewController")),
           keyboard.keys);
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
    if (!isKind(view, textFieldClass()) || !alertOfField(view) || !keyboard.windows.textEffects) {
        return;
    }
    send<void>(keyboard.windows.textEffects, "makeKeyWindow");
}

bool isKeyboardWindow(id window) {
    return window && std::find(keyboard.windows.all.begin(), keyboard.windows.all.end(), window) !=
                         keyboard.windows.all.end();
}

void closeKeyboardWindows() {
    if (!keyboard.windows.textEffects) return;
    hideKeyboard();
    for (id window : std::vector<id>(keyboard.windows.all)) closeWindow(window);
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
    id holder = keyboard.windows.keysWindow;
    for (id v = keys; v != holder; v = viewIn(v).superview) {
        origin.x += viewIn(v).frame.origin.x;
        origin.y += viewIn(v).frame.origin.y;
    }
    const Rect screen = viewIn(holder).frame;
    const Rect in = viewIn(window).frame;
    return Rect{{origin.x + screen.origin.x - in.origin.x, origin.y + screen.origin.y - in.origin.y},
                viewIn(keys).frame.size};
}

}  // namespace hk
