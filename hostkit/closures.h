// Closures received from the library, read through the public Block ABI.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

// A heap copy (_Block_copy) of `closure`, or none; release it with releaseClosure.
id copyClosure(id closure);
void releaseClosure(id closure);

// Calls a closure of type void (^)(id) or void (^)(void).
void invokeWithObject(id closure, id argument);
void invokePlain(id closure);

}  // namespace hk::detail
