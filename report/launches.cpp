#include "launches.h"

namespace report {

using nlohmann::json;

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

std::string text(const json& fields, const char* name, const std::string& otherwise) {
    auto found = fields.find(name);
    if (found == fields.end() || !found->is_string()) return otherwise;
    return found->get<std::string>();
}

std::vector<double> numbers(const json& fields, const char* name) {
    std::vector<double> out;
    auto found = fields.find(name);
    if (found == fields.end() || !found->is_array()) return out;
    for (const json& v : *found) {
        if (v.is_number()) out.push_back(v.get<double>());
    }
    return out;
}

std::vector<std::string> texts(const json& fields, const char* name) {
    std::vector<std::string> out;
    auto found = fields.find(name);
    if (found == fields.end() || !found->is_array()) return out;
    for (const json& v : *found) out.push_back(v.is_string() ? v.get<std::string>() : "");
    return out;
}

std::string event(const Entry& e) { return text(e.fields, "event"); }

double Launch::maxFps() const { return launch ? number(launch->fields, "maxFps").value_or(0) : 0; }
bool Launch::frameRateKey() const { return launch && boolean(launch->fields, "frameRateKey").value_or(false); }
std::string Launch::version() const { return launch ? text(launch->fields, "version", "?") : "?"; }

namespace {

void append(std::vector<double>& to, const std::vector<double>& more) { to.insert(to.end(), more.begin(), more.end()); }

// The frames lines of a window hold the same number of each list; a line
// whose lists differ is left out whole.
void addFrames(Window& w, const json& fields) {
    const auto at = numbers(fields, "at"), duration = numbers(fields, "duration"), y = numbers(fields, "y"),
               motion = numbers(fields, "motion");
    if (duration.size() != at.size() || y.size() != at.size() || motion.size() != at.size()) return;
    append(w.frameAt, at);
    append(w.frameDuration, duration);
    append(w.frameY, y);
    append(w.frameMotion, motion);
}

}  // namespace

std::vector<Launch> launchesOf(const Reading& reading) {
    std::vector<Launch> launches;
    std::string file;
    for (const Entry& e : reading.entries) {
        const std::string what = event(e);
        if (what == "launch" || e.file != file || launches.empty()) {
            launches.emplace_back();
            if (what == "launch") launches.back().launch = &e;
            file = e.file;
            if (what == "launch") continue;
        }
        Launch& l = launches.back();
        l.lines.push_back(&e);
        if (what != "frames" && what != "ticks" && what != "window") continue;
        auto number = report::number(e.fields, "window");
        if (!number) continue;
        Window& w = l.windows[static_cast<long>(*number)];
        if (what == "frames") addFrames(w, e.fields);
        if (what == "ticks") append(w.tickAt, numbers(e.fields, "at"));
        if (what == "window") w.closed = true;
    }
    return launches;
}

}  // namespace report
