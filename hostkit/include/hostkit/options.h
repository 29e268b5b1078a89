// What the public sources leave open. Where they disagree or say nothing,
// hostkit does not guess: the behaviour is an option, named after its source,
// with the best-sourced answer as its default, and the tests run the library
// under each answer. Each option keeps its typed setter beside the rule it
// changes (useKeyboardWindow, ...); here they all stand by name, so that a
// phone's answers, written as text, can be played: a line "name = answer"
// each, as `./tovalin probe-report` writes them and `./tovalin demo --phone`
// reads them.
#pragma once

#include <string>
#include <vector>

namespace hk {

struct OpenQuestion {
    std::string name;                  // "keyboardWindow"
    std::string question;              // what a phone would answer, in a line
    std::vector<std::string> answers;  // the first is the default
    std::string source;                // where the default and the others come from
};
// Every option, in a fixed order.
const std::vector<OpenQuestion>& openQuestions();

// The answer an option plays now.
std::string answerOf(const std::string& name);
// Plays `answer` for the option `name` from now on. std::invalid_argument
// naming what is unknown, for a name or an answer that is not among them.
void answer(const std::string& name, const std::string& answer);
// Every option back to its default.
void answerDefaults();

// Plays the answers of `text`: a line "name = answer" each, blanks around
// either ignored; blank lines and lines starting with '#' are skipped.
// Options it does not name keep theirs. A line that is none of these, an
// unknown option or an unknown answer throws std::invalid_argument naming the
// line's number and what is wrong, before any answer of the text is played.
void playAnswers(const std::string& text);
// Every option's current answer, as playAnswers reads them.
std::string writeAnswers();

}  // namespace hk
