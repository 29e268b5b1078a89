// The library seam on this machine: libTovalin.so through dlopen.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "library.h"

namespace harness {
namespace {

void* opened(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        std::fprintf(stderr, "harness: cannot load %s: %s\n", path.c_str(), dlerror());
        std::abort();
    }
    return h;
}

void* libraryHandle() {
    static void* handle = [] {
        void* library = opened(libraryPath());
        if (const std::string probe = probePath(); !probe.empty()) opened(probe);
        return library;
    }();
    return handle;
}

}  // namespace

void loadLibrary() { libraryHandle(); }

// dlopen would run the library's initializer; and this machine's dynamic
// linker needs no translating.
void rehearseLoading() {}

// The dynamic linker names a library opened by a path with that path.
bool isLibraryCode(const void* address) {
    static const std::string path = libraryPath();
    Dl_info info;
    return dladdr(address, &info) && info.dli_fname && path == info.dli_fname;
}

void* librarySymbol(const char* name) { return dlsym(libraryHandle(), name); }

}  // namespace harness
