// A feed whose posts size themselves and that loads more as the reader nears
// its end, with the real library: auto-scrolling goes on through the pages as
// they arrive and stops at the feed's true end, and scrolling back up it
// stops at the true top; the table's own moves of its offset (each page that
// comes, each post that comes in above the screen) leave what the screen shows
// in place, and auto-scrolling carries on from the offset it finds, at its
// speed on the screen. A page that comes after the list has reached the end
// of the rows before it finds the list stopped there.
#include <gtest/gtest.h>

#include "tovalin.h"

using namespace tovalin;

namespace {

class FeedJourney : public LibraryTest {
protected:
    bool scrolling() const { return *lib->timer != nullptr; }
    static double y(id view) { return hk::contentOffset(view).y; }
    // The quick menu's first action three times: 缓慢 to 快速, 2 points a tick.
    static void pickFastest(id window) {
        for (int i = 0; i < 3; ++i) {
            hk::longPress(window);
            hk::pick(hk::topController(), 0);
        }
    }
    static double bottom(id view) { return y(view) + hk::frame(view).size.height; }
    static double rowBottom(id table, long row) {
        const hk::Rect r = hk::rowRect(table, row);
        return r.origin.y + r.size.height;
    }
    // Where the row's top is on the screen: points below the top of the frame.
    static double onScreen(id table, long row) { return hk::rowRect(table, row).origin.y - y(table); }
    static long middleRow(id table) {
        const hk::ShownRows shown = hk::shownRows(table);
        return (shown.first + shown.last) / 2;
    }

    // A second at a time until auto-scrolling stops: every second the posts
    // on screen move by `perSecond` (up the screen when positive), whatever
    // the table does to its offset meanwhile. Answers how far the offset
    // moved beyond the ticks' own steps, in all.
    double scrollToTheEnd(id table, double perSecond) {
        double corrected = 0;
        for (int second = 0; second < 120 && scrolling(); ++second) {
            const long row = middleRow(table);
            const double was = onScreen(table, row);
            const double from = y(table);
            hk::runFor(1);
            if (!scrolling()) break;
            EXPECT_NEAR(was - onScreen(table, row), perSecond, 0.5) << "post " << row << " at " << from;
            corrected += std::abs(y(table) - from - perSecond);
        }
        return corrected;
    }
};

TEST_F(FeedJourney, ScrollsDownThroughEveryPageAndUpAgainToEachTrueEnd) {
    hk::FeedScene feed;
    id table = feed.table;
    hk::drag(table, {0, -1500}, 1);
    EXPECT_TRUE(hk::isDecelerating(table)) << "the flick glides first";
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    pickFastest(feed.window);

    // Down: it never waits at the end of a page; each page that comes moves
    // the table's offset, and auto-scrolling goes on from there.
    const double down = scrollToTheEnd(table, 200);
    EXPECT_FALSE(scrolling());
    EXPECT_GT(down, 10) << "the table moved its offset as pages came";
    EXPECT_TRUE(feed.allLoaded());
    ASSERT_EQ(feed.pages().size(), static_cast<std::size_t>(hk::FeedScene::pagesInAll - 1));
    for (const hk::FeedScene::Page& page : feed.pages()) {
        EXPECT_NEAR(page.arrivedAt - page.askedAt, hk::FeedScene::usualReply, 1e-9);
    }
    const long last = feed.rowsLoaded() - 1;
    ASSERT_TRUE(hk::rowHeightKnown(table, last)) << "the last post has shown";
    EXPECT_EQ(hk::rowRect(table, last).size.height, hk::FeedScene::postHeight(last));
    EXPECT_GE(bottom(table), rowBottom(table, last)) << "the screen's bottom reached the last post";
    EXPECT_LE(bottom(table), rowBottom(table, last) + 2.5) << "and stopped a step past it";
    const double stopped = y(table);
    hk::runFor(5);
    EXPECT_EQ(y(table), stopped);

    // Up: the posts above took their estimates at the last page; each that
    // comes in above the screen moves the offset by what it differs.
    hk::drag(table, {0, 1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    const double up = scrollToTheEnd(table, -200);
    EXPECT_FALSE(scrolling());
    EXPECT_GT(up, 10) << "the table moved its offset as posts came in above";
    ASSERT_TRUE(hk::rowHeightKnown(table, 0));
    EXPECT_EQ(hk::rowRect(table, 0).origin.y, 0) << "the first post starts the content";
    EXPECT_LT(y(table), 0) << "above the first post's top";
    EXPECT_GE(y(table), -4) << "by a step or two";
    for (long row = hk::shownRows(table).first; row <= hk::shownRows(table).last; ++row) {
        EXPECT_EQ(hk::rowRect(table, row).size.height, hk::FeedScene::postHeight(row)) << row;
    }
}

// The network takes 4 s: at the fastest speed the list scrolls the last five
// rows loaded in about 3 s. The tick finds the end of those rows and stops
// there; the page that then comes adds rows below a list at rest, the posts
// on screen staying where they are; a flick goes on.
TEST_F(FeedJourney, APageThatComesLateFindsTheListStoppedAtTheEndOfTheRowsBeforeIt) {
    hk::FeedScene feed(4.0);
    id table = feed.table;
    pickFastest(feed.window);
    hk::drag(table, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    for (int second = 0; second < 30 && scrolling(); ++second) hk::runFor(1);
    ASSERT_FALSE(scrolling());
    const long last = hk::FeedScene::pageSize - 1;
    EXPECT_EQ(feed.rowsLoaded(), hk::FeedScene::pageSize) << "the reply is still on its way";
    ASSERT_EQ(feed.pages().size(), 1u);
    EXPECT_GE(bottom(table), rowBottom(table, last));
    EXPECT_LE(bottom(table), rowBottom(table, last) + 2.5);

    const double lastOnScreen = onScreen(table, last);
    hk::runFor(4);
    EXPECT_EQ(feed.rowsLoaded(), 2 * hk::FeedScene::pageSize) << "the page came";
    EXPECT_FALSE(scrolling());
    EXPECT_NEAR(onScreen(table, last), lastOnScreen, 0.5) << "and the list stayed where it stopped";

    const double stopped = y(table);
    hk::drag(table, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling()) << "a new flick goes on into the new rows";
    EXPECT_GT(y(table), stopped);
    const long row = middleRow(table);
    const double was = onScreen(table, row);
    hk::runFor(1);
    EXPECT_NEAR(was - onScreen(table, row), 200, 0.5);
}

}  // namespace
