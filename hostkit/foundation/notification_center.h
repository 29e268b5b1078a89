// What the rest of hostkit needs of NSNotificationCenter.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

// [[NSNotificationCenter defaultCenter] postNotificationName:name object:object].
void postNotification(id name, id object);

// `object` is being deallocated: entries of it as an observer go.
void observerDies(id object);

void registerNotificationCenter();

}  // namespace hk::detail
