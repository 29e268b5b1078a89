// MSHookMessageEx in the manner of each hooking framework, from its public
// source. They differ in three things: what the slot gets for a method the
// class only inherits (the superclass's implementation as it is at the hook,
// or a forwarder that asks the superclass at every call, so that a later
// change to the superclass is seen), what happens without the method, and
// whether the slot is written before or after the replacement answers
// messages.
#include <cstdio>
#include <cstdlib>

#include "forwarders.h"
#include "substrate.h"

namespace substrate {
namespace {

InstallWatcher watcher = nullptr;

// The replacement answers messages to `cls` from now on.
void visible(Class cls, SEL selector) {
    if (watcher) watcher(cls, selector);
}

Method ownMethod(Class cls, SEL selector) {
    unsigned int count = 0;
    Method* methods = class_copyMethodList(cls, &count);
    Method own = nullptr;
    for (unsigned int i = 0; i < count && !own; ++i) {
        if (sel_isEqual(method_getName(methods[i]), selector)) own = methods[i];
    }
    std::free(methods);
    return own;
}

// class_replaceMethod as Apple's runtime has it, which the frameworks call:
// the class's own method takes the new implementation and the old one is
// answered; a method the class only inherits gets an override of the class's
// own, and none is answered. (GCC's class_replaceMethod rewrites an inherited
// method where it finds it, in the superclass.)
IMP replaceMethod(Class cls, SEL selector, IMP replacement, const char* types) {
    if (Method own = ownMethod(cls, selector)) return method_setImplementation(own, replacement);
    class_addMethod(cls, selector, replacement, types);
    return nullptr;
}

IMP superclassNow(void* superclass, void* selector) {
    return class_getMethodImplementation(static_cast<Class>(superclass), static_cast<SEL>(selector));
}

// A forwarder to whatever the superclass answers at the time of each call.
IMP forwarderToSuperclass(Class cls, SEL selector) {
    return newForwarder(superclassNow, class_getSuperclass(cls),
                        const_cast<void*>(static_cast<const void*>(selector)));
}

// ElleKit (evelyneee/ellekit, ellekit/Languages/Objective-C.swift,
// messageHook): the method is looked for among the instance methods, then the
// class methods; with neither, it prints that it bails out and leaves the slot
// alone. Otherwise class_replaceMethod with the method's types, and after it
// the slot gets the old implementation or, for a method the class only
// inherits, the superclass's class_getMethodImplementation as it is now: a
// later change to the superclass is not seen through the slot.
void elleKit(Class cls, SEL selector, IMP replacement, IMP* previous) {
    Method method = class_getInstanceMethod(cls, selector);
    if (!method) method = class_getClassMethod(cls, selector);
    if (!method) {
        std::printf("[-] ellekit: bailing out of the message hook, the method cannot be found\n");
        return;
    }
    IMP old = replaceMethod(cls, selector, replacement, method_getTypeEncoding(method));
    visible(cls, selector);
    if (!previous) return;
    if (old) {
        *previous = old;
    } else if (Class superclass = class_getSuperclass(cls)) {
        *previous = class_getMethodImplementation(superclass, selector);
    }
}

// Cydia Substrate (r-plus/substrate, ObjectiveC.mm, MSHookMessageInternal): a
// nil class, selector or replacement is refused with a warning; the method is
// searched for through the class and its superclasses, and without it a
// warning names both and the slot is left alone. For the class's own method
// the slot gets its implementation, then the method takes the replacement;
// for an inherited one the slot gets a trampoline that calls the superclass's
// class_getMethodImplementation at every call, then the override is added.
void cydiaSubstrate(Class cls, SEL selector, IMP replacement, IMP* previous) {
    if (!cls || !selector || !replacement) {
        std::fprintf(stderr, "MS:Warning: nil %s argument\n",
                     !cls ? "class" : !selector ? "sel" : "imp");
        return;
    }
    Method method = class_getInstanceMethod(cls, selector);
    if (!method) {
        std::fprintf(stderr, "MS:Warning: message not found [%s %s]\n", class_getName(cls),
                     sel_getName(selector));
        return;
    }
    Method own = ownMethod(cls, selector);
    IMP old = own ? method_getImplementation(own) : forwarderToSuperclass(cls, selector);
    if (previous) *previous = old;
    if (own) {
        method_setImplementation(own, replacement);
    } else {
        class_addMethod(cls, selector, replacement, method_getTypeEncoding(method));
    }
    visible(cls, selector);
}

// libhooker (coolstar/libhooker, libblackjack/objc/objc.c, LBHookMessage;
// substrate-shim/substrate-shim.c's MSHookMessageEx calls it and drops its
// answer): without the instance method it answers
// LIBHOOKER_ERR_SELECTOR_NOT_FOUND, which nobody sees. Otherwise
// class_replaceMethod, and after it the slot gets the old implementation or,
// for an inherited method, a trampoline to the superclass's
// class_getMethodImplementation at every call.
void libhooker(Class cls, SEL selector, IMP replacement, IMP* previous) {
    Method method = class_getInstanceMethod(cls, selector);
    if (!method) return;
    IMP old = replaceMethod(cls, selector, replacement, method_getTypeEncoding(method));
    visible(cls, selector);
    if (previous) *previous = old ? old : forwarderToSuperclass(cls, selector);
}

IMP slotContents(void* slot, void*) { return *static_cast<IMP*>(slot); }

// Substitute (comex/substitute, lib/darwin/objc.c,
// substitute_hook_objc_message; lib/darwin/substrate-compat.c,
// SubHookMessageEx, which its MSHookMessageEx is): without the instance method
// the error SUBSTITUTE_ERR_NO_SUCH_SELECTOR, which SubHookMessageEx turns into
// a panic: a message, then abort(). Otherwise the slot first gets a temporary
// trampoline that "just tries again" (calls whatever the slot holds by then),
// then class_replaceMethod, then the old implementation or, for an inherited
// method, a trampoline to the superclass's class_getMethodImplementation at
// every call; the temporary one is freed.
void substitute(Class cls, SEL selector, IMP replacement, IMP* previous) {
    Method method = class_getInstanceMethod(cls, selector);
    if (!method) {
        std::fprintf(stderr, "SubHookMessageEx: substitute_hook_objc_message returned "
                             "SUBSTITUTE_ERR_NO_SUCH_SELECTOR for [%s %s]\n",
                     cls ? class_getName(cls) : "nil", selector ? sel_getName(selector) : "NULL");
        std::abort();
    }
    IMP temporary = nullptr;
    if (previous) {
        temporary = newForwarder(slotContents, previous, nullptr);
        *previous = temporary;
    }
    IMP old = replaceMethod(cls, selector, replacement, method_getTypeEncoding(method));
    visible(cls, selector);
    if (previous) *previous = old ? old : forwarderToSuperclass(cls, selector);
    if (temporary) freeForwarder(temporary);
}

}  // namespace

void watchInstalls(InstallWatcher watch) { watcher = watch; }

}  // namespace substrate

extern "C" void MSHookMessageEx(Class cls, SEL selector, IMP replacement, IMP* previous) {
    using substrate::Framework;
    switch (substrate::framework()) {
        case Framework::elleKit: return substrate::elleKit(cls, selector, replacement, previous);
        case Framework::cydiaSubstrate:
            return substrate::cydiaSubstrate(cls, selector, replacement, previous);
        case Framework::libhooker: return substrate::libhooker(cls, selector, replacement, previous);
        case Framework::substitute:
            return substrate::substitute(cls, selector, replacement, previous);
    }
}
