#include "questions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

namespace report {
namespace {

using nlohmann::json;

std::string whole(double v) {
    std::ostringstream out;
    out << std::lround(v);
    return out.str();
}

std::string tenths(double v) {
    std::ostringstream out;
    out << std::lround(v * 10) / 10.0;
    return out.str();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Observation told(std::string seen) { return Observation{std::move(seen), {}, false}; }

// ---- the end of a drag -------------------------------------------------------

std::vector<Observation> slowReleaseAnswer(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const Entry* e : l.lines) {
            if (event(*e) != "dragEnd") continue;
            auto decelerate = number(e->fields, "decelerate");
            auto bit = number(e->fields, "answerBit");
            if (!bit) bit = number(e->fields, "answer");
            if (!decelerate || !bit || (static_cast<long>(*decelerate) & 1)) continue;
            const bool isTrue = static_cast<long>(*bit) & 1;
            out.push_back({isTrue ? "true" : "false", {isTrue ? "trueOnSlowRelease" : "falseLikeDecelerate"}});
            if (boolean(e->fields, "answerWide").value_or(false)) {
                out.push_back(told("with bits set above its lowest byte"));
            }
        }
    }
    return out;
}

// How long a glide after a release at `speed` points a second lasts, in
// seconds: UIScrollView's normal deceleration (0.998 of the speed left after
// each millisecond) until the rest of the way is no more than half a pixel,
// as hostkit/uikit/deceleration.cpp models it after Ilya Lobanov's
// "Deceleration mechanics of UIScrollView".
double glideSeconds(double speed, double scale) {
    const double rate = std::log(0.998);
    const double ratio = 0.5 / scale * 1000 * -rate / speed;
    if (!(speed > 0) || ratio >= 1) return 0;
    return std::log(ratio) / rate / 1000;
}

// A drag that begins on a view still gliding from a release with momentum:
// the record says it was decelerating, or it began within the glide's length
// after the view's release. Each with where its line is among the launch's,
// and the release before it when the record has it.
struct Release {
    double time, glide, vx, vy;
};
struct Catch {
    std::size_t at;
    std::optional<Release> release;
};

std::vector<Catch> catchesIn(const Launch& l) {
    std::vector<Catch> out;
    const double scale = l.launch ? number(l.launch->fields, "scale").value_or(3) : 3;
    std::map<long, Release> releases;  // by view: its last release with momentum
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const Entry* e = l.lines[i];
        const std::string what = event(*e);
        if (what != "dragBegin" && what != "dragEnd") continue;
        auto view = number(e->fields, "view");
        auto t = number(e->fields, "t");
        auto vx = number(e->fields, "vx");
        auto vy = number(e->fields, "vy");
        if (!view || !vx || !vy || !t) continue;
        const long v = static_cast<long>(*view);
        if (what == "dragEnd") {
            auto decelerate = number(e->fields, "decelerate");
            if (decelerate && (static_cast<long>(*decelerate) & 1)) {
                releases[v] = {*t, glideSeconds(std::max(std::fabs(*vx), std::fabs(*vy)), scale), *vx, *vy};
            } else {
                releases.erase(v);
            }
            continue;
        }
        const auto before = releases.find(v);
        const bool gliding = before != releases.end() && *t - before->second.time < before->second.glide;
        if (boolean(e->fields, "decelerating").value_or(false) || gliding) {
            out.push_back({i, before == releases.end() ? std::nullopt : std::optional<Release>(before->second)});
        }
        releases.erase(v);
    }
    return out;
}

// The pan's velocity as a catch begins, against none and the release's.
std::vector<Observation> catchVelocity(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const Catch& c : catchesIn(l)) {
            const nlohmann::json& fields = l.lines[c.at]->fields;
            const double vx = *number(fields, "vx"), vy = *number(fields, "vy");
            const bool atRest = std::fabs(vx) < 1 && std::fabs(vy) < 1;
            // With the release not in the record, any velocity but none may be its.
            const bool asReleased = !c.release ? !atRest
                                               : std::fabs(vx - c.release->vx) < 1 && std::fabs(vy - c.release->vy) < 1;
            std::set<std::string> allows;
            if (atRest) allows.insert("zeroAtTouchDown");
            if (asReleased) allows.insert("lastDragsVelocity");
            out.push_back({atRest ? "0, 0 (at rest)" : whole(vx) + ", " + whole(vy) + (asReleased ? " (as released)" : ""),
                           allows});
        }
    }
    return out;
}

