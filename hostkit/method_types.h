// What the toolkit checks of a method before it sends it with arguments of
// its own choosing: the types the method was added with.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

// Whether `target`'s method for `action` can take what a target-action
// message of `sender` (a class name, for the log) passes: one object, the
// sender. Logs "actionSignatureMismatch" when it cannot; the message is sent
// either way, as the platform sends it: through the implementation answered,
// the one a send of `action` to `target` reaches.
IMP checkTargetAction(id target, SEL action, const char* sender);

}  // namespace hk::detail
