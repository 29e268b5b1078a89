#include "report.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "hostkit/options.h"
#include "launches.h"
#include "questions.h"

namespace report {
namespace {

using nlohmann::json;

constexpr int knownVersion = 1;
const std::set<std::string> knownEvents = {"launch",   "dragBegin", "dragEnd", "moveToWindow", "keyWindow",
                                           "alert",    "frames",    "ticks",   "window",       "appState",
                                           "background", "contentSize", "stopTap", "menuPress",
                                           "textTap",  "pickerSelect"};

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
};

const hk::OpenQuestion* optionNamed(const std::string& name) {
    for (const hk::OpenQuestion& q : hk::openQuestions()) {
        if (q.name == name) return &q;
    }
    return nullptr;
}

// The answers in the order the question lists them.
std::vector<std::string> inOrder(const std::set<std::string>& chosen, const std::vector<std::string>& answers) {
    std::vector<std::string> out;
    for (const std::string& a : answers) {
        if (chosen.count(a)) out.push_back(a);
    }
    for (const std::string& a : chosen) {
        if (std::find(answers.begin(), answers.end(), a) == answers.end()) out.push_back(a);
    }
    return out;
}

Finding judge(const Question& q, const std::vector<Launch>& launches) {
    Finding f;
    f.name = q.name;
    f.cannot = q.cannot;
    std::vector<std::string> answers = q.answers;
    std::set<std::string> hostkitAnswers = q.hostkitAnswers;
    if (const hk::OpenQuestion* option = optionNamed(q.name)) {
        f.option = q.name;
        f.question = option->question;
        answers = option->answers;
        hostkitAnswers = {hk::answerOf(q.name)};
        f.hostkit = "option " + q.name + " = " + hk::answerOf(q.name);
    } else {
        f.question = q.question;
        f.hostkit = q.rule;
    }
    if (!q.observe) return f;

    Tally seen;
    std::set<std::string> consistent(answers.begin(), answers.end());
    std::set<std::string> each;
    bool restricted = false, everyOneFits = true;
    for (const Observation& o : q.observe(launches)) {
        seen.add(o.seen);
        if (!o.restricts) continue;
        restricted = true;
        std::set<std::string> kept;
        for (const std::string& a : consistent) {
            if (o.allows.count(a)) kept.insert(a);
        }
        consistent = kept;
        each.insert(o.allows.begin(), o.allows.end());
        everyOneFits = everyOneFits && std::any_of(o.allows.begin(), o.allows.end(),
                                                   [&](const std::string& a) { return hostkitAnswers.count(a) != 0; });
    }
    f.seen = seen.counts;
    if (!restricted) return f;
    const std::set<std::string>& left = q.eachOnItsOwn ? each : consistent;
    f.consistent = inOrder(left, answers);
    if (left.size() == 1) f.phoneAnswer = *left.begin();
    const bool fits = std::any_of(left.begin(), left.end(),
                                  [&](const std::string& a) { return hostkitAnswers.count(a) != 0; });
    f.verdict = (q.eachOnItsOwn ? everyOneFits : fits) ? Verdict::agrees : Verdict::disagrees;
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

std::string joined(const std::vector<std::string>& items, const char* between) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : between) + item;
    return out;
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
    const std::vector<Launch> launches = launchesOf(reading);
    std::vector<Finding> found;
    std::set<std::string> asked;
    for (const Question& q : questions()) {
        found.push_back(judge(q, launches));
        asked.insert(q.name);
    }
    for (const hk::OpenQuestion& option : hk::openQuestions()) {
        if (asked.count(option.name)) continue;
        Question q;
        q.name = option.name;
        q.cannot = "the probe records nothing that answers it yet";
        found.push_back(judge(q, launches));
    }
    return found;
}

const Finding* findingNamed(const std::vector<Finding>& found, const std::string& name) {
    for (const Finding& f : found) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

std::string describe(const Reading& reading, const std::vector<Finding>& found) {
    std::ostringstream out;
    for (const std::string& u : reading.unreadable) out << "unreadable: " << u << "\n";
    for (const Skipped& s : reading.skipped) {
        out << (s.cut ? "cut: " : "skipped: ") << s.file << " line " << s.line << ": " << s.why
            << (s.cut ? " (read up to it)" : "") << "\n";
    }
    int launches = 0, sizeChanges = 0;
    Tally phones, tovalin;
    for (const Entry& e : reading.entries) {
        if (event(e) == "contentSize") ++sizeChanges;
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
    out << "content size changes while auto-scrolling: " << sizeChanges << "\n";
    for (const Finding& f : found) {
        out << "\n" << f.question << " [" << f.name << "]\n";
        if (!f.cannot.empty()) {
            out << "  hostkit:   " << f.hostkit << "\n  no record can answer it: " << f.cannot << "\n";
            continue;
        }
        if (f.seen.empty()) out << "  the phone: nothing recorded\n";
        for (const auto& [answer, count] : f.seen) out << "  the phone: " << answer << " (" << count << ")\n";
        out << "  hostkit:   " << f.hostkit << "\n";
        out << "  " << verdictText(f.verdict);
        if (!f.phoneAnswer.empty()) {
            out << " (the phone: " << f.phoneAnswer << ")";
        } else if (f.verdict != Verdict::unanswered) {
            out << (f.consistent.empty() ? " (the records fit none of the answers)"
                                         : " (the records fit " + joined(f.consistent, ", ") + ")");
        }
        out << "\n";
    }
    const std::string played = answers(found);
    out << "\nhostkit's options as these records answered them:\n" << (played.empty() ? "  none\n" : played);
    return out.str();
}

std::string answers(const std::vector<Finding>& found) {
    std::string text;
    for (const Finding& f : found) {
        if (f.option.empty() || f.phoneAnswer.empty()) continue;
        const hk::OpenQuestion* option = optionNamed(f.option);
        if (option && std::find(option->answers.begin(), option->answers.end(), f.phoneAnswer) != option->answers.end()) {
            text += f.option + " = " + f.phoneAnswer + "\n";
        }
    }
    return text;
}

int exitStatus(const Reading& reading) {
    if (!reading.unreadable.empty()) return 2;
    return reading.skipped.empty() ? 0 : 1;
}

}  // namespace report
