// A person's hands on the app, and time passing: every touch goes through
// hostkit exactly as a finger's would, and what follows is recorded for the
// picture and the report.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "demo.h"

namespace demo {
namespace {

constexpr double flickSpeed = 1500;  // points a second
constexpr double slowSpeed = 200;
constexpr double sampleEvery = 0.1;
constexpr double fastForwardChunk = 0.5;
constexpr long progressEvery = 20;  // chunks, a line every 10 s in plain output

// The pan velocity of a finger moving that way: up is towards smaller y.
hk::Point velocity(Direction direction, double speed) {
    return {0, direction == Direction::Up ? -speed : speed};
}

// What a pick may change, as the app can see it.
struct Settings {
    std::string speed;
    int32_t minutes;
    bool disabled;
};

Settings settingsOf(const Library& library) {
    return {speedName(*library.speed), *library.minutes, hk::defaultsBool("tovalin_disabled")};
}

std::string countdown(int32_t minutes) { return minutes ? std::to_string(minutes) + " min" : "off"; }

// What a pick of the action `title` changed, to follow its title: the menu's
// "滚动速度: 缓慢" becomes "滚动速度: 缓慢 → 正常".
std::string changes(const std::string& title, const Settings& before, const Settings& after) {
    std::string out;
    if (after.speed != before.speed) {
        bool named = title.size() >= before.speed.size() &&
                     title.compare(title.size() - before.speed.size(), before.speed.size(), before.speed) == 0;
        out += (named ? " → " : " · speed " + before.speed + " → ") + after.speed;
    }
    if (after.minutes != before.minutes) {
        out += " · countdown " + countdown(before.minutes) + " → " + countdown(after.minutes);
    }
    if (after.disabled != before.disabled) out += after.disabled ? " · off for this app" : " · on for this app";
    return out;
}

bool sameFields(const hk::AlertInfo& a, const hk::AlertInfo& b) {
    if (a.fields.size() != b.fields.size()) return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        if (a.fields[i].text != b.fields[i].text) return false;
    }
    return true;
}

}  // namespace

Session::Session(App& app, Screen& screen, bool realTime)
    : app_(app), screen_(screen), realTime_(realTime), lastY_(app.y()) {
    hk::setClock(realTime ? hk::Clock::RealTime : hk::Clock::Virtual);
    hk::onTurn([this] { turned(); });
    sample(true);
}

void Session::flick(Direction direction) {
    flickOn(app_.list, direction, direction == Direction::Up ? "flick up" : "flick down");
}

void Session::flickOn(id view, Direction direction, const std::string& label) {
    hk::drag(view, velocity(direction, flickSpeed), 1);
    gliding_ = hk::isDecelerating(app_.list);
    after(MarkKind::Touch, label);
}

void Session::swipeOn(id view, const std::string& label) {
    hk::drag(view, {-flickSpeed, 0}, 1);
    after(MarkKind::Touch, label);
}

void Session::tapOn(id view, const std::string& label) {
    hk::tap(view);
    after(MarkKind::Touch, label);
}

void Session::zoomTo(double scale, const std::string& label) {
    hk::setZoomScale(app_.list, scale);
    after(MarkKind::Touch, label);
}

void Session::press(Direction direction) {
    hk::beginDrag(app_.list, velocity(direction, slowSpeed));
    pressed_ = true;
    after(MarkKind::Touch, direction == Direction::Up ? "slow drag up" : "slow drag down");
}

void Session::lift() {
    hk::endDrag(app_.list, 0);
    pressed_ = false;
    after(MarkKind::Touch, "lift");
}

void Session::tap() { tapOn(app_.list, "tap"); }

void Session::longPress() {
    hk::longPress(app_.window, 2, 3);
    after(MarkKind::Touch, "long press");
}

void Session::leave(double seconds) {
    hk::enterBackground();
    fastForward(seconds);
    hk::enterForeground();
    after(MarkKind::Touch, "back after " + std::to_string(std::lround(seconds)) + " s away");
}

std::optional<std::string> Session::pick(std::size_t action) {
    id top = hk::topController();
    if (!hk::isAlert(top)) return std::nullopt;
    std::vector<hk::ActionInfo> actions = hk::describeAlert(top).actions;
    if (action >= actions.size()) return std::nullopt;
    const Settings before = settingsOf(app_.library);
    hk::pick(top, action);
    const std::string& title = actions[action].title;
    after(MarkKind::Pick, "pick " + title, changes(title, before, settingsOf(app_.library)));
    return actions[action].title;
}

bool Session::type(const std::string& text) {
    if (!edit(text)) return false;
    typed(text);
    return true;
}

