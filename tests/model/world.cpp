#include "world.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "tovalin.h"

namespace model {
namespace {

const tovalin::Exports& lib() { return tovalin::load(); }

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Whether the two print the same with number(), which writes every double in
// full: the same value with the same sign, or both NaN with the same sign.
bool samePrinted(double a, double b) {
    if (std::signbit(a) != std::signbit(b)) return false;
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A check after every event: on a difference, one line that names what
// differs (the parts of `what`, written out only then) and both values.
template <typename A, typename B, typename... What>
void expectEqual(std::string& differences, const A& actual, const B& expected,
                 const What&... what) {
    if (actual == expected) return;
    std::ostringstream line;
    (line << ... << what);
    line << ": " << actual << ", the model says " << expected << "\n";
    differences += line.str();
}

// The same for two times or intervals, in seconds, which are printed in full.
template <typename... What>
void expectSamePrinted(std::string& differences, double actual, double expected,
                       const What&... what) {
    if (samePrinted(actual, expected)) return;
    expectEqual(differences, number(actual), number(expected), what...);
}

const char* kindName(AlertKind kind) {
    switch (kind) {
        case AlertKind::Menu: return "the menu";
        case AlertKind::Dialog: return "the minutes dialog";
        case AlertKind::Confirmation: return "the confirmation";
        case AlertKind::Notice: return "the notice";
    }
    return "";
}

void compareAlert(std::string& differences, id alert, const Alert& expected) {
    static hk::AlertInfo info;  // its strings keep their room from one alert to the next
    hk::describeAlert(alert, info);
    const char* const what = kindName(expected.kind);
    expectEqual(differences, info.title, expected.title, what, "'s title");
    expectEqual(differences, info.hasMessage, expected.hasMessage, what, " has a message");
    expectEqual(differences, info.message, expected.message, what, "'s message");
    expectEqual(differences, info.style, 1, what, "'s style");
    expectEqual(differences, info.actions.size(), expected.actions.size(), what, "'s actions");
    for (std::size_t i = 0; i < info.actions.size() && i < expected.actions.size(); ++i) {
        expectEqual(differences, info.actions[i].title, expected.actions[i].title, what,
                    "'s action ", i, " title");
        expectEqual(differences, info.actions[i].style, expected.actions[i].style, what,
                    "'s action ", i, " style");
        expectEqual(differences, info.actions[i].hasHandler, expected.actions[i].hasHandler, what,
                    "'s action ", i, " has a handler");
    }
    expectEqual(differences, info.fields.size(), expected.hasField ? 1u : 0u, what, "'s fields");
    if (expected.hasField && info.fields.size() == 1) {
        expectEqual(differences, info.fields[0].keyboardType, 4, what, "'s keyboard");
        expectEqual(differences, info.fields[0].placeholder, "🇨🇳Quenlo", what, "'s placeholder");
        expectEqual(differences, info.fields[0].text, expected.fieldText, what, "'s text");
    }
}

}  // namespace

void resetLibrary() {
    for (id* slot : {lib().timer, lib().autoDisableTimer}) {
        if (*slot && hk::isLive(*slot)) {
            hk::send<void>(*slot, "invalidate");
            hk::release(*slot);
        }
        *slot = nullptr;
    }
    for (const hk::TimerInfo& t : hk::timers()) hk::send<void>(t.timer, "invalidate");
    *lib().verticalDown = false;
    *lib().scrollSpeedType = 0;
    *lib().autoDisableMinutes = 0;
}

namespace {

// The keyboard's windows, in the window list's order.
std::vector<id> keyboardWindows() {
    std::vector<id> found;
    for (id window : hk::items(hk::send<id>(hk::application(), "windows"))) {
        if (hk::isKindOf(window, "UITextEffectsWindow")) found.push_back(window);
    }
    return found;
}

// The controller of the keyboard's window k.
id keyboardController(int k) {
    const std::vector<id> windows = keyboardWindows();
    if (k < 0 || static_cast<std::size_t>(k) >= windows.size()) return nullptr;
    return hk::send<id>(windows[static_cast<std::size_t>(k)], "rootViewController");
}

const hk::KeyboardWindows keyboardLayouts[] = {hk::KeyboardWindows::iOS14And15,
                                              hk::KeyboardWindows::iOS16AsInQmuiPR1446,
                                              hk::KeyboardWindows::iOS16TwoAsInEverxLabsPR1551};

// Plays the phone's answers of the shape.
void usePhone(const Shape& shape) {
    hk::useScreen(shape.proMotion ? hk::Screen::proMotion : hk::Screen::phone);
    hk::useTimerTolerance(shape.ticksALittleLate ? hk::TimerTolerance::upToATenthOfARepeatingInterval
                                                 : hk::TimerTolerance::onTimeAsTheDefault);
    hk::useKeyboardWindow(shape.keyboardWindowKey ? hk::KeyboardWindow::keyAfterAlertAsInAlrtIssue17
                                                  : hk::KeyboardWindow::neverKey);
    const std::int64_t grace = shape.backgroundGrace;
    hk::useBackgroundGrace(grace == 0 ? hk::BackgroundGrace::atOnce
                           : grace == 30'000'000'000LL
                               ? hk::BackgroundGrace::thirtySecondsOfABackgroundTask
                               : hk::BackgroundGrace::fiveSecondsAsApple);
    hk::useBackgroundMode(shape.runsInBackground ? hk::BackgroundMode::audioAsUIBackgroundModes
                                                 : hk::BackgroundMode::none);
    hk::useKeyboardWindows(keyboardLayouts[shape.keyboardWindows % 3]);
    hk::useTouchMakesWindowKey(shape.touchMakesKey
                                   ? hk::TouchMakesWindowKey::yesAsInDeveloperForums667958
                                   : hk::TouchMakesWindowKey::noAsOnIOS14_1);
    hk::useTopmostKeyAfterAlert(shape.topmostKeyAfterAlert
                                    ? hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691
                                    : hk::TopmostKeyAfterAlert::keyStays);
    hk::useCatchVelocity(shape.catchKeepsLastVelocity ? hk::CatchVelocity::lastDragsVelocity
                                                      : hk::CatchVelocity::zeroAtTouchDown);
    hk::useTableDidMoveToWindow(shape.tablesSkipSuper ? hk::TableDidMoveToWindow::skipsSuper
                                                      : hk::TableDidMoveToWindow::callsSuper);
    hk::useLongPressOnCatch(shape.pressBesideTheCatch ? hk::LongPressOnCatch::pressBesideTheCatch
                                                      : hk::LongPressOnCatch::panAloneAsTapsInRxGestureIssue75);
}

}  // namespace

World::World(const Shape& shape) {
    usePhone(shape);
    if (static_cast<double>(shape.backgroundGrace) / 1e9 != hk::backgroundGraceSeconds()) {
        throw std::invalid_argument("no answer of hostkit's runs on " +
                                    std::to_string(shape.backgroundGrace) + " ns after leaving");
    }
    for (std::size_t w = 0; w < shape.navigation.size(); ++w) {
        id window = hk::openWindow();
        windows_.push_back(window);
        windowNumbers_[window] = static_cast<int>(w);
        if (shape.navigation[w]) {
            navigationChildren_.push_back(hk::newViewController());
            shown_.push_back(navigationChildren_.back());
            controllers_.push_back(hk::newNavigationController(navigationChildren_.back()));
        } else {
            controllers_.push_back(hk::newViewController());
            shown_.push_back(controllers_.back());
        }
        hk::setRootViewController(window, controllers_.back());
    }
    if (shape.key >= 0) hk::makeKey(windows_[shape.key]);
    for (std::size_t v = 0; v < shape.views.size(); ++v) {
        const ViewShape& view = shape.views[v];
        const hk::Rect frame{{0, 0}, {view.frame.width, view.frame.height}};
        if (view.table) {
            views_.push_back(hk::newTableView(frame, 44, {[] { return 0L; }, nullptr, nullptr}));
            hk::setContentSize(views_.back(), {view.content.width, view.content.height});
        } else {
            views_.push_back(hk::newScrollView(frame, {view.content.width, view.content.height}));
        }
        hk::setContentOffset(views_.back(), {view.offset.x, view.offset.y});
        if (view.window >= 0) hk::addSubview(windows_[view.window], views_.back());
        viewNumbers_[views_.back()] = static_cast<int>(v);
    }
    hk::turn();
    hk::clearEvents();
    didMoveToWindow_.assign(views_.size(), 0);
    beganDragging_.assign(views_.size(), 0);
    endedDragging_.assign(views_.size(), 0);
    becameKey_.assign(windows_.size(), 0);
}

World::~World() {
    resetLibrary();
    for (id window : windows_) hk::closeWindow(window);
    views_.clear();
    controllers_.clear();
    navigationChildren_.clear();
    hk::turn();
}

// Counts the toolkit's own runs that its log shows since the last look.
void World::tally(const Event* event, std::string& differences) {
    const std::vector<hk::Event>& log = hk::events();
    for (; logged_ < log.size(); ++logged_) {
        const hk::Event& e = log[logged_];
        auto view = viewNumbers_.find(e.receiver);
        auto window = windowNumbers_.find(e.receiver);
        if (e.what == "present") {
            presenters_.push_back(e.receiver);
        } else if (e.what == "becomeKeyWindow" && window != windowNumbers_.end()) {
            ++becameKey_[window->second];
        } else if (view == viewNumbers_.end()) {
            continue;
        } else if (e.what == "didMoveToWindow") {
            ++didMoveToWindow_[view->second];
        } else if (e.what == "_scrollViewWillBeginDragging") {
            ++beganDragging_[view->second];
        } else if (e.what == "_scrollViewWillEndDraggingWithDeceleration:") {
            ++endedDragging_[view->second];
            if (event && event->kind == EventKind::EndDrag) {
                expectEqual(differences, e.argument, long{event->decelerate},
                            "decelerate passed on");
            }
        }
    }
}

std::string World::play(const Event& e, Model& m) {
    std::string differences;
    id view = views_[e.view];
    std::optional<int> alert;
    if (e.kind == EventKind::Pick || e.kind == EventKind::Type) {
        alert = m.alertAt(e.window, e.depth);
    }
    m.presentations.clear();
    presenters_.clear();
    std::optional<std::uint64_t> expectedAnswer = apply(m, e);
    switch (e.kind) {
        case EventKind::BeginDrag: hk::beginDrag(view, {e.velocity.x, e.velocity.y}); break;
        case EventKind::EndDrag: {
            hk::setEndDragAnswer(view, e.answer);
            const std::uint64_t answer = hk::endDrag(view, e.decelerate);
            expectEqual(differences, answer, *expectedAnswer, "the answer handed back");
            break;
        }
        case EventKind::Tap: hk::tap(view); break;
        case EventKind::Advance: hk::runFor(static_cast<double>(e.nanoseconds) / 1e9); break;
        case EventKind::ContentSize: hk::setContentSize(view, {e.size.width, e.size.height}); break;
        case EventKind::Frame: hk::setFrame(view, {{0, 0}, {e.size.width, e.size.height}}); break;
        case EventKind::MakeKey: hk::makeKey(windows_[e.window]); break;
        case EventKind::ForceKey: hk::forceKeyFlag(windows_[e.window], e.key); break;
        case EventKind::Move:
            if (e.window < 0) {
                hk::removeFromSuperview(view);
            } else {
                hk::addSubview(windows_[e.window], view);
            }
            break;
        case EventKind::LongPress: hk::longPress(windows_[e.window], e.touches, e.changes); break;
        case EventKind::Pick:
            if (alert) hk::pick(alerts_[*alert], e.action % m.alerts[*alert].actions.size());
            break;
        case EventKind::Type:
            if (alert && m.alerts[*alert].hasField) hk::type(alerts_[*alert], 0, e.text);
            break;
        case EventKind::Relaunch: break;  // the caller builds the app again
        case EventKind::HoldThenDrag:
            hk::holdThenDrag(view, static_cast<double>(e.nanoseconds) / 1e9,
                             {e.velocity.x, e.velocity.y});
            break;
        case EventKind::Away: {
            // A finger cannot stay on an app that leaves: the event does nothing.
            bool fingerDown = false;
            for (const hk::Ref& v : views_) {
                if (hk::send<BOOL>(v, "isTracking") & 1) fingerDown = true;
            }
            if (fingerDown) break;
            hk::enterBackground();
            hk::runFor(static_cast<double>(e.nanoseconds) / 1e9);
            if (e.asleep > 0) hk::sleepPhone(static_cast<double>(e.asleep) / 1e9);
            hk::enterForeground();
            break;
        }
        case EventKind::Cover: {
            bool fingerDown = false;
            for (const hk::Ref& v : views_) {
                if (hk::send<BOOL>(v, "isTracking") & 1) fingerDown = true;
            }
            if (fingerDown) break;
            hk::showOverlay(hk::Overlay::controlCenter);
            hk::runFor(static_cast<double>(e.nanoseconds) / 1e9);
            hk::hideOverlay();
            break;
        }
    }
    tally(&e, differences);
    return differences + compare(m);
}

std::string World::compare(const Model& m) {
    std::string differences;

    // The scroller state and the timers behind it.
    expectEqual(differences, *lib().verticalDown, m.verticalDown, "verticalDown");
    expectEqual(differences, *lib().scrollSpeedType, m.speed, "scrollSpeedType");
    expectEqual(differences, *lib().autoDisableMinutes, m.minutes, "autoDisableMinutes");
    expectEqual(differences, hk::defaultsBool("tovalin_disabled"), m.disabled, "the disabled flag");
    expectEqual(differences, static_cast<long>(hk::appState()), 0L, "the app's state");
    expectEqual(differences, hk::currentMode(),
                m.tracking() ? "UITrackingRunLoopMode" : "kCFRunLoopDefaultMode",
                "the run loop's mode");
    std::vector<hk::TimerInfo>& running = running_;
    hk::timers(running);
    expectEqual(differences, running.size(),
                std::size_t{m.tick.has_value()} + m.countdown.has_value(), "timers running");
    struct Slot {
        const char* name;
        id held;
        const std::optional<Timer>& expected;
        const char* action;
        bool repeats;
    };
    for (const Slot& slot : {Slot{"timer", *lib().timer, m.tick, "autoScroll", true},
                             Slot{"autoDisableTimer", *lib().autoDisableTimer, m.countdown,
                                  "autoDisableScrolling", false}}) {
        const char* const name = slot.name;
        expectEqual(differences, slot.held != nullptr, slot.expected.has_value(), name, " is set");
        if (!slot.held || !slot.expected) continue;
        const hk::TimerInfo* t = nullptr;
        for (const hk::TimerInfo& info : running) {
            if (info.timer == slot.held) t = &info;
        }
        if (!t) {
            differences += std::string(name) + " holds a timer that does not run\n";
            continue;
        }
        auto target = viewNumbers_.find(t->target);
        expectEqual(differences, target != viewNumbers_.end() ? target->second : -1,
                    slot.expected->target, name, "'s target");
        expectEqual(differences, t->action, slot.action, name, "'s action");
        expectEqual(differences, t->repeats, slot.repeats, name, " repeats");
        expectSamePrinted(differences, t->interval,
                          static_cast<double>(slot.expected->interval) / 1e9, name, "'s interval");
        expectSamePrinted(differences, t->fireAt, static_cast<double>(slot.expected->fireAt) / 1e9,
                          name, " fires at");
    }

    // Every scroll view: its offset to the bit, its window, its recognizers.
    for (std::size_t v = 0; v < views_.size(); ++v) {
        const ScrollView& expected = m.views[v];
        const hk::Point offset = hk::contentOffset(views_[v]);
        if (!sameBits(offset.x, expected.offset.x) || !sameBits(offset.y, expected.offset.y)) {
            differences += "view " + std::to_string(v) + "'s offset: (" + number(offset.x) + ", " +
                           number(offset.y) + "), the model says (" + number(expected.offset.x) +
                           ", " + number(expected.offset.y) + ")\n";
        }
        expectEqual(differences, hk::send<BOOL>(views_[v], "isTracking") & 1, expected.fingerDown,
                    "view ", v, " is tracking");
        expectEqual(differences, hk::isDecelerating(views_[v]), m.decelerating(static_cast<int>(v)),
                    "view ", v, " decelerates");
        id window = hk::windowOf(views_[v]);
        expectEqual(differences, window ? windowNumbers_[window] : -1, expected.window, "view ", v,
                    "'s window");
        expectEqual(differences, hk::gestureRecognizerCount(views_[v]),
                    static_cast<std::size_t>(expected.tapRecognizers), "view ", v,
                    "'s tap recognizers");
        expectEqual(differences, didMoveToWindow_[v], expected.didMoveToWindow, "view ", v,
                    ": the toolkit's didMoveToWindow ran");
        expectEqual(differences, beganDragging_[v], expected.beganDragging, "view ", v,
                    ": the toolkit's _scrollViewWillBeginDragging ran");
        expectEqual(differences, endedDragging_[v], expected.endedDragging, "view ", v,
                    ": the toolkit's _scrollViewWillEndDraggingWithDeceleration: ran");
    }

    // Every window: key or not, its long presses, its alerts.
    if (alerts_.size() < m.alerts.size()) alerts_.resize(m.alerts.size(), nullptr);
    for (std::size_t w = 0; w < windows_.size(); ++w) {
        const Window& expected = m.windows[w];
        expectEqual(differences, hk::send<BOOL>(windows_[w], "isKeyWindow") & 1, expected.key,
                    "window ", w, " is key");
        expectEqual(differences, hk::gestureRecognizerCount(windows_[w]),
                    static_cast<std::size_t>(expected.longPressRecognizers), "window ", w,
                    "'s long presses");
        expectEqual(differences, becameKey_[w], expected.becameKey, "window ", w,
                    ": the toolkit's becomeKeyWindow ran");
        std::vector<id> chain;
        for (id c = hk::presentedController(controllers_[w]); c; c = hk::presentedController(c)) {
            chain.push_back(c);
        }
        expectEqual(differences, chain.size(), expected.presented.size(), "window ", w,
                    "'s presented alerts");
        for (std::size_t i = 0; i < chain.size() && i < expected.presented.size(); ++i) {
            id& seen = alerts_[expected.presented[i]];
            if (!seen) seen = chain[i];
            if (seen != chain[i] || !hk::isAlert(chain[i])) {
                differences += "window " + std::to_string(w) + "'s alert " + std::to_string(i) +
                               " is another controller than the model's\n";
                continue;
            }
            compareAlert(differences, chain[i], m.alerts[expected.presented[i]]);
        }
    }

    // The keyboard's windows, once made, and the one that is key.
    const std::vector<id> keyboard = keyboardWindows();
    expectEqual(differences, keyboard.size(), static_cast<std::size_t>(m.keyboardWindowCount()),
                "the keyboard's windows");
    for (std::size_t k = 0; k < keyboard.size(); ++k) {
        expectEqual(differences, hk::send<BOOL>(keyboard[k], "isKeyWindow") & 1,
                    m.keyboardWindowKey == static_cast<int>(k), "the keyboard's window ", k,
                    " is key");
    }

    // Where this event's alerts were presented, and what the library finds on top.
    auto controllerOf = [&](const Presenter& p) -> id {
        if (p.window < 0) return keyboardController(-1 - p.window);
        return p.alert >= 0 ? alerts_[p.alert] : shown_[p.window];
    };
    std::vector<id> presenters;
    for (const Presenter& p : m.presentations) presenters.push_back(controllerOf(p));
    if (presenters != presenters_) {
        differences += "the alerts were presented on other controllers than the model's\n";
    }
    const std::optional<Presenter> anchor = m.anchor();
    if (lib().topViewController() != (anchor ? controllerOf(*anchor) : nullptr)) {
        differences += "topViewController() is another controller than the model's\n";
    }
    return differences;
}

std::string World::compareRecognizers() {
    std::string differences;
    auto expect = [&](id view, const char* cls, const char* action, unsigned long taps,
                      unsigned long touches, bool cancels) {
        for (id recognizer : hk::gestureRecognizers(view)) {
            const hk::RecognizerInfo r = hk::describeRecognizer(recognizer);
            if (r.className != cls || r.target != view || r.action != action ||
                r.tapsRequired != taps || r.touchesRequired != touches ||
                r.cancelsTouchesInView != cancels) {
                differences +=
                    std::string("a recognizer is not the ") + cls + " the library adds\n";
            }
        }
    };
    for (id view : views_) expect(view, "UITapGestureRecognizer", "handleTaps:", 1, 1, false);
    for (id window : windows_) {
        expect(window, "UILongPressGestureRecognizer", "handleMenuLongPress:", 1, 2, true);
    }
    return differences;
}

}  // namespace model
