// The library seam on the aarch64 host: the arm64 Tovalin.dylib, loaded by
// the Mach-O loader with its imports bound to this host's implementations.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "macho/apple_abi.h"
#include "library.h"

namespace harness {
namespace {

// The dylib from its mapping on, before its initializers run.
const macho::Library* mapped = nullptr;

macho::Library& library() {
    static std::unique_ptr<macho::Library> loaded = [] {
        try {
            auto l = macho::loadForThisHost(libraryPath());
            mapped = l.get();
            l->runInitializers();
            if (const std::string probe = probePath(); !probe.empty()) {
                static std::unique_ptr<macho::Library> following = macho::loadForThisHost(probe);
                following->runInitializers();
            }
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

bool isLibraryCode(const void* address) {
    if (!mapped) return false;
    const auto at = reinterpret_cast<std::uint64_t>(address);
    const std::uint64_t size = mapped->image().highestAddress() - mapped->image().lowestAddress();
    return at >= mapped->base() && at - mapped->base() < size;
}

// Mach-O spells every C and C++ name with one more leading underscore.
void* librarySymbol(const char* name) { return library().symbol(std::string("_") + name); }

}  // namespace harness
