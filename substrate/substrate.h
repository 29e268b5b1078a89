// MSHookMessageEx as the hooking frameworks that phones run offer it, for
// hosts on this machine. The frameworks answer the call differently (an
// inherited method, a missing one, when the previous implementation is
// written: substrate.cpp); which one this process stands in for is a setting
// of the host, HOOKING_FRAMEWORK, read at every call.
#pragma once

#include <objc/runtime.h>

extern "C" void MSHookMessageEx(Class cls, SEL selector, IMP replacement, IMP* previous);

namespace substrate {

enum class Framework { elleKit, cydiaSubstrate, libhooker, substitute };

inline constexpr Framework frameworks[] = {Framework::elleKit, Framework::cydiaSubstrate,
                                           Framework::libhooker, Framework::substitute};

// The name HOOKING_FRAMEWORK gives it: "ellekit", "substrate", "libhooker",
// "substitute".
const char* nameOf(Framework framework);

// The framework whose manner MSHookMessageEx follows now: the one chosen with
// useFramework, else the one HOOKING_FRAMEWORK names, else ElleKit (what the
// rootless jailbreaks of iOS 15 and later bring). A HOOKING_FRAMEWORK that
// names none of them aborts the process, naming it and the four.
Framework framework();
void useFramework(Framework framework);

// Called, once a hook's replacement answers messages to the class and before
// MSHookMessageEx returns, with the class and the selector: what the slot
// holds then shows when the framework writes the previous implementation.
// None by default.
using InstallWatcher = void (*)(Class cls, SEL selector);
void watchInstalls(InstallWatcher watcher);

}  // namespace substrate