// A catch by two fingers or more: whether Tovalin's menu press recognized
// before they lifted (a menuPress line before the catch's drag ended). A
// lift with momentum was a flick, no press; one without it, with no press
// before, is taken as a press that did not recognize: the record cannot tell
// how long the fingers rested.
std::vector<Observation> longPressOnCatch(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const Catch& c : catchesIn(l)) {
            const nlohmann::json& begin = l.lines[c.at]->fields;
            if (number(begin, "touches").value_or(0) < 2) continue;
            const auto view = number(begin, "view");
            for (std::size_t i = c.at + 1; i < l.lines.size(); ++i) {
                const Entry& e = *l.lines[i];
                const std::string what = event(e);
                if (what == "menuPress") {
                    out.push_back({"two fingers on a glide: Tovalin's menu press recognized before they lifted",
                                   {"pressBesideTheCatch"}});
                    break;
                }
                if ((what != "dragEnd" && what != "dragBegin") || number(e.fields, "view") != view) continue;
                const bool flicked = what == "dragEnd" && (static_cast<long>(number(e.fields, "decelerate").value_or(0)) & 1);
                if (what == "dragEnd" && !flicked) {
                    out.push_back({"two fingers on a glide lifted without Tovalin's menu press",
                                   {"panAloneAsTapsInRxGestureIssue75"}});
                } else if (flicked) {
                    out.push_back(told("two fingers on a glide flicked on"));
                }
                break;
            }
        }
    }
    return out;
}

// ---- a tap in editable text ------------------------------------------------------

// A single tap that put the cursor in editable text (the view became the
// first responder, or its selection moved): whether Tovalin's tap ran too,
// where the view holds a plain UITapGestureRecognizer, as Tovalin's is.
std::vector<Observation> textTap(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const Entry* e : l.lines) {
            if (event(*e) != "textTap") continue;
            const bool became = !boolean(e->fields, "firstResponderAtTap").value_or(true) &&
                                boolean(e->fields, "firstResponder").value_or(false);
            const bool placed = became || boolean(e->fields, "selectionMoved").value_or(false);
            const std::vector<std::string> recognizers = texts(e->fields, "recognizers");
            const bool tovalinsThere =
                std::find(recognizers.begin(), recognizers.end(), "UITapGestureRecognizer") != recognizers.end();
            if (!placed) {
                out.push_back(told("a tap in editable text that placed no cursor"));
            } else if (boolean(e->fields, "handled").value_or(false)) {
                out.push_back({"a tap that placed the cursor, Tovalin's tap beside it", {"bothAsInSimplenotePR282"}});
            } else if (tovalinsThere) {
                out.push_back({"a tap that placed the cursor, Tovalin's tap not run", {"textTapFirstAsInLockbookPR2306"}});
            } else {
                out.push_back(told("a tap that placed the cursor in a text view without Tovalin's tap"));
            }
        }
    }
    return out;
}

// ---- what a picker's delegate hears ------------------------------------------------

