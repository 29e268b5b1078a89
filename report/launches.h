// A reading's lines grouped as the probe wrote them: by launch of an app (a
// file's lines from one launch line to the next; those before a file's first
// launch line belong to a launch it did not keep), and within a launch by
// window of frames. Fields are read as far as they are there and of the kind
// the record writes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "report.h"

namespace report {

std::optional<double> number(const nlohmann::json& fields, const char* name);
std::optional<bool> boolean(const nlohmann::json& fields, const char* name);
std::string text(const nlohmann::json& fields, const char* name, const std::string& otherwise = "");
// A list of numbers; the elements that are not numbers are left out.
std::vector<double> numbers(const nlohmann::json& fields, const char* name);
std::vector<std::string> texts(const nlohmann::json& fields, const char* name);
std::string event(const Entry& e);

// One window of frames: what its frames, ticks and window lines hold,
// lists joined in order.
struct Window {
    std::vector<double> frameAt, frameDuration, frameY, frameMotion;  // microseconds, points, bits
    std::vector<double> tickAt;                                        // microseconds
    bool closed = false;  // its window line was read
};

struct Launch {
    const Entry* launch = nullptr;  // none for lines before a file's first launch line
    std::vector<const Entry*> lines;
    std::map<long, Window> windows;

    double maxFps() const;
    bool frameRateKey() const;
    std::string version() const;
};

std::vector<Launch> launchesOf(const Reading& reading);

}  // namespace report
