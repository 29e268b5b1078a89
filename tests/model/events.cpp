#include "events.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace model {

std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Random::uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(next() >> 11) * 0x1p-53;
}

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::int64_t tick = 10'000'000;
constexpr std::int64_t second = 1'000'000'000;
// While the tick timer runs, time moves at most this far in one event, so
// that a scroll that never ends costs a bounded number of ticks.
constexpr std::int64_t longestWhileTicking = 20 * second;

// A speed component: ordinary values mostly, and the ones that test the rules.
double component(Random& r) {
    switch (r.below(12)) {
        case 0: return 0.0;
        case 1: return -0.0;
        case 2: return nan;
        case 3: return infinity;
        case 4: return -infinity;
        case 5: return 1e308;
        case 6: return -1e308;
        case 7: return 5e-324;
        default: return std::round(r.uniform(-3000, 3000));
    }
}

Point velocity(Random& r) {
    const int kind = r.below(10);
    if (kind < 5) {
        return {std::round(r.uniform(-120, 120)),
                (r.chance(50) ? -1 : 1) * std::round(r.uniform(150, 3000))};
    }
    if (kind == 5) {
        const double a = component(r);
        return {a, r.chance(50) ? a : -a};  // a tie
    }
    return {component(r), component(r)};
}

unsigned char byte(Random& r) {
    const int kind = r.below(10);
    if (kind < 4) return 0;
    if (kind < 7) return 1;
    return static_cast<unsigned char>(r.below(256));
}

// The toolkit's answer at the end of a drag: a byte, or any word.
std::uint64_t answer(Random& r) { return r.chance(75) ? byte(r) : r.next(); }

double height(Random& r, double frame) {
    switch (r.below(12)) {
        case 0: return nan;
        case 1: return frame;
        case 2: return 0;
        case 3: return -50;
        case 4: return 1e300;
        case 5: return infinity;
        default: return std::round(r.uniform(0, 20000) * 4) / 4;
    }
}

Size frame(Random& r) {
    switch (r.below(10)) {
        case 0: return {390, std::round(r.uniform(1, 1000))};
        case 1: return {390, 0};
        case 2: return {390, nan};
        case 3: return {390, 1e300};
        case 4: return {200, 300.5};
        default: return {390, 844};
    }
}

Point offset(Random& r) {
    const double x = r.chance(80) ? 0 : (r.chance(50) ? -0.0 : r.chance(50) ? 7.5 : nan);
    switch (r.below(10)) {
        case 0: return {x, -0.0};
        case 1: return {x, -3.25};
        case 2: return {x, nan};
        case 3: return {x, 1e300};
        case 4:
        case 5: return {x, std::round(r.uniform(0, 5000))};
        default: return {x, 0};
    }
}

Shape shape(Random& r) {
    Shape s;
    const int windows = 1 + r.below(3);
    for (int w = 0; w < windows; ++w) s.navigation.push_back(r.chance(30));
    s.key = r.chance(85) ? r.below(windows) : -1;
    const int views = 1 + r.below(4);
    for (int v = 0; v < views; ++v) {
        const Size f = frame(r);
        // A quarter scroll sideways too, so that drags of every direction find a
        // scroll view that takes them.
        const double width = r.chance(25) ? 1170 : 390;
        s.views.push_back(ViewShape{
            r.chance(15) ? -1 : r.below(windows), f, {width, height(r, f.height)}, offset(r)});
        s.views.back().table = r.chance(25);
    }
    return s;
}

const char* const texts[] = {
    "",          "0",  "1",  "1",       "2",   "3",   " 1", "15",   "180",         "181",
    "999",       "-5", "+2", "\t\n 2x", "abc", "1e3", "٣",  "  -0", "99999999999", "-99999999999",
    "2147483648"};

std::string typedText(Random& r) {
    if (r.chance(80)) return texts[r.below(sizeof texts / sizeof texts[0])];
    std::string text;
    for (int i = r.below(6); i > 0; --i) {
        text += static_cast<char>(r.chance(70) ? '0' + r.below(10) : 32 + r.below(95));
    }
    return text;
}

