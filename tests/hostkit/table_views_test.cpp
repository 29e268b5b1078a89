// A table view: its content's height follows its rows at once at reloadData;
// it shows its rows as it lays out at the end of a turn, in a window only,
// and tells its delegate of each row that has come into its bounds since.
// Rows that size themselves count at their estimate until they show, and the
// table moves its offset to keep the rows on screen in place.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

class Table : public testing::Test {
protected:
    // Rows 100 points high on the 844 point screen: nine show at once.
    long rows = 30;
    std::vector<long> told;
    OnScreen screen;
    hk::Ref table = hk::newTableView({{0, 0}, {390, 844}}, 100,
                                     {[this] { return rows; }, [this](long row) { told.push_back(row); }});

    void show() {
        screen.show(hk::Ref(hk::retain(table)));
        hk::turn();
        told.clear();
    }
    void scrollTo(double y) { hk::setContentOffset(table, {0, y}); }
    static std::vector<long> range(long first, long last) {
        std::vector<long> all;
        for (long row = first; row <= last; ++row) all.push_back(row);
        return all;
    }
};

TEST_F(Table, TheContentFollowsTheRowsAtOnceAndTheRowsShowAtTheEndOfTheTurn) {
    EXPECT_EQ(hk::contentSize(table).height, 3000);
    screen.show(hk::Ref(hk::retain(table)));
    EXPECT_TRUE(told.empty()) << "not before the update cycle";
    hk::turn();
    EXPECT_EQ(told, range(0, 8));
    EXPECT_EQ(hk::shownRows(table).first, 0);
    EXPECT_EQ(hk::shownRows(table).last, 8);
}

TEST_F(Table, ScrollingTellsOfTheRowsThatComeIntoView) {
    show();
    scrollTo(250);  // rows 2 to 10 in view
    hk::turn();
    EXPECT_EQ(told, range(9, 10));
    told.clear();
    scrollTo(0);
    hk::turn();
    EXPECT_EQ(told, range(0, 1)) << "rows that left and came back are told again";
    told.clear();
    hk::turn();
    EXPECT_TRUE(told.empty()) << "nothing moved";
}

// Several offsets in one turn: the layout sees only where the turn ends.
TEST_F(Table, OnlyWhereTheTurnEndsIsLaidOut) {
    show();
    for (double y = 100; y <= 1000; y += 100) scrollTo(y);
    hk::turn();
    EXPECT_EQ(told, range(10, 18));
}

TEST_F(Table, AGlideTellsOfEachRowItBringsInOnceAndInOrder) {
    show();
    hk::drag(table, {0, -1500}, 1);
    hk::runWhileDecelerating();
    ASSERT_GT(hk::contentOffset(table).y, 500);
    EXPECT_EQ(told, range(9, hk::shownRows(table).last));
}

TEST_F(Table, ReloadingCountsAgainAndTellsOfTheRowsInViewAgain) {
    show();
    rows = 50;
    hk::reloadData(table);
    EXPECT_EQ(hk::contentSize(table).height, 5000);
    EXPECT_LT(hk::shownRows(table).last, hk::shownRows(table).first) << "the cells of before are gone";
    hk::turn();
    EXPECT_EQ(told, range(0, 8));
}

TEST_F(Table, RowsPastTheEndOrAboveTheTopAreNone) {
    rows = 3;
    hk::reloadData(table);
    show();
    scrollTo(-91);
    hk::turn();
    EXPECT_EQ(hk::shownRows(table).first, 0);
    EXPECT_EQ(hk::shownRows(table).last, 2);
    rows = 0;
    hk::reloadData(table);
    hk::turn();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(hk::contentSize(table).height, 0);
}

TEST_F(Table, OutOfAWindowItLaysOutNothingUntilItIsBack) {
    show();
    hk::removeFromSuperview(table);
    scrollTo(300);
    hk::turn();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(hk::shownRows(table).first, 0) << "as laid out last";
    screen.show(hk::Ref(hk::retain(table)));
    hk::turn();
    EXPECT_EQ(told, range(9, 11));
}


