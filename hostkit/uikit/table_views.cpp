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
//
// Rows that size themselves. Apple's estimatedRowHeight documentation:
// estimation defers "the cost of geometry calculation from load time to
// scrolling time"; setting it to 0 "causes the table view to request the
// actual height for each cell"; "When using height estimates, the table view
// actively manages the contentOffset". Since iOS 11 the estimate is on by
// default (TextureGroup/Texture pull request 485: "Starting in iOS 11
// UITableView automatically uses estimated heights"; Open Radar 21302418).
// How the content's height follows: published observation (a Stack Overflow
// answer mirrored at ogeek.cn, "On iOS 11, UITableView uses estimated row
// height as default"): the table asks a row's height only as it makes its
// cell "and remembers it", so contentSize.height = "numberOfRowsNotYetOnScreen
// * estimatedRowHeight + numberOfRowsDisplayedAtLeastOnce * heightOfRow".
// Managing the offset: as a row above those on screen takes its real height,
// everything below it moves by the difference, and the table moves its
// offset with it, so that what is on screen stays put (the offset corrections
// Texture's pull request works around); hostkit keeps the first row on
// screen where it was. What reloadData does to the heights: published
// observation (Stack Overflow, "reloadData() of UITableView with Dynamic
// cell heights causes jumpy scrolling", mirrored at newbetuts.com): after a
// reloadData "scrolling up becomes jumpy" as "the UITableView is
// recalculating the height for each cell coming into visibility", until
// every row has been shown again: the heights are forgotten. Where the
// offset goes then: UIKit's runtime headers (iOS 14, UITableView.h) keep a
// _preReloadFirstCellOffset beside
// _storePreReloadStateForRestoringContentOffsetWithFirstVisibleIndexPath: and
// _restoreOrAdjustContentOffsetWithRowCount:initialContentInsetTop:: the
// first row on screen is put back where it was.
#include "uikit/table_views.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/index_paths.h"
#include "foundation/run_loop.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/deceleration.h"
#include "uikit/scroll_views.h"
#include "uikit/table_selection.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

std::vector<TableState*> tables;  // alive, in the order they were made

Class tableClass() {
    static Class cached = objc_getClass("UITableView");
    return cached;
}

constexpr double unknown = std::numeric_limits<double>::quiet_NaN();

double top(const TableState& table, long row) {
    if (table.sizesItsRows()) return table.tops[static_cast<std::size_t>(row)];
    return static_cast<double>(row) * table.rowHeight;
}

double heightOf(const TableState& table, long row) { return top(table, row + 1) - top(table, row); }

double contentHeight(const TableState& table) { return top(table, table.count); }

// The row whose rect holds the content's `y`; -1 for none.
long rowAtY(const TableState& table, double y) {
    if (!(y >= 0 && y < contentHeight(table))) return -1;
    if (table.sizesItsRows()) {
        const auto& tops = table.tops;
        return static_cast<long>(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin()) - 1;
    }
    return std::min(table.count - 1, static_cast<long>(std::floor(y / table.rowHeight)));
}

// The tops from the heights known now.
void addUpTops(TableState& table) {
    table.tops.resize(static_cast<std::size_t>(table.count) + 1);
    double at = 0;
    for (long row = 0; row < table.count; ++row) {
        table.tops[static_cast<std::size_t>(row)] = at;
        const double real = table.known[static_cast<std::size_t>(row)];
        at += std::isnan(real) ? table.estimate : real;
    }
    table.tops.back() = at;
}

// The row's real height, as its cell sizes itself: one that is not a number
// at or above 0 counts as 0.
void measure(TableState& table, long row) {
    const double height = table.rows.height(row);
    table.known[static_cast<std::size_t>(row)] = height >= 0 && std::isfinite(height) ? height : 0;
}

void followContentHeight(TableState& table) {
    const double height = contentHeight(table);
    if (table.contentSize.height == height && table.contentSize.width == table.frame.size.width) return;
    message<void>(table.self, sel<"setContentSize:">(), Size{table.frame.size.width, height});
}

