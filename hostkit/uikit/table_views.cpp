// UITableView: a scroll view of rows that loads its data at reloadData and
// shows its rows as the update cycle lays it out at the end of a turn.
//
// When it lays out: scrolling moves a scroll view's bounds (scroll_views.cpp),
// and a view whose bounds change lays out (published observation, "When does
// layoutSubviews get called?", reposted at codingtour.com and elsewhere:
// "scrolling a UIScrollView causes layoutSubviews to be called on the
// scrollView"), not at once but "during the next update cycle" (Apple's
// setNeedsLayout documentation), at the end of the run-loop turn
// (observeTurnEnds). Only in a window: the update cycle lays out what windows
// hold, and UIKit warns of a table made to lay out "without being in the view
// hierarchy" (published warning, ericberman/MyFlightbookiOS issue 378).
//
// What it does then: published observation (Stack Overflow, "How to detect
// the end of loading of UITableView", an answer mirrored at mcmap.net): "A
// table view reloads its content lazily": reloadData "only recomputes its
// content size" and leaves the cells to the layout pass, where the table
// "overrides layoutSubviews and based on your delegate implementation adds or
// removes cells. It calls cellForRow right before adding and laying out a new
// cell, willDisplay right after." Apple's tableView(_:willDisplay:forRowAt:)
// documentation: the delegate is told "the table view is about to draw a cell
// for a particular row". The cells of before are dropped at reloadData, so
// the rows in view are told again at the next layout.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/index_paths.h"
#include "foundation/run_loop.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/scroll_views.h"
#include "uikit/table_selection.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

struct TableState;
std::vector<TableState*> tables;  // alive, in the order they were made

struct TableState : ScrollViewState {
    double rowHeight = 44;
    TableRows rows;
    long count = 0;
    unsigned long reloads = 0;
    ShownRows shown{0, -1};
    TableSelection selection;
    // A table view bounces vertically however few its rows: published
    // observation (CSDN, junjun150013652, "关于UIScrollView的alwaysBounceVertical
    // 属性", 2015, and its many reposts): "UITableView默认情况下alwaysBounceVertical是YES",
    // UIScrollView's and UICollectionView's NO; the same seen where a short
    // collection view takes no pull to refresh and a table does
    // (developer.aliyun.com article 1516931; m1entus/INSPullToRefresh issue
    // 36, eggswift/pull-to-refresh issue 24).
    TableState() {
        tables.push_back(this);
        alwaysBounceVertical = true;
    }
    ~TableState() override { std::erase(tables, this); }
};

Class tableClass() {
    static Class cached = objc_getClass("UITableView");
    return cached;
}

TableState& tableIn(id self) { return stateOf<TableState>(self); }

// The rows that lie in the table's bounds, even in part.
ShownRows rowsInBounds(const TableState& table) {
    if (table.count <= 0 || !(table.rowHeight > 0)) return ShownRows{0, -1};
    const double top = offsetOf(table.self).y;
    const double bottom = top + viewIn(table.self).frame.size.height;
    const long first = std::max(0L, static_cast<long>(std::floor(top / table.rowHeight)));
    const long last = std::min(table.count - 1, static_cast<long>(std::ceil(bottom / table.rowHeight)) - 1);
    return ShownRows{first, last};
}

bool among(long row, ShownRows rows) { return row >= rows.first && row <= rows.last; }

void layOut(TableState& table) {
    const ShownRows before = table.shown;
    const ShownRows now = rowsInBounds(table);
    table.shown = now;
    const auto willDisplay = table.rows.willDisplay;  // whatever the delegate does to the table
    if (!willDisplay) return;
    const unsigned long reloads = table.reloads;
    for (long row = now.first; row <= now.last && table.reloads == reloads; ++row) {
        if (!among(row, before)) willDisplay(row);
    }
}

// The update cycle's part for tables: each in a window lays out, alive
// through whatever its delegate does.
void layOutTables() {
    if (tables.empty()) return;
    std::vector<Ref> inWindows;
    for (TableState* table : tables) {
        if (windowOfView(table->self)) inWindows.emplace_back(retainObject(table->self));
    }
    for (const Ref& table : inWindows) layOut(tableIn(table));
}

void reloadDataMethod(id self, SEL) {
    TableState& table = tableIn(self);
    table.count = table.rows.count ? std::max(0L, table.rows.count()) : 0;
    table.shown = ShownRows{0, -1};
    ++table.reloads;  // a layout under way tells no more of the rows of before
    const Size size{viewIn(self).frame.size.width, static_cast<double>(table.count) * table.rowHeight};
    message<void>(self, sel<"setContentSize:">(), size);
}

// Apple's indexPathForRowAtPoint: documentation: the point is "in the local
// coordinate system of the table view (the table view's bounds)", and the
// answer nil "if the point is out of the bounds of any row".
id indexPathForRowAtPoint(id self, SEL, Point point) {
    const TableState& table = tableIn(self);
    const bool across = point.x >= 0 && point.x < viewIn(self).frame.size.width;
    if (!(table.rowHeight > 0) || !across) return nullptr;
    const double row = std::floor(point.y / table.rowHeight);
    if (!(row >= 0 && row < static_cast<double>(table.count))) return nullptr;
    return hk::autorelease(newIndexPath(static_cast<long>(row), 0));
}

double rowHeight(id self, SEL) { return tableIn(self).rowHeight; }
void setRowHeight(id self, SEL, double height) { tableIn(self).rowHeight = height; }

}  // namespace

TableSelection& selectionOf(id tableView) { return tableIn(tableView).selection; }

void registerTableViews() {
    defineClass("UITableView", "UIScrollView", makeState<TableState>,
                {
                    {"reloadData", method<reloadDataMethod>(), "v@:"},
                    {"rowHeight", method<rowHeight>(), "d@:"},
                    {"setRowHeight:", method<setRowHeight>(), "v@:d"},
                    {"indexPathForRowAtPoint:", method<indexPathForRowAtPoint>(),
                     "@@:{CGPoint=dd}"},
                });
    observeTurnEnds(layOutTables);
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

Ref newTableView(Rect frame, double rowHeight, TableRows rows) {
    id view = send<id>(reinterpret_cast<id>(tableClass()), "alloc");
    Ref table(send<id>(view, "initWithFrame:", frame));
    send<void>(table, "setRowHeight:", rowHeight);
    tableIn(table).rows = std::move(rows);
    reloadData(table);
    return table;
}

void reloadData(id tableView) { send<void>(tableView, "reloadData"); }

ShownRows shownRows(id tableView) {
    if (!isKind(tableView, tableClass())) return ShownRows{0, -1};
    return tableIn(tableView).shown;
}

}  // namespace hk
