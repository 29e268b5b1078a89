// The probe's record as the tests read it back, a journey that gives every
// question of the report something to answer, and phones that play it in
// child processes of their own, each under the screen and answers it names.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report.h"
#include "tovalin.h"

namespace probe_tests {

// Where the probe of this test process writes.
std::string recordPath();
std::string recordText();  // "" when there is no record
// The record's lines as JSON objects, in order.
std::vector<nlohmann::json> recordLines();
// The lines of the record whose event is `event`.
std::vector<nlohmann::json> linesOf(const std::string& event);
// The record read by the report.
report::Reading readRecord();

// On the list of `scene`, in order: a flick whose glide a finger catches, and
// a slow drag; a table in the window that a flick sets auto-scrolling and a
// tap stops, on a row, before it goes again; a drag while another window is
// key; a flick and, while it auto-scrolls, forty seconds away from the app;
// the quick menu, the minutes dialog and its OK, then whatever alert is on
// top taken down; two fingers on the gliding list; a picker wheel flicked,
// turning by itself and stopped by a tap; two taps in an editable text.
void playEveryQuestion(tovalin::Scene& scene);

// A phone the journey is played on: its screen, whether its app sets
// CADisableMinimumFrameDurationOnPhone, hostkit's options as it answers them
// (the text hk::playAnswers reads; "" for hostkit's defaults) and the hooking
// framework whose manner runs.
struct Phone {
    std::string name;
    hk::Screen screen = hk::Screen::phone;
    bool frameRateKey = false;
    std::string answers;
    std::string hooking = "ellekit";
};
// Plays the journey on `phone` in a child process with a home of its own, and
// answers the path of the record it left ("" when the child failed, which the
// test is told of).
std::string recordOn(const Phone& phone);

}  // namespace probe_tests
