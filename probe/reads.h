// What the probe reads of the toolkit, shared by its hooks: the time, views
// by the UIKit class they are a kind of, the key window. Reads only: none of
// these changes anything of the app's.
#pragma once

#include <stdint.h>

#include "platform/runtime.h"
#include "probe/line.h"

namespace probe {

// [[NSProcessInfo processInfo] systemUptime]: seconds the phone has been
// awake, the clock of every line's "t".
double now();
const char* utf8(id string);
bool same(const char* a, const char* b);
// "UITableView", "UICollectionView", "UITextView" or "UIScrollView".
const char* kindOf(id view);
// The application's key window, none without one.
id keyWindow();
// "view" (its number), "class" and "kind".
void describeView(Line& line, id view);

// Seconds to whole microseconds, for the lists of times a line holds.
int64_t microseconds(double seconds);

}  // namespace probe
