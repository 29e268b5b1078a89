// The four auto-scroll speeds: the name the quick menu shows and the points
// one tick moves the content.
#pragma once

#include "platform/runtime.h"

namespace tv {

struct Speed {
    const char* name;
    double step;
};

inline constexpr int32_t speedCount = 4;
inline constexpr Speed speeds[speedCount] = {
    {"缓慢", 0.5},
    {"正常", 1.0},
    {"中等", 1.5},
    {"快速", 2.0},
};
// What an index outside the table (only outside code can set one) gets.
inline constexpr Speed speedOutOfRange = {"缓慢", 1.0};

inline const Speed& speedFor(int32_t index) {
    return static_cast<uint32_t>(index) < speedCount ? speeds[index] : speedOutOfRange;
}

}  // namespace tv
