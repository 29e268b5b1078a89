// Closures for the toolkit's handler arguments, laid out by hand after the
// public Block ABI: a stack literal that the toolkit copies (_Block_copy) and
// keeps. Every handler here takes one object (the action or the text field).
#pragma once

#include "platform/send.h"

namespace tv {

inline constexpr int32_t closureHasCopyDispose = 1 << 25;
inline constexpr int32_t closureHasSignature = 1 << 30;
// void (^)(id): returns void, takes the closure and one object.
inline constexpr char objectHandlerSignature[] = "v16@?0@8";

template <typename Captured>
struct Closure {
    void* isa;
    int32_t flags;
    int32_t reserved;
    void (*invoke)(Closure*, id);
    const void* descriptor;
    Captured captured;

    id object() { return reinterpret_cast<id>(this); }
};

struct PlainDescriptor {
    unsigned long reserved;
    unsigned long size;
    const char* signature;
};

struct DescriptorWithHelpers {
    unsigned long reserved;
    unsigned long size;
    void (*copy)(void* destination, const void* source);
    void (*dispose)(const void* closure);
    const char* signature;
};

// What a closure can hold. Only an object needs the copy and dispose helpers.
struct NoCapture {
    static constexpr bool holdsObject = false;
};
struct CapturedFlag {
    Bool value;
    static constexpr bool holdsObject = false;
};
struct CapturedObject {
    id object;
    static constexpr bool holdsObject = true;
};

template <typename Captured, void (*Body)(const Captured&, id)>
struct ClosureKind {
    using Literal = Closure<Captured>;

    static void invoke(Literal* self, id argument) { Body(self->captured, argument); }
    // The toolkit's copy has already taken the bytes; it takes its own reference.
    static void copy(void* destination, const void*) {
        retain(static_cast<Literal*>(destination)->captured.object);
    }
    static void dispose(const void* closure) {
        release(static_cast<const Literal*>(closure)->captured.object);
    }

    static constexpr PlainDescriptor plain{0, sizeof(Literal), objectHandlerSignature};
    static constexpr DescriptorWithHelpers withHelpers{0, sizeof(Literal), copy, dispose,
                                                       objectHandlerSignature};
};

// A stack closure that runs Body(captured, argument). It lives in the caller's
// frame, so it is handed to the toolkit before the caller returns.
template <typename Captured, void (*Body)(const Captured&, id)>
Closure<Captured> makeClosure(Captured captured) {
    using Kind = ClosureKind<Captured, Body>;
    if constexpr (Captured::holdsObject) {
        return {_NSConcreteStackBlock, closureHasCopyDispose | closureHasSignature, 0,
                Kind::invoke, &Kind::withHelpers, captured};
    } else {
        return {_NSConcreteStackBlock, closureHasSignature, 0, Kind::invoke, &Kind::plain,
                captured};
    }
}

}  // namespace tv
