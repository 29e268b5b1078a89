// Long texts whose layout the text view refines as it scrolls, and the text
// view's own scrolling to the caret, with the real library loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tovalin.h"

using namespace tovalin;

namespace {

constexpr double screenHeight = 844, homeIndicator = 34;

class TextLayoutJourney : public LibraryTest {
protected:
    bool scrolling() const { return *lib->timer != nullptr; }
    static double y(id view) { return hk::contentOffset(view).y; }
    static double height(id view) { return hk::contentSize(view).height; }
    void fastest(id window) {
        for (int i = 0; i < 3; ++i) {
            hk::longPress(window);
            hk::pick(hk::topController(), 0);
        }
    }
};

// Read from the top, an article's height is an estimate until the text view
// has shown it all: it changes as auto-scrolling goes, which goes on at its
// speed all the same and stops at the real end, the last lines behind the
// home indicator as in any list.
TEST_F(TextLayoutJourney, AnArticleReadToItsEnd) {
    hk::TextScene shown(400, hk::TextScene::Editing::readOnly, hk::TextScene::Text::article);
    id text = shown.textView;
    fastest(shown.window);
    hk::drag(text, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());

    std::set<double> heights{height(text)};
    for (int second = 0; second < 600 && scrolling(); second += 10) {
        if (second < 200) EXPECT_NEAR(speedOver(text, 10), 200, 0.5) << "at " << second << " s";
        else hk::runFor(10);
        heights.insert(height(text));
    }
    EXPECT_FALSE(scrolling()) << "it ends at the end of the text";
    EXPECT_GT(heights.size(), 10u) << "the height was an estimate, refined on the way";
    const double hidden = height(text) - (y(text) + screenHeight - homeIndicator);
    EXPECT_NEAR(hidden, homeIndicator, 2) << "the last lines stay behind the home indicator";
    const double stopped = y(text);
    hk::runFor(2);
    EXPECT_EQ(y(text), stopped);
}

// Opened at its end, where its reader left off, and read back up: the
// text view lays out what comes down from above and moves the offset by as
// much as it grew or shrank, so that the text in view stays put; the library
// carries on from the offset it reads and the text moves at its speed. Where
// the view moved the offset by half a point or less, the library takes what
// it reads for the offset it wrote itself and goes on from its own (its
// design, for the pixel grid): the text then shifts by that much, so each
// second's way is 200 points within half a point for each tick at which the
// view laid out more of the text.
TEST_F(TextLayoutJourney, AnArticleReadBackUpFromItsEnd) {
    hk::TextScene shown(400, hk::TextScene::Editing::readOnly, hk::TextScene::Text::article);
    id text = shown.textView;
    for (int i = 0; i < 10; ++i) {  // the app restores the reading position, as laid out
        hk::setContentOffset(text, {0, height(text) - screenHeight + homeIndicator});
        hk::turn();
    }
    fastest(shown.window);
    hk::drag(text, {0, 1500}, 1);  // down: it scrolls back up by itself
    restAfterFlick();
    ASSERT_TRUE(scrolling());

    int moved = 0;
    for (int second = 0; second < 60; ++second) {
        const double toTheEnd = height(text) - y(text);
        const double before = y(text);
        int layouts = 0;
        for (int tick = 0; tick < 100; ++tick) {
            const double was = height(text);
            hk::runFor(0.01);
            if (height(text) != was) ++layouts;
        }
        ASSERT_TRUE(scrolling()) << "at " << second << " s";
        EXPECT_NEAR(height(text) - y(text) - toTheEnd, 200, 0.5 * layouts + 1e-6)
            << "the text moved 200 points in second " << second;
        if (std::abs(before - y(text) - 200) > 1) ++moved;
    }
    EXPECT_GT(moved, 5) << "the text view moved the offset as it laid out what came down";
    // (Measured from the end, which is all laid out: what lies below the view
    // has been shown, and only the text above changes.)
    EXPECT_EQ(namedErrors(), "");
}

// Editing, with the keyboard up, auto-scrolling carries the text away from
// the caret; the quick menu takes the keyboard down and gives it back as it
// closes, and the text view, the first responder again, scrolls back to its
// caret. Auto-scrolling goes on from there.
TEST_F(TextLayoutJourney, TheQuickMenuWhileEditingBringsTheTextBackToTheCaret) {
    hk::TextScene shown(1000);
    id text = shown.textView;
    hk::tapAt(shown.window, {200, 300});
    ASSERT_TRUE(hk::keyboardFrame(shown.window).has_value());
    const hk::Rect caret = hk::caretRect(text).value();
    hk::drag(text, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    hk::runFor(30);
    ASSERT_GT(y(text), caret.origin.y + 1000) << "far below the caret";

    hk::longPress(shown.window);
    id menu = hk::topController();
    ASSERT_TRUE(hk::isAlert(menu));
    hk::pick(menu, 0);  // 正常: 100 points a second
    ASSERT_TRUE(hk::send<BOOL>(text, "isFirstResponder") & 1);
    hk::turn();
    const double shownTop = y(text) + hk::adjustedContentInset(text).top;
    EXPECT_NEAR(caret.origin.y, shownTop, 1) << "back at the caret, its line at the top";
    EXPECT_TRUE(scrolling()) << "and auto-scrolling goes on";
    EXPECT_NEAR(speedOver(text), 100, 0.5) << "from there, at the speed picked";
}

}  // namespace
