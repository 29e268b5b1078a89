// UIPickerTableView, the table that turns in a UIPickerView. UIKit's runtime
// headers (iOS 14, SparkDev97/iOS14-Runtime-Headers,
// PrivateFrameworks/UIKitCore.framework/UIPickerTableView.h) show it a
// UITableView subclass that is its own delegate (it conforms to
// UITableViewDelegate) and implements
// scrollViewWillEndDragging:withVelocity:targetContentOffset:,
// scrollViewDidEndDragging:willDecelerate:, scrollViewDidEndDecelerating:,
// tableView:willSelectRowAtIndexPath:, tableView:didSelectRowAtIndexPath:,
// _scrollingFinished, _scrollRowAtIndexPathToSelectionBar:animated:,
// _updateContentInsets and selectionBarRect, but no touches method of its
// own; and that it overrides
// setContentOffset:, beside _notifyContentOffsetChange, _playClickIfNecessary
// and a _lastClickedOffset: every move of the wheel passes there, and it
// clicks as rows pass. So here:
// - its insets let the first and the last row reach the selection bar, the
//   middle of the wheel;
// - its setContentOffset: clicks each time another row comes under the bar's
//   middle, as the header's click after a move from where it last clicked
//   has it (how far a move must go UIKit does not publish: a row, here);
// - a flick's glide is aimed at a row (the target of the glide moved, see
//   deceleration.cpp): the row nearest where the glide would rest, never one
//   behind where the finger lifted, since a glide only goes on; which row
//   UIKit picks it does not publish;
// - a drag released without momentum turns the nearest row into the bar
//   with an animated offset;
// - a tap on a row is the table's own selection (table_selection.cpp), which
//   tells the wheel, its delegate, tableView:didSelectRowAtIndexPath:; there
//   the tapped row turns into the bar the same way. What its
//   tableView:willSelectRowAtIndexPath: answers UIKit does not publish: the
//   wheel has none here, and every tapped row is selected;
// - as its scrolling finishes (a glide's rest, an animated turn's arrival, a
//   release or a tap that needs no turn), and as rows pass the bar, it tells
//   the picker that holds it (picker_views.cpp).
#include <cmath>
#include <utility>

#include "event_log.h"
#include "foundation/index_paths.h"
#include "foundation/values.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/offsets.h"
#include "uikit/picker_views.h"
#include "uikit/table_views.h"

namespace hk::detail {
namespace {

struct PickerState : TableState {
    long lastClicked = -1;  // the row under the bar's middle at the last click
};

PickerState& pickerIn(id self) { return stateOf<PickerState>(self); }

Class pickerClass() {
    static Class cached = objc_getClass("UIPickerTableView");
    return cached;
}

double inset(const TableState& t) { return (t.frame.size.height - t.rowHeight) / 2; }
double offsetAt(const TableState& t, double row) { return row * t.rowHeight - inset(t); }
double rowAt(const TableState& t, double y) { return (y + inset(t)) / t.rowHeight; }

// The row `row` names, within the wheel's rows (the first for one that is
// not a number).
long withinRows(const TableState& t, double row) {
    const double last = static_cast<double>(t.count - 1);
    return !(row >= 0) ? 0 : row > last ? static_cast<long>(last) : static_cast<long>(row);
}

// The row under the bar's middle at the offset `y`; -1 for none.
long rowUnderBar(const TableState& t, double y) {
    const double row = std::floor(rowAt(t, y) + 0.5);
    return row >= 0 && row < static_cast<double>(t.count) ? static_cast<long>(row) : -1;
}

void setContentOffset(id self, SEL selector, Point offset) {
    messageThrough<void>(class_getMethodImplementation(objc_getClass("UITableView"), selector), self,
                         selector, offset);
    PickerState& picker = pickerIn(self);
    const long row = rowUnderBar(picker, offsetOf(self).y);
    if (row < 0 || row == picker.lastClicked) return;
    picker.lastClicked = row;
    record("click", self, row);
    rowPassedBar(self, row);
}

// Answers whether the wheel turns: not when the row is in the bar already.
bool turnToRow(id wheel, long row) {
    const Point at = offsetOf(wheel);
    const double y = offsetAt(tableIn(wheel), static_cast<double>(row));
    if (at.y == y) return false;
    message<void>(wheel, sel<"setContentOffset:animated:">(), Point{at.x, y}, BOOL{1});
    return true;
}

void settleOrTurn(id wheel, long row) {
    if (!turnToRow(wheel, row)) wheelSettled(wheel, row);
}

// The glide's rest, or the animated turn's arrival: the row under the bar's
// middle is the wheel's (picker_views.cpp).
void scrollingFinished(id self, SEL, id) { wheelSettled(self, rowUnderBar(tableIn(self), offsetOf(self).y)); }

void willEndDragging(id self, SEL, id, Point velocity, Point* target) {
    const TableState& t = tableIn(self);
    const double from = offsetOf(self).y;
    double row = std::round(rowAt(t, target->y));
    if (velocity.y > 0 && offsetAt(t, row) < from) {
        row = std::ceil(rowAt(t, from));
    } else if (velocity.y < 0 && offsetAt(t, row) > from) {
        row = std::floor(rowAt(t, from));
    }
    target->y = offsetAt(t, static_cast<double>(withinRows(t, row)));
}

void didEndDragging(id self, SEL, id, BOOL decelerates) {
    if (decelerates & 1) return;
    const TableState& t = tableIn(self);
    settleOrTurn(self, withinRows(t, std::round(rowAt(t, offsetOf(self).y))));
}

void didSelectRow(id self, SEL, id, id indexPath) {
    settleOrTurn(self, withinRows(tableIn(self), rowOf(indexPath)));
}

}  // namespace

void registerPickerTableViews() {
    defineClass("UIPickerTableView", "UITableView", makeState<PickerState>,
                {
                    {"setContentOffset:", method<setContentOffset>(), "v@:{CGPoint=dd}"},
                    {"scrollViewWillEndDragging:withVelocity:targetContentOffset:",
                     method<willEndDragging>(), "v@:@{CGPoint=dd}^{CGPoint=dd}"},
                    {"scrollViewDidEndDragging:willDecelerate:", method<didEndDragging>(), "v@:@C"},
                    {"tableView:didSelectRowAtIndexPath:", method<didSelectRow>(), "v@:@@"},
                    {"scrollViewDidEndDecelerating:", method<scrollingFinished>(), "v@:@"},
                    {"scrollViewDidEndScrollingAnimation:", method<scrollingFinished>(), "v@:@"},
                });
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

Ref newPickerTableView(Rect frame, long rows, double rowHeight) {
    TableRows counted;
    counted.count = [rows] { return rows; };
    Ref wheel = makeTableView(pickerClass(), frame, rowHeight, std::move(counted));
    PickerState& picker = pickerIn(wheel);
    setContentInset(wheel, {inset(picker), 0, inset(picker), 0});
    writeContentOffset(wheel, {0, offsetAt(picker, 0)});
    picker.lastClicked = rowUnderBar(picker, offsetOf(wheel).y);
    setScrollViewDelegate(wheel, wheel);
    return wheel;
}

double pickerRowInBar(id pickerTable) {
    return isKind(pickerTable, pickerClass()) ? rowAt(tableIn(pickerTable), offsetOf(pickerTable).y) : 0;
}

}  // namespace hk
