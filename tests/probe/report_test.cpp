// The report on records: the journey's records on hostkit's defaults answer
// every question a record can, agreeing; records made under other options
// disagree where they should and give those options back; lines it cannot
// read are named and skipped, and a record cut in the middle of a line is
// read up to the cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "record.h"
#include "report.h"
#include "tovalin.h"

using namespace tovalin;
using namespace probe_tests;

namespace {

using report::Verdict;

// hostkit's defaults on three phones: the journey on a phone of 60 frames a
// second, and on a ProMotion one in an app with and without
// CADisableMinimumFrameDurationOnPhone. Together their records answer every
// question a record can, each as hostkit has it, and the options they give
// back are hostkit's own.
TEST(ReportOnPhones, EveryQuestionAnsweredAndAgreeing) {
    std::vector<std::string> records;
    for (const Phone& phone : {Phone{"phone"}, Phone{"proMotionWithTheKey", hk::Screen::proMotion, true},
                               Phone{"proMotionWithoutTheKey", hk::Screen::proMotion, false}}) {
        records.push_back(recordOn(phone));
        ASSERT_FALSE(records.back().empty());
    }
    const report::Reading reading = report::read(records);
    EXPECT_EQ(report::exitStatus(reading), 0);
    const auto found = report::findings(reading);
    for (const report::Finding& f : found) {
        if (!f.cannot.empty()) continue;
        EXPECT_EQ(f.verdict, Verdict::agrees) << f.name << "\n" << report::describe(reading, found);
    }
    const std::string defaults = hk::writeAnswers();
    ASSERT_FALSE(report::answers(found).empty());
    hk::playAnswers(report::answers(found));
    EXPECT_EQ(hk::writeAnswers(), defaults);
}

// The journey on a phone that answers one option (or two) otherwise: the
// report, with hostkit's defaults, disagrees on those questions and no other,
// and gives the phone's answer back.
struct OtherCase {
    const char* name;
    Phone phone;
    std::set<std::string> disagreeing;
    std::string givenBack;  // a line of report::answers
};

class ReportUnderOtherOptions : public testing::TestWithParam<OtherCase> {};

TEST_P(ReportUnderOtherOptions, DisagreesWhereThePhoneDoes) {
    const OtherCase& c = GetParam();
    const std::string record = recordOn(c.phone);
    ASSERT_FALSE(record.empty());
    const report::Reading reading = report::read({record});
    const auto found = report::findings(reading);
    for (const report::Finding& f : found) {
        if (c.disagreeing.count(f.name)) {
            EXPECT_EQ(f.verdict, Verdict::disagrees) << f.name << "\n" << report::describe(reading, found);
        } else {
            EXPECT_NE(f.verdict, Verdict::disagrees) << f.name << "\n" << report::describe(reading, found);
        }
    }
    EXPECT_NE(report::answers(found).find(c.givenBack + "\n"), std::string::npos) << report::answers(found);
}

Phone answering(const char* name, const std::string& answers, hk::Screen screen = hk::Screen::phone) {
    return Phone{name, screen, screen == hk::Screen::proMotion, answers};
}

const hk::Screen proMotion = hk::Screen::proMotion;

INSTANTIATE_TEST_SUITE_P(
    Answers, ReportUnderOtherOptions,
    testing::Values(
        OtherCase{"TablesSkipSuper", answering("skips", "tableDidMoveToWindow = skipsSuper"),
                  {"tableDidMoveToWindow"}, "tableDidMoveToWindow = skipsSuper"},
        OtherCase{"TimersAtSixty", answering("sixty", "timerFrameRate = sixtyWhateverTheKey", proMotion),
                  {"timerFrameRate"}, "timerFrameRate = sixtyWhateverTheKey"},
        OtherCase{"TheKeyboardsWindowKey", answering("keyboard", "keyboardWindow = keyAfterAlertAsInAlrtIssue17"),
                  {"keyboardWindow", "alertsShown"}, "keyboardWindow = keyAfterAlertAsInAlrtIssue17"},
        OtherCase{"NoGrace", answering("atOnce", "backgroundGrace = atOnce"), {"backgroundGrace"},
                  "backgroundGrace = atOnce"},
        OtherCase{"ABackgroundTask", answering("task", "backgroundGrace = thirtySecondsOfABackgroundTask"),
                  {"backgroundGrace"}, "backgroundGrace = thirtySecondsOfABackgroundTask"},
        OtherCase{"PlayingAudio", answering("audio", "backgroundMode = audioAsUIBackgroundModes"),
                  {"backgroundMode"}, "backgroundMode = audioAsUIBackgroundModes"},
        OtherCase{"TheTopmostWindowKey", answering("topmost", "topmostKeyAfterAlert = topmostAsInOpenRadar30064691"),
                  {"topmostKeyAfterAlert", "alertsShown"}, "topmostKeyAfterAlert = topmostAsInOpenRadar30064691"},
        OtherCase{"ATouchMakesItKey", answering("touch", "touchMakesWindowKey = yesAsInDeveloperForums667958"),
                  {"touchMakesWindowKey"}, "touchMakesWindowKey = yesAsInDeveloperForums667958"},
        OtherCase{"TheCatchAtTheLastVelocity", answering("catch", "catchVelocity = lastDragsVelocity"),
                  {"catchVelocity"}, "catchVelocity = lastDragsVelocity"},
        OtherCase{"ASlowReleaseAnsweredTrue", answering("slow", "slowReleaseAnswer = trueOnSlowRelease"),
                  {"slowReleaseAnswer"}, "slowReleaseAnswer = trueOnSlowRelease"},
        OtherCase{"TheKeyboardOfIOS16", answering("ios16", "keyboardWindows = iOS16AsInQmuiPR1446"),
                  {"keyboardWindows"}, "keyboardWindows = iOS16AsInQmuiPR1446"},
        OtherCase{"TwoTextEffectsWindows", answering("two", "keyboardWindows = iOS16TwoAsInEverxLabsPR1551"),
                  {"keyboardWindows"}, "keyboardWindows = iOS16TwoAsInEverxLabsPR1551"},
        OtherCase{"LowPowerMode", answering("lowPower", "scrollingFrameRate = sixtyInLowPowerMode", proMotion),
                  {"scrollingFrameRate"}, "scrollingFrameRate = sixtyInLowPowerMode"},
        OtherCase{"TimersLate", answering("tolerance", "timerTolerance = upToATenthOfARepeatingInterval"),
                  {"timerTolerance"}, "timerTolerance = upToATenthOfARepeatingInterval"},
        OtherCase{"APressBesideTheCatch", answering("press", "longPressOnCatch = pressBesideTheCatch"),
                  {"longPressOnCatch"}, "longPressOnCatch = pressBesideTheCatch"},
        OtherCase{"TheTextsOwnTapFirst", answering("textTap", "textTap = textTapFirstAsInLockbookPR2306"),
                  {"textTap"}, "textTap = textTapFirstAsInLockbookPR2306"},
        OtherCase{"EachRowHeardAsItPasses", answering("eachRow", "pickerSelection = asEachRowPasses"),
                  {"pickerSelection"}, "pickerSelection = asEachRowPasses"}),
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
    EXPECT_EQ(report::findingNamed(found, "slowReleaseAnswer")->phoneAnswer, "trueOnSlowRelease");
    EXPECT_EQ(report::findingNamed(found, "slowReleaseAnswer")->verdict, Verdict::disagrees);
    EXPECT_EQ(report::findingNamed(found, "catchVelocity")->verdict, Verdict::unanswered) << "no catch in it";
}

TEST(ReportFiles, OneThatCannotBeReadGivesItsOwnStatus) {
    const report::Reading reading = report::read({"/nonexistent/TovalinProbe.jsonl"});
    ASSERT_EQ(reading.unreadable.size(), 1u);
    EXPECT_EQ(report::exitStatus(reading), 2);
}

// The hooking framework, by the name of the image that defines
// MSHookMessageEx: libhooker's is its Substrate shim, libsubstrate.dylib
// (coolstar/libhooker's Makefile).
TEST(ReportHooking, EachFrameworkByItsImage) {
    const std::vector<std::pair<std::string, std::string>> images = {
        {"libellekit.dylib", "ElleKit"},       {"CydiaSubstrate", "Cydia Substrate"},
        {"libsubstitute.dylib", "Substitute"}, {"libsubstrate.dylib", "libhooker"},
        {"libblackjack.dylib", "libhooker"},   {"libsomethingelse.dylib", ""}};
    for (const auto& [image, framework] : images) {
        SCOPED_TRACE(image);
        report::Reading reading;
        report::readText(reading, R"({"v":1,"event":"launch","t":0,"hooking":")" + image + "\"}\n", "r");
        const auto all = report::findings(reading);
        const report::Finding& found = *report::findingNamed(all, "hookingFramework");
        EXPECT_EQ(found.phoneAnswer, framework);
        EXPECT_EQ(found.verdict, framework.empty() ? Verdict::disagrees : Verdict::agrees);
    }
}

}  // namespace
