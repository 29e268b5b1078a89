// What the probe writes beside the library: the launch, each drag's begin and
// end, each window change of a scroll view, each window made key and each of
// Tovalin's alerts, into a capped file in the app's temporary folder; and that
// it hands every answer back as it came. (Its windows of frames, the app's
// states and stop-taps: frames_record_test.cpp.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "record.h"
#include "support/harness.h"
#include "tovalin.h"

using namespace tovalin;
using namespace probe_tests;
using nlohmann::json;

namespace {

class Probe : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        scene.emplace();
    }
};

TEST_F(Probe, TheLaunchTellsThePhoneTheHookingFrameworkAndTovalinFirst) {
    hk::drag(scene->list, {0, -200}, 0);
    const auto lines = recordLines();
    ASSERT_FALSE(lines.empty());
    const json& launch = lines.front();
    EXPECT_EQ(launch.value("event", ""), "launch");
    EXPECT_EQ(launch.value("v", 0), 1);
    EXPECT_EQ(launch.value("machine", ""), "iPhone14,7");
    EXPECT_EQ(launch.value("system", ""), "iOS");
    EXPECT_EQ(launch.value("version", ""), "15.0");
    EXPECT_EQ(launch.value("scale", 0.0), 3);
    EXPECT_EQ(launch.value("maxFps", 0), 60);
    EXPECT_EQ(launch.value("frameRateKey", true), false);
    EXPECT_EQ(launch.value("hooking", ""), "libellekit.dylib") << "the image that defines MSHookMessageEx";
    EXPECT_EQ(launch.value("tovalin", false), true);
    EXPECT_EQ(linesOf("launch").size(), 1u) << "once per launch";
}

// Under each manner of substrate/, the launch names the file of the framework
// that ran, as the phone's dladdr would.
HARNESS_SCENARIO(probeRecordsALaunch) {
    load();
    Scene scene;
    hk::drag(scene.list, {0, -200}, 0);
    return 0;
}

struct FrameworkCase {
    const char* manner;  // HOOKING_FRAMEWORK
    const char* image;
    const char* framework;
};

class ProbeLaunch : public testing::TestWithParam<FrameworkCase> {};

TEST_P(ProbeLaunch, NamesTheFileOfTheFrameworkWhoseMannerRan) {
    const FrameworkCase& c = GetParam();
    const std::filesystem::path home = std::filesystem::path(std::getenv("HOME")) / c.manner;
    std::filesystem::create_directories(home);
    const auto child = harness::runChild(harness::appExecutablePath(), "probeRecordsALaunch",
                                         {{"HOME", home.string()}, {"HOOKING_FRAMEWORK", c.manner}});
    ASSERT_EQ(child.status, 0) << child.output;
    const report::Reading reading = report::read({(home / "tmp" / "TovalinProbe.jsonl").string()});
    ASSERT_FALSE(reading.entries.empty());
    EXPECT_EQ(reading.entries.front().fields.value("hooking", ""), c.image);
    const auto found = report::findings(reading);
    EXPECT_EQ(report::findingNamed(found, "hookingFramework")->phoneAnswer, c.framework);
}

INSTANTIATE_TEST_SUITE_P(Manners, ProbeLaunch,
                         testing::Values(FrameworkCase{"ellekit", "libellekit.dylib", "ElleKit"},
                                         FrameworkCase{"substrate", "CydiaSubstrate", "Cydia Substrate"},
                                         FrameworkCase{"libhooker", "libsubstrate.dylib", "libhooker"},
                                         FrameworkCase{"substitute", "libsubstitute.dylib", "Substitute"}),
                         [](const auto& info) { return std::string(info.param.manner); });

TEST_F(Probe, AWindowChangeAndTheKeyWindowByClass) {
    const auto moves = linesOf("moveToWindow");
    ASSERT_FALSE(moves.empty()) << "the list was put in its window";
    EXPECT_EQ(moves.back().value("class", ""), "UIScrollView");
    EXPECT_EQ(moves.back().value("kind", ""), "UIScrollView");
    EXPECT_EQ(moves.back().value("inWindow", false), true);
    const auto keys = linesOf("keyWindow");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].value("class", ""), "UIWindow");
    EXPECT_EQ(keys[0].value("level", -1.0), 0);
}

struct DragCase {
    const char* name;
    hk::Point velocity;
    unsigned char decelerate;
    unsigned long answer;  // what the toolkit leaves in the register
    long answerByte;
    bool wide;
};

class ProbeDrag : public Probe, public testing::WithParamInterface<DragCase> {};

