// The windows the keyboard shows in, by iOS version.
#pragma once

#include <objc/runtime.h>

#include <vector>

#include "hostkit/uikit.h"

namespace hk::detail {

// The rule useKeyboardWindows chose.
KeyboardWindows keyboardWindowsRule();

struct KeyboardWindowSet {
    id textEffects = nullptr;  // the first UITextEffectsWindow
    id keysWindow = nullptr;   // the one whose root controller's view holds the keys
    std::vector<id> all;       // every one, in the window list's order; held by the list
};
// Makes the keyboard's windows of the chosen iOS version, each in the window
// list with a UIInputWindowController as its root.
KeyboardWindowSet makeKeyboardWindows();

}  // namespace hk::detail
