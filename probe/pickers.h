// What a picker view's delegate hears picked: each pickerView:didSelectRow:
// inComponent: it is sent, seen where UIPickerView sends it, through its own
// _sendSelectionChangedForComponent:notify: (UIKit's iOS 14 runtime headers,
// SparkDev97/iOS14-Runtime-Headers, PrivateFrameworks/UIKitCore.framework/
// UIPickerView.h): the row, and whether the wheel was tracking a finger,
// gliding or in an animated turn, and whether Tovalin's tick made it turn.
#pragma once

namespace probe {

// Puts the observer in front of that method, where UIPickerView answers it.
void observePickers();

}  // namespace probe
