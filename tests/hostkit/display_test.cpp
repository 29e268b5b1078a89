// The display: how many frames a second UIKit's scrolling and the app's
// timers get on each screen, under each answer and with and without
// CADisableMinimumFrameDurationOnPhone in the Info.plist; when the frames
// come, and as a glide starts and rests; what a recorded frame holds; and a
// frame against a timer due at its instant, its change shown in the next
// frame or the one after.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"

namespace {

constexpr std::int64_t second = 1'000'000'000;

id mainScreen() {
    return hk::send<id>(reinterpret_cast<id>(objc_getClass("UIScreen")), "mainScreen");
}

// Frame k at k / rate seconds, to the nearest nanosecond.
std::int64_t frameTime(std::int64_t k, std::int64_t rate) { return (k * second + rate / 2) / rate; }

using Scrolling = hk::ScrollingFrameRate;
using Timers = hk::TimerFrameRate;

struct RateCase {
    const char* name;
    hk::Screen screen;
    bool keySet;  // CADisableMinimumFrameDurationOnPhone
    Scrolling scrolling;
    Timers timers;
    long maximum;
    int scrollingRate, timerRate;
};

void use(const RateCase& c) {
    hk::useScreen(c.screen);
    hk::useInfoPlist(hk::InfoPlist{c.keySet});
    hk::useScrollingFrameRate(c.scrolling);
    hk::useTimerFrameRate(c.timers);
}

class FrameRate : public testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, FollowsTheScreenTheRulesAndTheInfoPlistKey) {
    const RateCase& c = GetParam();
    use(c);
    EXPECT_EQ(hk::send<long>(mainScreen(), "maximumFramesPerSecond"), c.maximum);
    EXPECT_EQ(hk::maximumFramesPerSecond(), c.maximum);
    EXPECT_EQ(hk::scrollingFramesPerSecond(), c.scrollingRate);
    EXPECT_EQ(hk::timerFramesPerSecond(), c.timerRate);
    EXPECT_EQ(hk::framesPerSecond(), c.timerRate) << "nothing of UIKit's moves";
}

// While nothing of UIKit's moves, the frames keep to the timer rate on the
// clock, not to when the recording began.
TEST_P(FrameRate, StillFramesComeAtWholeFractionsOfASecondOfTheTimerRate) {
    const RateCase& c = GetParam();
    use(c);
    hk::runFor(0.0123);
    const std::int64_t from = hk::nowNanoseconds();
    hk::recordFrames(true);
    hk::runFor(0.1);
    hk::recordFrames(false);

    std::vector<std::int64_t> expected;
    for (std::int64_t k = 0; frameTime(k, c.timerRate) <= from + second / 10; ++k) {
        if (frameTime(k, c.timerRate) > from) expected.push_back(frameTime(k, c.timerRate));
    }
    std::vector<std::int64_t> times;
    for (const hk::DrawnFrame& frame : hk::drawnFrames()) times.push_back(frame.at);
    EXPECT_EQ(times, expected);
}

