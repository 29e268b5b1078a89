#include "probe/hooks.h"

#include "probe/system.h"

namespace probe {

void observeMethod(const char* className, const char* method, IMP replacement, IMP* previous, Whose whose) {
    Class cls = objc_getClass(className);
    SEL sel = sel_registerName(method);
    objc_method* found = cls ? class_getInstanceMethod(cls, sel) : nullptr;
    if (!found) return;
    if (whose == Whose::ownOnly && found == class_getInstanceMethod(class_getSuperclass(cls), sel)) return;
    MSHookMessageEx(cls, sel, replacement, previous);
}

}  // namespace probe
