// A table view highlights the row a finger comes down on and selects it when
// the finger lifts there, telling its delegate; a touch that is cancelled
// selects nothing.
//
// Apple's UITableViewDelegate documentation: tableView:shouldHighlightRowAtIndexPath:
// "As touch events arrive, the table view highlights rows in anticipation of
// the user selecting them", asking the delegate first;
// tableView:didHighlightRowAtIndexPath: and tableView:didUnhighlightRowAtIndexPath:
// tell it; tableView:willSelectRowAtIndexPath: answers "An index-path object
// that confirms or alters the selected row", nil for none, and is sent only
// once the user lifts the finger (the row "is highlighted on touch-down");
// then tableView:didSelectRowAtIndexPath:, where an app opens what the row
// stands for, and tableView:didDeselectRowAtIndexPath: for the row that loses
// its selection. The selection comes from the touches the table receives:
// UIKit's runtime headers declare UITableView's own touchesBegan:withEvent:,
// touchesEnded:withEvent: and touchesCancelled:withEvent:, with a
// _pendingSelectionIndexPath and _userSelectRowAtPendingSelectionIndexPath:
// (nst/iOS-Runtime-Headers, UITableView.h), and on iOS 17 still a
// _currentTouch, _highlightedIndexPaths and _pendingSelectionIndexPath
// (MTACS/iOS-17-Runtime-Headers, UIKitCore.framework/UITableView.h). So a
// gesture recognizer that recognizes the tap keeps the row from being
// selected only when it cancels the view's touches: Apple's
// cancelsTouchesInView documentation ("If a gesture recognizer doesn't
// recognize its gesture or if the value of this property is false, the view
// receives all touches in the multi-touch sequence"), the common remedy for a
// tap recognizer on a table that blocks didSelectRowAtIndexPath: being to set
// it false.
//
// What Apple does not give: whether shouldHighlight answering false keeps the
// row from being selected too (here it only keeps the highlight away), and
// where the unhighlight falls beside the selection (here before willSelect).
// A row is selected at most once at a time: selecting it again tells the
// delegate again, as another tap on it would.
#include "uikit/table_selection.h"

#include <optional>
#include <vector>

#include "foundation/index_paths.h"
#include "foundation/values.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/scroll_view_delegate.h"

namespace hk::detail {
namespace {

// The delegate is told of `row` with an index path of its own.
void tell(id table, SEL selector, long row) {
    id delegate = delegateAnswering(table, selector);
    if (!delegate) return;
    Ref path(newIndexPath(row, 0));
    message<void>(delegate, selector, table, path.get());
}

// The row under the first of the touches, in the table's content; -1 for none.
long rowUnder(id table, id touches) {
    const std::vector<id>& list = itemsOf(touches);
    if (list.empty()) return -1;
    const Point at = message<Point>(list[0], sel<"locationInView:">(), table);
    return rowOf(message<id>(table, sel<"indexPathForRowAtPoint:">(), at));
}

void unhighlight(id table) {
    TableSelection& selection = selectionOf(table);
    const long row = selection.highlighted;
    if (row < 0) return;
    selection.highlighted = -1;
    tell(table, sel<"tableView:didUnhighlightRowAtIndexPath:">(), row);
}

void select(id table, long row) {
    SEL will = sel<"tableView:willSelectRowAtIndexPath:">();
    if (id delegate = delegateAnswering(table, will)) {
        Ref path(newIndexPath(row, 0));
        row = rowOf(message<id>(delegate, will, table, path.get()));
        if (row < 0) return;  // nil: no row is selected
    }
    TableSelection& selection = selectionOf(table);
    const long before = selection.selected;
    selection.selected = row;
    if (before >= 0 && before != row) tell(table, sel<"tableView:didDeselectRowAtIndexPath:">(), before);
    tell(table, sel<"tableView:didSelectRowAtIndexPath:">(), row);
}

IMP inherited(SEL selector) {
    return class_getMethodImplementation(objc_getClass("UIScrollView"), selector);
}

void touchesBegan(id self, SEL selector, id touches, id event) {
    messageThrough<void>(inherited(selector), self, selector, touches, event);
    TableSelection& selection = selectionOf(self);
    selection.touched = selection.allowsSelection ? rowUnder(self, touches) : -1;
    const long row = selection.touched;
    if (row < 0) return;
    SEL should = sel<"tableView:shouldHighlightRowAtIndexPath:">();
    if (id delegate = delegateAnswering(self, should)) {
        Ref path(newIndexPath(row, 0));
        if (!(message<BOOL>(delegate, should, self, path.get()) & 1)) return;
    }
    selection.highlighted = row;
    tell(self, sel<"tableView:didHighlightRowAtIndexPath:">(), row);
}

void touchesEnded(id self, SEL selector, id touches, id event) {
    messageThrough<void>(inherited(selector), self, selector, touches, event);
    const long row = selectionOf(self).touched;
    selectionOf(self).touched = -1;
    unhighlight(self);
    if (row >= 0) select(self, row);
}

void touchesCancelled(id self, SEL selector, id touches, id event) {
    messageThrough<void>(inherited(selector), self, selector, touches, event);
    selectionOf(self).touched = -1;
    unhighlight(self);
}

id indexPathForSelectedRow(id self, SEL) {
    const long row = selectionOf(self).selected;
    return row < 0 ? nullptr : hk::autorelease(newIndexPath(row, 0));
}

// Apple's deselectRowAtIndexPath:animated: documentation: "Calling this method
// doesn't cause the delegate to receive a tableView(_:willDeselectRowAt:) or
// tableView(_:didDeselectRowAt:) message".
void deselectRow(id self, SEL, id indexPath, BOOL) {
    TableSelection& selection = selectionOf(self);
    if (rowOf(indexPath) >= 0 && rowOf(indexPath) == selection.selected) selection.selected = -1;
}

BOOL allowsSelection(id self, SEL) { return selectionOf(self).allowsSelection; }
void setAllowsSelection(id self, SEL, BOOL on) { selectionOf(self).allowsSelection = on & 1; }

}  // namespace

void registerTableSelection() {
    addMethods(objc_getClass("UITableView"),
               {
                   {"touchesBegan:withEvent:", method<touchesBegan>(), "v@:@@"},
                   {"touchesEnded:withEvent:", method<touchesEnded>(), "v@:@@"},
                   {"touchesCancelled:withEvent:", method<touchesCancelled>(), "v@:@@"},
                   {"indexPathForSelectedRow", method<indexPathForSelectedRow>(), "@@:"},
                   {"deselectRowAtIndexPath:animated:", method<deselectRow>(), "v@:@C"},
                   {"allowsSelection", method<allowsSelection>(), "C@:"},
                   {"setAllowsSelection:", method<setAllowsSelection>(), "v@:C"},
               });
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

std::optional<long> selectedRow(id tableView) {
    const long row = rowOf(send<id>(tableView, "indexPathForSelectedRow"));
    if (row < 0) return std::nullopt;
    return row;
}

std::optional<long> highlightedRow(id tableView) {
    const long row = selectionOf(tableView).highlighted;
    if (row < 0) return std::nullopt;
    return row;
}

}  // namespace hk
