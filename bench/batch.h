// One batch of one side, the same under every meter: its begin, then each
// operation (after its prepare) with the meter on only around operations,
// then its check.
#pragma once

#include <string>

#include "rows.h"

namespace bench {

struct Unmetered {
    void on() {}
    void off() {}
};

// Why the batch did not run the path it measures, or "".
template <typename Meter>
std::string runBatch(const Side& side, long operations, Meter&& meter) {
    if (side.begin) side.begin();
    if (side.prepare) {
        for (long i = 0; i < operations; ++i) {
            side.prepare();
            meter.on();
            side.operate();
            meter.off();
        }
    } else {
        meter.on();
        for (long i = 0; i < operations; ++i) side.operate();
        meter.off();
    }
    return side.check ? side.check(operations) : "";
}

// Stops the benchmark, naming the batch that did not measure what it says.
[[noreturn]] void refuse(const std::string& batch, const std::string& complaint);

}  // namespace bench
