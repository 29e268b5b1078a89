// The only place where Apple's runtime and GCC's differ: how a message finds
// its implementation. Inline, since every send of the 10 ms tick passes here.
#pragma once

#include "platform/runtime.h"

#if defined(__APPLE__)

extern "C" Class object_getClass(id object);
extern "C" IMP class_getMethodImplementation(Class cls, SEL selector);

inline IMP tv::lookup(id receiver, SEL selector) {
    return class_getMethodImplementation(object_getClass(receiver), selector);
}

#else

// GCC's runtime offers object_getClass only as an inline in its headers;
// objc_msg_lookup does the whole lookup, including forwarding.
extern "C" IMP objc_msg_lookup(id receiver, SEL selector);

inline IMP tv::lookup(id receiver, SEL selector) { return objc_msg_lookup(receiver, selector); }

#endif
