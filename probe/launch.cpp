// The launch line: the phone, its screen, the app's one Info.plist key that
// bears on frame rates, the hooking framework and whether Tovalin is loaded.
#include "platform/strings.h"
#include "platform/toolkit.h"
#include "probe/line.h"
#include "probe/observe.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/system.h"

namespace probe {
namespace {

using tv::classNamed;
using tv::selector;
using tv::send;

bool launchWritten = false;

const char* lastPathComponent(const char* path) {
    const char* last = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '/') last = c + 1;
    }
    return last;
}

// Whether the app's Info.plist sets CADisableMinimumFrameDurationOnPhone.
bool setsFrameRateKey() {
    id bundle = send<id>(classNamed<"NSBundle">(), selector<"mainBundle">());
    id value = send<id>(bundle, selector<"objectForInfoDictionaryKey:">(),
                        tv::string("CADisableMinimumFrameDurationOnPhone"));
    return send<Bool>(value, selector<"boolValue">()) & 1;
}

}  // namespace

void writeLaunch() {
    if (launchWritten) return;
    launchWritten = true;
    Line line("launch", now());
    char machine[64] = {};
    size_t length = sizeof machine - 1;
    const bool known = isBound(sysctlbyname) && sysctlbyname("hw.machine", machine, &length, nullptr, 0) == 0;
    line.text("machine", known ? machine : nullptr);
    id device = send<id>(classNamed<"UIDevice">(), selector<"currentDevice">());
    line.text("system", utf8(send<id>(device, selector<"systemName">())));
    line.text("version", utf8(send<id>(device, selector<"systemVersion">())));
    id screen = send<id>(classNamed<"UIScreen">(), selector<"mainScreen">());
    line.number("scale", send<double>(screen, selector<"scale">()));
    line.integer("maxFps", send<Integer>(screen, selector<"maximumFramesPerSecond">()));
    line.boolean("frameRateKey", setsFrameRateKey());
    // The image that defines the function, not the framework that was linked:
    // a framework that stands in for Substrate's answers from its own file.
    ProbeImageInfo image{};
    const bool found = dladdr(reinterpret_cast<const void*>(&MSHookMessageEx), &image) && image.fileName;
    line.text("hooking", found ? lastPathComponent(image.fileName) : nullptr);
    line.boolean("tovalin", class_getInstanceMethod(objc_getClass("UIScrollView"),
                                                    selector<"startTovalin">()) != nullptr);
    append(line);
}

}  // namespace probe
