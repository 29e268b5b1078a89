// The device: UIDevice's currentDevice, the system's name and version and the
// model, and the kernel's hardware model (sysctlbyname "hw.machine"), as a
// phone of the screen in use (screen.cpp) tells them.
//
// Apple's UIDevice documentation: systemName ("iOS"), systemVersion (e.g.
// "15.0"), model ("iPhone", "iPod touch"). The identifiers: the model codes
// Xcode lists, as published (followthistrendingworld.com, 2022, "Apple device
// model code"): the iPhone 14 is "iPhone14,7", in the generation of the iPhone
// 13 and 13 Pro; the 13 Pro's "iPhone14,2", the iPhone SE (3rd generation)'s
// "iPhone14,6" and the iPhone 3GS's "iPhone2,1" are as they are commonly
// listed, not checked here. The version is the one the iPhone 13 family came
// with; nothing in hostkit depends on it but the probe's record.
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "foundation/values.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/screen.h"

namespace hk::detail {
namespace {

constexpr const char* systemVersionText = "15.0";

id device = nullptr;

const char* hardwareModel() {
    if (mainScreenMaximumFramesPerSecond() > 60) return "iPhone14,2";  // the ProMotion iPhone 13 Pro
    if (mainScreenScale() == 2) return "iPhone14,6";
    if (mainScreenScale() == 1) return "iPhone2,1";
    return "iPhone14,7";
}

id currentDevice(id, SEL) { return device; }
id systemName(id, SEL) { return autorelease(newString("iOS")); }
id systemVersion(id, SEL) { return autorelease(newString(systemVersionText)); }
id model(id, SEL) { return autorelease(newString("iPhone")); }

}  // namespace

void registerDevice() {
    Class cls = defineClass("UIDevice", "NSObject", nullptr,
                            {
                                {"systemName", method<systemName>(), "@@:"},
                                {"systemVersion", method<systemVersion>(), "@@:"},
                                {"model", method<model>(), "@@:"},
                            },
                            {{"currentDevice", method<currentDevice>(), "@@:"}});
    device = newInstance(cls);
}

}  // namespace hk::detail

// libSystem's sysctlbyname, for the one name a phone's apps read of the
// hardware: "hw.machine", a C string. Other names fail with ENOENT, as an
// unknown name does on a phone. (Linux's C library has no sysctlbyname.)
// Exported for the libraries a program on hostkit loads (hostkit/CMakeLists.txt).
extern "C" int sysctlbyname(const char* name, void* old, std::size_t* oldLength, void* replacement,
                            std::size_t) {
    if (!name || std::strcmp(name, "hw.machine") != 0 || replacement || !oldLength) {
        errno = ENOENT;
        return -1;
    }
    const char* machine = hk::detail::hardwareModel();
    const std::size_t needed = std::strlen(machine) + 1;
    if (old) {
        if (*oldLength < needed) {
            errno = ENOMEM;
            return -1;
        }
        std::memcpy(old, machine, needed);
    }
    *oldLength = needed;
    return 0;
}
