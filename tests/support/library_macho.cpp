// The library seam on the aarch64 host: the arm64 Tovalin.dylib, loaded by
// the Mach-O loader with its imports bound to this host's implementations.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "macho/apple_abi.h"
#include "library.h"

namespace harness {
namespace {

macho::Library& library() {
    static std::unique_ptr<macho::Library> loaded = [] {
        try {
            auto l = macho::loadForThisHost(libraryPath());
            l->runInitializers();
            return l;
        } catch (const macho::LoadError& error) {
            std::fprintf(stderr, "harness: cannot load %s\n", error.what());
            std::abort();
        }
    }();
    return *loaded;
}

}  // namespace

void loadLibrary() { library(); }

// Mach-O spells every C and C++ name with one more leading underscore.
void* librarySymbol(const char* name) { return library().symbol(std::string("_") + name); }

}  // namespace harness
