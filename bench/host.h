// The benchmark's host process: hostkit started as an app the user installed,
// with user defaults of its own, and the real libTovalin.so loaded into it.
#pragma once

#include <hostkit/hostkit.h>

#include "exports.h"

namespace bench {

using tovalin::Exports;

// Makes this process an installed app (running it again under such a path
// unless argv[0] already is one), gives it empty user defaults in a directory
// of its own, and starts hostkit.
void startHost(int argc, char** argv);

// The same, as a process the library stays inert in: the program's own path,
// outside the app container, is kept.
void startOutsideAnApp(int argc, char** argv);

// Loads the library, as the injection framework would, so that its
// initializer runs; then resolves its exported names. The library is
// $TOVALIN_BENCH_LIBRARY when that is set (to measure another build), else the
// one built beside the benchmark.
const Exports& loadLibrary();

// The exports of the library loaded before.
const Exports& library();

// Loads the probe after the library, as a phone with both does:
// $TOVALIN_BENCH_PROBE when that is set, else the one built beside the benchmark.
void loadProbe();

}  // namespace bench
