#include "model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace model {
namespace {

constexpr std::int64_t tickInterval = 10'000'000;  // 0.01 s
constexpr Size windowSize{390, 844};  // every window fills the phone's screen
constexpr std::int64_t second = 1'000'000'000;
// UIScrollView's normal deceleration: the part of the speed left after each
// millisecond.
constexpr double normalRate = 0.998;
// A motion ends with half a pixel of its way left, on the phone's 3x screen.
constexpr double halfAPixel = 0.5 / 3;
// An animated presentation or dismissal: 0.4 s.
constexpr std::int64_t transitionLength = 400'000'000;
const char* const speedNames[] = {"缓慢", "正常", "中等", "快速"};
const double speedSteps[] = {0.5, 1.0, 1.5, 2.0};

// The display's frames while UIKit glides, `rate` a second (60, or 120 on a
// ProMotion screen): frame k at k / rate s on the clock, to the nanosecond.
std::int64_t frameTime(std::int64_t k, std::int64_t rate) {
    return k / rate * second + (k % rate * second + rate / 2) / rate;
}

std::int64_t frameAfter(std::int64_t t, std::int64_t rate) {
    std::int64_t k = t / second * rate + t % second * rate / second;
    while (frameTime(k, rate) <= t) ++k;
    return frameTime(k, rate);
}

// A repeating timer late by one or more fire times fires once and keeps its
// schedule: next, the first of its fire times after the firing.
std::int64_t nextFireTime(const Timer& t, std::int64_t firedAt) {
    std::int64_t next = t.fireAt + t.interval;
    if (next <= firedAt) next += ((firedAt - next) / t.interval + 1) * t.interval;
    return next;
}

Alert notice(AlertKind kind, const std::string& title, const std::string& message) {
    return Alert{kind, title, true, message, {{"好的", 0, false}}, false, "", false};
}

}  // namespace

Reached reached;

