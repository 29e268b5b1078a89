// A form with a picker wheel: a UIPickerView (picker_views.cpp) holding the
// wheel, UIKit's own, a UIPickerTableView (picker_table_views.cpp), in a list
// under a navigation bar. The app is the picker's delegate and keeps what it
// hears picked (Apple's pickerView:didSelectRow:inComponent:, where an app
// learns the value).
// The wheel's height: 216 points in portrait (published observation,
// markmeretzky.com, "UIPickerView": "its height is 216 pixels (or pixel
// pairs) in portrait orientation", UIKit logging "invalid height value 0.0
// pinned to 216.0"). Its rows' height is the app's, given by
// pickerView:rowHeightForComponent: (Apple's UIPickerViewDelegate).
#include <memory>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"

namespace hk {
namespace {

struct PickerDelegateState : detail::State {
    std::weak_ptr<std::vector<long>> picked;
};

void didSelectRow(id self, SEL, id, long row, long) {
    if (auto picked = detail::stateOf<PickerDelegateState>(self).picked.lock()) picked->push_back(row);
}

Class delegateClass() {
    static Class cls = detail::defineClass(
        "PickerFormDelegate", "NSObject", detail::makeState<PickerDelegateState>,
        {{"pickerView:didSelectRow:inComponent:", detail::method<didSelectRow>(), "v@:@qq"}});
    return cls;
}

}  // namespace

double PickerScene::offsetOfRow(int row) { return row * rowSize - (wheelHeight - rowSize) / 2; }

PickerScene::PickerScene(int count)
    : ListScene(Size{390, 1200}),
      rows(count),
      picker(newPickerView({{0, wheelTop}, {390, wheelHeight}}, count, rowSize)),
      wheel(retain(pickerWheel(picker))),
      picked_(std::make_shared<std::vector<long>>()),
      delegate_(detail::newInstance(delegateClass())) {
    detail::stateOf<PickerDelegateState>(delegate_).picked = picked_;
    send<void>(picker, "setDelegate:", delegate_.get());
    addSubview(list, picker);
    turn();
}

double PickerScene::rowInBar() const { return pickerRowInBar(wheel); }

const std::vector<long>& PickerScene::picked() const { return *picked_; }

}  // namespace hk
