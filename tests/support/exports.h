// What the library exports by name: its state and its two functions.
#pragma once

#include <objc/runtime.h>

#include <cstdint>

namespace tovalin {

struct Exports {
    id* timer;
    id* autoDisableTimer;
    bool* verticalDown;
    int32_t* scrollSpeedType;
    int32_t* autoDisableMinutes;
    id (*topViewController)();
    void (*openSimpleMenu)();
};

// Each export looked up with `symbol`, by its C or C++ linkage name.
template <typename Symbol>
Exports resolveExports(Symbol symbol) {
    return Exports{
        static_cast<id*>(symbol("timer")),
        static_cast<id*>(symbol("autoDisableTimer")),
        static_cast<bool*>(symbol("verticalDown")),
        static_cast<int32_t*>(symbol("scrollSpeedType")),
        static_cast<int32_t*>(symbol("autoDisableMinutes")),
        reinterpret_cast<id (*)()>(symbol("_Z17topViewControllerv")),
        reinterpret_cast<void (*)()>(symbol("_Z14openSimpleMenuv")),
    };
}

}  // namespace tovalin
