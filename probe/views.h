// Scroll views by number: the record tells which drags and window changes
// were one view's without holding its address. Numbers count from 1 in each
// process; the view's address stays in memory, in a small table where the
// longest unseen gives way, and a view seen again after that gets a new number.
#pragma once

#include <stdint.h>

#include "platform/runtime.h"

namespace probe {

int64_t numberOf(id view);
// The view has been deallocated: another at its address is another view.
void forgetView(id view);

}  // namespace probe
