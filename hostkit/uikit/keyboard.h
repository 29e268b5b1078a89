// The keyboard, shown in windows of its own while a text field is the first
// responder.
#pragma once

#include <objc/runtime.h>

#include "hostkit/uikit.h"

namespace hk::detail {

// The rule useKeyboardWindow chose.
KeyboardWindow keyboardWindowRule();

// The first responder is now `responder` (none: there is none): the keyboard
// is up while that is a text field.
void keyboardFollows(id responder);
// The first responder `view` has been taken out of its window.
void keyboardOwnerRemoved(id view);
// Whether `window` is one of the keyboard's windows.
bool isKeyboardWindow(id window);
// Takes the keyboard's windows down, as the app's end would: hostkit's app
// has none of its own windows left.
void closeKeyboardWindows();

void registerKeyboard();

}  // namespace hk::detail
