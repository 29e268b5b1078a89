// The probe's record as the tests read it back, and a journey that gives
// every question of the report an answer.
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

// On the list of `scene`: a flick and, at once, the finger that catches the
// glide and lifts; a slow drag; the quick menu, the minutes dialog and its
// OK, then whatever alert is on top taken down.
void playEveryQuestion(tovalin::Scene& scene);

}  // namespace probe_tests
