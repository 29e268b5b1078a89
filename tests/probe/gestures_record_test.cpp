// What the probe writes of three gestures whose outcome a phone decides: two
// fingers on a gliding list (the pan's touches, Tovalin's menu press), a tap
// in editable text (whether Tovalin's tap ran, the cursor, the view's
// recognizers) and a picker wheel turning (each row its delegate hears, with
// the wheel's motion and Tovalin's tick), under each of hostkit's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record.h"
#include "tovalin.h"

using namespace tovalin;
using namespace probe_tests;
using nlohmann::json;

namespace {

// The events of the record, in order, among `wanted`.
std::vector<std::string> eventsAmong(const std::vector<std::string>& wanted) {
    std::vector<std::string> events;
    for (const json& line : recordLines()) {
        const std::string event = line.value("event", "");
        if (std::find(wanted.begin(), wanted.end(), event) != wanted.end()) events.push_back(event);
    }
    return events;
}

// ---- two fingers on a glide ----------------------------------------------------

struct PressCase {
    const char* name;
    hk::LongPressOnCatch rule;
    std::vector<std::string> sequence;  // the drag's lines and the menu press's, in order
};

class ProbeTwoFingers : public LibraryTest, public testing::WithParamInterface<PressCase> {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        scene.emplace();
    }
};

