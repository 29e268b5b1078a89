// View controllers, shared with alerts and windows.
#pragma once

#include <objc/runtime.h>

#include "object_model.h"

namespace hk::detail {

struct ControllerState : State {
    id view = nullptr;        // retained, made when first asked for
    id presented = nullptr;   // retained
    id presenting = nullptr;  // not retained: it retains this controller
    id parent = nullptr;      // the container holding it (not retained), as a child
    bool definesPresentationContext = false;
    ~ControllerState() override;
};

inline ControllerState& controllerIn(id controller) { return stateOf<ControllerState>(controller); }

// The controller's view, loaded (made) if it has none yet.
id viewOfController(id controller);

void registerControllers();

}  // namespace hk::detail
