// What recognizes beside the pan of a scroll view whose glide the fingers of
// a long press caught.
#pragma once

#include <objc/runtime.h>

#include <vector>

#include "hostkit/uikit.h"

namespace hk::detail {

// The rule useLongPressOnCatch chose.
LongPressOnCatch longPressOnCatchRule();

// The recognizers that have recognized before a long press's own may, when
// its fingers caught a glide whose pan recognized `caught`: the recognizers
// that see the press must be let recognize together with each of them.
std::vector<id> recognizedBeforeAPress(const std::vector<id>& caught);

}  // namespace hk::detail