TEST_P(ProbeDrag, EachEndIsRecordedAndItsAnswerHandedBackAsItCame) {
    const DragCase& c = GetParam();
    hk::setEndDragAnswer(scene->list, c.answer);
    EXPECT_EQ(hk::drag(scene->list, c.velocity, c.decelerate), c.answer) << "the whole register";
    EXPECT_EQ(*lib->timer != nullptr, (c.decelerate & 1) || (c.answer & 1))
        << "Tovalin did what it does without the probe";

    const auto begins = linesOf("dragBegin");
    const auto ends = linesOf("dragEnd");
    ASSERT_EQ(begins.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(begins[0].value("view", 0), ends[0].value("view", -1)) << "one view, one number";
    EXPECT_EQ(begins[0].value("vy", 0.0), c.velocity.y);
    EXPECT_EQ(begins[0].value("decelerating", true), false);
    EXPECT_EQ(begins[0].value("windowClass", ""), "UIWindow");
    EXPECT_EQ(begins[0].value("windowKey", false), true);
    const json& end = ends[0];
    EXPECT_EQ(end.value("class", ""), "UIScrollView");
    EXPECT_EQ(end.value("vx", 0.0), c.velocity.x);
    EXPECT_EQ(end.value("vy", 0.0), c.velocity.y);
    EXPECT_EQ(end.value("decelerate", -1), c.decelerate);
    EXPECT_EQ(end.value("answer", -1), c.answerByte);
    EXPECT_EQ(end.value("answerWide", !c.wide), c.wide);
    EXPECT_EQ(end.value("answerBit", -1), c.answerByte & 1);
    EXPECT_EQ(recordText().find("0x"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, ProbeDrag,
    testing::Values(DragCase{"Flick", {-40, -1500}, 1, 0, 0, false},
                    DragCase{"SlowRelease", {0, -200}, 0, 0, 0, false},
                    DragCase{"AnsweredTrue", {0, 250}, 0, 1, 1, false},
                    DragCase{"HighBitsAboveAFalseByte", {0, -200}, 0, 0x600, 0, true},
                    DragCase{"DecelerateWithHighBits", {0, -900}, 0x81, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Probe, TovalinsAlertsByTitleWithTheKeyWindowAndWhetherShown) {
    playEveryQuestion(*scene);
    const auto alerts = linesOf("alert");
    ASSERT_EQ(alerts.size(), 3u) << "the menu, the minutes dialog, its confirmation";
    EXPECT_EQ(alerts[0].value("alert", ""), "menu");
    EXPECT_EQ(alerts[1].value("alert", ""), "minutes");
    EXPECT_EQ(alerts[2].value("alert", ""), "confirmation");
    for (const json& alert : alerts) {
        EXPECT_EQ(alert.value("keyClass", ""), "UIWindow");
        EXPECT_EQ(alert.value("shown", false), true);
    }
    EXPECT_EQ(alerts[0]["windows"], json::array({"UIWindow"}));
    EXPECT_EQ(alerts[2]["windows"], json::array({"UIWindow", "UITextEffectsWindow", "UIRemoteKeyboardWindow"}))
        << "the keyboard's windows, once the dialog's field has had it";
    EXPECT_EQ(recordText().find("好的"), std::string::npos) << "no text of the alerts";
    EXPECT_EQ(recordText().find("Tovalin快捷菜单"), std::string::npos);
}

// A drag on the app's window while another window is key.
TEST_F(Probe, ADragOnAWindowThatIsNotKey) {
    id other = hk::openWindow({{0, 0}, {390, 40}});
    hk::makeKey(other);
    hk::drag(scene->list, {0, -200}, 0);
    const auto begins = linesOf("dragBegin");
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].value("windowKey", true), false);
    hk::makeKey(scene->window);
    hk::closeWindow(other);
}

TEST_F(Probe, AnAppsOwnAlertIsNotRecorded) {
    hk::Ref alert(hk::retain(hk::send<id>(reinterpret_cast<id>(objc_getClass("UIAlertController")),
                                          "alertControllerWithTitle:message:preferredStyle:",
                                          hk::string("Delete?"), hk::string("Your draft"), 1L)));
    hk::send<void>(scene->controller, "presentViewController:animated:completion:", alert.get(),
                   static_cast<unsigned char>(1), id{nullptr});
    EXPECT_TRUE(linesOf("alert").empty());
    EXPECT_EQ(recordText().find("Delete"), std::string::npos);
    hk::send<void>(scene->controller, "dismissViewControllerAnimated:completion:",
                   static_cast<unsigned char>(0), id{nullptr});
    hk::runFor(hk::transitionSeconds);
}

// A record of other launches, almost at the cap, found by this one: the
// oldest of its lines go, the newest stay whole, and the file stays under 1 MB.
TEST_F(LibraryTest, TheProbesCapDropsTheOldestLinesWhole) {
    constexpr long cap = 1 << 20;
    std::string old;
    for (int i = 0; static_cast<long>(old.size()) < cap - 200; ++i) {
        old += R"({"v":1,"event":"keyWindow","t":)" + std::to_string(i) + R"(,"class":"UIWindow","level":0})" + "\n";
    }
    {
        std::filesystem::create_directories(hk::temporaryDirectory());
        std::ofstream out(recordPath(), std::ios::binary | std::ios::trunc);
        out << old;
    }
    scene.emplace();
    for (int i = 0; i < 5; ++i) {
        hk::drag(scene->list, {0, -200}, 0);
    }
    const std::string text = recordText();
    EXPECT_LE(static_cast<long>(text.size()), cap);
    EXPECT_LT(static_cast<long>(text.size()), cap - cap / 8) << "trimmed well below the cap";
    const auto lines = recordLines();  // every line whole JSON
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().value("t", 0.0), 0) << "the oldest line is gone";
    EXPECT_EQ(linesOf("dragEnd").size(), 5u) << "every new line is there";
    const std::string kept = text.substr(0, text.find(R"({"v":1,"event":"launch")"));
    EXPECT_EQ(old.substr(old.size() - kept.size()), kept) << "what stays of the old is its newest end";
}

// A folder that is not one: the probe writes nothing and says nothing, and
// the app runs on with Tovalin at work.
HARNESS_SCENARIO(appWithAnUnwritableTemporaryFolder) {
    const Exports& lib = load();
    Scene scene;
    hk::drag(scene.list, {0, -900}, 1);
    if (!*lib.timer) return 1;
    restAfterFlick();
    hk::runFor(1);
    hk::longPress(scene.window);
    if (!hk::isAlert(hk::topController())) return 2;
    hk::pick(hk::topController(), "取消");
    hk::runFor(hk::transitionSeconds);
    hk::tap(scene.list);
    return *lib.timer ? 3 : 0;
}

TEST(ProbeSilent, AnUnwritableTemporaryFolderLeavesTheAppRunning) {
    const std::filesystem::path home = std::filesystem::path(std::getenv("HOME")) / "unwritable";
    std::filesystem::create_directories(home);
    std::ofstream(home / "tmp") << "a file where the folder should be";
    const auto child = harness::runChild(harness::appExecutablePath(), "appWithAnUnwritableTemporaryFolder",
                                         {{"HOME", home.string()}});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(child.output, "") << "the probe says nothing";
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "tmp"));
}