TEST_P(ProbeTwoFingers, TheCatchsTouchesAndWhetherTheMenuPressRecognizedBeforeTheLift) {
    hk::useLongPressOnCatch(GetParam().rule);
    hk::drag(scene->list, {0, -900}, 1);
    hk::runFor(0.3);
    ASSERT_TRUE(hk::isDecelerating(scene->list));
    hk::longPress(scene->window);
    std::vector<std::string> expected{"dragBegin", "dragEnd"};  // the flick's
    expected.insert(expected.end(), GetParam().sequence.begin(), GetParam().sequence.end());
    EXPECT_EQ(eventsAmong({"dragBegin", "dragEnd", "menuPress"}), expected);
    const auto begins = linesOf("dragBegin");
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0].value("touches", 0), 1) << "the flick's finger";
    EXPECT_EQ(begins[1].value("touches", 0), 2) << "the press's two fingers caught the glide";
    for (const json& press : linesOf("menuPress")) {
        EXPECT_EQ(press.value("class", ""), "UIWindow");
        EXPECT_EQ(press.value("touches", 0), 2);
    }
    if (hk::isAlert(hk::topController())) hk::pick(hk::topController(), "取消");
    hk::runFor(hk::transitionSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeTwoFingers,
    testing::Values(PressCase{"PanAlone", hk::LongPressOnCatch::panAloneAsTapsInRxGestureIssue75,
                              {"dragBegin", "dragEnd"}},
                    // One line for the press, whose action runs at each of its states.
                    PressCase{"PressBeside", hk::LongPressOnCatch::pressBesideTheCatch,
                              {"dragBegin", "menuPress", "dragEnd"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a tap in editable text ----------------------------------------------------

struct TextTapCase {
    const char* name;
    hk::TextTap rule;
    hk::TextScene::Editing editing;
    bool written;
    bool handled;
    const char* by;
};

class ProbeTextTap : public LibraryTest, public testing::WithParamInterface<TextTapCase> {};

TEST_P(ProbeTextTap, WhetherTovalinsTapRanBesideTheCursorAndNoText) {
    const TextTapCase& c = GetParam();
    hk::useTextTap(c.rule);
    hk::TextScene shown(40, c.editing);
    hk::tap(shown.textView);
    hk::runFor(0.4);
    EXPECT_TRUE(linesOf("textTap").empty()) << "written half a second after the tap";
    hk::runFor(0.2);
    const auto taps = linesOf("textTap");
    ASSERT_EQ(taps.size(), c.written ? 1u : 0u);
    if (!c.written) return;
    const json& tap = taps[0];
    EXPECT_EQ(tap.value("class", ""), "UITextView");
    EXPECT_EQ(tap.value("by", ""), c.by);
    EXPECT_EQ(tap.value("handled", !c.handled), c.handled);
    EXPECT_EQ(tap.value("firstResponderAtTap", true), false);
    EXPECT_EQ(tap.value("firstResponder", false), true) << "the cursor, under either answer";
    EXPECT_TRUE(tap["selectionMoved"].is_null()) << "hostkit's text view answers no selectedRange";
    const auto recognizers = tap["recognizers"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(recognizers.begin(), recognizers.end(), "UITapGestureRecognizer"), recognizers.end())
        << "Tovalin's";
    EXPECT_GE(tap.value("after", 0.0), 0.5);
    const std::string firstLine = hk::utf8(hk::send<id>(shown.textView, "text")).substr(0, 6);
    EXPECT_EQ(recordText().find(firstLine), std::string::npos) << "no text of the view's";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeTextTap,
    testing::Values(TextTapCase{"Both", hk::TextTap::bothAsInSimplenotePR282, hk::TextScene::Editing::editable,
                                true, true, "UITapGestureRecognizer"},
                    TextTapCase{"TheTextsFirst", hk::TextTap::textTapFirstAsInLockbookPR2306,
                                hk::TextScene::Editing::editable, true, false, "UITextTapRecognizer"},
                    TextTapCase{"ReadOnlyText", hk::TextTap::textTapFirstAsInLockbookPR2306,
                                hk::TextScene::Editing::readOnly, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A text view of an app's that answers selectedRange, as UIKit's does, and
// whose caret moves as a touch ends: a tap in it while it is being edited
// moves the selection, and the probe tells so.
struct Range {
    unsigned long location, length;
};
Range caret{0, 0};

Range selectedRange(id, SEL) { return caret; }

void touchesEnded(id self, SEL selector, id touches, id event) {
    IMP own = class_getMethodImplementation(objc_getClass("UITextView"), selector);
    reinterpret_cast<void (*)(id, SEL, id, id)>(reinterpret_cast<void (*)()>(own))(self, selector, touches, event);
    caret.location += 17;
}

Class selectingTextViewClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("UITextView"), "ProbeTestNoteView", 0);
        class_addMethod(c, sel_registerName("selectedRange"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(selectedRange)), "{_NSRange=QQ}@:");
        class_addMethod(c, sel_registerName("touchesEnded:withEvent:"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(touchesEnded)), "v@:@@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

TEST_F(LibraryTest, ProbeATapInTextBeingEditedMovesItsSelection) {
    scene.emplace();
    hk::Ref text(hk::send<id>(hk::send<id>(reinterpret_cast<id>(selectingTextViewClass()), "alloc"), "initWithFrame:",
                              hk::Rect{{0, 200}, {390, 300}}));
    hk::send<void>(text, "setText:", hk::string("a note\nof two lines"));
    hk::addSubview(scene->window, text);
    hk::send<BOOL>(text, "becomeFirstResponder");
    hk::runFor(1);
    hk::tap(text);
    hk::runFor(0.6);
    const auto taps = linesOf("textTap");
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].value("class", ""), "ProbeTestNoteView");
    EXPECT_EQ(taps[0].value("firstResponderAtTap", false), true);
    EXPECT_EQ(taps[0].value("selectionMoved", false), true);
    EXPECT_EQ(taps[0].value("handled", false), true);
    hk::runFor(1);
    hk::tapAt(scene->window, {195, 750});  // below it: a tap in no text
    hk::runFor(0.6);
    EXPECT_EQ(linesOf("textTap").size(), 1u);
    hk::removeFromSuperview(text);
}

// ---- a picker's delegate ---------------------------------------------------------

struct PickerCase {
    const char* name;
    hk::PickerSelection rule;
};

class ProbePicker : public LibraryTest, public testing::WithParamInterface<PickerCase> {
protected:
    bool eachRow() const { return GetParam().rule == hk::PickerSelection::asEachRowPasses; }
};

// A flick, two seconds of Tovalin's turning, a stop-tap on the bar, then a
// tap two rows above it: the rows the probe saw heard are those the app
// heard, each with what moved the wheel.
TEST_P(ProbePicker, EachRowTheDelegateHearsWithWhatTurnedTheWheel) {
    hk::usePickerSelection(GetParam().rule);
    hk::PickerScene form;
    hk::drag(form.wheel, {0, -1500}, 1);
    restAfterFlick();
    hk::runFor(2);
    hk::tap(form.wheel);
    hk::runFor(1);
    const hk::Point bar = *hk::tapPoint(form.wheel);
    hk::tapAt(form.window, {bar.x, bar.y - 2 * hk::PickerScene::rowSize});
    hk::runFor(1);

    const auto heard = linesOf("pickerSelect");
    std::vector<long> rows;
    int inTick = 0, gliding = 0, turning = 0;
    for (const json& line : heard) {
        rows.push_back(line.value("row", -1L));
        EXPECT_EQ(line.value("component", -1), 0);
        EXPECT_EQ(line.value("tracking", true), false);
        inTick += line.value("inTick", false);
        gliding += line.value("decelerating", false);
        turning += line.value("animating", false);
        if (line.value("inTick", false)) EXPECT_EQ(line.value("scrolling", false), true);
    }
    EXPECT_EQ(rows, form.picked()) << "what the app heard";
    ASSERT_FALSE(heard.empty());
    const auto wheelDrags = linesOf("dragBegin");
    ASSERT_FALSE(wheelDrags.empty());
    for (const json& line : heard) EXPECT_EQ(line.value("view", 0), wheelDrags.back().value("view", -1));
    EXPECT_EQ(inTick > 0, eachRow()) << "rows heard from within Tovalin's tick";
    EXPECT_EQ(gliding > 0, eachRow()) << "rows heard in the glide";
    EXPECT_EQ(turning > 0, eachRow()) << "rows heard in the animated turn";
    EXPECT_EQ(heard.front().value("row", -1), eachRow() ? 1 : 23);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProbePicker,
                         testing::Values(PickerCase{"WhenTheWheelSettles", hk::PickerSelection::whenTheWheelSettles},
                                         PickerCase{"AsEachRowPasses", hk::PickerSelection::asEachRowPasses}),
                         [](const auto& info) { return std::string(info.param.name); });

// A selection sent without notify, and one of a picker without a delegate
// that hears it: no line.
TEST_F(LibraryTest, ProbeNothingWhereNoDelegateHears) {
    hk::PickerScene form;
    hk::send<void>(form.picker, "_sendSelectionChangedForComponent:notify:", 0L, BOOL{0});
    hk::send<void>(form.picker, "setDelegate:", id{nullptr});
    hk::drag(form.wheel, {0, -1500}, 1);
    hk::runWhileDecelerating();
    EXPECT_FALSE(linesOf("dragEnd").empty());
    EXPECT_TRUE(linesOf("pickerSelect").empty());
}

}  // namespace