// Rows that size themselves, 70 and 150 points high in turn, estimated at 100
// until shown, in a table 400 points high.
class SelfSizing : public testing::Test {
protected:
    static constexpr double estimate = 100;
    static double real(long row) { return row % 2 ? 150 : 70; }
    long rows = 40;
    OnScreen screen;
    hk::Ref table = hk::newTableView({{0, 0}, {390, 400}}, 44,
                                     {[this] { return rows; }, nullptr, real, estimate});

    double y() const { return hk::contentOffset(table).y; }
    double onScreen(long row) const { return hk::rowRect(table, row).origin.y - y(); }
    void show() {
        screen.show(hk::Ref(hk::retain(table)));
        hk::turn();
    }
    void scrollTo(double to) {
        hk::setContentOffset(table, {0, to});
        hk::turn();
    }
    // What the table knows the content to be: real heights where known.
    double knownHeight() const {
        double height = 0;
        for (long row = 0; row < rows; ++row) height += hk::rowHeightKnown(table, row) ? real(row) : estimate;
        return height;
    }
};

TEST_F(SelfSizing, TheContentIsTheRowsShownAtTheirHeightsAndTheRestAtTheEstimate) {
    EXPECT_EQ(hk::contentSize(table).height, rows * estimate) << "nothing shown yet";
    EXPECT_FALSE(hk::rowHeightKnown(table, 0));
    show();
    // 70 + 150 + 70 + 150 = 440 > 400: rows 0 to 3 show.
    EXPECT_EQ(hk::shownRows(table).last, 3);
    for (long row = 0; row < rows; ++row) EXPECT_EQ(hk::rowHeightKnown(table, row), row <= 3) << row;
    EXPECT_EQ(hk::contentSize(table).height, 440 + 36 * estimate);
    EXPECT_EQ(hk::rowRect(table, 4).origin.y, 440);
    EXPECT_EQ(hk::rowRect(table, 4).size.height, estimate);
}

// Down, rows come in below those on screen: the offset stays where it was
// put. Up, each row that comes in above them takes its height, and the
// offset moves by what it differs from the estimate: the rows on screen stay
// where they are.
TEST_F(SelfSizing, TheOffsetMovesWithTheRowsThatComeInAboveAndOnlyThose) {
    show();
    scrollTo(2000);  // a jump: rows 20 to 23 or so show, the ones above unknown
    const long first = hk::shownRows(table).first;
    ASSERT_FALSE(hk::rowHeightKnown(table, first - 1));
    EXPECT_EQ(y(), 2000);
    EXPECT_EQ(hk::contentSize(table).height, knownHeight());

    scrollTo(2020);
    EXPECT_EQ(y(), 2020) << "rows coming in below move nothing";

    for (int step = 0; step < 12; ++step) {
        const long top = hk::shownRows(table).first;
        const double topOnScreen = onScreen(top);
        const double from = y();
        const bool comesIn = topOnScreen > -20;  // the row above shows after 20 points
        const double differs = comesIn && top > 0 ? real(top - 1) - estimate : 0;
        scrollTo(from - 20);
        EXPECT_EQ(onScreen(top), topOnScreen + 20) << "step " << step;
        EXPECT_EQ(y(), from - 20 + differs) << "step " << step;
    }
    EXPECT_EQ(hk::contentSize(table).height, knownHeight());
}

TEST_F(SelfSizing, AGlideUpGoesOnFromWhereTheTableMovedItsOffset) {
    show();
    scrollTo(3000);
    const long top = hk::shownRows(table).first;
    const double before = onScreen(top);
    hk::drag(table, {0, 600}, 1);  // the finger moves down: the content glides down
    hk::runWhileDecelerating();
    // The normal rate takes a glide 600 / (1000 ln (1 / 0.998)) points.
    const double glide = 600 / (1000 * -std::log(0.998));
    EXPECT_NEAR(onScreen(top) - before, glide, 0.5) << "the content moved as far as the glide";
    EXPECT_NE(y() - 3000, -glide) << "and the offset by more or less, the table's moves in it";
}

