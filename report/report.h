// The probe's report: reads records (JSON lines, TovalinProbe.jsonl) and
// turns them into a phone's answers to the questions hostkit leaves open,
// each beside hostkit's rule or option for it, and into hostkit's options as
// the phone answered them (the text hk::playAnswers reads).
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace report {

// A line read: its object, and where it came from.
struct Entry {
    nlohmann::json fields;
    std::string file;
    int line;
};

// A line left out, and why; `cut` for the last line of a file that ends in
// the middle of it (the probe stopped while it wrote).
struct Skipped {
    std::string file;
    int line;
    std::string why;
    bool cut;
};

struct Reading {
    std::vector<Entry> entries;
    std::vector<Skipped> skipped;
    std::vector<std::string> unreadable;  // files that could not be opened, with why
    int otherVersions = 0;                // lines of a record version this report is not
    std::map<std::string, int> unknownEvents;
};

// Reads each file whole; nothing is written to any of them.
Reading read(const std::vector<std::string>& paths);
// Reads `text` as if it were the file `name`.
void readText(Reading& into, const std::string& text, const std::string& name);

enum class Verdict { agrees, disagrees, unanswered };

// One question: a hostkit option (named after it) or one of hostkit's rules.
struct Finding {
    std::string name;                               // the option's, or the rule's
    std::string question;                           // in a line
    std::vector<std::pair<std::string, int>> seen;  // what the records showed, with counts
    std::vector<std::string> consistent;            // the answers every record allows
    std::string phoneAnswer;                        // the one answer left, "" unless one is
    std::string hostkit;                            // hostkit's rule or option, and its answer now
    std::string option;                             // the option it answers, "" for a rule
    std::string cannot;                             // why no record can answer it; "" if one can
    Verdict verdict = Verdict::unanswered;
};

// Every question, in a fixed order: those the report knows how to answer,
// then any other option of hostkit's (which no record answers yet).
std::vector<Finding> findings(const Reading& reading);
// The finding of that name; none when there is none.
const Finding* findingNamed(const std::vector<Finding>& found, const std::string& name);

// The report as printed: what was read and skipped, then each question.
std::string describe(const Reading& reading, const std::vector<Finding>& found);
// hostkit's options as the records answered them, as hk::playAnswers reads
// them: only options hostkit has, each with the one answer left.
std::string answers(const std::vector<Finding>& found);

// 0: every line of every file was read; 1: a line was skipped (damaged, or
// cut at the end); 2: a file could not be read.
int exitStatus(const Reading& reading);

}  // namespace report
