// The record: JSON lines appended to a file in the app's temporary folder,
// kept under a cap by dropping the oldest lines. Whatever goes wrong with the
// file, the probe falls silent for the rest of the process, and the app never
// hears of it.
#pragma once

#include <stddef.h>

#include "probe/line.h"

namespace probe {

// The file's name in NSTemporaryDirectory().
inline constexpr char recordName[] = "TovalinProbe.jsonl";
// At most this many bytes per app. When a line would pass it, the oldest
// lines go until the file is down to three quarters of it, so that trimming
// comes once in a while rather than at every line.
inline constexpr long recordCap = 1 << 20;

// Appends the line, or does nothing once the record has fallen silent.
void append(Line& line);

// Whether the record has fallen silent (a folder it cannot write, a line it
// could not write whole).
bool silent();

}  // namespace probe
