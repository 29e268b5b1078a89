// What a subclass of UITableView (a picker's table) and UICollectionView need
// of the table.
#pragma once

#include <objc/runtime.h>

#include <vector>

#include "hostkit/hostkit.h"
#include "uikit/scroll_views.h"
#include "uikit/table_selection.h"

namespace hk::detail {

// A table view's state; a subclass that keeps more derives its own from it.
struct TableState : ScrollViewState {
    double rowHeight = 44;
    double estimate = tableAutomaticDimension;
    TableRows rows;
    long count = 0;
    // Rows that size themselves: each row's real height once it has been
    // shown, NaN before; and where each row starts by the heights known now,
    // the row's real one or else the estimate (count + 1 of them, the last
    // the content's height).
    std::vector<double> known;
    std::vector<double> tops;
    unsigned long reloads = 0;
    ShownRows shown{0, -1};
    // The first row on screen as reloadData found it, and how far below the
    // top of the bounds it started (above: less than 0), for the layout that
    // follows to keep it there; row -1: none.
    struct Anchor {
        long row = -1;
        double onScreen = 0;
    } reloadedAt;
    TableSelection selection;
    TableState();
    ~TableState() override;
    bool sizesItsRows() const { return static_cast<bool>(rows.height); }
};

inline TableState& tableIn(id self) { return stateOf<TableState>(self); }

// Makes an instance of `cls` (UITableView or a subclass of it) with those rows
// and loads its data: what newTableView does, for a class given.
Ref makeTableView(Class cls, Rect frame, double rowHeight, TableRows rows);

// The rule useTableDidMoveToWindow chose, and UITableView's and
// UICollectionView's own didMoveToWindow under it (`cls` the class whose
// method it is).
TableDidMoveToWindow tableDidMoveToWindowRule();
void listDidMoveToWindow(id self, SEL selector, Class cls);

}  // namespace hk::detail
