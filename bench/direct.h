// The toolkit calls of the library's paths, made directly by the host: each
// through the runtime's lookup, with selectors and classes found beforehand.
// What every path of the library is compared with.
#pragma once

#include <hostkit/hostkit.h>

namespace bench::direct {

// A method's implementation as a function of its exact type, and back.
template <typename F>
F functionOf(IMP implementation) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(implementation));
}
template <typename F>
IMP implementationOf(F function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

template <typename R, typename... A>
R send(id receiver, SEL selector, A... args) {
    auto method = functionOf<R (*)(id, SEL, A...)>(objc_msg_lookup(receiver, selector));
    return method(receiver, selector, args...);
}

struct Selectors {
    SEL contentOffset, contentSize, frame, setContentOffsetAnimated, panGestureRecognizer,
        velocityInView, standardUserDefaults, boolForKey, scheduledTimer, invalidate, retain,
        release, alloc, initWithTargetAction, setNumberOfTapsRequired, setCancelsTouchesInView,
        addGestureRecognizer, sharedApplication, windows, countByEnumerating, isKeyWindow,
        rootViewController, presentedViewController, isKindOfClass, visibleViewController,
        stringWithUTF8String, stringWithFormat, alertController, alertAction, addAction,
        presentAnimated, processInfo, arguments, firstObject, containsString;
    // The library's own methods, named in what the toolkit is given.
    SEL autoScroll, handleTaps;
};

struct Classes {
    id application, userDefaults, timer, tapRecognizer, navigationController, alertController,
        alertAction, string, processInfo;
};

// What the toolkit's replaced methods did before the library replaced them.
struct Previous {
    void (*becomeKeyWindow)(id, SEL);
    void (*didMoveToWindow)(id, SEL);
    void (*willBeginDragging)(id, SEL);
    unsigned long (*willEndDragging)(id, SEL, unsigned char);
};

extern Selectors sel;
extern Classes cls;
extern Previous previous;

// Registers the selectors, finds the classes and keeps the toolkit's own
// implementations: once hostkit runs, before the library is loaded.
void prepare();

// The kept key of the per-app switch.
id disabledKey();

// A handler closure laid out after the public Block ABI, as a compiler makes
// one, for the handler arguments of the direct calls.
struct Closure {
    void* isa;
    int flags;
    int reserved;
    void (*invoke)(Closure*, id);
    const void* descriptor;
    unsigned char captured;
};
Closure closure(unsigned char captured);

}  // namespace bench::direct
