// The few Objective-C runtime declarations the library needs, written here so
// that the library builds without any platform header, on the device and on
// Linux alike. Only C functions with the same ABI on both runtimes appear here.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct objc_object;
struct objc_selector;
struct objc_class;
struct objc_method;

using id = objc_object*;
using SEL = const objc_selector*;
using Class = objc_class*;
using IMP = void (*)();
using Method = objc_method*;

// One byte on both runtimes: BOOL is `bool` on arm64 iOS and `unsigned char`
// with GCC's runtime. Values received from the host are read by their lowest
// bit, never as a C++ bool.
using Bool = unsigned char;
using Integer = long;
using UInteger = unsigned long;

extern "C" {
Class objc_getClass(const char* name);
SEL sel_registerName(const char* name);
Bool class_addMethod(Class cls, SEL name, IMP imp, const char* types);
Method class_getInstanceMethod(Class cls, SEL name);
void objc_enumerationMutation(id collection);

// Cydia Substrate
void MSHookMessageEx(Class cls, SEL selector, IMP replacement, IMP* previous);

// The closure runtime (libSystem on iOS, libBlocksRuntime on Linux)
extern void* _NSConcreteStackBlock[];
}

namespace tv {

// The implementation that a message to `receiver` would run
// (runtime_lookup.h).
IMP lookup(id receiver, SEL selector);

inline id asObject(Class cls) { return reinterpret_cast<id>(cls); }

// Whether instances of `cls` answer `selector`, by a method of the class's
// own or one it inherits.
inline bool hasInstanceMethod(Class cls, SEL selector) {
    return class_getInstanceMethod(cls, selector) != nullptr;
}

}  // namespace tv

#include "platform/runtime_lookup.h"