// The rows that lie in the table's bounds, even in part.
ShownRows rowsInBounds(const TableState& table) {
    if (table.count <= 0) return ShownRows{0, -1};
    const double from = offsetOf(table.self).y;
    const double to = from + table.frame.size.height;
    long first, last;
    if (table.sizesItsRows()) {
        const auto& tops = table.tops;
        first = static_cast<long>(std::upper_bound(tops.begin(), tops.end(), from) - tops.begin()) - 1;
        last = static_cast<long>(std::lower_bound(tops.begin(), tops.end(), to) - tops.begin()) - 1;
    } else {
        first = static_cast<long>(std::floor(from / table.rowHeight));
        last = static_cast<long>(std::ceil(to / table.rowHeight)) - 1;
    }
    first = std::max(0L, first);
    last = std::min(table.count - 1, last);
    return ShownRows{first, last};
}

bool among(long row, ShownRows rows) { return row >= rows.first && row <= rows.last; }

// The table's own move of its offset, by `by` points down the content: through
// setContentOffset:, as it is the table's own, and a glide under way goes on
// from there.
void moveOffset(TableState& table, double by) {
    if (by == 0) return;
    const Point at = offsetOf(table.self);
    message<void>(table.self, sel<"setContentOffset:">(), Point{at.x, at.y + by});
    shiftDeceleration(table.self, Point{0, offsetOf(table.self).y - at.y});
}

// Puts `row` `onScreen` points below the top of the bounds again.
void keepOnScreen(TableState& table, long row, double onScreen) {
    moveOffset(table, top(table, row) - onScreen - offsetOf(table.self).y);
}

// The row a layout keeps in place: the first row on screen at reloadData
// when it follows one, else the first row of those on screen before that is
// still in the bounds, else the first in the bounds; none when no row is.
TableState::Anchor anchorOf(TableState& table, ShownRows before) {
    TableState::Anchor anchor = table.reloadedAt;
    table.reloadedAt = TableState::Anchor{};
    if (anchor.row >= 0 && anchor.row < table.count) return anchor;
    const ShownRows now = rowsInBounds(table);
    if (now.last < now.first) return TableState::Anchor{};
    anchor.row = now.first;
    for (long row = now.first; row <= now.last; ++row) {
        if (among(row, before)) {
            anchor.row = row;
            break;
        }
    }
    anchor.onScreen = top(table, anchor.row) - offsetOf(table.self).y;
    return anchor;
}

bool measureIfUnknown(TableState& table, long row) {
    if (!std::isnan(table.known[static_cast<std::size_t>(row)])) return false;
    measure(table, row);
    return true;
}

// The rows that come into view take their real heights, laid out from the
// anchor down to the bottom of the bounds, then up to their top, the anchor
// staying where it is on screen.
void sizeRowsInView(TableState& table, ShownRows before) {
    const TableState::Anchor anchor = anchorOf(table, before);
    if (anchor.row < 0) return;
    const auto sized = [&](long row) {
        if (!measureIfUnknown(table, row)) return;
        addUpTops(table);
        keepOnScreen(table, anchor.row, anchor.onScreen);
    };
    sized(anchor.row);
    const double height = table.frame.size.height;
    for (long row = anchor.row + 1; row < table.count && top(table, row) < offsetOf(table.self).y + height;
         ++row) {
        sized(row);
    }
    for (long row = anchor.row - 1; row >= 0 && top(table, row + 1) > offsetOf(table.self).y; --row) {
        sized(row);
    }
    followContentHeight(table);
}

void layOut(TableState& table) {
    const ShownRows before = table.shown;
    if (table.sizesItsRows()) sizeRowsInView(table, before);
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
    const ShownRows was = rowsInBounds(table);
    const long first = was.first;
    const double onScreen = was.last >= first ? top(table, first) - offsetOf(self).y : 0;
    table.count = table.rows.count ? std::max(0L, table.rows.count()) : 0;
    table.shown = ShownRows{0, -1};
    ++table.reloads;  // a layout under way tells no more of the rows of before
    if (table.sizesItsRows()) {
        table.known.assign(static_cast<std::size_t>(table.count), unknown);
        if (table.estimate == 0) {
            for (long row = 0; row < table.count; ++row) measure(table, row);
        }
        addUpTops(table);
    }
    followContentHeight(table);
    if (was.last >= first && first < table.count) {
        keepOnScreen(table, first, onScreen);
        if (table.sizesItsRows()) table.reloadedAt = TableState::Anchor{first, onScreen};
    }
}

