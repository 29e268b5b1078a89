// What a scroll view's delegate hears of drags, glides and catches, in order,
// and what it sees of the scroll view as it hears it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

template <typename F>
IMP asIMP(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

// Each message the delegate heard, with isDecelerating as it answered then
// ("+" decelerating, "-" not) and, for the end of a drag, willDecelerate.
std::vector<std::string> heard;
int scrolls = 0;

std::string decelerating(id scrollView) {
    return (hk::send<BOOL>(scrollView, "isDecelerating") & 1) ? "+" : "-";
}
void willBegin(id, SEL, id s) { heard.push_back("willBeginDragging" + decelerating(s)); }
void didScroll(id, SEL, id) { ++scrolls; }
void didEnd(id, SEL, id s, BOOL decelerate) {
    heard.push_back(std::string("didEndDragging(") + ((decelerate & 1) ? "YES" : "NO") + ")" +
                    decelerating(s));
}
void didEndDecelerating(id, SEL, id s) { heard.push_back("didEndDecelerating" + decelerating(s)); }
void didEndScrollingAnimation(id, SEL, id s) {
    heard.push_back("didEndScrollingAnimation at " + std::to_string(static_cast<int>(hk::contentOffset(s).y)));
}

Class delegateClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "HeardDelegate", 0);
        class_addMethod(c, sel_registerName("scrollViewWillBeginDragging:"), asIMP(willBegin), "v@:@");
        class_addMethod(c, sel_registerName("scrollViewDidScroll:"), asIMP(didScroll), "v@:@");
        class_addMethod(c, sel_registerName("scrollViewDidEndDragging:willDecelerate:"),
                        asIMP(didEnd), "v@:@C");
        class_addMethod(c, sel_registerName("scrollViewDidEndDecelerating:"),
                        asIMP(didEndDecelerating), "v@:@");
        class_addMethod(c, sel_registerName("scrollViewDidEndScrollingAnimation:"),
                        asIMP(didEndScrollingAnimation), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class Delegate : public testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        scrolls = 0;
        hk::setContentOffset(list, {0, 3000});
        hk::setScrollViewDelegate(list, delegate);
        scrolls = 0;
    }
    void flick() {
        hk::drag(list, {0, -2500}, 1);
        hk::runFor(0.3);
        ASSERT_TRUE(hk::isDecelerating(list));
    }
    using Heard = std::vector<std::string>;

    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView({{0, 0}, {390, 844}}, {390, 20000}));
    hk::Ref delegate{hk::send<id>(hk::send<id>(reinterpret_cast<id>(delegateClass()), "alloc"), "init")};
};

// The flowkey/UIKit-cross-platform pull request 307 log: after a flick the
// end of the drag comes with isDecelerating false and willDecelerate true.
TEST_F(Delegate, AFlickGlidesAfterItsDragsEndAndEndsDecelerating) {
    hk::drag(list, {0, -2500}, 1);
    EXPECT_EQ(heard, (Heard{"willBeginDragging-", "didEndDragging(YES)-"}));
    EXPECT_TRUE(hk::isDecelerating(list));
    hk::runWhileDecelerating();
    hk::runFor(0);
    EXPECT_EQ(heard, (Heard{"willBeginDragging-", "didEndDragging(YES)-", "didEndDecelerating-"}));
    EXPECT_GT(scrolls, 10) << "each frame of the glide scrolls";
}

TEST_F(Delegate, ASlowDragEndsWithoutDecelerating) {
    hk::drag(list, {0, -40}, 0);
    hk::runFor(1);
    EXPECT_EQ(heard, (Heard{"willBeginDragging-", "didEndDragging(NO)-"}));
    EXPECT_EQ(scrolls, 0) << "hostkit's content does not follow the finger";
}

// The log's catch: the drag begins at touch-down, its end comes with
// isDecelerating still true and willDecelerate false, then the end of the
// deceleration.
TEST_F(Delegate, ACatchBeginsAtTouchDownAndEndsDeceleratingAtTheLift) {
    flick();
    heard.clear();
    hk::beginDrag(list, {0, -10});
    EXPECT_EQ(heard, (Heard{"willBeginDragging+"}));
    const int scrolledBefore = scrolls;
    hk::runFor(0.5);
    EXPECT_EQ(scrolls, scrolledBefore) << "the caught content stays";
    hk::endDrag(list, 0);
    EXPECT_EQ(heard, (Heard{"willBeginDragging+", "didEndDragging(NO)+", "didEndDecelerating-"}));
}

