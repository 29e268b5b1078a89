// The probe's one object of its own: the target of its display link, which
// tells it of the display's frames, and the observer of the app's state
// notifications. Made at load in a user app, with its display link paused,
// and kept for the life of the process.
#pragma once

namespace probe {

// Makes them; false when the toolkit lacks what they need (they then stay
// none, and the probe records no frames and no states).
bool makeObserver();
// The display link runs while a window of frames is open or a stop-tap's
// selection or a text tap waits to be read, and is paused otherwise.
void frameWantsChanged();

}  // namespace probe
