// A window of frames: for a few seconds after each start of Tovalin's
// auto-scrolling, the display's frames (their times, as the probe's display
// link is told of them), the offset of the scroll view that auto-scrolls at
// each, whether UIKit moved it itself then, and the times of Tovalin's ticks.
// Kept in memory while the window is open, written when it closes.
#pragma once

#include "platform/runtime.h"

namespace probe {

// Tovalin began auto-scrolling `view` at `time`: a window opens (the one
// still open closes first).
void openWindow(id view, double time);
// The window closes, for `why`: "stop" (auto-scrolling ended), "background"
// (the app left), "gone" (the view was deallocated), or, by itself, "still"
// (a second of frames in which nothing of UIKit's moved), "long" (eight
// seconds) and "full".
void closeWindow(const char* why);
// A tick of Tovalin's on `view` at `time`.
void recordTick(id view, double time);
// A frame the display link was told of, and when its next one comes.
void recordFrame(double timestamp, double next);
// `view` has been deallocated.
void viewGone(id view);
// Whether a window is open.
bool framesWanted();

}  // namespace probe
