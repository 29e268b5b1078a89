#include "probe/views.h"

namespace probe {
namespace {

struct Seen {
    id view;
    int64_t number;
    uint64_t lastSeen;
};

constexpr int slots = 64;
Seen table[slots];
int64_t numbered = 0;
uint64_t clock = 0;

}  // namespace

int64_t numberOf(id view) {
    ++clock;
    Seen* oldest = &table[0];
    for (Seen& seen : table) {
        if (seen.view == view && seen.number) {
            seen.lastSeen = clock;
            return seen.number;
        }
        if (seen.lastSeen < oldest->lastSeen) oldest = &seen;
    }
    *oldest = Seen{view, ++numbered, clock};
    return oldest->number;
}

void forgetView(id view) {
    for (Seen& seen : table) {
        if (seen.view == view) seen = Seen{nullptr, 0, 0};
    }
}

}  // namespace probe