// Apple's indexPathForRowAtPoint: documentation: the point is "in the local
// coordinate system of the table view (the table view's bounds)", and the
// answer nil "if the point is out of the bounds of any row".
id indexPathForRowAtPoint(id self, SEL, Point point) {
    const TableState& table = tableIn(self);
    const bool across = point.x >= 0 && point.x < viewIn(self).frame.size.width;
    const long row = across ? rowAtY(table, point.y) : -1;
    if (row < 0) return nullptr;
    return hk::autorelease(newIndexPath(row, 0));
}

double rowHeight(id self, SEL) { return tableIn(self).rowHeight; }
double estimatedRowHeightMethod(id self, SEL) { return tableIn(self).estimate; }
void didMoveToWindow(id self, SEL selector) { listDidMoveToWindow(self, selector, tableClass()); }

}  // namespace

TableSelection& selectionOf(id tableView) { return tableIn(tableView).selection; }

// A table view bounces vertically however few its rows: published
// observation (CSDN, junjun150013652, "关于UIScrollView的alwaysBounceVertical
// 属性", 2015, and its many reposts): "UITableView默认情况下alwaysBounceVertical是YES",
// UIScrollView's and UICollectionView's NO; the same seen where a short
// collection view takes no pull to refresh and a table does
// (developer.aliyun.com article 1516931; m1entus/INSPullToRefresh issue
// 36, eggswift/pull-to-refresh issue 24).
TableState::TableState() {
    tables.push_back(this);
    alwaysBounceVertical = true;
}
TableState::~TableState() { std::erase(tables, this); }

Ref makeTableView(Class cls, Rect frame, double rowHeight, TableRows rows) {
    if (!(rowHeight > 0) || !std::isfinite(rowHeight)) {
        throw std::invalid_argument("hostkit: a table's rowHeight is a number above 0");
    }
    const double estimate = rows.estimate;
    if (estimate != tableAutomaticDimension && !(estimate >= 0 && std::isfinite(estimate))) {
        throw std::invalid_argument("hostkit: a table's estimatedRowHeight is a number, 0 or above");
    }
    if (rows.height && estimate == tableAutomaticDimension) {
        throw std::invalid_argument(
            "hostkit: which estimate UIKit picks on the app's behalf is not published: rows that "
            "size themselves need the app's estimatedRowHeight");
    }
    id view = message<id>(reinterpret_cast<id>(cls), sel<"alloc">());
    Ref table(message<id>(view, sel<"initWithFrame:">(), frame));
    TableState& state = tableIn(table);
    state.rowHeight = rowHeight;
    state.estimate = estimate;
    state.rows = std::move(rows);
    reloadData(table);
    return table;
}

void registerTableViews() {
    defineClass("UITableView", "UIScrollView", makeState<TableState>,
                {
                    {"reloadData", method<reloadDataMethod>(), "v@:"},
                    {"rowHeight", method<rowHeight>(), "d@:"},
                    {"indexPathForRowAtPoint:", method<indexPathForRowAtPoint>(),
                     "@@:{CGPoint=dd}"},
                    {"estimatedRowHeight", method<estimatedRowHeightMethod>(), "d@:"},
                    {"didMoveToWindow", method<didMoveToWindow>(), "v@:"},
                });
    observeTurnEnds(layOutTables);
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

Ref newTableView(Rect frame, double rowHeight, TableRows rows) {
    return makeTableView(tableClass(), frame, rowHeight, std::move(rows));
}

void reloadData(id tableView) { send<void>(tableView, "reloadData"); }

ShownRows shownRows(id tableView) {
    if (!isKind(tableView, tableClass())) return ShownRows{0, -1};
    return tableIn(tableView).shown;
}

Rect rowRect(id tableView, long row) {
    if (!isKind(tableView, tableClass())) return Rect{};
    const TableState& table = tableIn(tableView);
    if (row < 0 || row >= table.count) return Rect{};
    return Rect{{0, top(table, row)}, {table.frame.size.width, heightOf(table, row)}};
}

bool rowHeightKnown(id tableView, long row) {
    if (!isKind(tableView, tableClass())) return false;
    const TableState& table = tableIn(tableView);
    if (row < 0 || row >= table.count) return false;
    return !table.sizesItsRows() || !std::isnan(table.known[static_cast<std::size_t>(row)]);
}

double estimatedRowHeight(id tableView) { return send<double>(tableView, "estimatedRowHeight"); }

}  // namespace hk
