// Objects whose death a test can see: instances of WatchedObject, a class
// made at run time under NSObject, note their dealloc.
#pragma once

#include <set>

#include "hostkit/hostkit.h"

namespace watched {

inline std::set<id>& deadObjects() {
    static std::set<id> dead;
    return dead;
}

inline void noteDealloc(id self, SEL selector) {
    deadObjects().insert(self);
    IMP inherited = class_getMethodImplementation(objc_getClass("NSObject"), selector);
    reinterpret_cast<void (*)(id, SEL)>(reinterpret_cast<void (*)()>(inherited))(self, selector);
}

inline Class watchedClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "WatchedObject", 0);
        class_addMethod(c, sel_registerName("dealloc"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(noteDealloc)), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// An owned new instance of `cls` (WatchedObject or a subclass of it).
inline id newObject(Class cls = watchedClass()) {
    return hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init");
}

inline bool isDead(id object) { return deadObjects().count(object) != 0; }

}  // namespace watched
