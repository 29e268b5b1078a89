#include "record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/harness.h"

namespace probe_tests {

std::string recordPath() { return hk::temporaryDirectory() + "TovalinProbe.jsonl"; }

std::string recordText() {
    std::ifstream in(recordPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<nlohmann::json> recordLines() {
    std::vector<nlohmann::json> lines;
    std::istringstream text(recordText());
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<nlohmann::json> linesOf(const std::string& event) {
    std::vector<nlohmann::json> found;
    for (const auto& line : recordLines()) {
        if (line.value("event", "") == event) found.push_back(line);
    }
    return found;
}

report::Reading readRecord() { return report::read({recordPath()}); }

namespace {

void dragsOnTheList(tovalin::Scene& scene) {
    hk::drag(scene.list, {0, -900}, 1);
    hk::beginDrag(scene.list, {0, -300});  // the glide is caught
    hk::endDrag(scene.list, 0);
    tovalin::restAfterFlick();
    hk::drag(scene.list, {0, -200}, 0);
}

void aTableStoppedOnARow(tovalin::Scene& scene) {
    hk::Ref table = hk::newTableView({{0, 150}, {390, 600}}, 44, {[] { return 400L; }, {}});
    hk::addSubview(scene.window, table);
    hk::turn();
    hk::drag(table, {0, -900}, 1);
    tovalin::restAfterFlick();
    hk::runFor(1.5);
    hk::tap(table);
    hk::runFor(0.5);
    hk::removeFromSuperview(table);
}

void aDragWhileAnotherWindowIsKey(tovalin::Scene& scene) {
    id other = hk::openWindow({{0, 0}, {390, 40}});
    hk::makeKey(other);
    hk::runFor(1);
    hk::drag(scene.list, {0, -200}, 0);
    hk::runFor(0.5);
    hk::makeKey(scene.window);
    hk::closeWindow(other);
    hk::runFor(1);
}

void awayWhileAutoScrolling(tovalin::Scene& scene) {
    hk::drag(scene.list, {0, -900}, 1);
    tovalin::restAfterFlick();
    hk::runFor(0.5);
    hk::enterBackground();
    hk::runFor(40);  // longer than the longest grace
    hk::enterForeground();
    hk::runFor(0.5);
    hk::tap(scene.list);
}

void theMinutesDialog(tovalin::Scene& scene) {
    hk::longPress(scene.window);
    hk::pick(hk::topController(), 1);  // the minutes dialog
    hk::runFor(hk::transitionSeconds);
    id dialog = hk::topController();
    hk::type(dialog, 0, "1");
    hk::pick(dialog, "好的");
    hk::runFor(hk::transitionSeconds);
    if (hk::isAlert(hk::topController())) hk::pick(hk::topController(), 0);
    hk::runFor(hk::transitionSeconds);
}

// Two fingers on the gliding list: whether the menu opens is the answer's; an
// open one is taken down.
void twoFingersOnAGlide(tovalin::Scene& scene) {
    hk::drag(scene.list, {0, -900}, 1);
    hk::runFor(0.3);
    hk::longPress(scene.window);
    if (hk::isAlert(hk::topController())) hk::pick(hk::topController(), "取消");
    hk::runFor(hk::transitionSeconds);
}

void heard(id, SEL, id, long, long) {}

// An app's picker delegate that hears the rows and keeps none.
hk::Ref newPickerDelegate() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "ProbeJourneyPickerDelegate", 0);
        class_addMethod(c, sel_registerName("pickerView:didSelectRow:inComponent:"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(heard)), "v@:@qq");
        objc_registerClassPair(c);
        return c;
    }();
    return hk::Ref(hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init"));
}

// A picker wheel flicked, turning by itself for two seconds, and stopped by a
// tap, which turns the row under the finger into the bar.
void aPickerTurnedAndStopped(tovalin::Scene& scene) {
    hk::Ref picker = hk::newPickerView({{0, 200}, {390, 216}}, 60, 32);
    hk::Ref delegate = newPickerDelegate();
    hk::send<void>(picker, "setDelegate:", delegate.get());
    hk::addSubview(scene.window, picker);
    hk::turn();
    id wheel = hk::pickerWheel(picker);
    hk::drag(wheel, {0, -1500}, 1);
    tovalin::restAfterFlick();
    hk::runFor(2);
    hk::tap(wheel);
    hk::runFor(1);
    hk::removeFromSuperview(picker);
}

// Two taps in an editable text: the first puts the cursor there, the second
// taps the text being edited.
void tapsInEditableText(tovalin::Scene& scene) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "a line of a note\n";
    hk::Ref text = hk::newTextView({{0, 200}, {390, 300}}, lines);
    hk::addSubview(scene.window, text);
    hk::turn();
    hk::tap(text);
    hk::runFor(1);
    hk::tap(text);
    hk::runFor(1);
    hk::removeFromSuperview(text);
}

}  // namespace

void playEveryQuestion(tovalin::Scene& scene) {
    dragsOnTheList(scene);
    aTableStoppedOnARow(scene);
    aDragWhileAnotherWindowIsKey(scene);
    awayWhileAutoScrolling(scene);
    theMinutesDialog(scene);
    twoFingersOnAGlide(scene);
    aPickerTurnedAndStopped(scene);
    tapsInEditableText(scene);
}

namespace {

HARNESS_SCENARIO(probePlaysEveryQuestion) {
    const char* answers = std::getenv("PROBE_ANSWERS");
    const char* screen = std::getenv("PROBE_SCREEN");
    hk::playAnswers(answers ? answers : "");
    hk::useScreen(screen && std::string(screen) == "proMotion" ? hk::Screen::proMotion : hk::Screen::phone);
    const char* key = std::getenv("PROBE_FRAME_RATE_KEY");
    hk::useInfoPlist(hk::InfoPlist{key && std::string(key) == "1"});
    tovalin::load();
    tovalin::Scene scene;
    playEveryQuestion(scene);
    return 0;
}

}  // namespace

std::string recordOn(const Phone& phone) {
    const std::filesystem::path home = std::filesystem::path(std::getenv("HOME")) / ("phone-" + phone.name);
    std::filesystem::create_directories(home);
    const auto child = harness::runChild(
        harness::appExecutablePath(), "probePlaysEveryQuestion",
        {{"HOME", home.string()},
         {"HOOKING_FRAMEWORK", phone.hooking},
         {"PROBE_ANSWERS", phone.answers},
         {"PROBE_SCREEN", phone.screen == hk::Screen::proMotion ? "proMotion" : "phone"},
         {"PROBE_FRAME_RATE_KEY", phone.frameRateKey ? "1" : "0"}});
    EXPECT_EQ(child.status, 0) << phone.name << ": " << child.output;
    if (child.status != 0) return "";
    return (home / "tmp" / "TovalinProbe.jsonl").string();
}

}  // namespace probe_tests
