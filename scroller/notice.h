#pragma once

#include "platform/runtime.h"

namespace tv {

// Shows an alert with one "好的" button on the controller on top now; nothing
// when there is none.
void presentNotice(id title, id message);

}  // namespace tv
