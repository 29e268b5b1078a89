// UITextView, shared with the keyboard that shows while one is edited.
#pragma once

#include <objc/runtime.h>

#include "hostkit/geometry.h"

namespace hk::detail {

// Whether `responder` is a text view whose text can be edited.
bool isEditableTextView(id responder);
// A tap at `at`, a point of the text view's own, puts the caret at the start
// of the line there and makes the view the first responder.
void placeCaretAt(id textView, Point at);

void registerTextViews();

}  // namespace hk::detail
