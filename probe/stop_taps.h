// After a tap that stopped Tovalin's auto-scrolling: whether a row of the
// scroll view tapped was selected, read a moment later (a tenth of a second,
// at the first of the display's frames from then), by indexPathForSelectedRow.
#pragma once

#include "platform/runtime.h"

namespace probe {

// Whether `view` (a table) has a selected row now; false for any other view.
bool rowSelected(id view);
// A tap on `view` at `time` stopped auto-scrolling (of `view` itself when
// `sameView`); `selectedAtTap`: rowSelected as the tap came.
void stopTapped(id view, bool sameView, bool selectedAtTap, double time);
// A frame at `timestamp`: the selection of a tap a moment before is read.
void readSelectionsDue(double timestamp);
// `view` has been deallocated.
void tappedViewGone(id view);
bool selectionsWaiting();

}  // namespace probe
