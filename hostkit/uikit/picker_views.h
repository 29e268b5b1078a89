// UIPickerView: what its delegate hears of the wheel it holds.
#pragma once

#include <objc/runtime.h>

#include "hostkit/uikit.h"

namespace hk::detail {

// The rule usePickerSelection chose.
PickerSelection pickerSelectionRule();

// The wheel's own scrolling has finished with row `row` in its bar: a glide
// has come to rest, an animated turn has arrived, a release or a tap needed no
// turn.
void wheelSettled(id wheel, long row);
// Another row, `row`, has come under the middle of the wheel's bar.
void rowPassedBar(id wheel, long row);

void registerPickerViews();

}  // namespace hk::detail