// Each row a picker's delegate heard, against the one it heard before from
// the same wheel: heard from within Tovalin's tick, or two in a row while
// one finger turned the wheel or in one glide of it (no drag of the wheel
// began between them): rows heard as they passed. Heard at rest, more than
// one row from the last: the rows between passed unheard. Anything else
// (the first row heard, one as a glide or a turn came to rest) fits both.
std::vector<Observation> pickerSelection(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        struct Heard {
            double row;
            bool tracking, decelerating;
            bool dragSince = false;
        };
        std::map<std::pair<long, long>, Heard> last;  // by wheel and component
        for (const Entry* e : l.lines) {
            const std::string what = event(*e);
            if (what == "dragBegin") {
                for (auto& [wheel, heard] : last) {
                    if (wheel.first == static_cast<long>(number(e->fields, "view").value_or(-1))) heard.dragSince = true;
                }
                continue;
            }
            if (what != "pickerSelect") continue;
            const auto row = number(e->fields, "row");
            if (!row) continue;
            const bool tracking = boolean(e->fields, "tracking").value_or(false);
            const bool decelerating = boolean(e->fields, "decelerating").value_or(false);
            const bool animating = boolean(e->fields, "animating").value_or(false);
            const auto view = number(e->fields, "view");
            const std::pair<long, long> wheel{view ? static_cast<long>(*view) : -1,
                                              static_cast<long>(number(e->fields, "component").value_or(0))};
            const auto before = view ? last.find(wheel) : last.end();
            const bool oneMotion = before != last.end() && !before->second.dragSince;
            if (boolean(e->fields, "inTick").value_or(false)) {
                out.push_back({"a row heard as Tovalin's tick turned the wheel", {"asEachRowPasses"}});
            } else if (oneMotion && tracking && before->second.tracking) {
                out.push_back({"two rows heard while one finger turned the wheel", {"asEachRowPasses"}});
            } else if (oneMotion && decelerating && before->second.decelerating) {
                out.push_back({"two rows heard in one glide of the wheel", {"asEachRowPasses"}});
            } else if (before != last.end() && !tracking && !decelerating && !animating &&
                       std::fabs(*row - before->second.row) > 1) {
                out.push_back({"a row heard at rest, more than one row from the one heard before", {"whenTheWheelSettles"}});
            } else {
                out.push_back(told("a row heard as the wheel came to rest"));
            }
            if (view) last[wheel] = Heard{*row, tracking, decelerating};
        }
    }
    return out;
}

// ---- key windows ---------------------------------------------------------------

bool isTouch(const std::string& what) { return what == "dragBegin" || what == "stopTap"; }

// What the key window is after Tovalin's alert `from` has gone, under each
// pair of answers (keyboardWindow, topmostKeyAfterAlert), against what it
// was as the next alert came. Only for the next alert that `from` leads to
// (the menu's minutes dialog, the dialog's confirmation), no touch between. A
// confirmation whose dialog's line the record lost (its oldest lines go
// first) is taken as after a dialog over one of the app's own windows.
struct AlertPair {
    std::string seen;
    std::set<std::pair<std::string, std::string>> fits;
};

bool isKeyboardWindow(const std::string& cls) {
    return cls == "UITextEffectsWindow" || cls == "UIRemoteKeyboardWindow";
}

bool touchedBetween(const Launch& l, const Entry& from, const Entry& to) {
    const double t0 = number(from.fields, "t").value_or(0), t1 = number(to.fields, "t").value_or(0);
    for (const Entry* between : l.lines) {
        const double t = number(between->fields, "t").value_or(-1);
        if (isTouch(event(*between)) && t > t0 && t < t1) return true;
    }
    return false;
}

std::vector<AlertPair> alertPairs(const std::vector<Launch>& launches) {
    std::vector<AlertPair> out;
    for (const Launch& l : launches) {
        const Entry* from = nullptr;
        for (const Entry* to : l.lines) {
            if (event(*to) != "alert") continue;
            const std::string a = from ? text(from->fields, "alert") : "", b = text(to->fields, "alert");
            const bool leadsTo = (a == "menu" && b == "minutes") || (a == "minutes" && b == "confirmation");
            const bool dialogLost = b == "confirmation" && !leadsTo;
            const Entry* before = from;
            from = to;
            if ((!leadsTo && !dialogLost) || (leadsTo && touchedBetween(l, *before, *to))) continue;
            const std::string after = text(to->fields, "keyClass");
            const std::string keyBefore = leadsTo ? text(before->fields, "keyClass") : "";
            const std::vector<std::string> windows = texts(to->fields, "windows");
            // A record without the list: the keyboard's window is there once it has shown.
            const bool textEffects = windows.empty() || std::find(windows.begin(), windows.end(),
                                                                  "UITextEffectsWindow") != windows.end();
            const bool afterDialog = b == "confirmation";
            AlertPair pair{"after the " + std::string(afterDialog ? "minutes dialog" : "menu") + ": " +
                               (after.empty() ? "no key window" : after) + " key",
                           {}};
            for (const char* keyboard : {"neverKey", "keyAfterAlertAsInAlrtIssue17"}) {
                for (const char* topmost : {"keyStays", "topmostAsInOpenRadar30064691"}) {
                    std::string key = keyBefore;  // "" for one of the app's windows, unnamed
                    if (std::string(keyboard) != "neverKey" && afterDialog && textEffects) key = "UITextEffectsWindow";
                    if (std::string(topmost) != "keyStays" && !windows.empty()) key = windows.back();
                    const bool fits = key.empty() ? !after.empty() && !isKeyboardWindow(after) : key == after;
                    if (fits) pair.fits.insert({keyboard, topmost});
                }
            }
            out.push_back(pair);
        }
    }
    return out;
}

