// A text view being edited scrolls itself to its caret: as it becomes the
// first responder and as its insets change while it is (the app making room
// for the keyboard), just far enough that the caret's line shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hostkit/hostkit.h"

namespace {

class Caret : public testing::Test {
protected:
    hk::TextScene shown{300};
    id text = shown.textView;

    double y() const { return hk::contentOffset(text).y; }
    // Where what shows begins and ends in the content, past the insets.
    double shownTop() const { return y() + hk::adjustedContentInset(text).top; }
    double shownBottom() const {
        return y() + hk::frame(text).size.height - hk::adjustedContentInset(text).bottom;
    }
    hk::Rect caret() const {
        const std::optional<hk::Rect> rect = hk::caretRect(text);
        EXPECT_TRUE(rect.has_value());
        return rect.value_or(hk::Rect{});
    }
    bool editing() const { return hk::send<BOOL>(text, "isFirstResponder") & 1; }
};

struct TapCase {
    const char* name;
    double fingerY;  // in the window
    bool scrolls;    // the keyboard comes up over the line tapped
};

class CaretTap : public Caret, public testing::WithParamInterface<TapCase> {};

TEST_P(CaretTap, PutsTheCaretOnTheLineTappedAndKeepsItAboveTheKeyboard) {
    hk::setContentOffset(text, {0, 2000});
    const double before = y();
    hk::tapAt(shown.window, {200, GetParam().fingerY});
    ASSERT_TRUE(editing());
    ASSERT_TRUE(hk::keyboardFrame(shown.window).has_value());
    const hk::Rect line = caret();
    EXPECT_EQ(line.size.height, hk::textLineHeight);
    // The finger was on the line the caret begins, in the view as it was.
    const double fingerInContent = GetParam().fingerY + before;
    EXPECT_LE(line.origin.y, fingerInContent);
    EXPECT_GT(line.origin.y + line.size.height, fingerInContent);

    hk::turn();
    EXPECT_EQ(y() != before, GetParam().scrolls);
    EXPECT_GE(line.origin.y, shownTop());
    EXPECT_LE(line.origin.y + line.size.height, shownBottom() + 1e-9) << "the caret shows";
    if (GetParam().scrolls) {
        EXPECT_NEAR(line.origin.y + line.size.height, shownBottom(), 1.0 / 3)
            << "just far enough";
    }
}

INSTANTIATE_TEST_SUITE_P(Fingers, CaretTap,
                         testing::Values(TapCase{"aboveWhereTheKeyboardComes", 300, false},
                                         TapCase{"whereTheKeyboardComes", 700, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Given the first responder back after reading elsewhere (as an alert gives
// it back), it scrolls to the caret; not being the first responder, a change
// of its insets scrolls nothing.
TEST_F(Caret, BecomingTheFirstResponderAgainScrollsBackToTheCaret) {
    hk::tapAt(shown.window, {200, 300});
    hk::turn();
    const hk::Rect line = caret();
    hk::send<BOOL>(text, "resignFirstResponder");
    hk::turn();
    hk::setContentOffset(text, {0, 4000});
    hk::setContentInset(text, {0, 0, 100, 0});
    hk::turn();
    EXPECT_EQ(y(), 4000) << "an inset change while not editing scrolls nothing";

    ASSERT_TRUE(hk::send<BOOL>(text, "becomeFirstResponder") & 1);
    hk::turn();
    EXPECT_NEAR(line.origin.y, shownTop(), 1.0 / 3) << "back up, the caret's line at the top";
}

TEST_F(Caret, AReadOnlyTextGetsNone) {
    hk::setEditable(text, false);
    hk::tapAt(shown.window, {200, 700});
    hk::turn();
    EXPECT_FALSE(hk::caretRect(text).has_value());
    EXPECT_FALSE(hk::caretRect(shown.window).has_value()) << "not a text view";
}

}  // namespace
