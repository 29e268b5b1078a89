// The one run loop: its clock (virtual or real), its timers, its turns.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "event_log.h"
#include "hostkit/hostkit.h"
#include "method_types.h"
#include "object_model.h"
#include "foundation/run_loop.h"
#include "foundation/run_loop_modes.h"
#include "foundation/timer_tolerance.h"

namespace hk::detail {
namespace {

using Nanoseconds = int64_t;
constexpr Nanoseconds shortestInterval = 100'000;  // 0.0001 s
constexpr Nanoseconds longestInterval = INT64_MAX / 4;

struct TimerState : State {
    Nanoseconds interval = shortestInterval;
    Nanoseconds fireAt = 0;
    id target = nullptr;
    SEL action = nullptr;
    id userInfo = nullptr;
    bool repeats = false;
    bool valid = false;
    bool inRunLoop = false;
    std::vector<std::string> modes;  // those it fires in
    // Whether those include the two the run loop runs in, for the look at
    // every turn.
    bool inDefaultMode = false;
    bool inTrackingMode = false;
    uint64_t order = 0;  // when it was scheduled, for ties
    uint64_t firings = 0;
    ~TimerState() override {
        releaseObject(target);
        releaseObject(userInfo);
    }
};

Clock clockMode = Clock::Virtual;
Nanoseconds clockNow = 0;
uint64_t schedulingCount = 0;
std::vector<id> scheduled;  // valid timers, each retained by the run loop
struct Work {
    Nanoseconds at;
    bool ahead;
    uint64_t order;
    WorkId id;
    std::function<void()> run;
};
std::vector<Work> pendingWork;  // hostkit's own, in scheduling order
WorkId lastWorkId = 0;
std::vector<std::function<void()>> turnObservers;
std::vector<void (*)()> turnEndObservers;
bool suspended = false;

TimerState& timerIn(id timer) { return stateOf<TimerState>(timer); }

// When the timer fires next: its scheduled time and what the system adds.
Nanoseconds dueAt(const TimerState& t) {
    return t.fireAt + systemLateness(t.interval, t.repeats, t.firings + 1);
}

Nanoseconds toNanoseconds(double seconds) {
    if (!(seconds > 0)) return shortestInterval;
    double ns = std::round(seconds * 1e9);
    if (ns >= static_cast<double>(longestInterval)) return longestInterval;
    return std::max(static_cast<Nanoseconds>(ns), shortestInterval);
}

Nanoseconds durationOf(double seconds) {
    if (!(seconds > 0)) return 0;
    double ns = std::round(seconds * 1e9);
    return ns >= static_cast<double>(longestInterval) ? longestInterval : static_cast<Nanoseconds>(ns);
}

// Takes the timer out of the run loop and lets go of what it holds.
void invalidateTimer(id timer) {
    TimerState& t = timerIn(timer);
    if (!t.valid) return;
    t.valid = false;
    id target = t.target;
    id userInfo = t.userInfo;
    t.target = nullptr;
    t.userInfo = nullptr;
    t.modes.clear();
    t.inDefaultMode = t.inTrackingMode = false;
    const bool inRunLoop = t.inRunLoop;
    t.inRunLoop = false;
    if (inRunLoop) scheduled.erase(std::find(scheduled.begin(), scheduled.end(), timer));
    releaseObject(target);
    releaseObject(userInfo);
    if (inRunLoop) releaseObject(timer);  // the run loop's reference, last
}

// A valid timer in no run loop yet, due `seconds` from now (owned).
id newTimer(double seconds, id target, SEL action, id userInfo, BOOL repeats) {
    id timer = newInstance("NSTimer");
    TimerState& t = timerIn(timer);
    t.interval = toNanoseconds(seconds);
    t.fireAt = clockNow + t.interval;
    t.target = retainObject(target);
    t.action = action;
    t.userInfo = retainObject(userInfo);
    t.repeats = repeats != 0;
    t.valid = true;
    return timer;
}

// Apple's NSTimer documentation: scheduledTimerWithTimeInterval:… "creates a
// timer and schedules it on the current run loop in the default mode".
id scheduledTimer(id, SEL, double seconds, id target, SEL action, id userInfo, BOOL repeats) {
    id timer = newTimer(seconds, target, action, userInfo, repeats);
    addTimerToMode(timer, defaultModeName);
    return hk::autorelease(timer);  // the run loop keeps a reference of its own
}

// timerWithTimeInterval:…: the same timer, left for addTimer:forMode:.
id unscheduledTimer(id, SEL, double seconds, id target, SEL action, id userInfo, BOOL repeats) {
    return hk::autorelease(newTimer(seconds, target, action, userInfo, repeats));
}

void invalidate(id self, SEL) {
    record("invalidate", self);
    invalidateTimer(self);
}

BOOL isValid(id self, SEL) { return timerIn(self).valid; }
id userInfo(id self, SEL) { return timerIn(self).userInfo; }
double timeInterval(id self, SEL) { return static_cast<double>(timerIn(self).interval) / 1e9; }

// What is due first, no later than `end`: a valid timer or hostkit's own
// work (ties: work scheduled ahead, then first scheduled).
struct Due {
    id timer = nullptr;
    std::size_t work = SIZE_MAX;  // index into pendingWork
    Nanoseconds at = 0;
    bool ahead = false;
    uint64_t order = 0;
    explicit operator bool() const { return timer || work != SIZE_MAX; }
    bool before(const Due& other) const {
        if (at != other.at) return at < other.at;
        if (ahead != other.ahead) return ahead;
        return order < other.order;
    }
};

Due nextDue(Nanoseconds end) {
    Due best;
    if (suspended) return best;
    auto consider = [&](const Due& due) {
        if (due.at > end) return;
        if (!best || due.before(best)) best = due;
    };
    const bool tracking = currentMode() == trackingModeName;
    for (id timer : scheduled) {
        const TimerState& t = timerIn(timer);
        if (!(tracking ? t.inTrackingMode : t.inDefaultMode)) continue;
        consider(Due{timer, SIZE_MAX, dueAt(t), false, t.order});
    }
    for (std::size_t i = 0; i < pendingWork.size(); ++i) {
        const Work& w = pendingWork[i];
        consider(Due{nullptr, i, w.at, w.ahead, w.order});
    }
    return best;
}

struct RealTimeBase {
    std::chrono::steady_clock::time_point real;
    Nanoseconds virtualTime;