// The probe runs Tovalin's own process filter: in each process it records
// exactly where Tovalin installs, and nothing anywhere else. Exits 0 where
// both work, 1 where both stay inert, 2 where only one does.
HARNESS_SCENARIO(probeBesideTovalin) {
    const Exports& lib = load();
    Scene scene;
    hk::drag(scene.list, {0, -900}, 1);
    const bool tovalin = *lib.timer != nullptr;
    const bool recorded = std::filesystem::exists(recordPath());
    std::printf("Tovalin %s, the probe %s\n", tovalin ? "at work" : "inert", recorded ? "records" : "silent");
    return tovalin && recorded ? 0 : !tovalin && !recorded ? 1 : 2;
}

struct ProcessCase {
    const char* name;
    const char* executable;
    bool userApp;
};

class ProbeInert : public testing::TestWithParam<ProcessCase> {};

TEST_P(ProbeInert, RecordsExactlyWhereTovalinIsAtWork) {
    const auto child = harness::runChild(GetParam().executable, "probeBesideTovalin");
    EXPECT_EQ(child.status, GetParam().userApp ? 0 : 1) << child.output;
}

INSTANTIATE_TEST_SUITE_P(
    Processes, ProbeInert,
    testing::Values(
        ProcessCase{"anApp", "/var/containers/Bundle/Application/0A1B/Notes.app/Notes", true},
        ProcessCase{"itsShareExtension",
                    "/var/containers/Bundle/Application/0A1B/Notes.app/PlugIns/NotesShare.appex/NotesShare", true},
        ProcessCase{"aSystemApp", "/Applications/MobileSafari.app/MobileSafari", false},
        ProcessCase{"aSystemAppsExtension", "/Applications/MobileNotes.app/PlugIns/NotesShare.appex/NotesShare",
                    false},
        ProcessCase{"aDaemon", "/usr/libexec/backboardd", false},
        ProcessCase{"otherLetterCase", "/var/containers/bundle/Application/0A1B/Notes.app/Notes", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
