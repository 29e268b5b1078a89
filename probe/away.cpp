#include "probe/away.h"

#include "platform/send.h"
#include "probe/auto_scroll.h"
#include "probe/frames.h"
#include "probe/line.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/system.h"

namespace probe {
namespace {

struct Away {
    bool away = false;
    double since = 0;
    bool scrolling = false;  // as it left
    int64_t ticks = 0;
    double lastTick = -1;  // seconds after leaving; none yet
};

Away stay;

bool is(id name, id* constant) {
    id value = valueOf(constant);
    return value && (name == value || (tv::send<Bool>(name, tv::selector<"isEqual:">(), value) & 1));
}

const char* stateNamed(id name) {
    if (is(name, &UIApplicationWillResignActiveNotification)) return "willResignActive";
    if (is(name, &UIApplicationDidEnterBackgroundNotification)) return "didEnterBackground";
    if (is(name, &UIApplicationWillEnterForegroundNotification)) return "willEnterForeground";
    if (is(name, &UIApplicationDidBecomeActiveNotification)) return "didBecomeActive";
    return nullptr;
}

// Written as the app comes back: what ran of Tovalin's while it was away.
void writeStay(double time) {
    Line line("background", stay.since);
    line.number("seconds", time - stay.since);
    line.boolean("scrolling", stay.scrolling);
    line.integer("ticks", stay.ticks);
    if (stay.lastTick >= 0) {
        line.number("lastTick", stay.lastTick);
    } else {
        line.null("lastTick");
    }
    line.boolean("scrollingOnReturn", scrollingView() != nullptr);
    append(line);
}

}  // namespace

void appStateChanged(id name) {
    const char* state = stateNamed(name);
    if (!state) return;
    const double time = now();
    Line line("appState", time);
    line.text("state", state);
    line.boolean("scrolling", scrollingView() != nullptr);
    append(line);
    if (same(state, "didEnterBackground")) {
        closeWindow("background");
        stay = Away{true, time, scrollingView() != nullptr, 0, -1};
    } else if (same(state, "willEnterForeground") && stay.away) {
        writeStay(time);
        stay.away = false;
    }
}

void tickWhileAway(double time) {
    if (!stay.away) return;
    ++stay.ticks;
    stay.lastTick = time - stay.since;
}

}  // namespace probe
