// A single tap in a text view beside a tap recognizer of someone else's (as an
// app or a tweak adds one, not cancelling the view's touches): whether the
// text's own tap takes it first is left open. Either way the caret goes to the
// line under the finger and the keyboard comes up in editable text; the other
// recognizer fires beside it by default, and not where the text's own tap
// recognizes first, which also cancels the view's touch.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

int fired = 0;
void noteTap(id, SEL, id) { ++fired; }

Class targetClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "TextTapsTestTarget", 0);
        class_addMethod(c, sel_registerName("tapped:"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(noteTap)), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

struct TextTapCase {
    const char* name;
    hk::TextTap rule;
    bool editable;
    bool othersFire;
    bool touchEnds;  // rather than being cancelled
};

class TextTaps : public testing::TestWithParam<TextTapCase> {
protected:
    static constexpr double top = 100;  // the view's, in the window
    void SetUp() override {
        fired = 0;
        hk::useTextTap(GetParam().rule);
        view = screen.show(hk::newTextView({{0, top}, {390, 400}}, std::string(100, '\n')));
        hk::Ref tap(hk::send<id>(hk::send<id>(reinterpret_cast<id>(objc_getClass("UITapGestureRecognizer")), "alloc"),
                                 "initWithTarget:action:", target.get(), sel_registerName("tapped:")));
        hk::send<void>(tap, "setCancelsTouchesInView:", BOOL{0});
        hk::send<void>(view, "addGestureRecognizer:", tap.get());
        hk::setEditable(view, GetParam().editable);
    }
    OnScreen screen;
    hk::Ref target{hk::send<id>(hk::send<id>(reinterpret_cast<id>(targetClass()), "alloc"), "init")};
    hk::Ref view;
};

TEST_P(TextTaps, PlaceTheCaretAndLetTheOthersFireAsTheAnswerHasIt) {
    const TextTapCase c = GetParam();
    hk::clearEvents();
    hk::tapAt(screen.window(), {195, top + 8 + 5 * hk::textLineHeight + 10});  // on the sixth line
    EXPECT_EQ(fired, c.othersFire ? 1 : 0);
    const std::optional<hk::Rect> caret = hk::caretRect(view);
    EXPECT_EQ(caret.has_value(), c.editable);
    if (caret) EXPECT_EQ(caret->origin.y, 8 + 5 * hk::textLineHeight);
    EXPECT_EQ(hk::send<BOOL>(view, "isFirstResponder") & 1, c.editable);
    EXPECT_EQ(hk::keyboardFrame(screen.window()).has_value(), c.editable);
    EXPECT_EQ(hk::count("touchesEnded:withEvent:", view), c.touchEnds ? 1u : 0u);
    EXPECT_EQ(hk::count("touchesCancelled:withEvent:", view), c.touchEnds ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TextTaps,
    testing::Values(
        TextTapCase{"Both", hk::TextTap::bothAsInSimplenotePR282, true, true, true},
        TextTapCase{"BothReadOnly", hk::TextTap::bothAsInSimplenotePR282, false, true, true},
        TextTapCase{"TextTapFirst", hk::TextTap::textTapFirstAsInLockbookPR2306, true, false, false},
        TextTapCase{"TextTapFirstReadOnly", hk::TextTap::textTapFirstAsInLockbookPR2306, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A finger on the gliding text catches it, whichever tap is the text's.
TEST_P(TextTaps, OnTheGlideNeitherFires) {
    hk::drag(view, {0, -1500}, 1);
    hk::runFor(0.2);
    ASSERT_TRUE(hk::isDecelerating(view));
    hk::tap(view);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(hk::caretRect(view).has_value());
}

}  // namespace
