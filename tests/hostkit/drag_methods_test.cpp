// The drag methods a scroll view sends itself, typed as UIKit's runtime
// headers declare them, and the word the end of a drag leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "harness.h"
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

// A release of iOS without the drag method RELEASE_WITHOUT names: which
// methods scroll views have, which a flick sends, what its end answers and
// whether the content still glides.
HARNESS_BEFORE_START(flickOnARelease) {
    hk::useDragMethods(std::string(std::getenv("RELEASE_WITHOUT")) == "begin"
                           ? hk::DragMethods::withoutWillBeginDragging
                           : hk::DragMethods::withoutWillEndDragging);
}

HARNESS_SCENARIO(flickOnARelease) {
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView({{0, 0}, {390, 844}}, {390, 5000}));
    hk::setEndDragAnswer(list, 1);
    hk::clearEvents();
    hk::beginDrag(list, {0, -900});
    const bool dragging = hk::send<unsigned char>(list, "isDragging") & 1;
    const unsigned long answer = hk::endDrag(list, 1);
    for (const char* method : {"_scrollViewWillBeginDragging", "_scrollViewWillEndDraggingWithDeceleration:"}) {
        std::printf("%s: %s, sent %zu\n", method, typesOf(method).empty() ? "absent" : "there",
                    hk::count(method, list));
    }
    std::printf("dragging %d, answer %lu, glides %d, dragging after %d\n", dragging, answer,
                hk::isDecelerating(list), hk::send<unsigned char>(list, "isDragging") & 1);
    return 0;
}

struct ReleaseCase {
    const char* name;
    const char* without;
    const char* flick;
};

class ReleaseWithout : public testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseWithout, AMethodNeitherHasNorSendsItAndTheDragGoesOn) {
    const harness::ChildResult child = harness::runChild(
        harness::appExecutablePath(), "flickOnARelease", {{"RELEASE_WITHOUT", GetParam().without}});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(child.output, GetParam().flick);
}

INSTANTIATE_TEST_SUITE_P(
    DragMethods, ReleaseWithout,
    testing::Values(ReleaseCase{"theBeginMethod", "begin",
                                "_scrollViewWillBeginDragging: absent, sent 0\n"
                                "_scrollViewWillEndDraggingWithDeceleration:: there, sent 1\n"
                                "dragging 1, answer 1, glides 1, dragging after 0\n"},
                    ReleaseCase{"theEndMethod", "end",
                                "_scrollViewWillBeginDragging: there, sent 1\n"
                                "_scrollViewWillEndDraggingWithDeceleration:: absent, sent 0\n"
                                "dragging 1, answer 0, glides 1, dragging after 0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DragMethods, AreChosenBeforeTheClassesAreRegisteredOnly) {
    EXPECT_THROW(hk::useDragMethods(hk::DragMethods::withoutWillBeginDragging), std::logic_error);
    EXPECT_EQ(typesOf("_scrollViewWillBeginDragging"), "v@:");
}

}  // namespace
