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

// Whether sends to the toolkit's variadic methods reach an entry that takes
// Apple's convention (on by default; off only to show what it mends).
void useVariadicEntries(bool use);

// Loads the dylib with every import bound through appleImport and its
// unwind information registered with this host's unwinder. Its initializers
// have not run yet.
std::unique_ptr<Library> loadForThisHost(const std::string& path);

}  // namespace macho
