// The options by name: what a phone's answers, written as text, play.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "hostkit/hostkit.h"

namespace {

TEST(Options, EachStartsAtItsFirstAnswerAndNamesItsSource) {
    ASSERT_FALSE(hk::openQuestions().empty());
    for (const hk::OpenQuestion& q : hk::openQuestions()) {
        SCOPED_TRACE(q.name);
        ASSERT_GE(q.answers.size(), 2u) << "an open question has more than one answer";
        EXPECT_EQ(hk::answerOf(q.name), q.answers.front());
        EXPECT_FALSE(q.question.empty());
        EXPECT_FALSE(q.source.empty());
    }
}

TEST(Options, AnAnswerByNameIsTheTypedRule) {
    hk::answer("keyboardWindow", "keyAfterAlertAsInAlrtIssue17");
    EXPECT_EQ(hk::answerOf("keyboardWindow"), "keyAfterAlertAsInAlrtIssue17");
    hk::useKeyboardWindow(hk::KeyboardWindow::neverKey);
    EXPECT_EQ(hk::answerOf("keyboardWindow"), "neverKey");
}

TEST(Options, WrittenAnswersPlayBackEveryAnswerOfEveryOption) {
    for (const hk::OpenQuestion& q : hk::openQuestions()) {
        for (const std::string& a : q.answers) {
            SCOPED_TRACE(q.name + " = " + a);
            hk::answer(q.name, a);
            const std::string written = hk::writeAnswers();
            hk::answerDefaults();
            EXPECT_EQ(hk::answerOf(q.name), q.answers.front());
            hk::playAnswers(written);
            EXPECT_EQ(hk::answerOf(q.name), a);
            EXPECT_EQ(hk::writeAnswers(), written);
        }
    }
}

TEST(Options, PlayedTextSkipsCommentsAndBlanksAndKeepsWhatItDoesNotName) {
    hk::playAnswers("# a phone's answers\n\n   keyboardWindow   =  keyAfterAlertAsInAlrtIssue17  \r\n");
    EXPECT_EQ(hk::answerOf("keyboardWindow"), "keyAfterAlertAsInAlrtIssue17");
    hk::playAnswers("# nothing\n");
    EXPECT_EQ(hk::answerOf("keyboardWindow"), "keyAfterAlertAsInAlrtIssue17");
}

struct BadText {
    const char* name;
    const char* text;
    const char* says;
};

class OptionsRefuse : public testing::TestWithParam<BadText> {};

TEST_P(OptionsRefuse, ALineItCannotPlayAndPlaysNoneOfTheText) {
    try {
        hk::playAnswers(GetParam().text);
        FAIL() << "played";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
    EXPECT_EQ(hk::answerOf("keyboardWindow"), "neverKey") << "nothing of the text was played";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OptionsRefuse,
    testing::Values(
        BadText{"NoEquals", "keyboardWindow = keyAfterAlertAsInAlrtIssue17\nkeyboardWindow\n", "line 2"},
        BadText{"UnknownOption", "keyboardWindow = keyAfterAlertAsInAlrtIssue17\nfoo = bar\n", "foo"},
        BadText{"UnknownAnswer", "\n\nkeyboardWindow = sometimes\n", "line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Options, AnUnknownNameOrAnswerIsRefusedByName) {
    EXPECT_THROW(hk::answer("nothing", "x"), std::invalid_argument);
    EXPECT_THROW(hk::answer("keyboardWindow", "x"), std::invalid_argument);
    EXPECT_THROW(hk::answerOf("nothing"), std::invalid_argument);
}

}  // namespace
