// A table view's highlighted and selected row, in its one section.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

struct TableSelection {
    long touched = -1;      // the row under the finger that came down, while it is down
    long highlighted = -1;
    long selected = -1;
    // Apple's allowsSelection documentation: "The default value of this
    // property is true."
    bool allowsSelection = true;
};

// The table's own (table_views.cpp).
TableSelection& selectionOf(id tableView);

void registerTableSelection();

}  // namespace hk::detail