std::vector<Observation> keyboardWindow(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const AlertPair& p : alertPairs(launches)) {
        std::set<std::string> allows;
        for (const auto& [keyboard, topmost] : p.fits) allows.insert(keyboard);
        if (allows.size() == 2) continue;  // the pair tells nothing of it
        out.push_back({p.seen, allows});
    }
    return out;
}

std::vector<Observation> topmostKeyAfterAlert(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const AlertPair& p : alertPairs(launches)) {
        std::set<std::string> allows;
        for (const auto& [keyboard, topmost] : p.fits) allows.insert(topmost);
        if (allows.size() == 2) continue;
        out.push_back({p.seen, allows});
    }
    return out;
}

// A drag on a window that was not key: the touch left it so. One on a window
// made key just before (half a second, nothing but window changes between),
// when another window was key until then: the touch made it key. (An app
// that makes a window key itself just as a drag begins looks the same.)
std::vector<Observation> touchMakesWindowKey(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        bool keyKnown = false;           // a window was key before the line below
        const Entry* madeKey = nullptr;  // a keyWindow line with nothing after it yet
        bool keyKnownBefore = false;
        for (const Entry* e : l.lines) {
            const std::string what = event(*e);
            if (what == "keyWindow") {
                madeKey = e;
                keyKnownBefore = keyKnown;
                keyKnown = true;
                continue;
            }
            if (what == "alert") keyKnown = keyKnown || !text(e->fields, "keyClass").empty();
            if (what == "moveToWindow") continue;
            if (what == "dragBegin") {
                auto key = boolean(e->fields, "windowKey");
                const double since =
                    madeKey ? number(e->fields, "t").value_or(0) - number(madeKey->fields, "t").value_or(-1) : 1;
                if (key && !*key) {
                    out.push_back({"a drag on a window that was not key", {"noAsOnIOS14_1"}});
                } else if (key && madeKey && keyKnownBefore && since <= 0.5 &&
                           text(madeKey->fields, "class") == text(e->fields, "windowClass")) {
                    out.push_back({"a drag on a window made key as it began", {"yesAsInDeveloperForums667958"}});
                }
            }
            madeKey = nullptr;
        }
    }
    return out;
}

// The keyboard's windows in the window list as Tovalin's alerts come, once
// the keyboard has shown, with the phone's iOS version.
std::vector<Observation> keyboardWindows(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const Entry* e : l.lines) {
            if (event(*e) != "alert") continue;
            const std::vector<std::string> windows = texts(e->fields, "windows");
            const long effects = std::count(windows.begin(), windows.end(), "UITextEffectsWindow");
            const long remote = std::count(windows.begin(), windows.end(), "UIRemoteKeyboardWindow");
            if (effects == 0 && remote == 0) continue;  // not shown yet
            std::set<std::string> allows;
            if (effects >= 1 && remote >= 1) allows.insert("iOS14And15");
            if (effects == 1 && remote == 0) allows.insert("iOS16AsInQmuiPR1446");
            if (effects == 2 && remote == 0) allows.insert("iOS16TwoAsInEverxLabsPR1551");
            out.push_back({"iOS " + l.version() + ": " + std::to_string(effects) + " UITextEffectsWindow, " +
                               std::to_string(remote) + " UIRemoteKeyboardWindow",
                           allows});
        }
    }
    return out;
}

