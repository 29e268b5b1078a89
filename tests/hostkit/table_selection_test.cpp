// A table view selects the row a tap ends on, as its delegate hears it,
// unless a recognizer that cancels touches takes the tap; a tap below its
// last row, a cancelled touch and a catch select nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

template <typename F>
IMP asIMP(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

std::vector<std::string> heard;
// What willSelect answers: the row asked (-1), another row, or nil (-2).
long willSelectAnswer = -1;

long rowOf(id indexPath) { return hk::send<long>(indexPath, "row"); }
void note(const char* what, id indexPath) { heard.push_back(what + std::to_string(rowOf(indexPath))); }
void didHighlight(id, SEL, id, id path) { note("highlight ", path); }
void didUnhighlight(id, SEL, id, id path) { note("unhighlight ", path); }
id willSelect(id, SEL, id, id path) {
    note("willSelect ", path);
    if (willSelectAnswer == -2) return nullptr;
    if (willSelectAnswer == -1) return path;
    return hk::send<id>(reinterpret_cast<id>(objc_getClass("NSIndexPath")),
                        "indexPathForRow:inSection:", willSelectAnswer, 0L);
}
void didSelect(id, SEL, id, id path) { note("select ", path); }
void didDeselect(id, SEL, id, id path) { note("deselect ", path); }
void tapped(id, SEL, id) { heard.push_back("tap"); }

Class delegateClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "SelectionDelegate", 0);
        class_addMethod(c, sel_registerName("tableView:didHighlightRowAtIndexPath:"), asIMP(didHighlight), "v@:@@");
        class_addMethod(c, sel_registerName("tableView:didUnhighlightRowAtIndexPath:"), asIMP(didUnhighlight), "v@:@@");
        class_addMethod(c, sel_registerName("tableView:willSelectRowAtIndexPath:"), asIMP(willSelect), "@@:@@");
        class_addMethod(c, sel_registerName("tableView:didSelectRowAtIndexPath:"), asIMP(didSelect), "v@:@@");
        class_addMethod(c, sel_registerName("tableView:didDeselectRowAtIndexPath:"), asIMP(didDeselect), "v@:@@");
        class_addMethod(c, sel_registerName("tapped:"), asIMP(tapped), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class Selection : public testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        willSelectAnswer = -1;
        hk::setScrollViewDelegate(table, delegate);
        hk::turn();
    }
    // A finger taps the middle of row `row` (50 points high, from the top).
    void tapRow(long row) { hk::tapAt(screen.window(), {195, row * 50.0 + 25}); }
    void addTapRecognizer(bool cancels) {
        id r = hk::send<id>(hk::send<id>(reinterpret_cast<id>(objc_getClass("UITapGestureRecognizer")), "alloc"),
                            "initWithTarget:action:", delegate.get(), sel_registerName("tapped:"));
        hk::send<void>(r, "setCancelsTouchesInView:", static_cast<BOOL>(cancels));
        hk::send<void>(table.get(), "addGestureRecognizer:", r);
        hk::release(r);
    }
    using Heard = std::vector<std::string>;

    long rows = 12;  // 600 points of rows on the 844 point screen: space below them
    OnScreen screen;
    hk::Ref table = screen.show(hk::newTableView({{0, 0}, {390, 844}}, 50, {[this] { return rows; }, {}}));
    hk::Ref delegate{hk::send<id>(hk::send<id>(reinterpret_cast<id>(delegateClass()), "alloc"), "init")};
};

TEST_F(Selection, ATapHighlightsTheRowUntilItLiftsAndSelectsIt) {
    tapRow(3);
    EXPECT_EQ(heard, (Heard{"highlight 3", "unhighlight 3", "willSelect 3", "select 3"}));
    EXPECT_EQ(hk::selectedRow(table), 3);
    EXPECT_FALSE(hk::highlightedRow(table));
}

TEST_F(Selection, TheRowUnderTheFingerIsFoundInTheScrolledContent) {
    hk::setContentOffset(table, {0, 200});
    tapRow(3);  // four rows further down the content
    EXPECT_EQ(hk::selectedRow(table), 7);
}

TEST_F(Selection, AnotherRowTakesTheSelectionFromTheOne) {
    tapRow(3);
    heard.clear();
    tapRow(5);
    EXPECT_EQ(heard, (Heard{"highlight 5", "unhighlight 5", "willSelect 5", "deselect 3", "select 5"}));
    EXPECT_EQ(hk::selectedRow(table), 5);
    hk::send<void>(table.get(), "deselectRowAtIndexPath:animated:",
                   hk::send<id>(table.get(), "indexPathForSelectedRow"), BOOL{1});
    EXPECT_FALSE(hk::selectedRow(table));
    EXPECT_EQ(heard.size(), 5u) << "the app's own deselection tells nothing";
}

// What the delegate's willSelect answers decides the row.
struct AnswerCase {
    const char* name;
    long answer;
    std::optional<long> selected;
};

class WillSelect : public Selection, public testing::WithParamInterface<AnswerCase> {};

TEST_P(WillSelect, DecidesTheRow) {
    willSelectAnswer = GetParam().answer;
    tapRow(3);
    EXPECT_EQ(hk::selectedRow(table), GetParam().selected);
    const bool told = GetParam().selected.has_value();
    EXPECT_EQ(heard.back(), told ? "select " + std::to_string(*GetParam().selected) : "willSelect 3");
}

INSTANTIATE_TEST_SUITE_P(Answers, WillSelect,
                         testing::Values(AnswerCase{"theRowAsked", -1, 3}, AnswerCase{"another", 8, 8},
                                         AnswerCase{"nil", -2, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A recognizer on the table recognizes the tap first; the row is still
// selected unless it cancels the table's touches.
TEST_F(Selection, ARecognizerThatLetsTheTouchesThroughLeavesTheSelection) {
    addTapRecognizer(false);
    tapRow(3);
    EXPECT_EQ(heard, (Heard{"highlight 3", "tap", "unhighlight 3", "willSelect 3", "select 3"}));
}

TEST_F(Selection, ARecognizerThatCancelsTheTouchesKeepsTheRowFromBeingSelected) {
    addTapRecognizer(true);
    tapRow(3);
    EXPECT_EQ(heard, (Heard{"highlight 3", "tap", "unhighlight 3"}));
    EXPECT_FALSE(hk::selectedRow(table));
}

TEST_F(Selection, NothingBelowTheLastRowOrWithoutSelectionAllowed) {
    tapRow(13);
    EXPECT_TRUE(heard.empty());
    hk::send<void>(table.get(), "setAllowsSelection:", BOOL{0});
    tapRow(3);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(hk::selectedRow(table));
}

// A finger held on a row becomes a drag: the touch is cancelled and the row
// only highlighted meanwhile.
TEST_F(Selection, AHeldRowThatBecomesADragIsNotSelected) {
    // The finger rests on the table's middle, 422 points down: row 8.
    EXPECT_EQ(hk::holdThenDrag(table, 0.3, {0, -900}), table.get());
    EXPECT_EQ(heard, (Heard{"highlight 8", "unhighlight 8"}));
    hk::endDrag(table, 0);
    EXPECT_FALSE(hk::selectedRow(table));
}

// A tap that catches the gliding table is the table's drag: no row.
TEST_F(Selection, ATapThatCatchesAGlideSelectsNothing) {
    rows = 200;
    hk::reloadData(table);
    hk::drag(table, {0, -2000}, 1);
    hk::runFor(0.2);
    ASSERT_TRUE(hk::isDecelerating(table));
    tapRow(3);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(hk::selectedRow(table));
}

}  // namespace
