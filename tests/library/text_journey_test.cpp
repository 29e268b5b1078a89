// A long text in a text view, with the real library loaded: read, and edited
// with the keyboard up.
#include <gtest/gtest.h>

#include <string>

#include "tovalin.h"

using namespace tovalin;

namespace {

constexpr double screenHeight = 844, keyboardHeight = 336, homeIndicator = 34;

class TextJourney : public LibraryTest {
protected:
    bool scrolling() const { return *lib->timer != nullptr; }
    static double y(id view) { return hk::contentOffset(view).y; }
    static double end(id view) { return hk::contentSize(view).height; }
    static bool editing(id view) { return hk::send<BOOL>(view, "isFirstResponder") & 1; }
    static bool keyboardUp(id window) { return hk::keyboardFrame(window).has_value(); }
    // The speed the text moved at over the next second, in points a second.
    static void flick(id view, double velocity = -1500) {
        hk::drag(view, {0, velocity}, 1);
        EXPECT_TRUE(hk::isDecelerating(view)) << "the flick glides first";
        restAfterFlick();
    }
};

// A read-only text reads as a list does: a flick glides and then it scrolls by
// itself, the quick menu speeds it up, a tap stops it and brings no keyboard,
// and scrolling down ends with the last lines behind the home indicator.
TEST_F(TextJourney, ReadingAReadOnlyText) {
    hk::TextScene shown(300, hk::TextScene::Editing::readOnly);
    id text = shown.textView;
    flick(text);
    ASSERT_TRUE(scrolling());
    EXPECT_NEAR(speedOver(text), 50, 0.5);

    hk::longPress(shown.window);
    hk::pick(hk::topController(), 0);  // 正常: 100 points a second
    EXPECT_NEAR(speedOver(text), 100, 0.5);

    hk::tap(text);
    EXPECT_FALSE(scrolling()) << "a tap stops it";
    EXPECT_FALSE(editing(text));
    EXPECT_FALSE(keyboardUp(shown.window)) << "and brings no keyboard: the text is read only";
    const double stopped = y(text);
    hk::runFor(2);
    EXPECT_EQ(y(text), stopped);

    flick(text);
    ASSERT_TRUE(scrolling());
    hk::runFor(120);
    EXPECT_FALSE(scrolling()) << "it ends at the end of the text";
    const double hidden = end(text) - (y(text) + screenHeight - homeIndicator);
    EXPECT_NEAR(hidden, homeIndicator, 1) << "the last lines stay behind the home indicator";
}

// An editable text: a tap on the gliding text stops it and edits nothing; a
// tap while it scrolls by itself stops it and places the cursor, and the
// keyboard comes up. Scrolling on with the keyboard up ends where the content
// meets the frame's bottom, the last lines under the keyboard (the library's
// end test reads the content and the frame, never the inset the app adds for
// the keyboard); a flick shows them. The quick menu, the minutes dialog, its
// confirmation and the auto-stop notice each take the keyboard down while
// they show (the dialog's number pad up instead), and the text is edited
// again once each has gone.
TEST_F(TextJourney, EditingWithTheKeyboardUp) {
    hk::TextScene shown(300);
    id text = shown.textView;
    hk::drag(text, {0, -1500}, 1);
    hk::runFor(0.3);
    ASSERT_TRUE(hk::isDecelerating(text));
    hk::tap(text);
    EXPECT_FALSE(hk::isDecelerating(text)) << "the finger catches the glide";
    EXPECT_FALSE(editing(text)) << "and places no cursor";
    hk::runFor(1);
    EXPECT_FALSE(scrolling()) << "the catch lifts without momentum";

    flick(text);
    ASSERT_TRUE(scrolling());
    EXPECT_NEAR(speedOver(text), 50, 0.5);
    hk::tap(text);
    EXPECT_FALSE(scrolling()) << "the tap that places the cursor stops it";
    EXPECT_TRUE(editing(text));
    ASSERT_TRUE(keyboardUp(shown.window));
    EXPECT_EQ(hk::contentInset(text).bottom, keyboardHeight) << "the app's room for the keyboard";
    const double stopped = y(text);
    hk::runFor(2);
    EXPECT_EQ(y(text), stopped);

    flick(text);
    ASSERT_TRUE(scrolling()) << "with the keyboard up";
    EXPECT_NEAR(speedOver(text), 50, 0.5);
    hk::runFor(150);
    EXPECT_FALSE(scrolling()) << "it ends at the end of the text";
    const double underKeyboard = end(text) - (y(text) + screenHeight - keyboardHeight);
    EXPECT_NEAR(underKeyboard, keyboardHeight, 1) << "the last lines stay under the keyboard";
    EXPECT_TRUE(editing(text));

    flick(text);
    EXPECT_FALSE(scrolling()) << "its first step finds the end";
    EXPECT_GE(y(text) + screenHeight - keyboardHeight, end(text))
        << "the flick shows the last line above the keyboard";

    hk::longPress(shown.window);
    id menu = hk::topController();
    ASSERT_TRUE(hk::isAlert(menu));
    EXPECT_EQ(hk::describeAlert(menu).title, "Tovalin快捷菜单");
    EXPECT_FALSE(editing(text)) << "the menu takes the keyboard down";
    EXPECT_FALSE(keyboardUp(shown.window));
    EXPECT_EQ(hk::contentInset(text).bottom, 0);

    hk::pick(menu, 1);  // 自动停止: the minutes dialog
    id dialog = hk::topController();
    ASSERT_TRUE(hk::isAlert(dialog));
    EXPECT_EQ(hk::describeAlert(dialog).title, "设置自动停止定时");
    hk::runFor(hk::transitionSeconds);
    EXPECT_TRUE(keyboardUp(shown.window)) << "the dialog's number pad";
    EXPECT_EQ(hk::contentInset(text).bottom, keyboardHeight) << "the app answers any keyboard";
    EXPECT_FALSE(editing(text));
    hk::type(dialog, 0, "1");
    hk::pick(dialog, "好的");
    EXPECT_EQ(*lib->autoDisableMinutes, 1) << "OK stored the minutes";
    id confirmation = hk::topController();
    ASSERT_TRUE(hk::isAlert(confirmation));
    EXPECT_EQ(hk::describeAlert(confirmation).message, "自动停止定时设置为 1 分钟");
    EXPECT_FALSE(editing(text)) << "the confirmation holds the keyboard down in its turn";
    hk::pick(confirmation, 0);
    EXPECT_TRUE(editing(text)) << "the text is edited again";
    EXPECT_TRUE(keyboardUp(shown.window));
    EXPECT_EQ(hk::contentInset(text).bottom, keyboardHeight);

    flick(text, 1500);  // down: it scrolls back up by itself
    ASSERT_TRUE(scrolling());
    EXPECT_NEAR(speedOver(text), -50, 0.5);
    hk::runFor(61);
    EXPECT_FALSE(scrolling()) << "the minute's countdown stopped it";
    id notice = hk::topController();
    ASSERT_TRUE(hk::isAlert(notice));
    EXPECT_EQ(hk::describeAlert(notice).message, "自动滚动已自动禁用");
    EXPECT_FALSE(editing(text));
    hk::pick(notice, 0);
    EXPECT_TRUE(editing(text));
    EXPECT_EQ(namedErrors(), "");
}

// A tap in the text while it scrolls by itself, under each answer to whether
// the text view's own tap takes a single tap before the others: by default
// the library's tap stops it beside the text's, which places the cursor; where
// the text's own comes first, in text that can be edited, the cursor is
// placed and the keyboard comes up while the text goes on scrolling, and every
// further tap there does the same: a short drag released without a flick
// stops it. In read-only text the text's own tap takes nothing.
struct TextTapCase {
    const char* name;
    hk::TextTap rule;
    hk::TextScene::Editing editing;
    bool tapStops;
};

class TextTapJourney : public TextJourney, public testing::WithParamInterface<TextTapCase> {};

TEST_P(TextTapJourney, ATapWhileItScrollsByItself) {
    const TextTapCase c = GetParam();
    hk::useTextTap(c.rule);
    hk::TextScene shown(300, c.editing);
    id text = shown.textView;
    const bool editable = c.editing == hk::TextScene::Editing::editable;
    flick(text);
    ASSERT_TRUE(scrolling());
    hk::tap(text);
    EXPECT_EQ(editing(text), editable) << "the cursor, where the text can be edited";
    EXPECT_EQ(keyboardUp(shown.window), editable);
    EXPECT_EQ(scrolling(), !c.tapStops);
    hk::runFor(0.5);
    EXPECT_NEAR(speedOver(text), c.tapStops ? 0 : 50, 0.5);
    if (c.tapStops) return;

    hk::tap(text);
    EXPECT_TRUE(scrolling()) << "no tap in the edited text stops it";
    hk::drag(text, {0, -100}, 0);
    EXPECT_FALSE(scrolling()) << "a short drag does";
    EXPECT_TRUE(editing(text));
    EXPECT_EQ(namedErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TextTapJourney,
    testing::Values(TextTapCase{"bothAsInSimplenotePR282", hk::TextTap::bothAsInSimplenotePR282,
                                hk::TextScene::Editing::editable, true},
                    TextTapCase{"textTapFirstAsInLockbookPR2306", hk::TextTap::textTapFirstAsInLockbookPR2306,
                                hk::TextScene::Editing::editable, false},
                    TextTapCase{"textTapFirstInReadOnlyText", hk::TextTap::textTapFirstAsInLockbookPR2306,
                                hk::TextScene::Editing::readOnly, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
