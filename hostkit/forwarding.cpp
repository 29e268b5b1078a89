// The forwarding hook: a message the toolkit lacks is a clear failure.
#include <cstdio>
#include <cstdlib>

#include <objc/message.h>
#include <objc/runtime.h>

#include "object_model.h"

namespace hk::detail {
namespace {

void notImplemented(id self, SEL selector, ...) {
    bool isClass = isClassObject(self);
    std::fprintf(stderr, "hostkit: %c[%s %s] is not implemented\n", isClass ? '+' : '-',
                 object_getClassName(self), sel_getName(selector));
    std::fflush(stderr);
    std::abort();
}

IMP forward(id, SEL) { return implementation(notImplemented); }

}  // namespace

void installForwardingHook() { __objc_msg_forward2 = forward; }

}  // namespace hk::detail
