// A form with a picker wheel: the wheel is UIKit's own, a UIPickerTableView
// (picker_table_views.cpp), in a list under a navigation bar.
// The wheel's height: 216 points in portrait (published observation,
// markmeretzky.com, "UIPickerView": "its height is 216 pixels (or pixel
// pairs) in portrait orientation", UIKit logging "invalid height value 0.0
// pinned to 216.0"). Its rows' height is the app's, given by
// pickerView:rowHeightForComponent: (Apple's UIPickerViewDelegate).
#include "hostkit/hostkit.h"

namespace hk {

double PickerScene::offsetOfRow(int row) { return row * rowSize - (wheelHeight - rowSize) / 2; }

PickerScene::PickerScene(int count)
    : ListScene(Size{390, 1200}),
      rows(count),
      wheel(newPickerTableView({{0, wheelTop}, {390, wheelHeight}}, count, rowSize)) {
    addSubview(list, wheel);
    turn();
}

double PickerScene::rowInBar() const { return pickerRowInBar(wheel); }

}  // namespace hk
