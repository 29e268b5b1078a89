// The library seam on the aarch64 host: the arm64 Tovalin.dylib, loaded by
// the Mach-O loader with its imports bound to this host's implementations.
#include <cstdio>
#include <cstdlib>
#include <exception>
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

// Mapped, rebased, bound and read, its unwind tables written, then unmapped:
// its initializers never run, and nothing is registered with this host's
// unwinder. A file that does not load is left for the test process to report.
void rehearseLoading() {
    try {
        macho::Library rehearsal(libraryPath(), macho::appleImport);
        macho::dwarfFrames(rehearsal.frameRanges());
    } catch (const std::exception&) {
    }
}

// Mach-O spells every C and C++ name with one more leading underscore.
void* librarySymbol(const char* name) { return library().symbol(std::string("_") + name); }

}  // namespace harness