std::int64_t duration(Random& r, const Model& m) {
    std::int64_t d = 0;
    const std::int64_t longest =
        m.tick ? longestWhileTicking : std::numeric_limits<std::int64_t>::max();
    if (m.countdown && r.chance(40)) {
        // Up to the countdown, a millisecond before it or after it.
        d = m.countdown->fireAt - m.now + (r.below(3) - 1) * 1'000'000;
        return std::max<std::int64_t>(0, std::min(d, m.tick ? 7000 * tick : longest));
    }
    const int kind = r.below(20);
    if (kind < 5) {
        d = tick;
    } else if (kind < 9) {
        d = tick * (2 + r.below(40));
    } else if (kind < 12) {
        d = (1 + r.below(200)) * 1'000'000;  // whole milliseconds, off the ticks
    } else if (kind < 14) {
        d = r.below(10'000'000);  // any nanoseconds
    } else {
        d = (1 + r.below(20)) * second;
    }
    return std::max<std::int64_t>(0, std::min(d, longest));
}

Event event(Random& r, const Model& m) {
    // Lists of this event's choices, kept from one event to the next for their room.
    static std::vector<int> withAlerts, withFields, down;
    withAlerts.clear();
    withFields.clear();
    down.clear();
    for (std::size_t w = 0; w < m.windows.size(); ++w) {
        const std::vector<int>& chain = m.windows[w].presented;
        if (!chain.empty()) withAlerts.push_back(static_cast<int>(w));
        for (int a : chain) {
            if (m.alerts[a].hasField) withFields.push_back(static_cast<int>(w));
        }
    }
    const int views = static_cast<int>(m.views.size());
    const int windows = static_cast<int>(m.windows.size());
    // While a finger is down no timer fires: mostly it soon lifts.
    for (int v = 0; v < views; ++v) {
        if (m.views[v].fingerDown) down.push_back(v);
    }
    struct Weighted {
        EventKind kind;
        int weight;
    };
    const Weighted weights[] = {
        {EventKind::BeginDrag, 14},
        {EventKind::EndDrag, down.empty() ? 4 : 30},
        {EventKind::Tap, 6},
        {EventKind::Advance, 22},
        {EventKind::ContentSize, 4},
        {EventKind::Frame, 3},
        {EventKind::MakeKey, 4},
        {EventKind::ForceKey, 2},
        {EventKind::Move, 4},
        {EventKind::LongPress, 8},
        {EventKind::Pick, withAlerts.empty() ? 0 : 16},
        {EventKind::Type, withFields.empty() ? 0 : 20},
        {EventKind::Relaunch, 1},
        {EventKind::Away, down.empty() ? 3 : 1},
        {EventKind::Cover, down.empty() ? 2 : 1},
        {EventKind::HoldThenDrag, 5},
    };
    int total = 0;
    for (const Weighted& w : weights) total += w.weight;
    int chosen = r.below(total);
    EventKind kind = EventKind::Advance;
    for (const Weighted& w : weights) {
        if (chosen < w.weight) {
            kind = w.kind;
            break;
        }
        chosen -= w.weight;
    }

    Event e{kind};
    e.view = r.below(views);
    e.window = r.below(windows);
    switch (kind) {
        case EventKind::BeginDrag: e.velocity = velocity(r); break;
        case EventKind::EndDrag: {
            if (!down.empty() && r.chance(85)) e.view = down[r.below(static_cast<int>(down.size()))];
            e.answer = answer(r);
            e.decelerate = byte(r);
            break;
        }
        case EventKind::Advance: e.nanoseconds = duration(r, m); break;
        case EventKind::ContentSize:
            e.size = {m.views[e.view].content.width, height(r, m.views[e.view].frame.height)};
            break;
        case EventKind::Frame: e.size = frame(r); break;
        case EventKind::ForceKey: e.key = r.chance(50); break;
        case EventKind::Move: e.window = r.chance(25) ? -1 : r.below(windows); break;
        case EventKind::LongPress:
            e.touches = r.chance(85) ? 2 : 1 + 2 * r.below(2);
            e.changes = r.below(4);
            break;
        case EventKind::Pick: {
            e.window = withAlerts[r.below(static_cast<int>(withAlerts.size()))];
            const std::size_t chain = m.windows[e.window].presented.size();
            e.depth = r.chance(85) ? 0 : static_cast<std::size_t>(r.below(static_cast<int>(chain)));
            // The menu's minutes and a dialog's OK more often than the rest.
            const AlertKind picked = m.alerts[*m.alertAt(e.window, e.depth)].kind;
            const int roll = r.below(100);
            if (picked == AlertKind::Menu) {
                e.action = roll < 25 ? 0 : roll < 65 ? 1 : roll < 85 ? 2 : 3;
            } else {
                e.action = roll < 75 ? 0 : 1;
            }
            break;
        }
        case EventKind::Type: {
            e.window = withFields[r.below(static_cast<int>(withFields.size()))];
            const std::vector<int>& chain = m.windows[e.window].presented;
            for (std::size_t d = 0; d < chain.size(); ++d) {
                if (m.alerts[chain[chain.size() - 1 - d]].hasField) e.depth = d;
            }
            e.text = typedText(r);
            break;
        }
        case EventKind::Relaunch: e.shape = shape(r); break;
        case EventKind::HoldThenDrag: {
            // In whole milliseconds: at once, within the content touch delay,
            // just that long, or longer.
            const int kind = r.below(4);
            const std::int64_t ms = kind == 0 ? 0 : kind == 1 ? 50 + r.below(100) : kind == 2 ? 150 : 151 + r.below(1850);
            e.nanoseconds = ms * 1'000'000;
            e.velocity = velocity(r);
            break;
        }
        case EventKind::Away: {
            // Past a countdown or not, a glide or not: a few milliseconds to an
            // hour; around the seconds the app runs on after leaving. An app
            // that runs all the while ticks all the while: no longer than an
            // Advance then.
            const int kind = r.below(5);
            const std::int64_t grace = m.phone.backgroundGrace;
            e.nanoseconds = kind == 0 ? r.below(100) * 1'000'000
                          : kind == 1 ? duration(r, m)
                          : kind == 2 ? (1 + r.below(3600)) * second
                          : kind == 3 ? std::max<std::int64_t>(0, grace + (r.below(3) - 1) * tick)
                                      : 0;
            if (m.phone.runsInBackground && m.tick) {
                e.nanoseconds = std::min(e.nanoseconds, longestWhileTicking);
            }
            if (r.chance(40)) e.asleep = (1 + r.below(3600)) * second;
            break;
        }
        case EventKind::Cover: e.nanoseconds = duration(r, m); break;
        default: break;
    }
    return e;
}

