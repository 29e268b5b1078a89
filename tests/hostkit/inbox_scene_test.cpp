// The inbox: a tap on a row selects it and the app opens that message on its
// navigation controller; back, the inbox shows again where it was left, the
// row no longer selected.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hostkit/hostkit.h"

namespace {

class Inbox : public testing::Test {
protected:
    hk::InboxScene inbox;
    id table = inbox.table;
    // A finger on the row shown `rowsDown` rows below the top of the screen's
    // list, under the bars.
    void tapRowOnScreen(int rowsDown) {
        const double top = hk::adjustedContentInset(table).top;
        hk::tapAt(inbox.window, {195, top + (rowsDown + 0.5) * hk::InboxScene::rowSize});
    }
};

TEST_F(Inbox, ATapOnARowOpensItsMessageAndBackShowsTheInboxAsLeft) {
    hk::setContentOffset(table, {0, 10 * hk::InboxScene::rowSize - hk::adjustedContentInset(table).top});
    const double y = hk::contentOffset(table).y;
    tapRowOnScreen(2);
    EXPECT_EQ(inbox.openMessage(), 12);
    EXPECT_EQ(hk::selectedRow(table), 12);
    ASSERT_TRUE(inbox.message());
    EXPECT_EQ(hk::windowOf(inbox.message()), inbox.window) << "the message shows";
    EXPECT_EQ(hk::windowOf(table), nullptr) << "the inbox has left the window";
    EXPECT_EQ(hk::contentOffset(inbox.message()).y, -hk::adjustedContentInset(inbox.message()).top)
        << "the message opens at its top, under the bars";

    inbox.back();
    EXPECT_FALSE(inbox.openMessage());
    EXPECT_EQ(inbox.message(), nullptr);
    EXPECT_EQ(hk::windowOf(table), inbox.window);
    EXPECT_EQ(hk::contentOffset(table).y, y) << "where it was left";
    EXPECT_FALSE(hk::selectedRow(table)) << "the app clears the selection as the inbox shows again";
    EXPECT_EQ(inbox.opened(), std::vector<long>{12});
}

TEST_F(Inbox, BackWithNothingOpenAndPopAtTheRootDoNothing) {
    inbox.back();
    EXPECT_EQ(hk::windowOf(table), inbox.window);
    EXPECT_EQ(hk::popViewController(inbox.navigation), nullptr) << "the root stays";
    EXPECT_EQ(hk::windowOf(table), inbox.window);
}

// A flick on the inbox is no tap: it glides and opens nothing.
TEST_F(Inbox, AFlickOpensNothing) {
    hk::drag(table, {0, -1500}, 1);
    hk::runWhileDecelerating();
    EXPECT_TRUE(inbox.opened().empty());
    EXPECT_FALSE(hk::selectedRow(table));
}

}  // namespace
