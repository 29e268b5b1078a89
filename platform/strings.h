// Toolkit strings made from UTF-8 text; both answers are autoreleased.
#pragma once

#include "platform/send.h"

namespace tv {

inline id string(const char* utf8) {
    return send<id>(classNamed<"NSString">(), selector<"stringWithUTF8String:">(), utf8);
}

// stringWithFormat: is variadic, so it is called through a variadic pointer:
// on arm64 the extra arguments travel on the stack, not in registers.
template <typename... A>
id format(id formatString, A... args) {
    id cls = classNamed<"NSString">();
    SEL sel = selector<"stringWithFormat:">();
    if (!cls) return nullptr;
    auto implementation = reinterpret_cast<id (*)(id, SEL, id, ...)>(lookup(cls, sel));
    return implementation(cls, sel, formatString, args...);
}

}  // namespace tv