// A glide runs the display at the scrolling rate; once it rests the frames go
// on at the timer rate, each on its grid of the clock.
TEST_P(FrameRate, AGlideTakesTheScrollingRateAndTheRestTheTimerRate) {
    const RateCase& c = GetParam();
    use(c);
    id window = hk::openWindow();
    hk::Ref list = hk::newScrollView({{0, 0}, {390, 844}}, {390, 10000});
    hk::addSubview(window, list);
    hk::setContentOffset(list, {0, 2000});
    hk::recordFrames(true);
    hk::runFor(0.0123);
    hk::drag(list, {0, -300}, 1);
    EXPECT_EQ(hk::framesPerSecond(), c.scrollingRate);
    hk::runWhileDecelerating();
    const std::int64_t rested = hk::nowNanoseconds();
    EXPECT_EQ(hk::framesPerSecond(), c.timerRate);
    hk::runFor(0.1);
    hk::recordFrames(false);
    hk::closeWindow(window);

    auto onGridOf = [](std::int64_t at, std::int64_t rate) {
        const std::int64_t k = (at * rate + second / 2) / second;
        return frameTime(k, rate) == at;
    };
    std::size_t during = 0, after = 0;
    std::int64_t last = 0;
    for (const hk::DrawnFrame& frame : hk::drawnFrames()) {
        ASSERT_GT(frame.at, last);
        if (frame.at > 12'300'000 && frame.at <= rested) {
            EXPECT_TRUE(onGridOf(frame.at, c.scrollingRate)) << frame.at;
            ++during;
        } else if (frame.at > rested) {
            EXPECT_TRUE(onGridOf(frame.at, c.timerRate)) << frame.at;
            ++after;
        }
        last = frame.at;
    }
    EXPECT_GT(during, 10u);
    EXPECT_EQ(after, static_cast<std::size_t>(c.timerRate / 10));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FrameRate,
    testing::Values(
        RateCase{"phone", hk::Screen::phone, false, Scrolling::screenMaximumAsSinceIos15,
                 Timers::screenMaximumWithTheKey, 60, 60, 60},
        RateCase{"phoneWithTheKey", hk::Screen::phone, true, Scrolling::screenMaximumAsSinceIos15,
                 Timers::scrollingRateWhateverTheKey, 60, 60, 60},
        RateCase{"phone2xWithTheKey", hk::Screen::phone2x, true, Scrolling::screenMaximumAsSinceIos15,
                 Timers::screenMaximumWithTheKey, 60, 60, 60},
        RateCase{"phone1x", hk::Screen::phone1x, false, Scrolling::screenMaximumAsSinceIos15,
                 Timers::screenMaximumWithTheKey, 60, 60, 60},
        RateCase{"proMotionWithoutTheKey", hk::Screen::proMotion, false,
                 Scrolling::screenMaximumAsSinceIos15, Timers::screenMaximumWithTheKey, 120, 120, 60},
        RateCase{"proMotionWithTheKey", hk::Screen::proMotion, true,
                 Scrolling::screenMaximumAsSinceIos15, Timers::screenMaximumWithTheKey, 120, 120, 120},
        RateCase{"proMotionTimersAtSixtyWithTheKey", hk::Screen::proMotion, true,
                 Scrolling::screenMaximumAsSinceIos15, Timers::sixtyWhateverTheKey, 120, 120, 60},
        RateCase{"proMotionTimersAsScrollingWithoutTheKey", hk::Screen::proMotion, false,
                 Scrolling::screenMaximumAsSinceIos15, Timers::scrollingRateWhateverTheKey, 120, 120,
                 120},
        RateCase{"proMotionInLowPowerMode", hk::Screen::proMotion, true,
                 Scrolling::sixtyInLowPowerMode, Timers::scrollingRateWhateverTheKey, 120, 60, 60}),
    [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST(ProMotionScreen, IsThePhonesPointsAndScale) {
    hk::useScreen(hk::Screen::proMotion);
    EXPECT_EQ(hk::screenScale(), 3);
    EXPECT_EQ(hk::screenBounds().size.width, 390);
    EXPECT_EQ(hk::screenBounds().size.height, 844);
}

// ---- recording ---------------------------------------------------------------

int turnsSeen = 0;

// Nothing runs a frame while nothing moves and nothing records: a still
// screen costs the run loop no turn.
TEST(Recording, OnlyWhenAskedAndThenEveryFrame) {
    hk::onTurn([] { ++turnsSeen; });
    hk::runFor(1);
    EXPECT_EQ(turnsSeen, 0);
    EXPECT_TRUE(hk::drawnFrames().empty());

    hk::recordFrames(true);
    hk::runFor(1);
    EXPECT_EQ(hk::drawnFrames().size(), 60u);
    EXPECT_EQ(turnsSeen, 60);

    hk::recordFrames(false);
    hk::runFor(1);
    EXPECT_EQ(hk::drawnFrames().size(), 60u) << "off keeps what was drawn";
    EXPECT_EQ(turnsSeen, 60);

    hk::recordFrames(true);
    EXPECT_TRUE(hk::drawnFrames().empty()) << "on again starts afresh";
    hk::runFor(0.05);
    EXPECT_EQ(hk::drawnFrames().size(), 3u);
    hk::recordFrames(false);
}

// Every scroll view in the app's windows, in order, with the offset it
// showed; none outside them.
TEST(Recording, HoldsEachScrollViewInTheAppsWindows) {
    id back = hk::openWindow();
    id front = hk::openWindow();
    hk::Ref list = hk::newScrollView({{0, 0}, {390, 844}}, {390, 10000});
    hk::Ref carousel = hk::newScrollView({{0, 100}, {390, 200}}, {2000, 200});
    hk::Ref row = hk::newView({{0, 400}, {390, 44}});
    hk::Ref sheet = hk::newScrollView({{0, 0}, {390, 400}}, {390, 1000});
    hk::Ref outside = hk::newScrollView({{0, 0}, {390, 844}}, {390, 1000});
    hk::addSubview(back, list);
    hk::addSubview(list, row);
    hk::addSubview(list, carousel);
    hk::addSubview(front, sheet);
    hk::setContentOffset(list, {0, 120});
    hk::setContentOffset(carousel, {300, 0});
    hk::setContentOffset(sheet, {0, 40});

    hk::recordFrames(true);
    hk::runFor(1.0 / 60);
    hk::closeWindow(front);
    hk::runFor(1.0 / 60);
    hk::recordFrames(false);

    const std::vector<hk::DrawnFrame>& frames = hk::drawnFrames();
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<hk::ShownOffset>& first = frames[0].offsets;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].scrollView, list.get());
    EXPECT_EQ(first[0].offset.y, 120);
    EXPECT_EQ(first[1].scrollView, carousel.get());
    EXPECT_EQ(first[1].offset.x, 300);
    EXPECT_EQ(first[2].scrollView, sheet.get());
    EXPECT_EQ(first[2].offset.y, 40);
    ASSERT_EQ(frames[1].offsets.size(), 2u) << "the closed window's list is gone";
    EXPECT_EQ(frames[1].offsets[1].scrollView, carousel.get());
    hk::closeWindow(back);
}

