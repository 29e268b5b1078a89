// Closures received from the library, read through the public Block ABI.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

// A heap copy (_Block_copy) of `closure`, or none; release it with releaseClosure.
id copyClosure(id closure);
void releaseClosure(id closure);

// A heap copy for the length of one scope, released on every path, also when
// the closure throws.
class ScopedClosure {
public:
    explicit ScopedClosure(id closure) : copy_(copyClosure(closure)) {}
    ~ScopedClosure() { releaseClosure(copy_); }
    ScopedClosure(const ScopedClosure&) = delete;
    ScopedClosure& operator=(const ScopedClosure&) = delete;
    id get() const { return copy_; }

private:
    id copy_;
};

// Calls a closure of type void (^)(id) or void (^)(void).
void invokeWithObject(id closure, id argument);
void invokePlain(id closure);

}  // namespace hk::detail
