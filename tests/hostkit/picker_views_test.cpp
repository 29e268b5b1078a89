// What an app, the picker's delegate, hears picked as the wheel turns: by
// default the row the wheel's own scrolling settles on, once it settles; under
// the other answer each row too as it passes the bar, written offsets'
// included. Never the same row twice in a row; the first row counts as heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/hostkit.h"

namespace {

using Rows = std::vector<long>;

Rows from(long first, long last) {
    Rows rows;
    for (long r = first; first <= last ? r <= last : r >= last; r += first <= last ? 1 : -1) rows.push_back(r);
    return rows;
}
Rows operator+(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SelectionCase {
    const char* name;
    void (*play)(hk::PickerScene&);
    Rows settling;  // heard by default
    Rows passing;   // heard under the other answer
};

// Unanimated writes, 4 points each, as a scroller's ticks make them, until
// `row` is in the bar.
void writeTo(hk::PickerScene& s, double row) {
    const double to = hk::PickerScene::offsetOfRow(0) + row * hk::PickerScene::rowSize;
    for (double y = hk::contentOffset(s.wheel).y; y < to;) {
        y = std::min(to, y + 4);
        hk::send<void>(s.wheel, "setContentOffset:animated:", hk::Point{0, y}, BOOL{0});
    }
}

class PickerSelection : public testing::TestWithParam<std::tuple<SelectionCase, hk::PickerSelection>> {};

TEST_P(PickerSelection, TheAppHearsTheRowsAsTheAnswerHasIt) {
    const auto& [c, rule] = GetParam();
    hk::usePickerSelection(rule);
    hk::PickerScene scene;
    c.play(scene);
    hk::runFor(1);
    EXPECT_EQ(scene.picked(), rule == hk::PickerSelection::whenTheWheelSettles ? c.settling : c.passing);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PickerSelection,
    testing::Combine(
        testing::Values(
            SelectionCase{"Writes", [](hk::PickerScene& s) { writeTo(s, 3.375); }, {}, from(1, 3)},
            SelectionCase{"WritesThenASlowDrag",
                          [](hk::PickerScene& s) {
                              writeTo(s, 3.375);
                              hk::drag(s.wheel, {0, -60}, 0);
                          },
                          {3}, from(1, 3)},
            SelectionCase{"AFlick",
                          [](hk::PickerScene& s) {
                              hk::drag(s.wheel, {0, -1500}, 1);
                              hk::runWhileDecelerating();
                          },
                          {23}, from(1, 23)},
            SelectionCase{"ATapTwoRowsAboveTheBar",
                          [](hk::PickerScene& s) {
                              writeTo(s, 20);
                              const hk::Point bar = *hk::tapPoint(s.wheel);
                              hk::tapAt(s.window, {bar.x, bar.y - 2 * hk::PickerScene::rowSize});
                          },
                          {18}, from(1, 20) + from(19, 18)},
            SelectionCase{"ATapOnTheBar",
                          [](hk::PickerScene& s) {
                              writeTo(s, 20);
                              hk::tap(s.wheel);
                          },
                          {20}, from(1, 20)}),
        testing::Values(hk::PickerSelection::whenTheWheelSettles, hk::PickerSelection::asEachRowPasses)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == hk::PickerSelection::whenTheWheelSettles ? "WhenItSettles"
                                                                                     : "AsEachRowPasses");
    });

TEST(PickerView, HoldsItsWheelFillingItAndATurnIsHeardOnceItArrives) {
    hk::PickerScene scene;
    EXPECT_TRUE(hk::isKindOf(scene.picker, "UIPickerView"));
    EXPECT_EQ(hk::pickerWheel(scene.picker), scene.wheel.get());
    EXPECT_EQ(hk::frame(scene.wheel).origin.y, 0);
    EXPECT_EQ(hk::frame(scene.wheel).size.height, hk::frame(scene.picker).size.height);
    EXPECT_EQ(hk::pickerWheel(scene.wheel), nullptr) << "a wheel is no picker";

    writeTo(scene, 10.25);
    hk::drag(scene.wheel, {0, -60}, 0);
    hk::runFor(0.1);
    EXPECT_TRUE(scene.picked().empty()) << "turning";
    hk::runFor(0.3);
    EXPECT_EQ(scene.picked(), Rows{10});
}

// The picker tells its delegate through its own
// _sendSelectionChangedForComponent:notify: (UIKit's iOS 14 UIPickerView.h),
// sent through the runtime, so that a subclass or a hook sees each; without
// notify it tells nothing. selectedRowInComponent: answers the row under the
// bar's middle, also while the wheel turns unheard; tableViewForColumn: the
// wheel.
std::vector<std::pair<long, int>> sent;

void noteSend(id self, SEL selector, long component, BOOL notify) {
    sent.emplace_back(component, notify & 1);
    IMP own = class_getMethodImplementation(objc_getClass("UIPickerView"), selector);
    reinterpret_cast<void (*)(id, SEL, long, BOOL)>(reinterpret_cast<void (*)()>(own))(self, selector, component,
                                                                                       notify);
}

Class notingPickerClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("UIPickerView"), "PickerThatNotesItsSends", 0);
        class_addMethod(c, sel_registerName("_sendSelectionChangedForComponent:notify:"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(noteSend)), "v@:qC");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

TEST(PickerView, TellsItsDelegateThroughItsOwnSendAndAnswersTheRowInTheMiddle) {
    hk::PickerScene scene;
    object_setClass(scene.picker.get(), notingPickerClass());
    sent.clear();
    hk::drag(scene.wheel, {0, -1500}, 1);
    hk::runWhileDecelerating();
    EXPECT_EQ(sent, (std::vector<std::pair<long, int>>{{0, 1}}));
    EXPECT_EQ(scene.picked(), Rows{23});

    hk::send<void>(scene.picker, "_sendSelectionChangedForComponent:notify:", 0L, BOOL{0});
    EXPECT_EQ(scene.picked(), Rows{23}) << "not told without notify";

    writeTo(scene, 26.375);
    EXPECT_EQ(scene.picked(), Rows{23}) << "turning unheard";
    EXPECT_EQ(hk::send<long>(scene.picker, "selectedRowInComponent:", 0L), 26);
    EXPECT_EQ(hk::send<long>(scene.picker, "selectedRowInComponent:", 1L), -1) << "no second component";
    EXPECT_EQ(hk::send<id>(scene.picker, "tableViewForColumn:", 0L), scene.wheel.get());
    EXPECT_EQ(hk::send<id>(scene.picker, "tableViewForColumn:", 1L), nullptr);
    object_setClass(scene.picker.get(), objc_getClass("UIPickerView"));
}

}  // namespace
