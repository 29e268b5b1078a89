// How two costs grow: a tap with the tap recognizers a scroll view has
// gathered (one more at each window change), and topViewController() with the
// windows of the app.
#pragma once

#include <functional>
#include <string>

#include "rows.h"

namespace bench {

struct GrowthPoint {
    std::string name;  // "tap" or "topViewController"
    int size;          // recognizers on the view, or windows in the app
    Side side;
    long operations;
    void (*end)();  // takes down what the point's begin set up
};

// Calls `measure` with each point in turn.
void forEachGrowthPoint(const std::function<void(const GrowthPoint&)>& measure);

}  // namespace bench
