// The report on records: a journey's record agrees with hostkit's rules
// question by question; records made under other options disagree where they
// should and give those options back; lines it cannot read are named and
// skipped, and a record cut in the middle of a line is read up to the cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "record.h"
#include "report.h"
#include "tovalin.h"

using namespace tovalin;
using namespace probe_tests;

namespace {

using report::Verdict;

// The questions in the report's order.
enum Question { slowRelease, catchVelocity, keyAfterMinutes, alertsShown, hooking };

struct OptionsCase {
    const char* name;
    std::function<void()> choose;  // before the scene is made
    Verdict verdicts[5];
    std::string answers;  // the options as the report writes them back
};

class ReportOnAJourney : public LibraryTest, public testing::WithParamInterface<OptionsCase> {
protected:
    void SetUp() override {
        GetParam().choose();
        LibraryTest::SetUp();
        scene.emplace();
        playEveryQuestion(*scene);
    }
};

TEST_P(ReportOnAJourney, EachQuestionAnsweredAndJudged) {
    const report::Reading reading = readRecord();
    EXPECT_TRUE(reading.skipped.empty());
    EXPECT_EQ(report::exitStatus(reading), 0);
    // The report runs with hostkit's defaults, as ./tovalin probe-report does.
    hk::answerDefaults();
    const auto found = report::findings(reading);
    ASSERT_EQ(found.size(), 5u);
    for (int q = slowRelease; q <= hooking; ++q) {
        SCOPED_TRACE(found[q].question);
        EXPECT_EQ(found[q].verdict, GetParam().verdicts[q]) << report::describe(reading, found);
    }
    EXPECT_EQ(report::answers(found), GetParam().answers);
}

constexpr Verdict agrees = Verdict::agrees, disagrees = Verdict::disagrees;

INSTANTIATE_TEST_SUITE_P(
    Options, ReportOnAJourney,
    testing::Values(
        OptionsCase{"HostkitsDefaults", [] {},
                    {agrees, agrees, agrees, agrees, agrees},
                    "slowReleaseAnswer = falseLikeDecelerate\nkeyboardWindow = neverKey\n"},
        OptionsCase{"KeyboardWindowKeyAfterTheDialog",
                    [] { hk::answer("keyboardWindow", "keyAfterAlertAsInAlrtIssue17"); },
                    {agrees, agrees, disagrees, disagrees, agrees},
                    "slowReleaseAnswer = falseLikeDecelerate\nkeyboardWindow = keyAfterAlertAsInAlrtIssue17\n"},
        OptionsCase{"ASlowReleaseAnsweredTrue",
                    [] { hk::answer("slowReleaseAnswer", "trueOnSlowRelease"); },
                    {disagrees, agrees, agrees, agrees, agrees},
                    "slowReleaseAnswer = trueOnSlowRelease\nkeyboardWindow = neverKey\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The answers, played, give back the phone's options.
TEST(ReportAnswers, PlayBackAsThePhoneAnswered) {
    report::Reading reading;
    report::readText(reading,
                     R"({"v":1,"event":"dragEnd","t":1,"view":1,"vx":0,"vy":-200,"decelerate":0,"answer":1,"answerWide":false,"answerBit":1})"
                     "\n"
                     R"({"v":1,"event":"alert","t":2,"alert":"confirmation","keyClass":"UITextEffectsWindow","keyLevel":1,"shown":false})"
                     "\n",
                     "phone.jsonl");
    hk::playAnswers(report::answers(report::findings(reading)));
    EXPECT_EQ(hk::answerOf("slowReleaseAnswer"), "trueOnSlowRelease");
    EXPECT_EQ(hk::answerOf("keyboardWindow"), "keyAfterAlertAsInAlrtIssue17");
}

// A record cut in the middle of its last line, as a probe stopped while it
// wrote leaves it: every whole line is read, the cut one named.
TEST_F(LibraryTest, ARecordCutMidLineIsReadUpToTheCut) {
    scene.emplace();
    playEveryQuestion(*scene);
    const std::string whole = recordText();
    const auto wholeLines = readRecord().entries.size();
    const std::size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
    const std::string cut = whole.substr(0, lastLine + (whole.size() - lastLine) / 2);
    const std::string path = std::filesystem::path(recordPath()).replace_filename("cut.jsonl");
    std::ofstream(path, std::ios::binary) << cut;

    const report::Reading reading = report::read({path});
    EXPECT_EQ(reading.entries.size(), wholeLines - 1);
    ASSERT_EQ(reading.skipped.size(), 1u);
    EXPECT_TRUE(reading.skipped[0].cut);
    EXPECT_EQ(reading.skipped[0].line, static_cast<int>(wholeLines));
    EXPECT_EQ(report::exitStatus(reading), 1);
    EXPECT_NE(report::describe(reading, report::findings(reading)).find("cut: " + path + " line "),
              std::string::npos);
}

struct TextCase {
    const char* name;
    std::string text;
    std::size_t read;
    std::vector<int> skippedLines;
    bool cut;
    int otherVersions;
    int status;
};

class ReportReads : public testing::TestWithParam<TextCase> {};

TEST_P(ReportReads, AsFarAsItGoesNamingWhatItSkips) {
    const TextCase& c = GetParam();
    const std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / "record.jsonl";
    std::ofstream(path, std::ios::binary) << c.text;
    const report::Reading reading = report::read({path.string()});
    EXPECT_EQ(reading.entries.size(), c.read);
    std::vector<int> lines;
    for (const auto& s : reading.skipped) lines.push_back(s.line);
    EXPECT_EQ(lines, c.skippedLines);
    EXPECT_EQ(!reading.skipped.empty() && reading.skipped.back().cut, c.cut);
    EXPECT_EQ(reading.otherVersions, c.otherVersions);
    EXPECT_EQ(report::exitStatus(reading), c.status);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << "the file is left as it was";
}

const std::string slowEnd =
    R"({"v":1,"event":"dragEnd","t":1,"view":1,"vx":0,"vy":-200,"decelerate":0,"answer":0,"answerWide":false,"answerBit":0})";

INSTANTIATE_TEST_SUITE_P(
    Records, ReportReads,
    testing::Values(
        TextCase{"Whole", slowEnd + "\n" + slowEnd + "\n", 2, {}, false, 0, 0},
        TextCase{"ADamagedLineInTheMiddle", slowEnd + "\n{\"v\":1,\"ev\xff\n" + slowEnd + "\n", 2, {2}, false, 0, 1},
        TextCase{"JsonThatIsNoRecordLine", "[1,2]\n{\"v\":1}\n" + slowEnd + "\n", 1, {1, 2}, false, 0, 1},
        TextCase{"AnotherVersionAndUnknownFields",
                 R"({"v":2,"event":"dragEnd","t":1,"view":1,"vx":0,"vy":-1,"decelerate":0,"answerBit":1,"pressure":[0.5,0.7]})"
                 "\n"
                 R"({"v":2,"event":"frames","t":2,"times":[0.016,0.033]})"
                 "\n",
                 2, {}, false, 2, 0},
        TextCase{"CutAtTheEnd", slowEnd + "\n" + slowEnd.substr(0, 30), 1, {2}, true, 0, 1},
        TextCase{"BlankLinesAndNoNewlineAtTheEnd", "\n" + slowEnd + "\n\n" + slowEnd, 2, {}, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportReadsOtherVersions, TheirKnownFieldsStillAnswer) {
    report::Reading reading;
    report::readText(reading,
                     R"({"v":2,"event":"dragEnd","t":1,"view":1,"vx":0,"vy":-1,"decelerate":0,"answerBit":1,"pressure":[0.5]})"
                     "\n",
                     "newer.jsonl");
    const auto found = report::findings(reading);
    EXPECT_EQ(found[slowRelease].phoneAnswer, "trueOnSlowRelease");
    EXPECT_EQ(found[slowRelease].verdict, Verdict::disagrees);
    EXPECT_EQ(found[catchVelocity].verdict, Verdict::unanswered) << "no catch in it";
}

TEST(ReportFiles, OneThatCannotBeReadGivesItsOwnStatus) {
    const report::Reading reading = report::read({"/nonexistent/TovalinProbe.jsonl"});
    ASSERT_EQ(reading.unreadable.size(), 1u);
    EXPECT_EQ(report::exitStatus(reading), 2);
}

// The hooking framework, by the name of the image that defines MSHookMessageEx.
TEST(ReportHooking, EachFrameworkByItsImage) {
    const std::vector<std::pair<std::string, std::string>> images = {
        {"libellekit.dylib", "ElleKit"},         {"CydiaSubstrate", "Cydia Substrate"},
        {"libsubstitute.dylib", "Substitute"},   {"libhooker.dylib", "libhooker"},
        {"libsubstrate.dylib", "Cydia Substrate"}, {"libsomethingelse.dylib", "libsomethingelse.dylib"}};
    for (const auto& [image, framework] : images) {
        SCOPED_TRACE(image);
        report::Reading reading;
        report::readText(reading, R"({"v":1,"event":"launch","t":0,"hooking":")" + image + "\"}\n", "r");
        const auto found = report::findings(reading)[hooking];
        EXPECT_EQ(found.phoneAnswer, framework);
        EXPECT_EQ(found.verdict, framework == image ? Verdict::disagrees : Verdict::agrees);
    }
}

}  // namespace
