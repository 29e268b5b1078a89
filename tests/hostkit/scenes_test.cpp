// The scenes as a finger finds them: each built as the apps it stands for
// show it, and touched as a phone delivers touches.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "hostkit/hostkit.h"

namespace {

TEST(Scenes, EachNameOpensItsScene) {
    for (const hk::SceneEntry& entry : hk::scenes()) {
        std::unique_ptr<hk::Scene> scene = hk::openScene(entry.name);
        ASSERT_TRUE(scene) << entry.name;
        EXPECT_TRUE(hk::send<BOOL>(scene->window, "isKeyWindow") & 1) << entry.name;
        EXPECT_EQ(hk::windowOf(scene->reading()), scene->window) << entry.name;
        EXPECT_GT(hk::contentSize(scene->reading()).height, hk::frame(scene->reading()).size.height)
            << entry.name << ": there is more to read than the screen shows";
    }
    EXPECT_EQ(hk::openScene("no such scene"), nullptr);
    EXPECT_EQ(std::string(hk::scenes().front().name), "list");
}

TEST(ControlRows, EveryRowHoldsAButtonAndASwitchThatTakeTheirTaps) {
    hk::ControlRowsScene scene(30);
    ASSERT_EQ(scene.rows.size(), 30u);
    EXPECT_EQ(hk::contentSize(scene.list).height, 30 * hk::ControlRowsScene::rowSize);
    hk::clearEvents();
    hk::tap(scene.buttons[2]);
    hk::tap(scene.switches[3]);
    EXPECT_EQ(hk::count("sendActionsForControlEvents:", scene.buttons[2]), 1u);
    EXPECT_TRUE(hk::isOn(scene.switches[3]));
    EXPECT_FALSE(hk::isOn(scene.switches[2]));
    EXPECT_EQ(hk::count("touchesEnded:withEvent:", scene.rows[2]), 0u) << "the button had the touch";
    const std::optional<hk::Point> row = hk::tapPoint(scene.rows[4]);
    ASSERT_TRUE(row);
    hk::tapAt(scene.window, {60, row->y});
    EXPECT_EQ(hk::count("touchesEnded:withEvent:", scene.rows[4]), 1u) << "beside the controls, the row";
}

TEST(Carousels, TakeSidewaysDragsAndLeaveVerticalOnesToTheList) {
    hk::CarouselScene scene(4);
    ASSERT_EQ(scene.carousels.size(), 4u);
    id first = scene.carousels[0];
    EXPECT_TRUE(hk::tapPoint(first)) << "the first carousel shows on the first screen";
    EXPECT_EQ(hk::beginDrag(first, {-800, 40}), first);
    hk::endDrag(first, 0);
    EXPECT_EQ(hk::beginDrag(first, {40, -800}), scene.list.get());
    hk::endDrag(first, 0);
}

// The feed asks for a page when a row near the end of those loaded shows,
// one request at a time; the page comes with the reply; after the last page
// it asks for nothing.
class Feed : public testing::Test {
protected:
    hk::FeedScene feed;
    id table = feed.table;
    double y() const { return hk::contentOffset(table).y; }
    void scrollTo(double to) {
        hk::setContentOffset(table, {0, to});
        hk::turn();
    }
    bool atTheEnd() const {
        return y() + hk::frame(table).size.height >= hk::contentSize(table).height;
    }
    // Down 20 points a turn (less than any post, so rows show one by one),
    // until the app asks for a page or the content ends.
    void scrollUntilAsked() {
        const std::size_t asked = feed.pages().size();
        while (feed.pages().size() == asked && !atTheEnd()) scrollTo(y() + 20);
    }
};

TEST_F(Feed, AsksForTheNextPageNearTheEndAndAppendsItWhenTheReplyComes) {
    scrollUntilAsked();
    ASSERT_EQ(feed.pages().size(), 1u);
    EXPECT_EQ(hk::shownRows(table).last, feed.rowsLoaded() - hk::FeedScene::nearEnd)
        << "asked as the first row near the end showed";
    EXPECT_LT(feed.pages()[0].arrivedAt, 0);
    scrollTo(y() + 100);
    EXPECT_EQ(feed.pages().size(), 1u) << "one request at a time";

    hk::runFor(hk::FeedScene::usualReply - 0.01);
    EXPECT_EQ(feed.rowsLoaded(), 25);
    hk::runFor(0.02);
    EXPECT_EQ(feed.rowsLoaded(), 50);
    const hk::Rect lastOfBefore = hk::rowRect(table, 24);
    EXPECT_EQ(hk::contentSize(table).height, lastOfBefore.origin.y + lastOfBefore.size.height +
                                                 25 * hk::FeedScene::estimatedPost)
        << "the new posts, not shown yet, are counted at their estimate";
    EXPECT_DOUBLE_EQ(feed.pages()[0].arrivedAt - feed.pages()[0].askedAt, hk::FeedScene::usualReply);
}

TEST_F(Feed, AReplyComesWhileAFingerHoldsTheFeed) {
    scrollUntilAsked();
    hk::beginDrag(table, {0, -200});
    hk::runFor(1);
    EXPECT_EQ(feed.rowsLoaded(), 50) << "the main queue runs in the tracking mode";
    hk::endDrag(table, 0);
}

TEST_F(Feed, AfterTheLastPageItAsksForNothing) {
    for (int page = 1; page < hk::FeedScene::pagesInAll; ++page) {
        scrollUntilAsked();
        hk::runFor(1);
    }
    EXPECT_TRUE(feed.allLoaded());
    EXPECT_EQ(feed.rowsLoaded(), hk::FeedScene::pageSize * hk::FeedScene::pagesInAll);
    scrollUntilAsked();
    EXPECT_TRUE(atTheEnd());
    hk::runFor(5);
    EXPECT_EQ(feed.pages().size(), static_cast<std::size_t>(hk::FeedScene::pagesInAll - 1));
    EXPECT_EQ(feed.rowsLoaded(), 100);
}

TEST(TabsScene, ShowsTheFirstTabsListAndSwitchesAtATapOnATab) {
    hk::TabsScene tabs;
    ASSERT_EQ(tabs.buttons.size(), 2u);
    EXPECT_EQ(hk::windowOf(tabs.lists[0]), tabs.window);
    EXPECT_EQ(hk::windowOf(tabs.lists[1]), nullptr);
    EXPECT_EQ(hk::adjustedContentInset(tabs.lists[0]).bottom, 49 + 34);
    hk::tap(tabs.buttons[1]);
    EXPECT_EQ(hk::windowOf(tabs.lists[0]), nullptr);
    EXPECT_EQ(hk::windowOf(tabs.lists[1]), tabs.window);
}

}  // namespace
