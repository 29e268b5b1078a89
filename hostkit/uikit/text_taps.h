// A text view's own tap, where it is one of the view's recognizers.
#pragma once

#include <objc/runtime.h>

#include "hostkit/uikit.h"

namespace hk::detail {

// The rule useTextTap chose.
TextTap textTapRule();

// A text view being made gets its own tap recognizer, where the rule has one.
void addOwnTextTap(id textView);

void registerTextTaps();

}  // namespace hk::detail
