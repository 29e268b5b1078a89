// How hostkit's objects are laid out and how its classes are made: every
// instance starts with the class pointer, its reference count and a pointer to
// the C++ state of its class, created at alloc and deleted at dealloc.
#pragma once

#include <objc/message.h>
#include <objc/runtime.h>

#include <cstddef>
#include <initializer_list>

#include "faults.h"
#include "hostkit/hostkit.h"

namespace hk::detail {

struct State {
    virtual ~State() = default;
    // Runs once `self` is set, still inside alloc: the place to make the
    // objects an instance owns from birth.
    virtual void created() {}
    id self = nullptr;
};

struct Header {
    Class isa;
    long references;
    State* state;
};

inline Header* header(id object) { return reinterpret_cast<Header*>(object); }

template <typename T>
T& stateOf(id object) {
    return *static_cast<T*>(header(object)->state);
}

// Any function as a method implementation (through void(*)(), the one
// function type every other converts to without a warning).
template <typename F>
IMP implementation(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

struct MethodEntry {
    const char* selector;
    IMP imp;
    const char* types;
};

using MakeState = State* (*)();
template <typename T>
State* makeState() {
    return new T;
}

// Makes and registers the class `name` under `superclass`: its instances get
// the state that `make` answers (none: the superclass's). Class methods go on
// the metaclass.
Class defineClass(const char* name, const char* superclass, MakeState make,
                  std::initializer_list<MethodEntry> instanceMethods,
                  std::initializer_list<MethodEntry> classMethods = {});

// Adds instance methods to a class already defined (a concern of its own file
// giving a class more of its methods).
void addMethods(Class cls, std::initializer_list<MethodEntry> instanceMethods);

// An owned new instance of `cls` (what +alloc answers).
id newInstance(Class cls);
id newInstance(const char* className);

// Whether `object` is a hostkit instance alive now.
bool isLive(id object);
bool isClassObject(id object);
bool isKind(id object, Class cls);
bool isKind(id object, const char* className);

// The pool of the current run-loop turn.
void addToPool(id object);
void drainPool();

// A selector registered once, for the messages hostkit sends often.
template <std::size_t N>
struct Literal {
    char text[N];
    constexpr Literal(const char (&literal)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
    }
};
// (Registered at the first send, out of line: the look at every other send
// stays small enough to be inlined.)
[[gnu::noinline]] inline SEL registerSelector(const char* name) { return sel_registerName(name); }
template <Literal Name>
SEL sel() {
    static SEL cached = nullptr;
    if (!cached) [[unlikely]] cached = registerSelector(Name.text);
    return cached;
}

// A message through the runtime, with the method's exact types; hostkit's
// own, never the library's. messageThrough sends it through the
// implementation already looked up for it.
template <typename R, typename... A>
R messageThrough(IMP found, id receiver, SEL selector, A... args) {
    ownCall = found;
    auto call =
        reinterpret_cast<R (*)(id, SEL, A...)>(reinterpret_cast<void (*)()>(found));
    return call(receiver, selector, args...);
}

template <typename R, typename... A>
R message(id receiver, SEL selector, A... args) {
    return messageThrough<R>(objc_msg_lookup(receiver, selector), receiver, selector, args...);
}

// Through the runtime.
inline id retainObject(id object) {
    if (!object) return nullptr;
    return message<id>(object, sel<"retain">());
}
inline void releaseObject(id object) {
    if (!object) return;
    message<void>(object, sel<"release">());
}

// Replaces the strong reference in `slot`: the new one retained first.
void assign(id& slot, id object);

void registerRootClass();

}  // namespace hk::detail