void samePhone(Shape& to, const Shape& from) {
    to.keyboardWindowKey = from.keyboardWindowKey;
    to.backgroundGrace = from.backgroundGrace;
    to.runsInBackground = from.runsInBackground;
    to.keyboardWindows = from.keyboardWindows;
    to.touchMakesKey = from.touchMakesKey;
    to.topmostKeyAfterAlert = from.topmostKeyAfterAlert;
    to.catchKeepsLastVelocity = from.catchKeepsLastVelocity;
    to.pressBesideTheCatch = from.pressBesideTheCatch;
    to.tablesSkipSuper = from.tablesSkipSuper;
    to.proMotion = from.proMotion;
    to.ticksALittleLate = from.ticksALittleLate;
}

// The seed's bits mixed, for draws that must not follow the answers above.
std::uint64_t mixed(std::uint64_t seed) { return seed * 0x9e3779b97f4a7c15ULL; }

}  // namespace

Sequence sequenceOf(std::uint64_t seed) {
    Random r(seed * 0x2545f4914f6cdd1dULL + 1);
    Sequence s{shape(r), {}};
    // The phone's answers, drawn from the seed alone, so that the other draws
    // stay as they were: a quarter leave the keyboard's window key after an
    // alert; the app runs on five seconds, none or thirty after leaving, a
    // quarter of them all the while; the keyboard's windows of each iOS
    // version; a touch makes its window key on half, the topmost window is
    // made key after an alert on half.
    s.shape.keyboardWindowKey = seed % 4 == 3;
    const std::int64_t graces[] = {5 * second, 0, 30 * second};
    s.shape.backgroundGrace = graces[(seed / 4) % 3];
    s.shape.runsInBackground = (seed / 12) % 4 == 3;
    s.shape.keyboardWindows = static_cast<int>((seed / 48) % 3);
    s.shape.touchMakesKey = (seed / 144) % 2 == 1;
    s.shape.topmostKeyAfterAlert = (seed / 288) % 2 == 1;
    // A third keep the pan's last velocity for a catch.
    s.shape.catchKeepsLastVelocity = (seed / 576) % 3 == 1;
    // On a third, a table's own didMoveToWindow skips UIView's.
    s.shape.tablesSkipSuper = (mixed(seed) >> 32) % 3 == 1;
    // On half, a long press whose fingers catch a glide recognizes beside it.
    s.shape.pressBesideTheCatch = (mixed(seed) >> 40) % 2 == 1;
    // A third of them have a ProMotion screen, and a fifth a system that
    // lets the tick fire a little late.
    s.shape.proMotion = seed % 3 == 1;
    s.shape.ticksALittleLate = seed % 5 == 2;
    s.events.reserve(45);  // at most 5 + 40
    Model m(s.shape, false, 0);
    const Reached before = reached;  // what is reached counts when played, not here
    if (s.shape.key >= 0 && r.chance(30)) {
        // A third of the sequences first set the countdown through the menu,
        // so that many reach its end.
        const int key = s.shape.key;
        Event press{EventKind::LongPress};
        press.window = key;
        Event minutes{EventKind::Pick};
        minutes.window = key;
        minutes.action = 1;
        Event typing{EventKind::Type};
        typing.window = key;
        typing.text = r.chance(70) ? "1" : "2";
        Event ok{EventKind::Pick};
        ok.window = key;
        Event dismiss = ok;
        for (const Event& e : {press, minutes, typing, ok, dismiss}) {
            s.events.push_back(e);
            apply(m, normalized(e, m));
        }
    }
    for (int n = 5 + r.below(36); n > 0; --n) {
        s.events.push_back(event(r, m));
        // The same phone after a relaunch.
        samePhone(s.events.back().shape, s.shape);
        apply(m, normalized(s.events.back(), m));
    }
    reached = before;
    return s;
}

