// A reference the library owns (from alloc/init, or retained), released when
// the owner goes out of scope, on every path, unwinding included.
#pragma once

#include "platform/send.h"

namespace tv {

class Owned {
public:
    explicit Owned(id object) : object_(object) {}
    ~Owned() { release(object_); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    id get() const { return object_; }
    // Gives the reference up: from now on someone else releases it.
    id take() {
        id object = object_;
        object_ = nullptr;
        return object;
    }

private:
    id object_;
};

// Replaces the strong reference held in `slot`: the new one retained first,
// then the old one released.
inline void assignStrong(id& slot, id object) {
    id old = slot;
    slot = retain(object);
    release(old);
}

}  // namespace tv
