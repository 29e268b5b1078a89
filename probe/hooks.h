// How the probe puts an observer in front of a method: only where the class
// answers it (hooking frameworks differ on one it lacks, and the probe adds
// nothing to a class), through MSHookMessageEx.
#pragma once

#include "platform/runtime.h"

namespace probe {

template <typename F>
IMP implementation(F function) {
    return reinterpret_cast<IMP>(function);
}

enum class Whose { anyAnswer, ownOnly };

// With ownOnly, only a method the class implements itself rather than
// inherits.
void observeMethod(const char* className, const char* method, IMP replacement, IMP* previous,
                   Whose whose = Whose::anyAnswer);

}  // namespace probe
