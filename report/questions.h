// The questions the report asks of records, one row each: what a record's
// lines show of it, as observations, each allowing some of the question's
// answers. A row names a hostkit option (its question and answers are the
// option's) or one of hostkit's rules (its own).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "launches.h"

namespace report {

struct Observation {
    std::string seen;                // what the record showed, in a few words
    std::set<std::string> allows;    // the answers it fits
    bool restricts = true;           // false: told, and fitting every answer
};

struct Question {
    std::string name;  // an option's name, or the rule's own
    // For a rule: the question, its answers, hostkit's among them and where
    // hostkit has it. Empty for an option, which has all of these.
    std::string question;
    std::vector<std::string> answers;
    std::set<std::string> hostkitAnswers;
    std::string rule;
    // Whether records of different phones may answer differently, each
    // judged on its own (the hooking framework), rather than all together.
    bool eachOnItsOwn = false;
    // Why no record can answer it; then no observer.
    std::string cannot;
    std::vector<Observation> (*observe)(const std::vector<Launch>&) = nullptr;
};

// In the order the report prints them.
const std::vector<Question>& questions();

}  // namespace report