std::string describe(const Shape& s) {
    std::string out = "app:";
    for (std::size_t w = 0; w < s.navigation.size(); ++w) {
        out += " window " + std::to_string(w) + (s.navigation[w] ? " (navigation)" : "") +
               (s.key == static_cast<int>(w) ? " key" : "") + ";";
    }
    char line[256];
    for (std::size_t v = 0; v < s.views.size(); ++v) {
        const ViewShape& view = s.views[v];
        std::snprintf(line, sizeof line,
                      " %s %zu in %d frame %.17g×%.17g content %.17g×%.17g offset (%.17g, %.17g);",
                      view.table ? "table" : "view", v, view.window, view.frame.width,
                      view.frame.height, view.content.width, view.content.height, view.offset.x,
                      view.offset.y);
        out += line;
    }
    for (std::size_t v = 0; v < s.views.size(); ++v) {
    }
    if (s.keyboardWindowKey) out += " the keyboard's window stays key after an alert;";
    if (s.tablesSkipSuper) out += " a table's didMoveToWindow skips UIView's;";
    const char* const keyboards[] = {"iOS 14 and 15", "iOS 16", "iOS 16 with two"};
    std::snprintf(line, sizeof line,
                  " runs on %.17g s after leaving%s; the keyboard's windows of %s;%s%s",
                  static_cast<double>(s.backgroundGrace) / 1e9,
                  s.runsInBackground ? " (and all the while, playing audio)" : "",
                  keyboards[s.keyboardWindows % 3],
                  s.touchMakesKey ? " a touch makes its window key;" : "",
                  s.topmostKeyAfterAlert ? " the topmost window is key after an alert;" : "");
    out += line;
    if (s.catchKeepsLastVelocity) out += " a catch's pan reports the last drag's velocity;";
    if (s.pressBesideTheCatch) out += " a long press recognizes beside a catch;";
    if (s.proMotion) out += " a ProMotion screen, glides at 120 frames a second;";
    if (s.ticksALittleLate) out += " the tick fires up to a tenth of its interval late;";
    return out;
}

