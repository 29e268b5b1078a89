// The system's overlays over the app: Control Center, Notification Center,
// notifications.
#pragma once

namespace hk::detail {

// The app leaves with an overlay over it: the overlay goes with it.
void endOverlay();

}  // namespace hk::detail
