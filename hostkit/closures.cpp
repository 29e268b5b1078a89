#include "closures.h"

#include <Block.h>

namespace hk::detail {
namespace {

struct Literal {
    void* isa;
    int flags;
    int reserved;
    void* invoke;
    void* descriptor;
};

Literal* literal(id closure) { return reinterpret_cast<Literal*>(closure); }

}  // namespace

id copyClosure(id closure) { return closure ? static_cast<id>(_Block_copy(closure)) : nullptr; }

void releaseClosure(id closure) {
    if (closure) _Block_release(closure);
}

void invokeWithObject(id closure, id argument) {
    if (!closure) return;
    reinterpret_cast<void (*)(void*, id)>(literal(closure)->invoke)(closure, argument);
}

void invokePlain(id closure) {
    if (!closure) return;
    reinterpret_cast<void (*)(void*)>(literal(closure)->invoke)(closure);
}

}  // namespace hk::detail
