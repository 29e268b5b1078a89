// The drag methods a scroll view sends itself, typed as UIKit's runtime
// headers declare them, and the word the end of a drag leaves.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

std::string typesOf(const char* selector) {
    Method m = class_getInstanceMethod(objc_getClass("UIScrollView"), sel_registerName(selector));
    return m ? method_getTypeEncoding(m) : "";
}

TEST(DragMethods, AreTypedAsUIKitDeclaresThem) {
    EXPECT_EQ(typesOf("_scrollViewWillBeginDragging"), "v@:");
    EXPECT_EQ(typesOf("_scrollViewWillEndDraggingWithDeceleration:"), "B@:B");
}

struct WordCase {
    unsigned long set;
    unsigned long left;  // in the return register
};

class EndOfDrag : public testing::TestWithParam<WordCase> {};

// A BOOL in the lowest byte, the bits above it as they were.
TEST_P(EndOfDrag, LeavesABoolInTheLowestByteAndTheRestAsItWas) {
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView({{0, 0}, {390, 844}}, {390, 5000}));
    hk::setEndDragAnswer(list, GetParam().set);
    hk::beginDrag(list, {0, -300});
    EXPECT_EQ(hk::endDrag(list, 0), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Words, EndOfDrag,
                         testing::Values(WordCase{0, 0}, WordCase{1, 1}, WordCase{2, 0},
                                         WordCase{0xff, 1}, WordCase{0xdead'be00, 0xdead'be00},
                                         WordCase{0xdead'be03, 0xdead'be01}));

// The option slowReleaseAnswer: a release without momentum answers true by
// its lowest bit, the bits above as the word has them; with momentum the
// answer stays the word's.
struct SlowReleaseCase {
    const char* name;
    hk::SlowReleaseAnswer rule;
    unsigned char decelerate;
    unsigned long set;
    unsigned long left;
};

class SlowRelease : public testing::TestWithParam<SlowReleaseCase> {};

TEST_P(SlowRelease, AnswersAsTheOptionSays) {
    const SlowReleaseCase& c = GetParam();
    hk::useSlowReleaseAnswer(c.rule);
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView({{0, 0}, {390, 844}}, {390, 5000}));
    hk::setEndDragAnswer(list, c.set);
    hk::beginDrag(list, {0, -300});
    EXPECT_EQ(hk::endDrag(list, c.decelerate), c.left);
    hk::runWhileDecelerating();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SlowRelease,
    testing::Values(
        SlowReleaseCase{"FalseLikeDecelerate", hk::SlowReleaseAnswer::falseLikeDecelerate, 0, 0, 0},
        SlowReleaseCase{"TrueOnSlowRelease", hk::SlowReleaseAnswer::trueOnSlowRelease, 0, 0, 1},
        SlowReleaseCase{"TrueKeepsTheBitsAbove", hk::SlowReleaseAnswer::trueOnSlowRelease, 0, 0x600, 0x601},
        SlowReleaseCase{"TrueByTheArgumentsLowestBit", hk::SlowReleaseAnswer::trueOnSlowRelease, 0x80, 0, 1},
        SlowReleaseCase{"AFlickKeepsTheWords", hk::SlowReleaseAnswer::trueOnSlowRelease, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