// ---- a list's own didMoveToWindow ----------------------------------------------

bool isList(const std::string& kind) { return kind == "UITableView" || kind == "UICollectionView"; }

// In a launch where tables or collections were dragged: whether any of their
// window changes reached UIScrollView's didMoveToWindow.
std::vector<Observation> tableDidMoveToWindow(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        int moves = 0, drags = 0;
        for (const Entry* e : l.lines) {
            const std::string what = event(*e);
            if (!isList(text(e->fields, "kind"))) continue;
            moves += what == "moveToWindow";
            drags += what == "dragBegin";
        }
        if (moves) {
            out.push_back({"a list's window change reached UIScrollView's", {"callsSuper"}});
        } else if (drags) {
            out.push_back({"lists dragged, none of their window changes reached UIScrollView's", {"skipsSuper"}});
        }
    }
    return out;
}

// ---- the app away ----------------------------------------------------------------

// A stay in the background through which Tovalin auto-scrolled, leaving to
// coming back: when its last tick came, against each grace and mode.
struct Stay {
    std::string seen;
    std::set<std::pair<std::string, std::string>> fits;  // (grace, mode)
};

std::vector<Stay> stays(const std::vector<Launch>& launches) {
    const std::vector<std::pair<const char*, double>> graces = {
        {"fiveSecondsAsApple", 5}, {"atOnce", 0}, {"thirtySecondsOfABackgroundTask", 30}};
    std::vector<Stay> out;
    for (const Launch& l : launches) {
        for (const Entry* e : l.lines) {
            if (event(*e) != "background") continue;
            if (!boolean(e->fields, "scrolling").value_or(false) ||
                !boolean(e->fields, "scrollingOnReturn").value_or(false)) {
                continue;  // auto-scrolling did not run through the stay
            }
            auto seconds = number(e->fields, "seconds");
            if (!seconds) continue;
            const double last = number(e->fields, "lastTick").value_or(0);
            Stay stay{"away " + tenths(*seconds) + " s, ticks for " + tenths(last) + " s", {}};
            for (const auto& [grace, graceSeconds] : graces) {
                for (const char* mode : {"none", "audioAsUIBackgroundModes"}) {
                    const double expected = std::string(mode) == "none" ? std::min(graceSeconds, *seconds) : *seconds;
                    // "Shortly": the system suspends an app near its time, not to the tick.
                    if (std::fabs(last - expected) <= 0.5 + 0.2 * expected) stay.fits.insert({grace, mode});
                }
            }
            out.push_back(stay);
        }
    }
    return out;
}

std::vector<Observation> backgroundGrace(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Stay& s : stays(launches)) {
        std::set<std::string> allows;
        for (const auto& [grace, mode] : s.fits) allows.insert(grace);
        if (allows.size() == 3) continue;
        out.push_back({s.seen, allows});
    }
    return out;
}

std::vector<Observation> backgroundMode(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Stay& s : stays(launches)) {
        std::set<std::string> allows;
        for (const auto& [grace, mode] : s.fits) allows.insert(mode);
        if (allows.size() == 2) continue;
        out.push_back({s.seen, allows});
    }
    return out;
}

// ---- the display's frames and the ticks ---------------------------------------------

constexpr double gliding = 1;  // the motion bit of a frame in a glide (2: a finger down)
constexpr int framesNeeded = 10;

// Frames a second from the durations of a window's frames whose motion is
// `motion` (0: UIKit moved nothing); 0 with too few of them.
double rateOf(const Window& w, double motion) {
    std::vector<double> durations;
    for (std::size_t i = 0; i < w.frameMotion.size(); ++i) {
        const auto bits = static_cast<long>(w.frameMotion[i]);
        const bool wanted = motion == 0 ? bits == 0 : (bits & static_cast<long>(motion)) != 0;
        if (wanted && w.frameDuration[i] > 0) durations.push_back(w.frameDuration[i]);
    }
    if (durations.size() < framesNeeded) return 0;
    return 1e6 / median(durations);
}