std::int32_t leadingNumber(const std::string& text) {
    std::size_t i = 0;
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (i < text.size() && space(text[i])) ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        if (value > 3'000'000'000LL) value = 3'000'000'000LL;  // past either limit
    }
    if (minus) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// Keeps 24 significant bits, in integers (cheap where floating point is
// emulated): the double is its significand times a power of two; the bits
// below the last one a float keeps (2^-149 at the least) are rounded off, to
// the nearest, ties to even. Beyond the largest float the rounding runs into
// infinity.
double nearestSingle(double value) {
    if (!std::isfinite(value) || value == 0) return value;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint64_t sign = bits & (std::uint64_t{1} << 63);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // value = ±significand · 2^unit
    const std::uint64_t significand = biased ? fraction | std::uint64_t{1} << 52 : fraction;
    const int unit = biased ? biased - 1075 : -1074;
    const int lastBit = std::max(unit + 52 - 23, -149);
    const int dropped = lastBit - unit;  // 29 for every normal float, more below
    std::uint64_t kept = 0;
    if (dropped < 54) {  // from 54 on, less than half of 2^lastBit is left
        kept = significand >> dropped;
        const std::uint64_t rest = significand & ((std::uint64_t{1} << dropped) - 1);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        if (rest > half || (rest == half && (kept & 1))) ++kept;
    }
    const std::uint64_t powerBits = static_cast<std::uint64_t>(lastBit + 1023) << 52;
    double power = 0;
    std::memcpy(&power, &powerBits, sizeof power);
    double rounded = static_cast<double>(kept) * power;  // exact, or infinity
    if (rounded > static_cast<double>(std::numeric_limits<float>::max())) {
        rounded = std::numeric_limits<double>::infinity();
    }
    std::uint64_t roundedBits = 0;
    std::memcpy(&roundedBits, &rounded, sizeof roundedBits);
    roundedBits |= sign;
    std::memcpy(&rounded, &roundedBits, sizeof rounded);
    return rounded;
}

double onPixelGrid(double points) {
    constexpr double scale = 3;
    if (!(std::fabs(points) < 0x1p52)) return points;
    return std::floor(points * scale + 0.5) / scale;
}

Model::Model(const Shape& shape, bool disabledFlag, std::int64_t start)
    : phone(shape), disabled(disabledFlag), now(start) {
    // What the start itself made: the key window's long press, each scroll
    // view's tap in a window. The counts of the toolkit's own runs start after it.
    for (bool navigation : shape.navigation) windows.push_back(Window{navigation});
    if (shape.key >= 0) {
        windows[shape.key].key = true;
        windows[shape.key].longPressRecognizers = 1;
    }
    for (const ViewShape& v : shape.views) {
        const Point offset{onPixelGrid(v.offset.x), onPixelGrid(v.offset.y)};
        views.push_back(ScrollView{v.frame, v.content, offset, v.window, 0, v.table});
        if (v.window >= 0 && reachesReplacement(views.back())) views.back().tapRecognizers = 1;
        views.back().layer = ++layers_;
    }
}

std::optional<Presenter> Model::anchor() const {
    for (std::size_t w = 0; w < windows.size(); ++w) {
        if (!windows[w].key) continue;
        const std::vector<int>& chain = windows[w].presented;
        return Presenter{static_cast<int>(w), chain.empty() ? -1 : chain.back()};
    }
    if (keyboardWindowKey >= 0) return Presenter{-1 - keyboardWindowKey, -1};
    return std::nullopt;
}

// The keyboard's windows are made as it first comes up, for the field of a
// dialog that has appeared, and stay.
int Model::keyboardWindowCount() const {
    for (const Alert& a : alerts) {
        if (a.hasField && a.appeared <= now) return phone.keyboardWindows == 1 ? 1 : 2;
    }
    return 0;
}

std::optional<int> Model::keyboardOwner() const {
    std::optional<int> last;
    for (std::size_t a = 0; a < alerts.size(); ++a) {
        if (!alerts[a].hasField || alerts[a].appeared > now) continue;
        if (!last || alerts[a].appeared >= alerts[*last].appeared) last = static_cast<int>(a);
    }
    if (!last) return std::nullopt;
    for (const Window& w : windows) {
        if (std::find(w.presented.begin(), w.presented.end(), *last) != w.presented.end()) {
            return last;
        }
    }
    return std::nullopt;  // it went, and the keyboard with it
}

std::optional<int> Model::alertAt(int window, std::size_t depth) const {
    const std::vector<int>& chain = windows[window].presented;
    if (depth >= chain.size()) return std::nullopt;
    return chain[chain.size() - 1 - depth];
}

std::optional<std::int64_t> Model::countdownDeadline() const {
    if (!countdown) return std::nullopt;
    return countdown->fireAt;
}

// Presented animated: the alert is on top at once and its presentation runs
// for a while. One transition at a time in a window's chain: a presentation
// meanwhile shows nothing. A transition that ends at this very instant has
// ended for a pick's handler, which runs once the run loop has run all that
// was due, but not for the countdown: that was scheduled first, and of two
// things due together the one scheduled first goes first.
void Model::present(Alert alert) {
    std::optional<Presenter> on = anchor();
    if (!on) return;
    presentations.push_back(*on);
    if (on->window < 0) {
        ++reached.presentsOnTheKeyboard;
        return;
    }
    std::vector<int>& chain = windows[on->window].presented;
    for (int shown : chain) {
        const std::int64_t end = alerts[shown].transitionEnd;
        if (end > now || (end == now && !runLoopSettled_)) {
            ++reached.presentsRefused;
            return;
        }
    }
    alert.transitionEnd = now + transitionLength;
    alert.appeared = alert.transitionEnd;
    alert.layer = ++layers_;  // its view covers the window, in front of all there
    alerts.push_back(std::move(alert));
    chain.push_back(static_cast<int>(alerts.size() - 1));
}

void Model::start(int view) {
    stop();
    tick = Timer{view, tickInterval, now + tickInterval, scheduled_++};
    if (minutes >= 1) {
        const std::int64_t length = std::int64_t{minutes} * 60 * 1'000'000'000;
        countdown = Timer{view, length, now + length, scheduled_++};
    }
}

// A repeating timer's n-th firing comes late by the fraction of n x the
// golden ratio of a tenth of its interval, when the system adds tolerance;
// the countdown, a one-shot timer, keeps its time.
std::int64_t Model::dueAt(const Timer& t) const {
    if (!phone.ticksALittleLate || !tick || &t != &*tick) return t.fireAt;
    double whole = 0;
    const double fraction = std::modf(static_cast<double>(t.firings + 1) * 0.6180339887498949, &whole);
    return t.fireAt + static_cast<std::int64_t>(fraction * static_cast<double>(t.interval / 10));
}

bool Model::tracking() const {
    if (!decelerations.empty()) return true;
    for (const ScrollView& v : views) {
        if (v.fingerDown) return true;
    }
    return false;
}

bool Model::gliding(int view) const {
    for (const Deceleration& d : decelerations) {
        if (d.view == view) return true;
    }
    return false;
}

bool Model::decelerating(int view) const { return views[view].caught || gliding(view); }

// The finger lifted with momentum: the content goes on the way the finger
// moved (the offset the opposite way), along each axis the view scrolls where
// the finger moved at a speed that is a number other than 0.
void Model::startDeceleration(int view) {
    stopDecelerating(view);
    const ScrollView& v = views[view];
    auto glide = [](bool scrolls, double from, double fingerVelocity) {
        const double velocity = -fingerVelocity;
        return Glide{from, velocity, !(scrolls && velocity != 0 && std::isfinite(velocity))};
    };
    const Deceleration d{view, glide(v.content.width > v.frame.width, v.offset.x, v.fingerVelocity.x),
                         glide(v.content.height > v.frame.height || v.table, v.offset.y,
                               v.fingerVelocity.y),
                         now};
    if (d.x.done && d.y.done) return;
    if (decelerations.empty()) nextFrame = frameAfter(now, phone.proMotion ? 120 : 60);
    decelerations.push_back(d);
    ++reached.decelerations;
}

void Model::stopDecelerating(int view) {
    std::erase_if(decelerations, [&](const Deceleration& d) { return d.view == view; });
}

// Where an axis of a motion is when the part of its speed left is `decay`:
// on the curve of the normal rate, v0 · 0.998^t with t in milliseconds
// integrated, until half a pixel of its way is left, or at an end of the
// content (from 0 to the content's length less the frame's), where it rests.
// An axis at rest stays where it is.
static double stepGlide(Glide& g, double decay, double length, double frameLength, double at) {
    if (g.done) return at;
    double far = length - frameLength;
    if (far < 0) far = 0;
    double to = g.from + g.velocity / 1000 * (decay - 1) / std::log(normalRate);
    g.done = !(std::fabs(g.velocity * decay / (1000 * std::log(normalRate))) > halfAPixel);
    if (g.velocity > 0 && to >= far) {
        to = far;
        g.done = true;
        ++reached.decelerationsAtAnEdge;
    } else if (g.velocity < 0 && to <= 0) {
        to = 0;
        g.done = true;
        ++reached.decelerationsAtAnEdge;
    }
    return to;
}

// One display frame: each motion where the curve has it, until both its axes rest.
void Model::frame() {
    now = nextFrame;
    if (phone.proMotion) ++reached.framesAt120;
    for (auto d = decelerations.begin(); d != decelerations.end();) {
        ScrollView& v = views[d->view];
        const double decay = std::pow(normalRate, static_cast<double>(now - d->start) / 1e6);
        const double x = stepGlide(d->x, decay, v.content.width, v.frame.width, v.offset.x);
        const double y = stepGlide(d->y, decay, v.content.height, v.frame.height, v.offset.y);
        v.offset = {onPixelGrid(x), onPixelGrid(y)};
        d = d->x.done && d->y.done ? decelerations.erase(d) : d + 1;
    }
    if (!decelerations.empty()) nextFrame = frameAfter(now, phone.proMotion ? 120 : 60);
}

// A scroll view scrolls an axis when its content is longer than its frame
// that way (the model's views have no insets and no bounce settings of their
// own), a table view vertically whatever its content; the finger's drag goes
// to it when it scrolls the way the finger mostly moves, or either way for a
// finger that moves as much one way as the other.
bool Model::takesDrag(int view, Point velocity) const {
    const ScrollView& v = views[view];
    const bool vertical = v.content.height > v.frame.height || v.table;
    const bool horizontal = v.content.width > v.frame.width;
    const double along = std::fabs(velocity.y), across = std::fabs(velocity.x);
    if (along > across) return vertical;
    if (across > along) return horizontal;
    return vertical || horizontal;
}

void Model::beginDrag(int view, Point velocity) {
    ScrollView& v = views[view];
    if (v.window < 0) return;  // no finger reaches a view in no window
    touchLandsIn(v.window);
    Point atBegin = velocity;
    if (gliding(view)) {
        // A finger on gliding content catches it: the drag begins at once,
        // before the finger has moved.
        ++reached.decelerationsCaught;
        stopDecelerating(view);
        v.caught = true;
        if (phone.catchKeepsLastVelocity) ++reached.catchesWithAVelocity;
        atBegin = phone.catchKeepsLastVelocity ? v.fingerVelocity : Point{0, 0};
    } else if (!takesDrag(view, velocity)) {
        ++reached.dragsTakenByNone;
        return;
    } else if (v.table && !(v.content.height > v.frame.height)) {
        ++reached.dragsOnShortTables;
    }
    v.fingerDown = true;
    v.fingerVelocity = velocity;
    dragBegan(view, atBegin);
}

void Model::holdThenDrag(int view, std::int64_t held, Point velocity) {
    if (views[view].window < 0) return;  // no finger reaches a view in no window
    touchLandsIn(views[view].window);    // as the finger comes down, before it rests
    if (gliding(view)) {
        beginDrag(view, velocity);
        if (held > 0) advance(held);
        return;
    }
    if (held > 0) {
        ++reached.fingersResting;
        advance(held);
    }
    beginDrag(view, velocity);
}

void Model::dragBegan(int view, Point velocity) {
    ++views[view].beganDragging;
    if (disabled) {
        ++reached.dragsWhileDisabled;
        return;
    }
    if (!(std::fabs(velocity.y) > std::fabs(velocity.x))) {  // NaN is not vertical
        ++reached.dragsNotVertical;
        return;
    }
    verticalDown = velocity.y <= 0;
    ++reached.starts;
    start(view);
}

// The toolkit's own end of a drag returns a BOOL: the lowest byte of the word
// it leaves is its lowest bit, the bits above stay.
std::uint64_t Model::liftFinger(int view, unsigned char decelerate) {
    ScrollView& v = views[view];
    const std::uint64_t answer = (v.endDragAnswer & ~std::uint64_t{0xff}) | (v.endDragAnswer & 1);
    ++v.endedDragging;
    if (!(answer & 1) && !(decelerate & 1)) {
        if (tick) ++reached.stopsOnRelease;
        stop();
    }
    v.fingerDown = false;
    v.caught = false;
    if (decelerate & 1) startDeceleration(view);
    return answer;
}

std::uint64_t Model::endDrag(int view, std::uint64_t previousAnswer, unsigned char decelerate) {
    views[view].endDragAnswer = previousAnswer;
    if (!views[view].fingerDown) return 0;  // no drag of that finger under way
    return liftFinger(view, decelerate);
}

// A tap or a long press on gliding content: its drag begins at once, as in
// beginDrag, and the finger lifts.
void Model::catchGlide(int view) {
    ++reached.decelerationsCaught;
    stopDecelerating(view);
    ScrollView& v = views[view];
    v.caught = true;
    if (phone.catchKeepsLastVelocity) ++reached.catchesWithAVelocity;
    dragBegan(view, phone.catchKeepsLastVelocity ? v.fingerVelocity : Point{0, 0});
}

// Whether a finger at `finger` of the window lies inside the scroll view: in
// its own coordinates the point is moved by its offset (the origin of its
// bounds), and its bounds run from the offset over its frame's size; in
// doubles, as on the phone, so that far offsets lose the finger too.
static bool holds(const ScrollView& v, Point finger) {
    auto inside = [](double at, double offset, double size) {
        const double moved = at + offset;
        return size > 0 && moved >= offset && moved < offset + size;
    };
    return inside(finger.x, v.offset.x, v.frame.width) && inside(finger.y, v.offset.y, v.frame.height);
}

// What lies in front at `finger` of the window: the scroll view in front that
// holds the point, or none where nothing does or a presented alert covers
// the whole window.
std::optional<int> Model::scrollViewAt(int window, Point finger) const {
    std::optional<int> front;
    std::uint64_t frontLayer = 0;
    for (std::size_t u = 0; u < views.size(); ++u) {
        if (views[u].window == window && views[u].layer > frontLayer && holds(views[u], finger)) {
            front = static_cast<int>(u);
            frontLayer = views[u].layer;
        }
    }
    for (int a : windows[window].presented) {
        if (alerts[a].layer > frontLayer) {
            front = std::nullopt;
            frontLayer = alerts[a].layer;
        }
    }
    return front;
}

// A view sits at the window's top left corner, so what of it shows in its
// window is its frame cut to the window's size (nothing when its size or its
// offset is not a number); the finger lands at the centre of that.
std::optional<int> Model::scrollViewTapped(int view) const {
    const ScrollView& v = views[view];
    if (v.window < 0 || !(v.frame.width > 0) || !(v.frame.height > 0) ||
        !std::isfinite(v.offset.x) || !std::isfinite(v.offset.y)) {
        return std::nullopt;
    }
    return scrollViewAt(v.window, Point{std::min(v.frame.width, windowSize.width) / 2,
                                        std::min(v.frame.height, windowSize.height) / 2});
}

// One of the tapped view's recognizers recognizes; the window's long presses
// do not take a tap. On gliding content the finger catches it instead: its
// drag begins, no recognizer but its pan recognizes, and the finger lifts
// without momentum.
void Model::tap(int view) {
    const ScrollView& v = views[view];
    if (v.window >= 0 && v.frame.width > 0 && v.frame.height > 0 && std::isfinite(v.offset.x) &&
        std::isfinite(v.offset.y)) {
        touchLandsIn(v.window);  // the finger lands where the view shows
    }
    const std::optional<int> tapped = scrollViewTapped(view);
    if (tapped && gliding(*tapped)) {
        catchGlide(*tapped);
        liftFinger(*tapped, 0);
        return;
    }
    if (tapped && views[*tapped].tapRecognizers == 0 && tick) ++reached.tapsOnATableOfNone;
    if (!tapped || views[*tapped].tapRecognizers == 0) return;
    if (tick) ++reached.stopsOnTap;
    stop();
}

// A tick moves on from the y the previous tick of the run wrote when the
// screen kept the offset within half a point of it, otherwise from the offset;
// the write lands on the pixel grid.
void Model::step(int view) {
    ScrollView& v = views[view];
    double step = static_cast<unsigned>(speed) < 4 ? speedSteps[speed] : 1.0;
    if (!verticalDown) step = -step;
    double from = v.offset.y;
    if (written_ && written_->view == view && std::fabs(from - written_->y) <= 0.5) {
        from = written_->y;
        ++reached.ticksCarriedOn;
    }
    const double y = from + step;
    ++reached.ticks;
    if (v.offset.y < 0) {
        ++reached.stopsAtTheTop;
        stop();
    } else if (v.content.height <= nearestSingle(y + v.frame.height)) {
        ++reached.stopsAtTheBottom;
        stop();
    }
    v.offset = {onPixelGrid(v.offset.x), onPixelGrid(y)};
    if (tick) written_ = Written{view, y};
}

void Model::expire() {
    ++reached.expiries;
    if (tick) ++reached.expiriesWhileScrolling;
    stop();
    countdown.reset();
    present(notice(AlertKind::Notice, "Tovalin", "自动滚动已自动禁用"));
}

void Model::advance(std::int64_t nanoseconds) {
    const std::int64_t end = now + nanoseconds;
    for (;;) {
        // While a list decelerates only the display's frames run; while a
        // finger is down nothing does.
        if (!decelerations.empty() && nextFrame <= end) {
            frame();
            continue;
        }
        if (tracking()) break;
        // The timer due first fires first (a late one as soon as it can); of
        // two due together, the one scheduled first.
        Timer* due = nullptr;
        for (std::optional<Timer>* t : {&tick, &countdown}) {
            if (!*t || dueAt(**t) > end) continue;
            if (!due || dueAt(**t) < dueAt(*due) ||
                (dueAt(**t) == dueAt(*due) && (*t)->order < due->order)) {
                due = &**t;
            }
        }
        if (!due) break;
        now = std::max(now, dueAt(*due));
        if (tick && countdown && dueAt(*tick) == dueAt(*countdown)) {
            ++reached.tickAndCountdownTogether;
        }
        if (tick && due == &*tick) {
            if (dueAt(*tick) < now) ++reached.lateTicks;
            if (dueAt(*tick) > tick->fireAt) ++reached.ticksLetLate;
            ++tick->firings;
            step(due->target);
            if (tick) tick->fireAt = nextFireTime(*tick, now);
        } else {
            expire();
        }
    }
    now = end;
}

// Away, the app runs on for its grace of the phone's awake time (all of it
// with a background mode), then nothing; the clock moves on while the phone
// is awake and stands still while it sleeps. Back, what fell due runs at once:
// a glide's next frame, where the time since the lift has it, then the
// timers.
void Model::leaveAndComeBack(std::int64_t awake, std::int64_t asleep) {
    for (const ScrollView& v : views) {
        if (v.fingerDown) return;
    }
    ++reached.visitsAway;
    if (asleep > 0) ++reached.visitsAsleep;
    if (tick) ++reached.visitsWhileScrolling;
    if (!decelerations.empty()) ++reached.glidesAcrossAVisit;
    // First the app runs on as in front, out of sight; then it is suspended.
    const std::int64_t runsOn =
        phone.runsInBackground ? awake : std::min(awake, phone.backgroundGrace);
    const long ticksBefore = reached.ticks, expiriesBefore = reached.expiries;
    if (runsOn > 0) advance(runsOn);  // suspended at once, it runs not even what is due
    reached.ticksAway += reached.ticks - ticksBefore;
    reached.expiriesAway += reached.expiries - expiriesBefore;
    now += awake - runsOn;
    if (!decelerations.empty() && nextFrame < now) nextFrame = now;
    advance(0);
}

// Covered, the app is inactive: it runs on, on screen, and takes no touch.
void Model::cover(std::int64_t nanoseconds) {
    for (const ScrollView& v : views) {
        if (v.fingerDown) return;
    }
    ++reached.visitsCovered;
    advance(nanoseconds);
}

// The topmost window is the last of the window list: the keyboard's last,
// once they are made, as they come after the app's by level; else the app's
// last, all of the same level, in the order they were opened.
void Model::alertGone() {
    if (!phone.topmostKeyAfterAlert) return;
    const int keyboard = keyboardWindowCount();
    if (keyboard > 0) {
        if (keyboardWindowKey == keyboard - 1) return;
        ++reached.topmostMadeKey;
        ++reached.keyboardTopmostKey;
        for (Window& w : windows) w.key = false;
        keyboardWindowKey = keyboard - 1;
        return;
    }
    const int last = static_cast<int>(windows.size()) - 1;
    if (windows[last].key) return;
    ++reached.topmostMadeKey;
    makeKey(last);
}

void Model::touchLandsIn(int window) {
    if (!phone.touchMakesKey || windows[window].key) return;
    ++reached.keysByTouch;
    makeKey(window);
}

void Model::makeKey(int window) {
    for (Window& w : windows) w.key = false;
    keyboardWindowKey = -1;
    windows[window].key = true;
    ++windows[window].becameKey;
    ++windows[window].longPressRecognizers;
}

void Model::moveTo(int view, int window) {
    ScrollView& v = views[view];
    if (window >= 0) v.layer = ++layers_;  // added again, it comes to the front
    if (v.window == window) return;
    v.window = window;
    if (!reachesReplacement(v)) {
        ++reached.tablesMovedUnseen;
        return;
    }
    ++v.didMoveToWindow;
    ++v.tapRecognizers;
}

void Model::openMenu() {
    std::optional<Presenter> on = anchor();
    if (on && on->alert >= 0) return;  // an alert on top keeps the menu away
    const std::string speedName = static_cast<unsigned>(speed) < 4 ? speedNames[speed] : "缓慢";
    const std::string autoStop = minutes != 0 ? std::to_string(minutes) + " 分钟" : "关闭";
    if (on) ++reached.menus;
    present(Alert{AlertKind::Menu,
                  "Tovalin快捷菜单",
                  false,
                  "",
                  {{"滚动速度: " + speedName, 0, true},
                   {"自动停止: " + autoStop, 0, true},
                   {std::string("此程序上") + (disabled ? "启用" : "禁用"), 0, true},
                   {"取消", 1, false}},
                  false,
                  "",
                  disabled});
}

// The fingers rest on the window, whose recognizers see them whatever lies
// under them; one of its long presses recognizes and sends its action at each
// state, the others fail. Gliding content under them catches them first, as a
// tap, and on a phone that lets the press recognize beside the catch the
// press goes through its states before the fingers lift.
void Model::longPress(int window, unsigned long touches, int changes) {
    touchLandsIn(window);
    const std::optional<int> under =
        scrollViewAt(window, Point{windowSize.width / 2, windowSize.height / 2});
    const bool presses = touches == 2 && windows[window].longPressRecognizers > 0;
    if (under && gliding(*under)) {
        catchGlide(*under);
        if (phone.pressBesideTheCatch && presses) {
            ++reached.pressesBesideACatch;
            for (int i = 0; i < changes + 2; ++i) openMenu();
        }
        liftFinger(*under, 0);
        return;
    }
    if (!presses) return;
    for (int i = 0; i < changes + 2; ++i) openMenu();
}

// A person taps once nothing moves on the alert's screen; the alert and all
// above it go, animated, and the handler runs once they have gone. Time
// passes meanwhile, timers fire.
void Model::pick(int alert, std::size_t action) {
    for (Window& w : windows) {
        std::vector<int>& chain = w.presented;
        auto found = std::find(chain.begin(), chain.end(), alert);
        if (found == chain.end()) continue;
        const std::size_t depth = static_cast<std::size_t>(found - chain.begin());
        std::int64_t still = now;
        for (int shown : chain) still = std::max(still, alerts[shown].transitionEnd);
        advance(still - now);
        for (std::size_t i = depth; i < chain.size(); ++i) {
            alerts[chain[i]].transitionEnd = now + transitionLength;
        }
        advance(transitionLength);
        const std::optional<int> owner = keyboardOwner();
        const bool keyboardGoes =
            owner && std::find(chain.begin() + static_cast<std::ptrdiff_t>(depth), chain.end(),
                               *owner) != chain.end();
        chain.resize(depth);
        if (keyboardGoes && phone.keyboardWindowKey) {
            ++reached.keyboardWindowsKey;
            for (Window& other : windows) other.key = false;
            keyboardWindowKey = 0;  // the first text effects window
        }
        alertGone();
        break;
    }
    runLoopSettled_ = true;
    const Alert a = alerts[alert];
    if (a.kind == AlertKind::Menu) {
        ++reached.menuActions[action];
        if (action == 0) speed = speed == 3 ? 0 : speed + 1;
        if (action == 1) {
            present(Alert{AlertKind::Dialog,
                          "设置自动停止定时",
                          true,
                          "输入分钟数(0为禁用)",
                          {{"好的", 0, true}, {"取消", 1, false}},
                          true,
                          std::to_string(minutes),
                          false});
        }
        if (action == 2) disabled = !a.disabledWhenOpened;
    }
    if (a.kind == AlertKind::Dialog && action == 0) {
        ++reached.minutesAccepted;
        const std::int32_t typed = leadingNumber(a.fieldText);
        minutes = typed <= 0 ? 0 : typed >= 180 ? 180 : typed;
        countdown.reset();
        present(notice(AlertKind::Confirmation, "定时已更新",
                       minutes != 0 ? "自动停止定时设置为 " + std::to_string(minutes) + " 分钟"
                                    : "自动停止定时已禁用"));
    }
    runLoopSettled_ = false;
}

void Model::type(int alert, const std::string& text) {
    if (alerts[alert].hasField) alerts[alert].fieldText = text;
}

}  // namespace model
