// The aarch64 Linux host's side of Apple's arm64 ABI: what each import of
// the dylib is bound to, and the few places where the two conventions differ.
#pragma once

#include <memory>
#include <string>

#include "library.h"

namespace macho {

// The host's implementation of an import of the dylib, by its Mach-O name;
// none for a symbol this host has no binding for.
void* appleImport(const std::string& symbol);

// What this host does so that the dylib's conventions hold. Each can be
// left out, but only to show what it mends.
struct Adaptations {
    // Sends to the toolkit's variadic methods reach entries that take Apple's
    // convention.
    bool variadicEntries = true;
    // The dylib's unwind information is registered with this host's unwinder.
    bool unwindFrames = true;
};

// Loads the dylib with every import bound through appleImport. Its
// initializers have not run yet.
std::unique_ptr<Library> loadForThisHost(const std::string& path, Adaptations adaptations = {});

}  // namespace macho