std::string describe(const Event& e) {
    char line[512];
    switch (e.kind) {
        case EventKind::BeginDrag:
            std::snprintf(line, sizeof line, "begin a drag on view %d, velocity (%.17g, %.17g)",
                          e.view, e.velocity.x, e.velocity.y);
            break;
        case EventKind::EndDrag:
            std::snprintf(line, sizeof line,
                          "end the drag on view %d, previous answer %#llx, decelerate %d", e.view,
                          static_cast<unsigned long long>(e.answer), e.decelerate);
            break;
        case EventKind::Tap: std::snprintf(line, sizeof line, "tap view %d", e.view); break;
        case EventKind::Advance:
            std::snprintf(line, sizeof line, "advance the clock %lld ns",
                          static_cast<long long>(e.nanoseconds));
            break;
        case EventKind::ContentSize:
            std::snprintf(line, sizeof line, "content height of view %d to %.17g", e.view,
                          e.size.height);
            break;
        case EventKind::Frame:
            std::snprintf(line, sizeof line, "frame of view %d to %.17g×%.17g", e.view,
                          e.size.width, e.size.height);
            break;
        case EventKind::MakeKey:
            std::snprintf(line, sizeof line, "make window %d key", e.window);
            break;
        case EventKind::ForceKey:
            std::snprintf(line, sizeof line, "set window %d's key flag to %d", e.window, e.key);
            break;
        case EventKind::Move:
            std::snprintf(line, sizeof line, "move view %d to window %d", e.view, e.window);
            break;
        case EventKind::LongPress:
            std::snprintf(line, sizeof line, "long press on window %d with %lu fingers, %d changes",
                          e.window, e.touches, e.changes);
            break;
        case EventKind::Pick:
            std::snprintf(line, sizeof line,
                          "pick action %zu of the alert %zu below the top of window %d", e.action,
                          e.depth, e.window);
            break;
        case EventKind::Type:
            std::snprintf(line, sizeof line,
                          "type \"%s\" into the alert %zu below the top of window %d",
                          e.text.c_str(), e.depth, e.window);
            break;
        case EventKind::Relaunch: return "relaunch; " + describe(e.shape);
        case EventKind::Cover:
            std::snprintf(line, sizeof line, "Control Center over the app for %lld ns",
                          static_cast<long long>(e.nanoseconds));
            break;
        case EventKind::HoldThenDrag:
            std::snprintf(line, sizeof line,
                          "a finger rests on view %d for %lld ns, then moves at (%.17g, %.17g)",
                          e.view, static_cast<long long>(e.nanoseconds), e.velocity.x, e.velocity.y);
            break;
        case EventKind::Away:
            std::snprintf(line, sizeof line,
                          "leave the app for %lld ns, the phone then asleep for %lld ns, and "
                          "come back",
                          static_cast<long long>(e.nanoseconds), static_cast<long long>(e.asleep));
            break;
    }
    return line;
}

Event normalized(const Event& event, const Model& m) {
    Event e = event;
    e.view %= static_cast<int>(m.views.size());
    if (e.window >= 0) e.window %= static_cast<int>(m.windows.size());
    return e;
}

std::optional<std::uint64_t> apply(Model& m, const Event& e) {
    switch (e.kind) {
        case EventKind::BeginDrag: m.beginDrag(e.view, e.velocity); break;
        case EventKind::EndDrag: return m.endDrag(e.view, e.answer, e.decelerate);
        case EventKind::Tap: m.tap(e.view); break;
        case EventKind::Advance: m.advance(e.nanoseconds); break;
        case EventKind::ContentSize: m.setContentSize(e.view, e.size); break;
        case EventKind::Frame: m.setFrame(e.view, e.size); break;
        case EventKind::MakeKey: m.makeKey(e.window); break;
        case EventKind::ForceKey: m.forceKey(e.window, e.key); break;
        case EventKind::Move: m.moveTo(e.view, e.window); break;
        case EventKind::LongPress: m.longPress(e.window, e.touches, e.changes); break;
        case EventKind::Pick:
            if (std::optional<int> a = m.alertAt(e.window, e.depth)) {
                m.pick(*a, e.action % m.alerts[*a].actions.size());
            }
            break;
        case EventKind::Type:
            if (std::optional<int> a = m.alertAt(e.window, e.depth)) m.type(*a, e.text);
            break;
        case EventKind::Away: m.leaveAndComeBack(e.nanoseconds, e.asleep); break;
        case EventKind::Cover: m.cover(e.nanoseconds); break;
        case EventKind::HoldThenDrag: m.holdThenDrag(e.view, e.nanoseconds, e.velocity); break;
        case EventKind::Relaunch:
            if (m.disabled) ++reached.relaunchesDisabled;
            m = Model(e.shape, m.disabled, m.now);
            break;
    }
    return std::nullopt;
}

}  // namespace model