    std::chrono::steady_clock::time_point realTimeOf(Nanoseconds t) const {
        return real + std::chrono::nanoseconds(t - virtualTime);
    }
    Nanoseconds virtualNow() const {
        auto elapsed = std::chrono::steady_clock::now() - real;
        return virtualTime +
               std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    }
};

void fire(id timer, const RealTimeBase& base) {
    TimerState& t = timerIn(timer);
    // Both stay alive through the callout, whatever the action does.
    Ref keepTimer(retainObject(timer));
    Ref keepTarget(retainObject(t.target));
    clockNow = std::max(clockNow, dueAt(t));
    ++t.firings;
    if (t.target && t.action) {
        const IMP action = checkTargetAction(t.target, t.action, "NSTimer");
        messageThrough<void>(action, t.target, t.action, timer);
    }
    if (!t.valid) return;
    if (!t.repeats) {
        invalidateTimer(timer);
        return;
    }
    // Apple's NSTimer documentation: "A repeating timer always schedules itself
    // based on the scheduled firing time, as opposed to the actual firing
    // time"; "if the firing time is delayed so far that it passes one or more
    // of the scheduled firing times, the timer is fired only once for that time
    // period; the timer is then rescheduled, after firing, for the next
    // scheduled firing time in the future". A timer is late when the run loop
    // was in a mode it is not in, or, on the real-time clock, when the process
    // ran late.
    const Nanoseconds firedAt =
        clockMode == Clock::RealTime ? std::max(clockNow, base.virtualNow()) : clockNow;
    Nanoseconds next = t.fireAt + t.interval;
    if (next <= firedAt) next += ((firedAt - next) / t.interval + 1) * t.interval;
    t.fireAt = next;
}

void runWork(std::size_t index) {
    Work work = std::move(pendingWork[index]);
    pendingWork.erase(pendingWork.begin() + static_cast<std::ptrdiff_t>(index));
    clockNow = std::max(clockNow, work.at);
    work.run();
}

void commitTurn() {
    for (void (*observer)() : turnEndObservers) observer();
    drainPool();
}

void endTurn() {
    commitTurn();
    for (auto& observer : turnObservers) observer();
}

// What is due, in a turn of its own.
void runTurn(const Due& due, const RealTimeBase& base) {
    if (clockMode == Clock::RealTime) std::this_thread::sleep_until(base.realTimeOf(due.at));
    if (due.timer) {
        fire(due.timer, base);
    } else {
        runWork(due.work);
    }
    endTurn();
}

}  // namespace

void runWhile(bool (*holds)()) {
    RealTimeBase base{std::chrono::steady_clock::now(), clockNow};
    while (holds()) {
        const Due due = nextDue(INT64_MAX);
        if (!due) return;
        runTurn(due, base);
    }
}

void setSuspended(bool on) { suspended = on; }
bool isSuspended() { return suspended; }

void runDueWork() {
    const RealTimeBase base{std::chrono::steady_clock::now(), clockNow};
    while (!suspended) {
        Due due;
        for (std::size_t i = 0; i < pendingWork.size(); ++i) {
            const Work& w = pendingWork[i];
            const Due candidate{nullptr, i, w.at, w.ahead, w.order};
            if (w.at <= clockNow && (!due || candidate.before(due))) due = candidate;
        }
        if (!due) return;
        runTurn(due, base);
    }
}

void observeTurnEnds(void (*observer)()) { turnEndObservers.push_back(observer); }

void addTimerToMode(id timer, const std::string& mode) {
    TimerState& t = timerIn(timer);
    if (!t.valid) return;
    for (const std::string& name : modesNamed(mode)) {
        if (std::find(t.modes.begin(), t.modes.end(), name) == t.modes.end()) t.modes.push_back(name);
        t.inDefaultMode = t.inDefaultMode || name == defaultModeName;
        t.inTrackingMode = t.inTrackingMode || name == trackingModeName;
    }
    if (t.inRunLoop) return;
    t.inRunLoop = true;
    t.order = schedulingCount++;
    scheduled.push_back(retainObject(timer));  // the run loop's reference
    record("scheduleTimer", timer, t.repeats);
}

WorkId scheduleWork(std::int64_t delay, std::function<void()> work, bool ahead) {
    pendingWork.push_back(Work{clockNow + std::max<Nanoseconds>(delay, 0), ahead, schedulingCount++,
                               ++lastWorkId, std::move(work)});
    return lastWorkId;
}

void cancelWork(WorkId work) {
    std::erase_if(pendingWork, [&](const Work& w) { return w.id == work; });
}

bool workPending(WorkId work) {
    return std::any_of(pendingWork.begin(), pendingWork.end(),
                       [&](const Work& w) { return w.id == work; });
}

void registerTimers() {
    defineClass("NSTimer", "NSObject", makeState<TimerState>,
                {
                    {"invalidate", method<invalidate>(), "v@:"},
                    {"isValid", method<isValid>(), "C@:"},
                    {"userInfo", method<userInfo>(), "@@:"},
                    {"timeInterval", method<timeInterval>(), "d@:"},
                },
                {
                    {"scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:",
                     method<scheduledTimer>(), "@@:d@:@C"},
                    {"timerWithTimeInterval:target:selector:userInfo:repeats:",
                     method<unscheduledTimer>(), "@@:d@:@C"},
                });
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

void setClock(Clock clock) { clockMode = clock; }
double now() { return static_cast<double>(clockNow) / 1e9; }
std::int64_t nowNanoseconds() { return clockNow; }

void turn() { commitTurn(); }

void runFor(double seconds) {
    Nanoseconds end = clockNow + durationOf(seconds);
    RealTimeBase base{std::chrono::steady_clock::now(), clockNow};
    while (Due due = nextDue(end)) runTurn(due, base);
    if (clockMode == Clock::RealTime) std::this_thread::sleep_until(base.realTimeOf(end));
    clockNow = end;
}

std::size_t validTimers() { return scheduled.size(); }

std::vector<TimerInfo> timers() {
    std::vector<TimerInfo> out;
    timers(out);
    return out;
}

void timers(std::vector<TimerInfo>& out) {
    out.resize(scheduled.size());
    for (std::size_t i = 0; i < scheduled.size(); ++i) {
        const TimerState& t = timerIn(scheduled[i]);
        TimerInfo& info = out[i];
        info.timer = scheduled[i];
        info.target = t.target;
        info.action = t.action ? sel_getName(t.action) : "";
        info.interval = static_cast<double>(t.interval) / 1e9;
        info.repeats = t.repeats;
        info.fireAt = static_cast<double>(t.fireAt) / 1e9;
        info.modes = t.modes;
    }
}

void onTurn(std::function<void()> observer) { turnObservers.push_back(std::move(observer)); }

}  // namespace hk
