// What the probe asks of the platform beyond the toolkit's messages, declared
// here as the library's own runtime declarations are (platform/runtime.h):
// the C library's files, the loader's dladdr, the kernel's hardware model,
// Foundation's temporary folder and run-loop mode, UIKit's names of the app's
// state notifications and the runtime functions that read classes and make
// the probe's own. Each has the same C signature on the phone and on Linux.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/runtime.h"

// Where a program on this machine may lack them (a host other than hostkit),
// those the C library lacks are weak: absent, they are none, and the probe
// stays silent (or does without what they give). On the phone dyld binds them
// like any other import.
#if defined(__APPLE__)
#define PROBE_MAYBE_ABSENT
#else
#define PROBE_MAYBE_ABSENT __attribute__((weak))
#endif

extern "C" {

// The C library's streams: only ever handled through these pointers.
struct ProbeFile;
ProbeFile* fopen(const char* path, const char* mode);
size_t fread(void* buffer, size_t size, size_t count, ProbeFile* file);
size_t fwrite(const void* buffer, size_t size, size_t count, ProbeFile* file);
int fflush(ProbeFile* file);
int fseek(ProbeFile* file, long offset, int whence);
long ftell(ProbeFile* file);
int fclose(ProbeFile* file);
int rename(const char* from, const char* to);

// The image that holds an address: the first four fields of dladdr's Dl_info,
// laid out alike by Apple's dyld and by glibc.
struct ProbeImageInfo {
    const char* fileName;
    void* base;
    const char* symbolName;
    void* symbolAddress;
};
int dladdr(const void* address, ProbeImageInfo* info);

int sysctlbyname(const char* name, void* old, size_t* oldLength, void* replacement,
                 size_t replacementLength) PROBE_MAYBE_ABSENT;
id NSTemporaryDirectory() PROBE_MAYBE_ABSENT;
extern id NSRunLoopCommonModes PROBE_MAYBE_ABSENT;
extern id UIApplicationDidBecomeActiveNotification PROBE_MAYBE_ABSENT;
extern id UIApplicationWillResignActiveNotification PROBE_MAYBE_ABSENT;
extern id UIApplicationDidEnterBackgroundNotification PROBE_MAYBE_ABSENT;
extern id UIApplicationWillEnterForegroundNotification PROBE_MAYBE_ABSENT;

const char* object_getClassName(id object);
struct objc_method;
objc_method* class_getInstanceMethod(Class cls, SEL selector);
Class class_getSuperclass(Class cls);
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
void objc_registerClassPair(Class cls);

}  // extern "C"

namespace probe {

inline constexpr int seekSet = 0;
inline constexpr int seekEnd = 2;

// Whether a function or variable that may be absent (PROBE_MAYBE_ABSENT) was
// bound.
template <typename T>
bool isBound(T* symbol) {
    const void* volatile address = reinterpret_cast<const void*>(symbol);
    return address != nullptr;
}

// The value of such a variable, none when it is absent.
inline id valueOf(id* variable) { return isBound(variable) ? *variable : nullptr; }

}  // namespace probe
