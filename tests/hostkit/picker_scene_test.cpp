// The form with a picker wheel: the wheel rests with a row in its selection
// bar after a flick, a slow drag or a tap on a row (which the table selects
// and tells itself, its own delegate), and the form around it takes the drags
// that start beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hostkit/hostkit.h"

namespace {

class Picker : public testing::Test {
protected:
    double y() const { return hk::contentOffset(shown.wheel).y; }
    hk::PickerScene shown;
};

TEST_F(Picker, EveryRowCanReachTheBar) {
    EXPECT_EQ(shown.rowInBar(), 0) << "it opens on the first row";
    EXPECT_EQ(hk::frame(shown.wheel).size.height, 216);
    const hk::Insets insets = hk::adjustedContentInset(shown.wheel);
    const double bottom = hk::contentSize(shown.wheel).height + insets.bottom - 216;
    EXPECT_EQ(-insets.top, hk::PickerScene::offsetOfRow(0)) << "the top edge: the first row in the bar";
    EXPECT_EQ(bottom, hk::PickerScene::offsetOfRow(59)) << "the bottom edge: the last row in the bar";
}

// A flick's glide ends with a row in the bar: the one nearest where the glide
// would have rested, never one behind where the finger lifted.
struct FlickCase {
    const char* name;
    double fromRow;  // the row in the bar as the finger lifts
    double fingerVelocity;
    bool glides;
    int restsOnRow;
};

class Flicks : public Picker, public testing::WithParamInterface<FlickCase> {};

TEST_P(Flicks, EndWithARowInTheBar) {
    const FlickCase& c = GetParam();
    hk::setContentOffset(shown.wheel, {0, hk::PickerScene::offsetOfRow(0) + c.fromRow * 32});
    hk::drag(shown.wheel, {0, c.fingerVelocity}, 1);
    EXPECT_EQ(hk::isDecelerating(shown.wheel), c.glides) << "the wheel turns on by itself";
    hk::runWhileDecelerating();
    EXPECT_EQ(shown.rowInBar(), c.restsOnRow);
}

// The normal rate takes a glide -v / (1000 ln 0.998) points: 23.4 rows of 32
// at 1500 a second, 3.1 at 200, 0.16 at 10.
INSTANTIATE_TEST_SUITE_P(
    Rows, Flicks,
    testing::Values(FlickCase{"Up", 0, -1500, true, 23}, FlickCase{"Down", 40, 1500, true, 17},
                    FlickCase{"Gentle", 10, -200, true, 13},
                    FlickCase{"ToTheLastRow", 50, -3000, true, 59},
                    FlickCase{"ToTheFirstRow", 5, 3000, true, 0},
                    FlickCase{"FromBetweenRows", 10.5, -200, true, 14},
                    // Nearest where it would rest is row 10, behind it: row 11.
                    FlickCase{"NeverBackwards", 10.125, -10, true, 11},
                    FlickCase{"TooSoftToLeaveItsRow", 10, -10, false, 10}),
    [](const testing::TestParamInfo<FlickCase>& info) { return info.param.name; });

TEST_F(Picker, ASlowDragSettlesTheNearestRowIntoTheBar) {
    hk::setContentOffset(shown.wheel, {0, hk::PickerScene::offsetOfRow(10) + 10});
    hk::drag(shown.wheel, {0, -60}, 0);
    EXPECT_EQ(hk::count("animatedOffsetWrite", shown.wheel), 1u);
    hk::runFor(0.3);
    EXPECT_EQ(shown.rowInBar(), 10);
    hk::setContentOffset(shown.wheel, {0, hk::PickerScene::offsetOfRow(10) + 20});
    hk::drag(shown.wheel, {0, 60}, 0);
    hk::runFor(0.3);
    EXPECT_EQ(shown.rowInBar(), 11);
}

TEST_F(Picker, ATappedRowTurnsIntoTheBar) {
    hk::setContentOffset(shown.wheel, {0, hk::PickerScene::offsetOfRow(20)});
    const std::optional<hk::Point> bar = hk::tapPoint(shown.wheel);
    ASSERT_TRUE(bar);
    hk::tapAt(shown.window, {bar->x, bar->y - 2 * hk::PickerScene::rowSize});
    hk::runFor(0.3);
    EXPECT_EQ(shown.rowInBar(), 18);
    EXPECT_EQ(hk::selectedRow(shown.wheel), 18) << "the tap is the table's own selection";
    hk::tapAt(shown.window, *bar);
    hk::runFor(0.3);
    EXPECT_EQ(shown.rowInBar(), 18) << "the row in the bar stays";
    EXPECT_EQ(hk::count("animatedOffsetWrite", shown.wheel), 1u);
}

TEST_F(Picker, TheWheelIsUIKitsPickerTableItsOwnDelegate) {
    EXPECT_TRUE(hk::isKindOf(shown.wheel, "UIPickerTableView"));
    EXPECT_TRUE(hk::isKindOf(shown.wheel, "UITableView"));
    EXPECT_EQ(hk::send<id>(shown.wheel, "delegate"), shown.wheel.get());
}

// However the wheel turns, its own setContentOffset: sees each move and
// clicks when another row has come under the bar's middle: once for each row
// a turn in small steps passes, once for a jump.
struct TurnCase {
    const char* name;
    void (*turn)(id wheel, double toY);
    std::size_t clicksOverThreeRows;
};

class Clicks : public Picker, public testing::WithParamInterface<TurnCase> {};

TEST_P(Clicks, WhenAnotherRowIsUnderTheBar) {
    hk::setContentOffset(shown.wheel, {0, hk::PickerScene::offsetOfRow(10)});
    hk::clearEvents();
    GetParam().turn(shown.wheel, hk::PickerScene::offsetOfRow(13) + 12);  // short of 13.5
    EXPECT_EQ(hk::count("click", shown.wheel), GetParam().clicksOverThreeRows) << "to row 13";
    hk::clearEvents();
    GetParam().turn(shown.wheel, hk::PickerScene::offsetOfRow(13) + 17);  // past 13.5
    EXPECT_EQ(hk::count("click", shown.wheel), 1u) << "row 14 under the middle";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Clicks,
    testing::Values(
        TurnCase{"StepByStep",
                 [](id wheel, double to) {
                     for (double y = hk::contentOffset(wheel).y; y < to; y = std::min(y + 5, to)) {
                         hk::setContentOffset(wheel, {0, std::min(y + 5, to)});
                     }
                 },
                 3},
        TurnCase{"UnanimatedSetter",
                 [](id wheel, double to) {
                     hk::send<void>(wheel, "setContentOffset:animated:", hk::Point{0, to}, BOOL{0});
                 },
                 1},
        TurnCase{"Animated",
                 [](id wheel, double to) {
                     hk::send<void>(wheel, "setContentOffset:animated:", hk::Point{0, to}, BOOL{1});
                     hk::runFor(0.5);
                 },
                 3}),
    [](const testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

TEST_F(Picker, AGlideClicksForEveryRowItBringsToTheBar) {
    hk::clearEvents();
    hk::drag(shown.wheel, {0, -1500}, 1);
    hk::runWhileDecelerating();
    ASSERT_EQ(shown.rowInBar(), 23);
    EXPECT_EQ(hk::count("click", shown.wheel), 23u);
}

TEST_F(Picker, TheFormTakesTheDragsBesideTheWheel) {
    hk::Ref label = hk::newView({{0, 400}, {390, 44}});
    hk::addSubview(shown.list, label);
    EXPECT_EQ(hk::beginDrag(label, {0, -1500}), shown.list.get());
    hk::endDrag(label, 0);
    EXPECT_EQ(hk::beginDrag(shown.wheel, {0, -1500}), shown.wheel.get());
    hk::endDrag(shown.wheel, 0);
}

}  // namespace