bool Session::edit(const std::string& text) {
    id top = hk::topController();
    if (!hk::isAlert(top) || hk::alertFields(top).empty()) return false;
    hk::type(top, 0, text);
    observeAlert();
    screen_.draw();
    return true;
}

void Session::typed(const std::string& text) { after(MarkKind::Touch, "type " + text); }

void Session::wait(double seconds) {
    // Whole hundredths, so that slices never split the clock's ticks unevenly.
    long left = std::lround(seconds * 100);
    while (left > 0) {
        if (interrupted()) throw Interrupted{};
        long slice = std::min(left, 10L);
        hk::runFor(static_cast<double>(slice) / 100);
        left -= slice;
        screen_.turned();
    }
    sample(true);
    screen_.draw();
}

void Session::waitForRest() {
    if (interrupted()) throw Interrupted{};
    hk::runWhileDecelerating();
    sample(true);
    screen_.draw();
}

void Session::pictureScreen(const std::string& name) { timeline_.screens.push_back(phoneScreen(app_, name)); }

void Session::fastForward(double seconds) {
    double from = hk::now();
    long total = std::lround(seconds);
    screen_.setBanner("fast-forwarding " + std::to_string(total) + " s on the virtual clock");
    hk::setClock(hk::Clock::Virtual);
    // Whole chunks, then what is left, so that it ends exactly `seconds` on.
    long chunks = static_cast<long>(seconds / fastForwardChunk);
    for (long i = 1; i <= chunks + 1; ++i) {
        if (interrupted()) throw Interrupted{};
        hk::runFor(i <= chunks ? fastForwardChunk : from + seconds - hk::now());
        if (screen_.output() == Output::Terminal) {
            screen_.draw();
        } else if (i % progressEvery == 0 && i < chunks) {
            long done = std::lround(static_cast<double>(i) * fastForwardChunk);
            say("Fast-forwarding: " + std::to_string(done) + " of " + std::to_string(total) + " s.");
        }
        if (realTime_) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    hk::setClock(realTime_ ? hk::Clock::RealTime : hk::Clock::Virtual);
    timeline_.fastForwards.emplace_back(from, hk::now());
    screen_.setBanner("");
    sample(true);
}

void Session::after(MarkKind kind, const std::string& label, const std::string& detail) {
    timeline_.marks.push_back({hk::now(), app_.y(), label, kind, detail});
    lastY_ = app_.y();
    sample(true);
    observeAlert();
    screen_.draw();
}

// A glide that ended is marked where the list came to rest; a tick of
// auto-scrolling extends the stretch of its speed, or begins the next one.
void Session::turned() {
    double y = app_.y();
    const bool wasGliding = gliding_;
    gliding_ = hk::isDecelerating(app_.list);
    if (wasGliding && !gliding_) timeline_.marks.push_back({hk::now(), y, "rests", MarkKind::Rest});
    if (app_.library.scrolling() && !wasGliding && !gliding_ && y != lastY_) {
        const std::string name = speedName(*app_.library.speed);
        std::vector<SeenSpeed>& speeds = timeline_.speeds;
        if (speeds.empty() || speeds.back().name != name || speeds.back().toY != lastY_) {
            speeds.push_back({name, y, y, 1});
        } else {
            speeds.back().toY = y;
            ++speeds.back().ticks;
        }
    }
    lastY_ = y;
    sample(false);
    observeAlert();
    screen_.turned();
}

void Session::sample(bool always) {
    timeline_.lastOffset = app_.lastOffset();
    double t = hk::now();
    std::vector<Sample>& samples = timeline_.samples;
    if (always || samples.empty() || t - samples.back().time >= sampleEvery) samples.push_back({t, app_.y()});
}

// A new alert is a different controller on top, or any new presentation.
void Session::observeAlert() {
    id top = hk::topController();
    if (!hk::isAlert(top)) {
        if (alert_) {
            alert_.reset();
            alertId_ = nullptr;
            screen_.setAlert(alert_);
        }
        return;
    }
    std::size_t presents = hk::count("present");
    hk::AlertInfo info = hk::describeAlert(top);
    bool appeared = top != alertId_ || presents != presents_;
    bool changed = appeared || !sameFields(info, *alert_);
    alertId_ = top;
    presents_ = presents;
    if (appeared) {
        timeline_.alerts.push_back(info);
        timeline_.marks.push_back({hk::now(), app_.y(), "alert " + info.title, MarkKind::Alert,
                                   info.hasMessage ? ": " + info.message : ""});
    }
    alert_ = info;
    if (changed) screen_.setAlert(alert_);
}

}  // namespace demo
