#include "substrate.h"

// Replaces the implementation of `selector` on `cls` and hands back the one it
// had. A method the class only inherits gets an override of the class's own,
// so that the superclass is left untouched. (GCC's class_replaceMethod would
// rewrite the inherited method in the superclass.)
extern "C" void MSHookMessageEx(Class cls, SEL selector, IMP replacement, IMP* previous) {
    Method inherited = class_getInstanceMethod(cls, selector);
    if (previous) *previous = inherited ? method_getImplementation(inherited) : nullptr;
    if (!inherited) return;
    const char* types = method_getTypeEncoding(inherited);
    if (!class_addMethod(cls, selector, replacement, types)) {
        method_setImplementation(class_getInstanceMethod(cls, selector), replacement);
    }
}
