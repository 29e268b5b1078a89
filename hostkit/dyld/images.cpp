// dladdr as a phone's loader answers it for the hooking framework's image.
//
// On a phone, dladdr names the file of the image that holds an address (its
// dli_fname, as the dladdr(3) manual page of Apple's and of the GNU C library
// describe it), so a library can tell which hooking framework defines the
// MSHookMessageEx it called. Here the one stand-in, substrate/, plays each
// framework in turn: an image that stands in for one of a phone's says which
// by exporting imagePathOnAPhone(), and dladdr names that path for its
// addresses, as the phone's would name the framework's file. Every other
// address is answered as this machine's C library answers it.
//
// Exported from every program on hostkit (hostkit/CMakeLists.txt), so that
// the libraries it loads bind to this one, and bound to the dylib's _dladdr
// on the aarch64 test host (macho/apple_abi.cpp).
#include <dlfcn.h>

namespace {

using Dladdr = int (*)(const void*, Dl_info*);
using PathOnAPhone = const char* (*)();

Dladdr systemDladdr() {
    static const Dladdr found = reinterpret_cast<Dladdr>(dlsym(RTLD_NEXT, "dladdr"));
    return found;
}

// The path the image at `base` stands in for, or none.
const char* pathOnAPhone(const char* file, void* base) {
    void* image = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (!image) return nullptr;
    const auto path = reinterpret_cast<PathOnAPhone>(dlsym(image, "imagePathOnAPhone"));
    Dl_info own{};
    // dlsym also searches what the image depends on: the function must be its own.
    const bool its = path && systemDladdr()(reinterpret_cast<const void*>(path), &own) &&
                     own.dli_fbase == base;
    const char* answer = its ? path() : nullptr;
    dlclose(image);
    return answer;
}

}  // namespace

extern "C" int dladdr(const void* address, Dl_info* info) {
    const Dladdr system = systemDladdr();
    if (!system || !system(address, info)) return 0;
    if (info->dli_fname) {
        if (const char* path = pathOnAPhone(info->dli_fname, info->dli_fbase)) info->dli_fname = path;
    }
    return 1;
}
