// The library under test, as the host process loaded it: libTovalin.so
// through dlopen on this machine, the shipped Tovalin.dylib through the
// Mach-O loader on the aarch64 host. Tests reach it only through here.
#pragma once

#include <string>

namespace harness {

// The file under test: TOVALIN_LIBRARY from the environment, else the one
// the test program was built for. TOVALIN_LIBRARY may name a second file
// after a colon: the probe (TovalinProbe), loaded after the library as a
// phone's injection framework loads it.
std::string libraryPath();
// The probe that follows the library, or "" when TOVALIN_LIBRARY names none.
std::string probePath();

// Loads the library into this process (once), then the probe when one
// follows it; aborts, saying why, if it cannot. Their initializers run now,
// as at an app's launch on a phone.
void loadLibrary();

// Goes through loading the library without keeping it: none of its code
// runs and nothing of it stays mapped. A server of test processes does this
// once before it forks them, so that under the emulator the loader's code is
// translated once rather than in every test process; each still loads the
// library itself.
void rehearseLoading();

// Whether `address` lies in the library's image: also while its initializer
// runs, before loadLibrary returns.
bool isLibraryCode(const void* address);

// The address of an exported symbol of the loaded library (loading it
// first), by its C or C++ linkage name ("timer", "_Z14openSimpleMenuv");
// none if the library does not export it.
void* librarySymbol(const char* name);

}  // namespace harness