bool near(double rate, double target) { return std::fabs(rate - target) <= target * 0.1; }

// Where the probe's frames tell the display's rates: a screen faster than 60,
// in an app with CADisableMinimumFrameDurationOnPhone (without it the probe's
// display link is held to 60, as any of the app's own frames).
std::vector<Observation> frameRates(const std::vector<Launch>& launches, bool timers) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        if (l.windows.empty()) continue;
        const double most = l.maxFps();
        if (most <= 60) {
            out.push_back(told("a " + whole(most) + " Hz screen: every answer gives it"));
            continue;
        }
        if (!l.frameRateKey()) {
            out.push_back(told("an app without CADisableMinimumFrameDurationOnPhone: the probe's frames held to 60"));
            continue;
        }
        for (const auto& [number, w] : l.windows) {
            const double glide = rateOf(w, gliding);
            if (!timers) {
                if (glide == 0) continue;
                std::set<std::string> allows;
                if (near(glide, most)) allows.insert("screenMaximumAsSinceIos15");
                if (near(glide, 60)) allows.insert("sixtyInLowPowerMode");
                out.push_back({"glides at " + whole(glide) + " frames a second on a " + whole(most) + " Hz screen", allows});
                continue;
            }
            const double still = rateOf(w, 0);
            if (still == 0 || (glide != 0 && near(glide, 60))) continue;  // a display held to 60 tells nothing
            std::set<std::string> allows;
            if (near(still, most)) allows = {"screenMaximumWithTheKey", "scrollingRateWhateverTheKey"};
            if (near(still, 60)) allows.insert("sixtyWhateverTheKey");
            out.push_back({"with the key, " + whole(still) + " frames a second while only the ticks move", allows});
        }
    }
    return out;
}

std::vector<Observation> scrollingFrameRate(const std::vector<Launch>& launches) { return frameRates(launches, false); }
std::vector<Observation> timerFrameRate(const std::vector<Launch>& launches) { return frameRates(launches, true); }

// How late the ticks of a window came against their schedule (every 10 ms
// from the start), those that came at most 15 ms after the one before: a tick
// delayed by a glide or a finger (its run-loop mode waiting) is not the
// system's lateness.
std::vector<Observation> timerTolerance(const std::vector<Launch>& launches) {
    constexpr double interval = 10000;  // microseconds
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const auto& [number, w] : l.windows) {
            std::vector<double> late;
            for (std::size_t i = 1; i < w.tickAt.size(); ++i) {
                if (w.tickAt[i] - w.tickAt[i - 1] > 1.5 * interval) continue;
                late.push_back(w.tickAt[i] - interval * std::round(w.tickAt[i] / interval));
            }
            if (late.size() < 20) continue;
            const double typical = median(late);
            std::set<std::string> allows;
            if (typical <= 250) allows.insert("onTimeAsTheDefault");
            if (typical > 250 && typical <= 1500) allows.insert("upToATenthOfARepeatingInterval");
            out.push_back({"ticks typically " + tenths(typical / 1000) + " ms late", allows});
        }
    }
    return out;
}

// ---- rules -------------------------------------------------------------------------

std::vector<Observation> stopTapSelectsRow(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const Entry* e : l.lines) {
            if (event(*e) != "stopTap" || text(e->fields, "kind") != "UITableView") continue;
            auto selected = boolean(e->fields, "selected");
            if (!selected || !boolean(e->fields, "sameView").value_or(false)) continue;
            out.push_back({*selected ? "a row selected" : "no row selected",
                           {*selected ? "selects the row" : "selects nothing"}});
        }
    }
    return out;
}

std::vector<Observation> alertsShown(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        for (const Entry* e : l.lines) {
            if (event(*e) != "alert") continue;
            auto shown = boolean(e->fields, "shown");
            if (!shown) continue;
            out.push_back({text(e->fields, "alert", "an alert") + (*shown ? " shown" : " not shown"),
                           {*shown ? "shown" : "not shown"}});
        }
    }
    return out;
}

