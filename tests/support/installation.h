// The ten methods the library's initializer installs on the toolkit's
// classes, as tests and benchmarks look them up: four replaced, six added.
#pragma once

#include <objc/runtime.h>

namespace installation {

inline const char* const replaced[][2] = {
    {"UIWindow", "becomeKeyWindow"},
    {"UIScrollView", "didMoveToWindow"},
    {"UIScrollView", "_scrollViewWillBeginDragging"},
    {"UIScrollView", "_scrollViewWillEndDraggingWithDeceleration:"},
};
inline const char* const added[][2] = {
    {"UIWindow", "handleMenuLongPress:"}, {"UIScrollView", "handleTaps:"},
    {"UIScrollView", "startTovalin"},     {"UIScrollView", "stopTovalin"},
    {"UIScrollView", "autoScroll"},       {"UIScrollView", "autoDisableScrolling"},
};

// What a message `method` to an instance of `cls` runs now.
inline IMP implementationOf(const char* cls, const char* method) {
    return class_getMethodImplementation(objc_getClass(cls), sel_registerName(method));
}

// Whether instances of `cls` answer `method`, by a method of their own or inherited.
inline bool answers(const char* cls, const char* method) {
    return class_getInstanceMethod(objc_getClass(cls), sel_registerName(method)) != nullptr;
}

}  // namespace installation
