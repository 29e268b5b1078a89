#include "report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>

#include "hostkit/options.h"

namespace report {
namespace {

using nlohmann::json;

constexpr int knownVersion = 1;
const std::set<std::string> knownEvents = {"launch", "dragBegin", "dragEnd", "moveToWindow",
                                           "keyWindow", "alert"};
// The keyboard's windows, as UIKit's runtime headers name them.
const std::set<std::string> keyboardWindows = {"UITextEffectsWindow", "UIRemoteKeyboardWindow"};

std::optional<double> number(const json& fields, const char* name) {
    auto found = fields.find(name);
    if (found == fields.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

std::optional<bool> boolean(const json& fields, const char* name) {
    auto found = fields.find(name);
    if (found == fields.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

std::string text(const json& fields, const char* name, const std::string& otherwise = "") {
    auto found = fields.find(name);
    if (found == fields.end() || !found->is_string()) return otherwise;
    return found->get<std::string>();
}

std::string event(const Entry& e) { return text(e.fields, "event"); }

// Counts in the order first seen.
struct Tally {
    std::vector<std::pair<std::string, int>> counts;
    void add(const std::string& what) {
        for (auto& [name, count] : counts) {
            if (name == what) {
                ++count;
                return;
            }
        }
        counts.emplace_back(what, 1);
    }
    int total() const {
        int sum = 0;
        for (const auto& c : counts) sum += c.second;
        return sum;
    }
};

bool hasOption(const std::string& name) {
    for (const hk::OpenQuestion& q : hk::openQuestions()) {
        if (q.name == name) return true;
    }
    return false;
}

std::string optionNow(const std::string& name) {
    return "option " + name + " = " + hk::answerOf(name);
}

// The phone's one answer among several: "" for none, "mixed" for more than one.
std::string oneOf(const std::set<std::string>& answers) {
    if (answers.empty()) return "";
    return answers.size() == 1 ? *answers.begin() : "mixed";
}

void judgeAgainstOption(Finding& f, const std::string& option) {
    f.option = option;
    f.hostkit = optionNow(option);
    if (f.phoneAnswer.empty()) return;
    f.verdict = f.phoneAnswer == hk::answerOf(option) ? Verdict::agrees : Verdict::disagrees;
}

// ---- the questions ----------------------------------------------------------

Finding slowRelease(const Reading& r) {
    Finding f{"what the end-of-drag method answers on a release without momentum", {}, "", "", "",
              Verdict::unanswered};
    Tally tally;
    std::set<std::string> answers;
    int wide = 0;
    for (const Entry& e : r.entries) {
        if (event(e) != "dragEnd") continue;
        auto decelerate = number(e.fields, "decelerate");
        auto bit = number(e.fields, "answerBit");
        if (!bit) bit = number(e.fields, "answer");
        if (!decelerate || !bit) continue;
        if (static_cast<long>(*decelerate) & 1) continue;
        const bool isTrue = static_cast<long>(*bit) & 1;
        tally.add(isTrue ? "true" : "false");
        answers.insert(isTrue ? "trueOnSlowRelease" : "falseLikeDecelerate");
        if (boolean(e.fields, "answerWide").value_or(false)) ++wide;
    }
    f.seen = tally.counts;
    if (wide) f.seen.emplace_back("with bits set above its lowest byte", wide);
    f.phoneAnswer = oneOf(answers);
    judgeAgainstOption(f, "slowReleaseAnswer");
    return f;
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

std::string whole(double v) {
    std::ostringstream out;
    out << std::lround(v);
    return out.str();
}

Finding catchVelocity(const Reading& r) {
    Finding f{"the pan's velocity when a finger catches a gliding list", {}, "", "", "",
              Verdict::unanswered};
    Tally tally;
    bool allAtRest = true;
    double scale = 3;
    struct Release {
        double time;
        double glide;
    };
    std::map<std::pair<std::string, long>, Release> releases;  // (file, view): a release with momentum
    for (const Entry& e : r.entries) {
        const std::string what = event(e);
        if (what == "launch") {
            scale = number(e.fields, "scale").value_or(3);
            std::erase_if(releases, [&](const auto& kv) { return kv.first.first == e.file; });
            continue;
        }
        if (what != "dragBegin" && what != "dragEnd") continue;
        auto view = number(e.fields, "view");
        auto t = number(e.fields, "t");
        auto vx = number(e.fields, "vx");
        auto vy = number(e.fields, "vy");
        if (!view || !vx || !vy) continue;
        const auto key = std::make_pair(e.file, static_cast<long>(*view));
        if (what == "dragEnd") {
            auto decelerate = number(e.fields, "decelerate");
            if (t && decelerate && (static_cast<long>(*decelerate) & 1)) {
                releases[key] = {*t, glideSeconds(std::max(std::fabs(*vx), std::fabs(*vy)), scale)};
            } else {
                releases.erase(key);
            }
            continue;
        }
        bool caught = boolean(e.fields, "decelerating").value_or(false);
        if (auto before = releases.find(key); before != releases.end() && t) {
            caught = caught || *t - before->second.time < before->second.glide;
        }
        releases.erase(key);
        if (!caught) continue;
        const bool atRest = std::fabs(*vx) < 1 && std::fabs(*vy) < 1;
        allAtRest = allAtRest && atRest;
        tally.add(atRest ? "0, 0 (at rest)" : whole(*vx) + ", " + whole(*vy));
    }
    f.seen = tally.counts;
    f.hostkit = "rule (hostkit/uikit/drags.cpp): the drag begins at a velocity of 0";
    if (hasOption("catchVelocity")) f.hostkit += "; " + optionNow("catchVelocity");
    if (tally.total() == 0) return f;
    f.phoneAnswer = allAtRest ? "0" : "the finger's velocity";
    f.verdict = allAtRest ? Verdict::agrees : Verdict::disagrees;
    return f;
}

Finding keyAfterMinutesDialog(const Reading& r) {
    Finding f{"which window is key when the minutes dialog's confirmation is shown", {}, "", "", "",
              Verdict::unanswered};
    Tally tally;
    std::set<std::string> answers;
    for (const Entry& e : r.entries) {
        if (event(e) != "alert" || text(e.fields, "alert") != "confirmation") continue;
        const std::string key = text(e.fields, "keyClass", "no key window");
        tally.add(key);
        answers.insert(keyboardWindows.count(key) ? "keyAfterAlertAsInAlrtIssue17" : "neverKey");
    }
    f.seen = tally.counts;
    f.phoneAnswer = oneOf(answers);
    judgeAgainstOption(f, "keyboardWindow");
    return f;
}

Finding alertsShown(const Reading& r) {
    Finding f{"whether Tovalin's alerts were shown", {}, "", "", "", Verdict::unanswered};
    Tally tally;
    bool all = true;
    for (const Entry& e : r.entries) {
        if (event(e) != "alert") continue;
        auto shown = boolean(e.fields, "shown");
        if (!shown) continue;
        all = all && *shown;
        tally.add(text(e.fields, "alert", "an alert") + (*shown ? " shown" : " not shown"));
    }
    f.seen = tally.counts;
    f.hostkit = "rule (hostkit/uikit/presentation.cpp): an alert presented on the top-most "
                "controller of the key window is shown";
    if (tally.total() == 0) return f;
    f.phoneAnswer = all ? "every one shown" : "not every one";
    f.verdict = all ? Verdict::agrees : Verdict::disagrees;
    return f;
}

// The hooking framework by the file that defines MSHookMessageEx.
std::string framework(const std::string& image) {
    std::string lower = image;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("ellekit") != std::string::npos) return "ElleKit";
    if (lower.find("libhooker") != std::string::npos || lower.find("blackjack") != std::string::npos) {
        return "libhooker";
    }
    if (lower.find("substitute") != std::string::npos) return "Substitute";
    if (lower.find("substrate") != std::string::npos) return "Cydia Substrate";
    return "";
}

Finding hooking(const Reading& r) {
    Finding f{"which hooking framework answers MSHookMessageEx", {}, "", "", "", Verdict::unanswered};
    Tally tally;
    bool allKnown = true;
    std::set<std::string> names;
    for (const Entry& e : r.entries) {
        if (event(e) != "launch") continue;
        const std::string image = text(e.fields, "hooking");
        if (image.empty()) continue;
        const std::string name = framework(image);
        allKnown = allKnown && !name.empty();
        names.insert(name.empty() ? image : name);
        tally.add((name.empty() ? "unknown" : name) + " (" + image + ")");
    }
    f.seen = tally.counts;
    f.hostkit = "substrate/: the tests' MSHookMessageEx, standing in for ElleKit, Cydia Substrate, "
                "libhooker and Substitute";
    if (tally.total() == 0) return f;
    f.phoneAnswer = oneOf(names);
    f.verdict = allKnown ? Verdict::agrees : Verdict::disagrees;
    return f;
}

const char* verdictText(Verdict v) {
    switch (v) {
        case Verdict::agrees: return "agrees";
        case Verdict::disagrees: return "DISAGREES";
        case Verdict::unanswered: return "not answered by these records";
    }
    return "";
}

}  // namespace

void readText(Reading& into, const std::string& content, const std::string& name) {
    std::istringstream lines(content);
    std::string line;
    const bool endsWhole = content.empty() || content.back() == '\n';
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const bool last = lines.peek() == std::char_traits<char>::eof();
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json fields;
        try {
            fields = json::parse(line);
        } catch (const json::parse_error& e) {
            const bool cut = last && !endsWhole;
            into.skipped.push_back({name, number, cut ? "cut off in the middle" : "not JSON", cut});
            continue;
        }
        if (!fields.is_object() || !fields.contains("event") || !fields["event"].is_string()) {
            into.skipped.push_back({name, number, "not a line of a probe's record", false});
            continue;
        }
        if (!fields.contains("v") || !fields["v"].is_number() || fields["v"].get<double>() != knownVersion) {
            ++into.otherVersions;
        }
        const std::string what = fields["event"].get<std::string>();
        if (!knownEvents.count(what)) ++into.unknownEvents[what];
        into.entries.push_back({std::move(fields), name, number});
    }
}

Reading read(const std::vector<std::string>& paths) {
    Reading reading;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            reading.unreadable.push_back(path + ": cannot be opened");
            continue;
        }
        std::ostringstream content;
        content << in.rdbuf();
        if (in.bad()) {
            reading.unreadable.push_back(path + ": cannot be read");
            continue;
        }
        readText(reading, content.str(), path);
    }
    return reading;
}

std::vector<Finding> findings(const Reading& reading) {
    return {slowRelease(reading), catchVelocity(reading), keyAfterMinutesDialog(reading),
            alertsShown(reading), hooking(reading)};
}

std::string describe(const Reading& reading, const std::vector<Finding>& found) {
    std::ostringstream out;
    for (const std::string& u : reading.unreadable) out << "unreadable: " << u << "\n";
    for (const Skipped& s : reading.skipped) {
        out << (s.cut ? "cut: " : "skipped: ") << s.file << " line " << s.line << ": " << s.why
            << (s.cut ? " (read up to it)" : "") << "\n";
    }
    int launches = 0;
    Tally phones, tovalin;
    for (const Entry& e : reading.entries) {
        if (event(e) != "launch") continue;
        ++launches;
        std::ostringstream phone;
        phone << text(e.fields, "machine", "?") << ", " << text(e.fields, "system", "?") << " "
              << text(e.fields, "version", "?") << ", scale " << number(e.fields, "scale").value_or(0)
              << ", " << number(e.fields, "maxFps").value_or(0) << " frames a second";
        phones.add(phone.str());
        auto loaded = boolean(e.fields, "tovalin");
        tovalin.add(!loaded ? "not told" : *loaded ? "loaded" : "not loaded");
    }
    out << "read " << reading.entries.size() << " lines (" << launches << " launches)";
    if (!reading.skipped.empty()) out << ", skipped " << reading.skipped.size();
    out << "\n";
    if (reading.otherVersions) {
        out << reading.otherVersions << " lines of another record version, read as far as they go\n";
    }
    for (const auto& [name, count] : reading.unknownEvents) {
        out << count << " lines of an event this report does not know: " << name << "\n";
    }
    for (const auto& [phone, count] : phones.counts) out << "phone: " << phone << " (" << count << ")\n";
    for (const auto& [state, count] : tovalin.counts) out << "Tovalin: " << state << " (" << count << ")\n";
    for (const Finding& f : found) {
        out << "\n" << f.question << "\n";
        if (f.seen.empty()) out << "  the phone: nothing recorded\n";
        for (const auto& [answer, count] : f.seen) out << "  the phone: " << answer << " (" << count << ")\n";
        out << "  hostkit:   " << f.hostkit << "\n";
        out << "  " << verdictText(f.verdict);
        if (!f.phoneAnswer.empty()) out << " (the phone: " << f.phoneAnswer << ")";
        out << "\n";
    }
    const std::string played = answers(found);
    out << "\nhostkit's options as these records answered them:\n" << (played.empty() ? "  none\n" : played);
    return out.str();
}

std::string answers(const std::vector<Finding>& found) {
    std::string text;
    for (const Finding& f : found) {
        if (f.option.empty() || f.phoneAnswer.empty() || !hasOption(f.option)) continue;
        for (const hk::OpenQuestion& q : hk::openQuestions()) {
            if (q.name == f.option &&
                std::find(q.answers.begin(), q.answers.end(), f.phoneAnswer) != q.answers.end()) {
                text += f.option + " = " + f.phoneAnswer + "\n";
            }
        }
    }
    return text;
}

int exitStatus(const Reading& reading) {
    if (!reading.unreadable.empty()) return 2;
    return reading.skipped.empty() ? 0 : 1;
}

}  // namespace report
