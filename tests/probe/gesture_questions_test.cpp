// The report's reading of the lines of three gestures, on small records made
// by hand: which lines answer whether a press recognizes beside a catch,
// whether the text's own tap comes first and when a picker's delegate hears,
// and which fit every answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report.h"

namespace {

using nlohmann::json;
using report::Verdict;

struct QuestionCase {
    const char* name;
    std::vector<json> lines;  // each without "v"
    const char* question;
    Verdict verdict;           // with hostkit's defaults
    std::string phoneAnswer;   // "" where more than one answer fits
};

class GestureQuestions : public testing::TestWithParam<QuestionCase> {};

TEST_P(GestureQuestions, AnsweredByTheLinesThatTellIt) {
    const QuestionCase& c = GetParam();
    std::string text;
    for (json line : c.lines) {
        line["v"] = 1;
        text += line.dump() + "\n";
    }
    report::Reading reading;
    report::readText(reading, text, "phone.jsonl");
    ASSERT_TRUE(reading.skipped.empty());
    EXPECT_TRUE(reading.unknownEvents.empty());
    const auto found = report::findings(reading);
    const report::Finding* f = report::findingNamed(found, c.question);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->verdict, c.verdict) << report::describe(reading, found);
    EXPECT_EQ(f->phoneAnswer, c.phoneAnswer);
}

json flick(double t) {
    return {{"event", "dragEnd"}, {"t", t}, {"view", 1}, {"vx", 0}, {"vy", -900}, {"decelerate", 1}, {"answerBit", 0}};
}
json fingersDown(double t, int touches) {
    return {{"event", "dragBegin"}, {"t", t}, {"view", 1}, {"vx", 0}, {"vy", 0}, {"decelerating", false},
            {"touches", touches}};
}
json lift(double t, int decelerate = 0) {
    return {{"event", "dragEnd"}, {"t", t}, {"view", 1}, {"vx", 0}, {"vy", 0}, {"decelerate", decelerate},
            {"answerBit", 0}};
}
json menuPress(double t) { return {{"event", "menuPress"}, {"t", t}, {"class", "UIWindow"}, {"touches", 2}}; }

json textTap(bool handled, bool editingBefore, bool editingAfter, json selectionMoved,
             std::vector<std::string> recognizers = {"UITextTapRecognizer", "UITapGestureRecognizer"}) {
    return {{"event", "textTap"},     {"t", 1},
            {"view", 3},              {"class", "UITextView"},
            {"by", "UITextTapRecognizer"}, {"handled", handled},
            {"firstResponderAtTap", editingBefore}, {"firstResponder", editingAfter},
            {"selectionMoved", selectionMoved},    {"recognizers", recognizers},
            {"after", 0.5}};
}

struct Motion {
    bool tracking = false, decelerating = false, animating = false, inTick = false;
};
json picked(double t, long row, Motion m = {}, long view = 7) {
    return {{"event", "pickerSelect"}, {"t", t},
            {"view", view},            {"component", 0},
            {"row", row},              {"tracking", m.tracking},
            {"decelerating", m.decelerating}, {"animating", m.animating},
            {"inTick", m.inTick},      {"scrolling", m.inTick}};
}
json dragOnTheWheel(double t) {
    return {{"event", "dragBegin"}, {"t", t}, {"view", 7}, {"vx", 0}, {"vy", -1500}, {"decelerating", false},
            {"touches", 1}};
}

const Motion tracking{true, false, false, false};
const Motion gliding{false, true, false, false};
const Motion ticking{false, false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Records, GestureQuestions,
    testing::Values(
        // Two fingers on a glide.
        QuestionCase{"ThePressRecognizedBeforeTheLift",
                     {flick(1), fingersDown(1.3, 2), menuPress(1.8), lift(2)},
                     "longPressOnCatch", Verdict::disagrees, "pressBesideTheCatch"},
        QuestionCase{"LiftedWithoutThePress", {flick(1), fingersDown(1.3, 2), lift(2)}, "longPressOnCatch",
                     Verdict::agrees, "panAloneAsTapsInRxGestureIssue75"},
        QuestionCase{"APressAfterTheLiftIsAnother",
                     {flick(1), fingersDown(1.3, 2), lift(2), menuPress(3)},
                     "longPressOnCatch", Verdict::agrees, "panAloneAsTapsInRxGestureIssue75"},
        QuestionCase{"OneFingerOnTheGlide", {flick(1), fingersDown(1.3, 1), menuPress(1.8), lift(2)},
                     "longPressOnCatch", Verdict::unanswered, ""},
        QuestionCase{"TwoFingersFlickingOn", {flick(1), fingersDown(1.3, 2), lift(1.5, 1)}, "longPressOnCatch",
                     Verdict::unanswered, ""},
        QuestionCase{"TwoFingersOnAListAtRest", {flick(1), fingersDown(30, 2), menuPress(30.5), lift(31)},
                     "longPressOnCatch", Verdict::unanswered, ""},
        // A tap in editable text.
        QuestionCase{"TheCursorPlacedAndTovalinsTapRan", {textTap(true, false, true, nullptr)}, "textTap",
                     Verdict::agrees, "bothAsInSimplenotePR282"},
        QuestionCase{"TheSelectionMovedAndTovalinsTapDidNotRun", {textTap(false, true, true, true)}, "textTap",
                     Verdict::disagrees, "textTapFirstAsInLockbookPR2306"},
        QuestionCase{"NoTapOfTovalinsOnTheView",
                     {textTap(false, false, true, nullptr, {"UITextTapRecognizer"})}, "textTap",
                     Verdict::unanswered, ""},
        QuestionCase{"NoCursorPlaced", {textTap(false, true, true, false)}, "textTap", Verdict::unanswered, ""},
        // What a picker's delegate hears.
        QuestionCase{"ARowFromTovalinsTick", {picked(1, 5, ticking)}, "pickerSelection", Verdict::disagrees,
                     "asEachRowPasses"},
        QuestionCase{"TwoRowsUnderOneFinger", {picked(1, 3, tracking), picked(1.1, 4, tracking)},
                     "pickerSelection", Verdict::disagrees, "asEachRowPasses"},
        QuestionCase{"TwoRowsInOneGlide", {picked(1, 3, gliding), picked(1.1, 4, gliding)}, "pickerSelection",
                     Verdict::disagrees, "asEachRowPasses"},
        QuestionCase{"TwoGlidesEachComingToRest",
                     {picked(1, 3, gliding), dragOnTheWheel(2), picked(3, 9, gliding)},
                     "pickerSelection", Verdict::unanswered, ""},
        QuestionCase{"AtRestFarFromTheRowBefore", {picked(1, 3), picked(5, 9)}, "pickerSelection",
                     Verdict::agrees, "whenTheWheelSettles"},
        QuestionCase{"AtRestNextToTheRowBefore", {picked(1, 3), picked(5, 4)}, "pickerSelection",
                     Verdict::unanswered, ""},
        QuestionCase{"AnotherWheelsRow", {picked(1, 3), picked(5, 9, {}, 8)}, "pickerSelection",
                     Verdict::unanswered, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
