// Turning a picker wheel with the library: the wheel is a scroll view like
// any other, so a flick on it sets it turning by itself once its glide has
// put a row in the bar; while it turns, the rows pass the bar without resting
// on one, clicking as each passes, and where auto-scrolling ends no row sits
// in the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tovalin.h"

using namespace tovalin;

namespace {

class PickerJourney : public LibraryTest {
protected:
    // The scene opens once the library is in, as an app's window at launch.
    void SetUp() override {
        LibraryTest::SetUp();
        opened.emplace(60);
        wheel = opened->wheel;
    }
    void TearDown() override {
        opened.reset();
        LibraryTest::TearDown();
    }
    bool scrolling() const { return *lib->timer != nullptr; }
    double y() const { return hk::contentOffset(wheel).y; }
    double row() const { return opened->rowInBar(); }
    static bool whole(double row) { return row == std::floor(row); }
    // Rows that passed the bar over the next second.
    double rowsOver(double seconds = 1) {
        const double from = row();
        hk::runFor(seconds);
        return (row() - from) / seconds;
    }

    std::optional<hk::PickerScene> opened;
    id wheel = nullptr;
};

TEST_F(PickerJourney, AFlickSetsTheWheelTurningAndItEndsBetweenRows) {
    // The flick: the glide ends with a row in the bar, then the wheel turns.
    hk::drag(wheel, {0, -1500}, 1);
    EXPECT_TRUE(scrolling());
    EXPECT_TRUE(hk::isDecelerating(wheel));
    hk::runWhileDecelerating();
    EXPECT_EQ(row(), 23) << "the glide put row 23 in the bar";
    hk::runFor(0);  // the tick, waiting while the wheel glided, fires
    EXPECT_NEAR(rowsOver(), 50 / hk::PickerScene::rowSize, 0.02) << "50 points a second";
    EXPECT_FALSE(whole(row())) << "turning, the bar shows parts of two rows";

    hk::longPress(opened->window);
    hk::pick(hk::topController(), 0);  // 正常: 100 points a second
    EXPECT_NEAR(rowsOver(), 100 / hk::PickerScene::rowSize, 0.02);

    // A tap on the bar stops it, and the row under the finger turns into it.
    const double under = std::floor(row() + 0.5);  // the bar's middle is the row's
    hk::tap(wheel);
    EXPECT_FALSE(scrolling());
    hk::runFor(0.3);
    EXPECT_EQ(row(), under);
    hk::runFor(2);
    EXPECT_EQ(row(), under) << "and it stays";

    // Flicked on, it turns to its end: there a row's fraction is in the bar,
    // and the last rows never come to it by themselves.
    hk::drag(wheel, {0, -1500}, 1);
    hk::runWhileDecelerating();
    EXPECT_TRUE(whole(row()));
    hk::runFor(60);
    EXPECT_FALSE(scrolling()) << "it stopped at the end of the rows";
    EXPECT_GE(y() + 216, hk::contentSize(wheel).height) << "the wheel's frame reached the last row";
    EXPECT_GT(row(), 56);
    EXPECT_LT(row(), 56.25) << "between rows 56 and 57; 57, 58 and 59 stay below";

    // A slow drag: it starts and, released, stops auto-scrolling, and the
    // wheel settles the nearest row into the bar.
    hk::drag(wheel, {0, -200}, 0);
    EXPECT_FALSE(scrolling());
    hk::runFor(0.3);
    EXPECT_EQ(row(), 56);

    // Flicked back, it turns up and stops short of the first rows.
    hk::drag(wheel, {0, 1500}, 1);
    hk::runWhileDecelerating();
    EXPECT_TRUE(whole(row()));
    hk::runFor(60);
    EXPECT_FALSE(scrolling());
    EXPECT_LT(y(), 0) << "a step or two past the offset 0";
    EXPECT_GT(row(), 2.8);
    EXPECT_LT(row(), 2.9) << "rows 0, 1 and 2 stay above";
}

// The library's writes pass through the wheel's own setContentOffset:, so
// turning by itself it clicks as each row comes under the bar.
TEST_F(PickerJourney, TurningByItselfItClicksForEachRowThatPasses) {
    hk::drag(wheel, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    const double from = std::floor(row() + 0.5);
    hk::clearEvents();
    hk::runFor(6.4);  // 320 points: ten rows
    const double to = std::floor(row() + 0.5);
    EXPECT_EQ(to - from, 10);
    EXPECT_EQ(hk::count("click", wheel), 10u);
}

// What the app hears picked as the wheel turns by itself, under each answer
// to when a picker's delegate hears its wheel: by default only the rows the
// wheel's own scrolling settles on (a glide's, a turn into the bar after the
// stop-tap), none of those the library's writes bring past the bar, so that
// where auto-scrolling ends by itself the app still holds the row the flick's
// glide settled on, far from the rows in the bar; under the other answer
// each row that passes, and the app holds the row under the bar's middle.
struct PickedCase {
    const char* name;
    hk::PickerSelection rule;
};

class PickerValueJourney : public PickerJourney, public testing::WithParamInterface<PickedCase> {
protected:
    bool hearsEachRow() const { return GetParam().rule == hk::PickerSelection::asEachRowPasses; }
    long underTheBar() const { return static_cast<long>(std::floor(row() + 0.5)); }
    const std::vector<long>& picked() const { return opened->picked(); }
};

TEST_P(PickerValueJourney, WhatTheAppHearsPicked) {
    hk::usePickerSelection(GetParam().rule);
    hk::drag(wheel, {0, -1500}, 1);
    hk::runWhileDecelerating();
    ASSERT_EQ(row(), 23);
    ASSERT_FALSE(picked().empty());
    EXPECT_EQ(picked().back(), 23) << "the glide's row";
    EXPECT_EQ(picked().size(), hearsEachRow() ? 23u : 1u);

    hk::runFor(6.4);  // ten rows turn by
    ASSERT_TRUE(scrolling());
    EXPECT_EQ(picked().back(), hearsEachRow() ? underTheBar() : 23);

    const long tapped = underTheBar();
    hk::tap(wheel);
    hk::runFor(0.3);
    EXPECT_EQ(row(), tapped);
    EXPECT_EQ(picked().back(), tapped) << "the stop-tap's row, either way";

    hk::drag(wheel, {0, -300}, 1);  // a gentle flick: a short glide
    hk::runWhileDecelerating();
    const long settled = underTheBar();
    ASSERT_LT(settled, 50);
    hk::runFor(60);
    ASSERT_FALSE(scrolling()) << "it stopped at the end of the rows, between two";
    EXPECT_EQ(underTheBar(), 56);
    EXPECT_EQ(picked().back(), hearsEachRow() ? 56 : settled);
}

INSTANTIATE_TEST_SUITE_P(Answers, PickerValueJourney,
                         testing::Values(PickedCase{"whenTheWheelSettles", hk::PickerSelection::whenTheWheelSettles},
                                         PickedCase{"asEachRowPasses", hk::PickerSelection::asEachRowPasses}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
