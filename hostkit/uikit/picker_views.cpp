// UIPickerView, a view holding a picker wheel (picker_table_views.cpp), and
// what its delegate hears: pickerView:didSelectRow:inComponent:, "Called by
// the picker view when the user selects a row in a component" (Apple's
// UIPickerViewDelegate documentation). When that is for a wheel that turns,
// Apple does not say. UIKit's runtime headers (iOS 14, SparkDev97/
// iOS14-Runtime-Headers, UIKitCore.framework/UIPickerView.h and
// UIPickerTableView.h) show the wheel's _scrollingFinished beside its
// scrollViewDidEndDecelerating:, scrollViewDidEndScrollingAnimation: and
// scrollViewDidEndDragging:willDecelerate:, and the picker's
// _noteScrollingFinishedForComponent: and _sendSelectionChangedForComponent:
// notify:: the selection is sent as the wheel's scrolling finishes. A
// published observation has the delegate hear nothing while the wheel turns
// (ja.stackoverflow.org.cn/questions/14326733: to learn the row in the middle
// meanwhile, an app asks selectedRowInComponent: as rows come to show). That
// is the default. The same headers show the wheel's setContentOffset:
// calling on to _notifyContentOffsetChange, a _setContentOffset:notify:, and
// a skipRowChangeNotifications flag: row changes may be told as the offset
// changes, each row heard as it passes the bar, the other answer.
// Either way the delegate hears a row other than the one it heard last (the
// header's _lastSelectedRow); the first row, where the wheel starts, counts
// as heard as the picker is made.
// The same header shows how the picker tells it: beside
// _noteScrollingFinishedForComponent:, a _sendSelectionChangedForComponent:
// notify:, through which every selection goes here (sent through the runtime,
// as UIKit's own message to itself), the delegate hearing it only with notify
// set; and, among the public methods, selectedRowInComponent:, which answers
// the row under the bar's middle whenever it is asked, the turning wheel's
// too (the observation above: an app learns the row in the middle meanwhile
// by asking it), and tableViewForColumn:, the wheel of a component.
#include "uikit/picker_views.h"

#include <algorithm>
#include <cmath>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/table_views.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

PickerSelection rule = PickerSelection::whenTheWheelSettles;

struct PickerViewState : ViewState {
    id delegate = nullptr;  // not retained, as in the toolkit
    id wheel = nullptr;     // not retained: a subview
    long selected = 0;      // the row the delegate heard last
};

PickerViewState& pickerViewIn(id self) { return stateOf<PickerViewState>(self); }

Class pickerViewClass() {
    static Class cached = objc_getClass("UIPickerView");
    return cached;
}

// The row under the bar's middle of a wheel, within its rows.
long rowInMiddle(id wheel) {
    const long last = std::max(0L, tableIn(wheel).count - 1);
    const double row = std::floor(pickerRowInBar(wheel) + 0.5);
    return !(row >= 0) ? 0 : row > static_cast<double>(last) ? last : static_cast<long>(row);
}

id delegate(id self, SEL) { return pickerViewIn(self).delegate; }
void setDelegate(id self, SEL, id delegate) { pickerViewIn(self).delegate = delegate; }

// The picker whose wheel `wheel` is; none for a wheel on its own.
id pickerOf(id wheel) {
    id holder = viewIn(wheel).superview;
    return holder && isKind(holder, pickerViewClass()) && pickerViewIn(holder).wheel == wheel ? holder
                                                                                            : nullptr;
}

void sendSelectionChanged(id self, SEL, long component, BOOL notify) {
    if (!(notify & 1) || component != 0) return;
    SEL tell = sel<"pickerView:didSelectRow:inComponent:">();
    id heard = pickerViewIn(self).delegate;
    if (heard && class_respondsToSelector(object_getClass(heard), tell)) {
        message<void>(heard, tell, self, pickerViewIn(self).selected, component);
    }
}

// Answers -1 for a component the picker lacks, as Apple's documentation has
// it for one with no row selected.
long selectedRow(id self, SEL, long component) {
    id wheel = pickerViewIn(self).wheel;
    return component == 0 && wheel ? rowInMiddle(wheel) : -1;
}

id tableViewForColumn(id self, SEL, long column) { return column == 0 ? pickerViewIn(self).wheel : nullptr; }

void select(id wheel, long row) {
    id picker = pickerOf(wheel);
    if (!picker || row < 0 || pickerViewIn(picker).selected == row) return;
    pickerViewIn(picker).selected = row;
    message<void>(picker, sel<"_sendSelectionChangedForComponent:notify:">(), 0L, BOOL{1});
}

}  // namespace

PickerSelection pickerSelectionRule() { return rule; }

void wheelSettled(id wheel, long row) { select(wheel, row); }

void rowPassedBar(id wheel, long row) {
    if (rule == PickerSelection::asEachRowPasses) select(wheel, row);
}

void registerPickerViews() {
    defineClass("UIPickerView", "UIView", makeState<PickerViewState>,
                {
                    {"delegate", method<delegate>(), "@@:"},
                    {"setDelegate:", method<setDelegate>(), "v@:@"},
                    {"_sendSelectionChangedForComponent:notify:", method<sendSelectionChanged>(), "v@:qC"},
                    {"selectedRowInComponent:", method<selectedRow>(), "q@:q"},
                    {"tableViewForColumn:", method<tableViewForColumn>(), "@@:q"},
                });
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

void usePickerSelection(PickerSelection chosen) { detail::rule = chosen; }

Ref newPickerView(Rect frame, long rows, double rowHeight) {
    Ref picker(send<id>(newInstance(pickerViewClass()), "initWithFrame:", frame));
    Ref wheel = newPickerTableView({{0, 0}, frame.size}, rows, rowHeight);
    addSubview(picker, wheel);
    pickerViewIn(picker).wheel = wheel;
    return picker;
}

id pickerWheel(id picker) {
    return picker && isKind(picker, pickerViewClass()) ? pickerViewIn(picker).wheel : nullptr;
}

}  // namespace hk