// The hooking framework by the file that defines MSHookMessageEx, as each
// framework's packaging names it (substrate/image_name.cpp): libhooker's is
// its Substrate shim, libsubstrate.dylib.
std::string framework(const std::string& image) {
    std::string lower = image;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("ellekit") != std::string::npos) return "ElleKit";
    if (lower.find("libhooker") != std::string::npos || lower.find("blackjack") != std::string::npos ||
        lower == "libsubstrate.dylib") {
        return "libhooker";
    }
    if (lower.find("substitute") != std::string::npos) return "Substitute";
    if (lower.find("substrate") != std::string::npos) return "Cydia Substrate";
    return "";
}

std::vector<Observation> hookingFramework(const std::vector<Launch>& launches) {
    std::vector<Observation> out;
    for (const Launch& l : launches) {
        if (!l.launch) continue;
        const std::string image = text(l.launch->fields, "hooking");
        if (image.empty()) continue;
        const std::string name = framework(image);
        if (name.empty()) {
            out.push_back({"unknown (" + image + ")", {}});
        } else {
            out.push_back({name + " (" + image + ")", {name}});
        }
    }
    return out;
}

}  // namespace

const std::vector<Question>& questions() {
    static const std::vector<Question> all = {
        {"slowReleaseAnswer", "", {}, {}, "", false, "", slowReleaseAnswer},
        {"catchVelocity", "", {}, {}, "", false, "", catchVelocity},
        {"longPressOnCatch", "", {}, {}, "", false, "", longPressOnCatch},
        {"keyboardWindow", "", {}, {}, "", false, "", keyboardWindow},
        {"topmostKeyAfterAlert", "", {}, {}, "", false, "", topmostKeyAfterAlert},
        {"touchMakesWindowKey", "", {}, {}, "", false, "", touchMakesWindowKey},
        {"keyboardWindows", "", {}, {}, "", false, "", keyboardWindows},
        {"tableDidMoveToWindow", "", {}, {}, "", false, "", tableDidMoveToWindow},
        {"backgroundGrace", "", {}, {}, "", false, "", backgroundGrace},
        {"backgroundMode", "", {}, {}, "", false, "", backgroundMode},
        {"scrollingFrameRate", "", {}, {}, "", false, "", scrollingFrameRate},
        {"timerFrameRate", "", {}, {}, "", false, "", timerFrameRate},
        {"timerTolerance", "", {}, {}, "", false, "", timerTolerance},
        {"textTap", "", {}, {}, "", false, "", textTap},
        {"pickerSelection", "", {}, {}, "", false, "", pickerSelection},
        {"commitDelay", "", {}, {}, "", false,
         "which frame shows a commit is the render server's: the app reads back the offsets it set, "
         "whichever frame shows them",
         nullptr},
        {"displayLinkFrames", "", {}, {}, "", false,
         "the probe's own display link declares its frame rate range, so it is told of every frame "
         "whatever the answer; only a link that declares none would tell",
         nullptr},
        {"stopTapSelectsRow",
         "whether a tap that stops auto-scrolling on a table selects the row under it",
         {"selects the row", "selects nothing"},
         {"selects the row"},
         "rule (hostkit/uikit/table_selection.cpp): a tap that ends on a row selects it unless a "
         "recognizer that cancels touches takes it, and Tovalin's does not",
         false, "", stopTapSelectsRow},
        {"alertsShown", "whether Tovalin's alerts were shown", {"shown", "not shown"}, {"shown"},
         "rule (hostkit/uikit/presentation.cpp): an alert presented on the top-most controller of the "
         "key window is shown",
         true, "", alertsShown},
        {"hookingFramework", "which hooking framework answers MSHookMessageEx",
         {"ElleKit", "Cydia Substrate", "libhooker", "Substitute"},
         {"ElleKit", "Cydia Substrate", "libhooker", "Substitute"},
         "substrate/: the tests' MSHookMessageEx, in the manner of each of the four",
         true, "", hookingFramework},
    };
    return all;
}

}  // namespace report
