// The method types the runtime keeps (method_getTypeEncoding), read the way
// the Objective-C Runtime Programming Guide's "Type Encodings" writes them:
// the return type, then each argument's (the receiver "@", the selector ":"
// first), each optionally followed by its frame offset in digits and preceded
// by qualifiers (r n N o O R V).
#include "method_types.h"

#include <objc/message.h>

#include <cstdint>
#include <string>

#include "event_log.h"

namespace hk::detail {
namespace {

// Whether the encoding, with offsets and qualifiers taken out ("v24@0:8@16"
// is "v@:@"), is one of the two a target-action message can send. Whatever
// else it holds stays, and never reads as those two.
bool isActionEncoding(const char* types) {
    auto taken = [](char c) {
        switch (c) {
            case 'r': case 'n': case 'N': case 'o': case 'O': case 'R': case 'V': return true;
            default: return c >= '0' && c <= '9';
        }
    };
    const char* const accepted[] = {"v@:", "v@:@"};
    for (const char* form : accepted) {
        const char* c = types;
        for (const char* f = form;; ++c) {
            if (taken(*c)) continue;
            if (*c != *f) break;
            if (!*c) return true;
            ++f;
        }
    }
    return false;
}

}  // namespace

// Apple's UIGestureRecognizer documentation (class overview, and
// initWithTarget:action:): the action "must conform to" one of
// - (void)handleGesture; and - (void)handleGesture:(UIGestureRecognizer *)gestureRecognizer;
// Apple's NSTimer documentation (scheduledTimerWithTimeInterval:target:
// selector:userInfo:repeats:): "The timer passes itself as the argument", the
// method being - (void)timerFireMethod:(NSTimer *)timer; a method that takes
// no argument leaves it unread, and timers are published with such actions
// (devtut, "NSTimer": selector:@selector(doSomething)). Either way the
// method returns nothing and takes at most one object.
IMP checkTargetAction(id target, SEL action, const char* sender) {
    // A timer sends the same action to the same class at every tick: a method
    // found acceptable is kept by class and selector for as long as a send
    // still reaches its implementation. A method added or replaced since (a
    // replacement, or a subclass's own) is reached instead, and read again.
    struct Accepted {
        Class cls = Nil;
        SEL action = nullptr;
        IMP imp = nullptr;
    };
    static Accepted accepted[64];
    Class cls = object_getClass(target);
    const IMP reached = objc_msg_lookup(target, action);
    Accepted& kept = accepted[((reinterpret_cast<std::uintptr_t>(cls) >> 4) ^
                               (reinterpret_cast<std::uintptr_t>(action) >> 3)) % 64];
    if (kept.cls == cls && kept.action == action && kept.imp == reached) return reached;

    Method method = class_getInstanceMethod(cls, action);
    if (!method) return reached;  // unanswered: the forwarding hook names it
    const char* types = method_getTypeEncoding(method);
    if (isActionEncoding(types ? types : "")) {
        if (method_getImplementation(method) == reached) kept = Accepted{cls, action, reached};
        return reached;
    }
    record("actionSignatureMismatch", target, 0,
           std::string("-[") + object_getClassName(target) + " " + sel_getName(action) +
               "] has the type \"" + (types ? types : "") + "\": a " + sender +
               " action returns void and takes no argument or the " + sender);
    return reached;
}

}  // namespace hk::detail
