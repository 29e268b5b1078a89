// What the content of a scroll view sees of a finger: a touch-down held back
// while it can still become a drag, cancelled when the drag begins, and kept
// by a control, whose scroll view then does not scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

// The touches messages `view` received, in order, by their first word.
std::vector<std::string> touchesOf(id view) {
    std::vector<std::string> seen;
    for (const hk::Event& e : hk::events()) {
        if (e.receiver != view || e.what.rfind("touches", 0) != 0) continue;
        seen.push_back(e.what.substr(0, e.what.find(':')));
    }
    return seen;
}

using Touches = std::vector<std::string>;
const Touches none{};
const Touches keptThrough{"touchesBegan", "touchesMoved", "touchesEnded"};
const Touches cancelled{"touchesBegan", "touchesCancelled"};

struct HoldCase {
    const char* name;
    bool onAButton;          // else on a plain row
    double held;             // seconds before the finger moves
    bool delays = true;      // the list's delaysContentTouches
    bool canCancel = true;   // the list's canCancelContentTouches
    bool drags;              // the list's drag begins
    Touches touches;         // what the row or the button saw, through the lift
};

class Hold : public testing::TestWithParam<HoldCase> {
protected:
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView({{0, 0}, {390, 844}}, {390, 5000}));
    hk::Ref row = hk::newView({{0, 400}, {390, 60}});
    hk::Ref button = hk::newButton({{310, 10}, {64, 40}});
};

TEST_P(Hold, TheContentSeesWhatTheScrollViewLetsThrough) {
    const HoldCase& c = GetParam();
    hk::addSubview(row, button);
    hk::addSubview(list, row);
    hk::send<void>(list.get(), "setDelaysContentTouches:", static_cast<BOOL>(c.delays));
    hk::send<void>(list.get(), "setCanCancelContentTouches:", static_cast<BOOL>(c.canCancel));
    id touched = c.onAButton ? button.get() : row.get();
    hk::clearEvents();

    id began = hk::holdThenDrag(touched, c.held, {0, -800});
    EXPECT_EQ(began, c.drags ? list.get() : nullptr);
    EXPECT_EQ(hk::count("_scrollViewWillBeginDragging", list), c.drags ? 1u : 0u);
    hk::endDrag(touched, 1);
    EXPECT_EQ(touchesOf(touched), c.touches);
    EXPECT_EQ(hk::count("_scrollViewWillEndDraggingWithDeceleration:", list), c.drags ? 1u : 0u);
    EXPECT_EQ(hk::isDecelerating(list), c.drags) << "only a drag sets it gliding";
    if (c.onAButton) {
        EXPECT_EQ(hk::count("sendActionsForControlEvents:", button), c.drags ? 0u : 1u)
            << "a button that kept the finger lifted in place takes it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, Hold,
    testing::Values(
        // Within the delay a moving finger is the list's alone.
        HoldCase{"movedAtOnce", false, 0, true, true, true, none},
        HoldCase{"movedWithinTheDelay", true, 0.1, true, true, true, none},
        // Held past it, the row has the touch and loses it to the drag ...
        HoldCase{"heldOnARow", false, 0.5, true, true, true, cancelled},
        // ... but a button keeps it, and the list does not scroll.
        HoldCase{"heldOnAButton", true, 0.5, true, true, false, keptThrough},
        HoldCase{"heldJustTheDelay", true, hk::contentTouchDelay, true, true, false, keptThrough},
        // Without the delay the button has the touch at once.
        HoldCase{"onAButtonWithoutTheDelay", true, 0, false, true, false, keptThrough},
        HoldCase{"onARowWithoutTheDelay", false, 0, false, true, true, cancelled},
        // A list that cannot cancel its content's touches never scrolls from them.
        HoldCase{"heldOnARowOfAListThatCannotCancel", false, 0.5, true, false, false, keptThrough}),
    [](const auto& info) { return std::string(info.param.name); });

// The touch-down reaches the content once the delay has passed, not before.
TEST_F(Hold, TheTouchDownComesWhenTheDelayHasPassed) {
    hk::addSubview(list, row);
    hk::clearEvents();
    std::size_t before = 99, after = 99;
    hk::dispatchOnMainQueue(0.1, [&] { before = hk::count("touchesBegan:withEvent:", row); });
    hk::dispatchOnMainQueue(0.2, [&] { after = hk::count("touchesBegan:withEvent:", row); });
    hk::holdThenDrag(row, 0.3, {0, -800});
    hk::endDrag(row, 0);
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(after, 1u);
}

// A finger held on a button that moves away from it before it lifts.
TEST_F(Hold, AButtonLeftBeforeTheLiftSendsTouchUpOutside) {
    hk::addSubview(row, button);
    hk::addSubview(list, row);
    hk::clearEvents();
    EXPECT_EQ(hk::holdThenDrag(button, 0.5, {0, -800}), nullptr);
    hk::runFor(0.2);  // 160 points up the screen
    hk::endDrag(button, 0);
    ASSERT_EQ(hk::count("sendActionsForControlEvents:", button), 1u);
    for (const hk::Event& e : hk::events()) {
        if (e.what == "sendActionsForControlEvents:") EXPECT_EQ(e.argument, 1L << 7);
    }
}

// A scroll view that keeps its content from a touch: the content sees no
// touch of a tap, the scroll view's own recognizers still do.
TEST(ContentTouches, AScrollViewThatRefusesTheTouchKeepsItFromItsContent) {
    static Class refusing = [] {
        Class c = objc_allocateClassPair(objc_getClass("UIScrollView"), "RefusingScrollView", 0);
        IMP no = reinterpret_cast<IMP>(+[](id, SEL, id, id, id) -> BOOL { return 0; });
        class_addMethod(c, sel_registerName("touchesShouldBegin:withEvent:inContentView:"), no, "C@:@@@");
        objc_registerClassPair(c);
        return c;
    }();
    OnScreen screen;
    hk::Ref list(hk::send<id>(hk::send<id>(reinterpret_cast<id>(refusing), "alloc"), "initWithFrame:",
                              hk::Rect{{0, 0}, {390, 844}}));
    hk::setContentSize(list, {390, 5000});
    screen.show(hk::Ref(hk::retain(list)));
    hk::Ref row = hk::newView({{0, 100}, {390, 60}});  // away from the list's middle
    hk::addSubview(list, row);
    hk::clearEvents();
    hk::tap(row);
    EXPECT_TRUE(touchesOf(row).empty());
    hk::tap(list);
    EXPECT_EQ(touchesOf(list), (Touches{"touchesBegan", "touchesEnded"})) << "its own touches are not content";
}

}  // namespace