// A tall row half above the top: reloadData forgets every height and the
// layout after it puts the rows on screen back where they were.
TEST_F(SelfSizing, ReloadingForgetsTheHeightsAndKeepsTheRowsOnScreenInPlace) {
    show();
    scrollTo(2000);
    long tall = hk::shownRows(table).first;
    if (real(tall) != 150) ++tall;
    scrollTo(hk::rowRect(table, tall).origin.y + 100);  // 100 of its 150 points above the top
    ASSERT_EQ(hk::shownRows(table).first, tall);
    const hk::ShownRows shown = hk::shownRows(table);
    std::vector<double> places;
    for (long row = shown.first; row <= shown.last; ++row) places.push_back(onScreen(row));

    rows = 50;
    hk::reloadData(table);
    EXPECT_EQ(onScreen(tall), -100) << "the first row on screen stays at once";
    hk::turn();
    for (long row = shown.first; row <= shown.last; ++row) {
        EXPECT_EQ(onScreen(row), places[static_cast<std::size_t>(row - shown.first)]) << row;
    }
    EXPECT_FALSE(hk::rowHeightKnown(table, 0)) << "the rows of before are estimates again";
    EXPECT_EQ(hk::contentSize(table).height, knownHeight());
}

TEST_F(SelfSizing, WithTheEstimateOffEveryHeightIsAskedAtReload) {
    table = hk::newTableView({{0, 0}, {390, 400}}, 44, {[this] { return rows; }, nullptr, real, 0});
    double all = 0;
    for (long row = 0; row < rows; ++row) all += real(row);
    EXPECT_EQ(hk::contentSize(table).height, all);
    EXPECT_TRUE(hk::rowHeightKnown(table, rows - 1));
    show();
    scrollTo(2000);
    scrollTo(1000);
    EXPECT_EQ(y(), 1000) << "nothing to correct";
}

TEST(Tables, EstimateByDefaultAndRefuseWhatUIKitWouldNotTake) {
    hk::Ref fixed = hk::newTableView({{0, 0}, {390, 400}}, 44, {[] { return 3L; }, nullptr, nullptr});
    EXPECT_EQ(hk::estimatedRowHeight(fixed), hk::tableAutomaticDimension);
    EXPECT_TRUE(hk::rowHeightKnown(fixed, 2));
    EXPECT_FALSE(hk::rowHeightKnown(fixed, 3));
    const auto count = [] { return 3L; };
    const auto height = [](long) { return 50.0; };
    const hk::Rect frame{{0, 0}, {390, 400}};
    EXPECT_THROW(hk::newTableView(frame, 44, {count, nullptr, height}), std::invalid_argument)
        << "which estimate UIKit would pick is not published";
    EXPECT_THROW(hk::newTableView(frame, 44, {count, nullptr, height, -5}), std::invalid_argument);
    EXPECT_THROW(hk::newTableView(frame, 44, {count, nullptr, height, std::nan("")}), std::invalid_argument);
    EXPECT_THROW(hk::newTableView(frame, 0, {count, nullptr, nullptr}), std::invalid_argument);
    EXPECT_THROW(hk::newTableView(frame, std::nan(""), {count, nullptr, nullptr}), std::invalid_argument);
}

TEST(Tables, ARowWhoseCellSizesToNoNumberIsNoHeight) {
    OnScreen screen;
    hk::Ref table = screen.show(hk::newTableView(
        {{0, 0}, {390, 400}}, 44,
        {[] { return 4L; }, nullptr, [](long row) { return row == 1 ? std::nan("") : row == 2 ? -20.0 : 60.0; }, 100}));
    hk::turn();
    EXPECT_EQ(hk::rowRect(table, 1).size.height, 0);
    EXPECT_EQ(hk::rowRect(table, 2).size.height, 0);
    EXPECT_EQ(hk::contentSize(table).height, 120);
}

}  // namespace