// ---- a frame and a timer at one instant ------------------------------------------

id movedList = nullptr;

void moveDown(id, SEL, id) {
    hk::Point at = hk::contentOffset(movedList);
    hk::setContentOffset(movedList, {at.x, at.y + 10});
}

id newMover() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "FrameTestMover", 0);
        class_addMethod(c, sel_registerName("move:"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(moveDown)), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init");
}

// A timer moves the list once, `due` seconds on; which frame first shows it.
struct InstantCase {
    const char* name;
    hk::Screen screen;
    bool keySet;
    hk::CommitDelay commit;
    double due;
    std::int64_t firstShownAt;  // nanoseconds
};

constexpr hk::CommitDelay next = hk::CommitDelay::nextFrame;
constexpr hk::CommitDelay late = hk::CommitDelay::aFrameLaterOutsideTheUpdate;

class TimerAtAFrame : public testing::TestWithParam<InstantCase> {};

TEST_P(TimerAtAFrame, ShowsInTheFirstFrameAfterItOrTheOneAfterThat) {
    const InstantCase& c = GetParam();
    hk::useScreen(c.screen);
    hk::useInfoPlist(hk::InfoPlist{c.keySet});
    hk::useCommitDelay(c.commit);
    id window = hk::openWindow();
    hk::Ref list = hk::newScrollView({{0, 0}, {390, 844}}, {390, 10000});
    hk::addSubview(window, list);
    movedList = list;
    hk::Ref mover(newMover());
    hk::send<id>(reinterpret_cast<id>(objc_getClass("NSTimer")),
                 "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:", c.due,
                 mover.get(), sel_registerName("move:"), id{nullptr}, BOOL{0});
    hk::recordFrames(true);
    hk::runFor(0.1);
    hk::recordFrames(false);

    std::int64_t firstShown = -1;
    for (const hk::DrawnFrame& frame : hk::drawnFrames()) {
        ASSERT_EQ(frame.offsets.size(), 1u);
        if (frame.offsets[0].offset.y == 10) {
            firstShown = frame.at;
            break;
        }
        EXPECT_EQ(frame.offsets[0].offset.y, 0);
    }
    EXPECT_EQ(firstShown, c.firstShownAt);
    hk::closeWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Instants, TimerAtAFrame,
    testing::Values(
        InstantCase{"betweenFrames", hk::Screen::phone, false, next, 0.04, frameTime(3, 60)},
        InstantCase{"atAFrame", hk::Screen::phone, false, next, 0.05, frameTime(4, 60)},
        InstantCase{"atAFrameOfAProMotionAppWithoutTheKey", hk::Screen::proMotion, false, next, 0.05,
                    frameTime(4, 60)},
        InstantCase{"atAFrameOf120", hk::Screen::proMotion, true, next, 0.05, frameTime(7, 120)},
        InstantCase{"betweenFramesOf120", hk::Screen::proMotion, true, next, 0.045, frameTime(6, 120)},
        InstantCase{"betweenFramesAFrameLater", hk::Screen::phone, false, late, 0.04, frameTime(4, 60)},
        InstantCase{"atAFrameAFrameLater", hk::Screen::phone, false, late, 0.05, frameTime(5, 60)},
        InstantCase{"betweenFramesOf120AFrameLater", hk::Screen::proMotion, true, late, 0.045,
                    frameTime(7, 120)}),
    [](const testing::TestParamInfo<InstantCase>& info) { return info.param.name; });

}  // namespace
