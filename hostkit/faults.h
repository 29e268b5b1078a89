// Faults on demand: every method hostkit registers passes through method<F>,
// which lets a test make the library's call of it throw, and notes which
// calls the library makes.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

// On while a failure is armed or calls are recorded; until then a method
// costs one test of this flag.
extern bool watchingCalls;

// Called on entry to the method whose implementation is `self` when calls are
// watched: notes a call that is not hostkit's own (ownCall) and throws the
// failure asked for when it is due.
void enterMethod(IMP self, SEL selector);

template <auto F>
struct Method;

template <typename R, typename... A, R (*F)(id, SEL, A...)>
struct Method<F> {
    static R call(id self, SEL selector, A... args) {
        if (watchingCalls) [[unlikely]] {
            enterMethod(reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(&call)), selector);
        }
        return F(self, selector, args...);
    }
};

// The implementation to register for the method function F.
template <auto F>
IMP method() {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(&Method<F>::call));
}

// A C-variadic method cannot be passed through: it calls this first itself.
#define HK_ENTER_VARIADIC_METHOD(function, selector)                                       \
    do {                                                                                   \
        if (::hk::detail::watchingCalls) {                                                 \
            ::hk::detail::enterMethod(                                                     \
                reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(&function)), selector); \
        }                                                                                  \
    } while (0)

// Every selector hostkit implements, noted as its classes are defined.
void noteImplemented(const char* selector);

}  // namespace hk::detail
