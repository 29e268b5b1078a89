// Counts heap allocations made anywhere in the process while counting is on.
#pragma once

namespace bench {

void countAllocations(bool on);
long allocationsCounted();

}  // namespace bench
