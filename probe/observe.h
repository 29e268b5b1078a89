// How each of the probe's entry points records: the launch line first, once,
// then what it saw; a toolkit call that throws ends the record's line there,
// and nothing of it reaches the app.
#pragma once

namespace probe {

// Once per launch, before the first line of anything else, when UIKit is up:
// what the phone is, and what answers MSHookMessageEx (launch.cpp).
void writeLaunch();

template <typename Write>
void observe(Write write) {
    try {
        writeLaunch();
        write();
    } catch (...) {
    }
}

}  // namespace probe
