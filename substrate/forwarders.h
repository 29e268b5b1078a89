// Forwarders: code that, called as any method is, calls resolve(first,
// second) and jumps to the implementation it answers, with the caller's
// arguments, registers and stack as they came. So one stands in for an
// implementation of any type, as the trampolines of Cydia Substrate,
// libhooker and Substitute do (see substrate.cpp).
#pragma once

#include <objc/runtime.h>

namespace substrate {

using Resolve = IMP (*)(void* first, void* second);

// A forwarder of its own; aborts, saying so, when all are in use.
IMP newForwarder(Resolve resolve, void* first, void* second);

// Gives back one that newForwarder made, for another to use.
void freeForwarder(IMP forwarder);

}  // namespace substrate
