// Tovalin's menu press as the probe sees it: each time its two-finger long
// press begins, through Tovalin's handleMenuLongPress: on UIWindow.
#pragma once

namespace probe {

// Puts the observer in front of handleMenuLongPress:, where UIWindow answers
// it (Tovalin, loaded before the probe, added it).
void observeMenuPresses();

}  // namespace probe