TEST_F(Delegate, ATapOnTheGlideIsACatchToo) {
    flick();
    heard.clear();
    hk::tap(list);
    EXPECT_EQ(heard, (Heard{"willBeginDragging+", "didEndDragging(NO)+", "didEndDecelerating-"}));
}

// A flick on the caught glide glides again: its end is the new glide's.
TEST_F(Delegate, AFlickOnACaughtGlideEndsDeceleratingOnceAtTheNewGlidesEnd) {
    flick();
    heard.clear();
    hk::drag(list, {0, 2000}, 1);
    EXPECT_EQ(heard, (Heard{"willBeginDragging+", "didEndDragging(YES)+"}));
    hk::runWhileDecelerating();
    hk::runFor(0);
    EXPECT_EQ(heard, (Heard{"willBeginDragging+", "didEndDragging(YES)+", "didEndDecelerating-"}));
}

// Open Radar 16724593: only an unanimated setContentOffset:animated: ends
// the glide; the delegate hears the write, not an end of the glide.
struct WriteCase {
    const char* name;
    void (*write)(id list, hk::Point at);
    bool endsTheGlide;
};

class OffsetWrite : public Delegate, public testing::WithParamInterface<WriteCase> {};

TEST_P(OffsetWrite, EndsTheGlideOnlyWithoutAnimation) {
    flick();
    heard.clear();
    const double y = hk::contentOffset(list).y;
    GetParam().write(list, {0, y + 100});
    EXPECT_EQ(hk::isDecelerating(list), !GetParam().endsTheGlide);
    EXPECT_EQ(hk::currentMode(), GetParam().endsTheGlide ? "kCFRunLoopDefaultMode"
                                                        : "UITrackingRunLoopMode");
    if (GetParam().endsTheGlide) {
        hk::runFor(0.5);
        EXPECT_EQ(hk::contentOffset(list).y, y + 100) << "nothing moves it on";
        EXPECT_TRUE(heard.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, OffsetWrite,
    testing::Values(
        WriteCase{"unanimated",
                  [](id list, hk::Point at) {
                      hk::send<void>(list, "setContentOffset:animated:", at, BOOL{0});
                  },
                  true},
        WriteCase{"animated",
                  [](id list, hk::Point at) {
                      hk::send<void>(list, "setContentOffset:animated:", at, BOOL{1});
                  },
                  false},
        WriteCase{"plainSetter", [](id list, hk::Point at) { hk::setContentOffset(list, at); },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Apple's scrollViewDidEndScrollingAnimation: documentation: at the end of
// setContentOffset:animated:, "but only if animations are requested"; an
// animation that a later write ends never arrives, and is not heard.
TEST_F(Delegate, AnAnimatedWriteIsHeardEndingOnceItArrives) {
    hk::send<void>(list, "setContentOffset:animated:", hk::Point{0, 3300}, BOOL{1});
    hk::runFor(0.2);
    EXPECT_TRUE(heard.empty()) << "still on its way";
    hk::runFor(0.2);
    EXPECT_EQ(heard, (Heard{"didEndScrollingAnimation at 3300"}));
    hk::runFor(1);
    EXPECT_EQ(heard.size(), 1u);

    heard.clear();
    hk::send<void>(list, "setContentOffset:animated:", hk::Point{0, 3000}, BOOL{0});
    hk::send<void>(list, "setContentOffset:animated:", hk::Point{0, 3600}, BOOL{1});
    hk::runFor(0.1);
    hk::send<void>(list, "setContentOffset:animated:", hk::Point{0, 3100}, BOOL{0});
    hk::runFor(1);
    EXPECT_TRUE(heard.empty()) << "an unanimated write, and one that ended the animation";
}

TEST_F(Delegate, OnlyAWriteThatMovesTheOffsetScrolls) {
    hk::setContentOffset(list, {0, 3000});
    EXPECT_EQ(scrolls, 0);
    hk::setContentOffset(list, {0, 3000.1});  // the same pixel of the 3x screen
    EXPECT_EQ(scrolls, 0);
    hk::send<void>(list, "setContentOffset:animated:", hk::Point{0, 3001}, BOOL{0});
    EXPECT_EQ(scrolls, 1);
    hk::setScrollViewDelegate(list, nullptr);
    hk::setContentOffset(list, {0, 3002});
    EXPECT_EQ(scrolls, 1) << "no delegate, nothing heard";
}

}  // namespace
