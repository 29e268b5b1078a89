// Drags and the deceleration after a flick: tracking, dragging, decelerating,
// how far and how long the content goes on, the edges, the run loop's mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"
#include "tick_target.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const std::string defaultMode = "kCFRunLoopDefaultMode";
const std::string trackingMode = "UITrackingRunLoopMode";

// The published curve of UIScrollView's normal deceleration (0.998 of the
// speed left after each millisecond), for a finger that moved at `vy`:
// the offset's way to its rest and how long until half a pixel of it is left
// on a 3x screen.
double wayToRest(double vy) { return -vy / (1000 * -std::log(0.998)); }
double offsetAfter(double y0, double vy, double milliseconds) {
    return y0 + wayToRest(vy) * (1 - std::pow(0.998, milliseconds));
}
double millisecondsToRest(double vy) {
    return std::log((0.5 / 3) / std::fabs(wayToRest(vy))) / std::log(0.998);
}

// Where the phone's 3x screen keeps an offset: on its pixel grid.
double onGrid(double y) { return std::floor(y * 3 + 0.5) / 3; }

// The display frame at or before `t` (frames at k / 60 s on the clock).
std::int64_t frameAtOrBefore(std::int64_t t) {
    std::int64_t k = t * 60 / 1'000'000'000 + 1;
    while ((k * 1'000'000'000 + 30) / 60 > t) --k;
    return (k * 1'000'000'000 + 30) / 60;
}

bool tracking(id view) { return hk::send<BOOL>(view, "isTracking") & 1; }
bool dragging(id view) { return hk::send<BOOL>(view, "isDragging") & 1; }
bool decelerating(id view) { return hk::send<BOOL>(view, "isDecelerating") & 1; }

class Deceleration : public testing::Test {
protected:
    double y() const { return hk::contentOffset(list).y; }
    OnScreen screen;
    // Wider than the screen too, so that a drag of any direction begins on it.
    hk::Ref list = screen.show(hk::newScrollView({{0, 0}, {390, 844}}, {1170, 10000}));
};

// Whether a lift starts a deceleration: momentum by the lowest bit of
// `decelerate`, and a vertical speed that is a number other than 0.
struct LiftCase {
    const char* name;
    unsigned char decelerate;
    hk::Point velocity;
    bool decelerates;
};

class Lift : public Deceleration, public testing::WithParamInterface<LiftCase> {};

TEST_P(Lift, TrackingDraggingAndDeceleratingAnswerTruthfully) {
    const LiftCase& c = GetParam();
    hk::setContentOffset(list, {0, 3000});
    EXPECT_FALSE(tracking(list) || dragging(list) || decelerating(list));

    hk::beginDrag(list, c.velocity);
    EXPECT_TRUE(tracking(list));
    EXPECT_TRUE(dragging(list));
    EXPECT_FALSE(decelerating(list));
    EXPECT_EQ(y(), 3000) << "the content moved with the finger down";

    hk::endDrag(list, c.decelerate);
    EXPECT_FALSE(tracking(list));
    EXPECT_FALSE(dragging(list));
    EXPECT_EQ(decelerating(list), c.decelerates);
    EXPECT_EQ(hk::isDecelerating(list), c.decelerates);
    EXPECT_EQ(hk::currentMode(), c.decelerates ? trackingMode : defaultMode);

    hk::runWhileDecelerating();
    EXPECT_FALSE(decelerating(list));
    EXPECT_EQ(hk::currentMode(), defaultMode);
    const hk::Point rested = hk::contentOffset(list);
    EXPECT_EQ(rested.x != 0 || rested.y != 3000, c.decelerates) << "the content moved on";
}

INSTANTIATE_TEST_SUITE_P(
    Releases, Lift,
    testing::Values(LiftCase{"Flick", 1, {0, -900}, true}, LiftCase{"SlowDrag", 0, {0, -900}, false},
                    LiftCase{"MomentumInTheLowestBit", 3, {0, 900}, true},
                    LiftCase{"NoMomentumInTheLowestBit", 2, {0, -900}, false},
                    LiftCase{"EveryBitSet", 255, {-40, -1500}, true},
                    LiftCase{"Sideways", 1, {-900, 0}, true},  // the list is wider than the screen
                    LiftCase{"NegativeZero", 1, {0, -0.0}, false},
                    LiftCase{"NotANumber", 1, {0, nan}, false}),
    [](const testing::TestParamInfo<LiftCase>& info) { return info.param.name; });

// Where a flick takes the content and when it rests.
struct FlickCase {
    const char* name;
    double vy;
    double startY;
    double contentHeight;
    double restsAt;  // NaN: on the published curve's end, within half a pixel
};

class Flick : public Deceleration, public testing::WithParamInterface<FlickCase> {};

TEST_P(Flick, GoesAsFarAndAsLongAsTheNormalRateTakesItOrToAnEdge) {
    const FlickCase& c = GetParam();
    hk::setContentSize(list, {390, c.contentHeight});
    hk::setContentOffset(list, {0, c.startY});
    hk::drag(list, {0, c.vy}, 1);
    const std::int64_t released = hk::nowNanoseconds();

    hk::runWhileDecelerating();
    const double took = static_cast<double>(hk::nowNanoseconds() - released) / 1e6;
    const double curve = millisecondsToRest(c.vy);
    if (std::isnan(c.restsAt)) {
        // Half a pixel of its way left at most, then put on the pixel grid.
        EXPECT_NEAR(y(), c.startY + wayToRest(c.vy), 2 * (0.5 / 3));
        EXPECT_GE(took, curve);
        EXPECT_LT(took, curve + 1000.0 / 60) << "rested a frame late";
    } else {
        EXPECT_EQ(y(), c.restsAt);
        EXPECT_LT(took, curve) << "the edge should have stopped it sooner";
    }
    EXPECT_EQ(hk::contentOffset(list).x, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flicks, Flick,
    testing::Values(FlickCase{"UpRests", -1500, 2000, 10000, nan},
                    FlickCase{"DownRests", 1500, 3000, 10000, nan},
                    FlickCase{"Gentle", -200, 3000, 10000, nan},
                    FlickCase{"Hard", -3000, 1000, 10000, nan},
                    FlickCase{"UpToTheBottomEdge", -5000, 8000, 10000, 10000 - 844},
                    FlickCase{"DownToTheTopEdge", 3000, 500, 10000, 0},
                    FlickCase{"ContentShorterThanTheFrame", -900, 0, 600, 0}),
    [](const testing::TestParamInfo<FlickCase>& info) { return info.param.name; });

TEST_F(Deceleration, TheOffsetFollowsTheCurveFrameByFrame) {
    hk::setContentOffset(list, {0, 2000});
    hk::drag(list, {0, -2000}, 1);
    const std::int64_t released = hk::nowNanoseconds();
    for (double seconds : {0.1, 0.25, 0.5, 1.0, 2.0}) {
        hk::runFor(seconds - static_cast<double>(hk::nowNanoseconds() - released) / 1e9);
        const std::int64_t frame = frameAtOrBefore(hk::nowNanoseconds());
        EXPECT_DOUBLE_EQ(
            y(), onGrid(offsetAfter(2000, -2000, static_cast<double>(frame - released) / 1e6)))
            << seconds << " s after the release";
    }
}

// The same curve on the display's frames for UIKit's scrolling: 60 a second,
// or on a ProMotion phone 120 whatever the app's Info.plist, unless the
// display is held to 60; each frame a step of its own.
struct RateCase {
    const char* name;
    hk::Screen screen;
    bool keySet;  // CADisableMinimumFrameDurationOnPhone
    hk::ScrollingFrameRate rule;
    std::int64_t framesPerSecond;
    // A glide's step is made in the frame's own update, and shows in that
    // frame whatever the delay of other commits.
    hk::CommitDelay commit = hk::CommitDelay::nextFrame;
};

class OnTheAppsFrames : public testing::TestWithParam<RateCase> {};

TEST_P(OnTheAppsFrames, TheOffsetFollowsTheCurveAtEveryFrame) {
    const RateCase& c = GetParam();
    hk::useScreen(c.screen);
    hk::useInfoPlist(hk::InfoPlist{c.keySet});
    hk::useScrollingFrameRate(c.rule);
    hk::useCommitDelay(c.commit);
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView({{0, 0}, {390, 844}}, {390, 10000}));
    hk::runFor(0.004);  // the release falls between frames
    hk::setContentOffset(list, {0, 2000});
    hk::drag(list, {0, -2000}, 1);
    const std::int64_t released = hk::nowNanoseconds();
    hk::recordFrames(true);
    hk::runWhileDecelerating();
    hk::recordFrames(false);

    const std::vector<hk::DrawnFrame>& frames = hk::drawnFrames();
    ASSERT_GT(frames.size(), 2u);
    const std::int64_t first = (released * c.framesPerSecond / 1'000'000'000 + 1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::int64_t k = first + static_cast<std::int64_t>(i);
        const std::int64_t at = (k * 1'000'000'000 + c.framesPerSecond / 2) / c.framesPerSecond;
        ASSERT_EQ(frames[i].at, at) << "frame " << i;
        ASSERT_EQ(frames[i].offsets.size(), 1u) << "the list is the one scroll view on screen";
    }
    EXPECT_EQ(frames.back().at, hk::nowNanoseconds()) << "it rests at a frame";
    const double took = static_cast<double>(frames.back().at - released) / 1e6;
    EXPECT_GE(took, millisecondsToRest(-2000));
    EXPECT_LT(took, millisecondsToRest(-2000) + 1000.0 / static_cast<double>(c.framesPerSecond))
        << "rested a frame late";
}

// Where the frames found the list, frame by frame: the curve at each.
TEST_P(OnTheAppsFrames, EachFrameDrawsTheCurveAtItsTime) {
    const RateCase& c = GetParam();
    hk::useScreen(c.screen);
    hk::useInfoPlist(hk::InfoPlist{c.keySet});
    hk::useScrollingFrameRate(c.rule);
    hk::useCommitDelay(c.commit);
    id window = hk::openWindow();
    hk::Ref list = hk::newScrollView({{0, 0}, {390, 844}}, {390, 10000});
    hk::addSubview(window, list);
    hk::setContentOffset(list, {0, 2000});
    hk::drag(list, {0, -2000}, 1);
    const std::int64_t released = hk::nowNanoseconds();
    hk::recordFrames(true);
    hk::runFor(0.5);
    hk::recordFrames(false);

    const std::vector<hk::DrawnFrame>& frames = hk::drawnFrames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.framesPerSecond / 2));
    for (const hk::DrawnFrame& frame : frames) {
        ASSERT_EQ(frame.offsets.size(), 1u);
        EXPECT_EQ(frame.offsets[0].scrollView, list.get());
        EXPECT_DOUBLE_EQ(frame.offsets[0].offset.y,
                         onGrid(offsetAfter(2000, -2000, static_cast<double>(frame.at - released) / 1e6)))
            << "at " << frame.at << " ns";
    }
    hk::closeWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, OnTheAppsFrames,
    testing::Values(
        RateCase{"phone", hk::Screen::phone, false, hk::ScrollingFrameRate::screenMaximumAsSinceIos15, 60},
        RateCase{"phoneWithTheKey", hk::Screen::phone, true,
                 hk::ScrollingFrameRate::screenMaximumAsSinceIos15, 60},
        RateCase{"proMotionWithoutTheKey", hk::Screen::proMotion, false,
                 hk::ScrollingFrameRate::screenMaximumAsSinceIos15, 120},
        RateCase{"proMotionWithTheKey", hk::Screen::proMotion, true,
                 hk::ScrollingFrameRate::screenMaximumAsSinceIos15, 120},
        RateCase{"proMotionInLowPowerMode", hk::Screen::proMotion, true,
                 hk::ScrollingFrameRate::sixtyInLowPowerMode, 60},
        RateCase{"proMotionOtherCommitsAFrameLater", hk::Screen::proMotion, false,
                 hk::ScrollingFrameRate::screenMaximumAsSinceIos15, 120,
                 hk::CommitDelay::aFrameLaterOutsideTheUpdate}),
    [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST_F(Deceleration, TimersOfTheDefaultModeWaitAndTheFirstIsLate) {
    hk::Ref target(ticks::newTarget());
    hk::setContentOffset(list, {0, 2000});
    const std::int64_t start = hk::nowNanoseconds();
    id timer = ticks::schedule(0.01, target, true);
    const std::size_t timers = hk::validTimers();
    hk::drag(list, {0, -1500}, 1);

    hk::runFor(0.5);
    EXPECT_EQ(ticks::count(target), 0);
    EXPECT_EQ(hk::validTimers(), timers) << "the frames are not timers";
    hk::runWhileDecelerating();
    const double ended = hk::now();
    hk::runFor(0);
    ASSERT_EQ(ticks::count(target), 1);
    EXPECT_EQ(ticks::firings()[target][0], ended) << "the late firing comes as the motion ends";

    hk::runFor(0.1);
    EXPECT_EQ(ticks::count(target), 11);
    const double second = ticks::firings()[target][1];
    const double sinceStart = std::round((second - static_cast<double>(start) / 1e9) * 1e9);
    EXPECT_EQ(std::fmod(sinceStart, 1e7), 0) << "off the timer's schedule";
    hk::send<void>(timer, "invalidate");
}

TEST_F(Deceleration, TimersOfTheCommonModesFireThroughIt) {
    hk::Ref target(ticks::newTarget());
    id timer = ticks::unscheduled(0.01, target, true);
    ticks::addTimer(timer, NSRunLoopCommonModes);
    hk::setContentOffset(list, {0, 2000});
    hk::drag(list, {0, -1500}, 1);
    hk::runFor(0.5);
    EXPECT_TRUE(decelerating(list));
    EXPECT_EQ(ticks::count(target), 50);
    hk::send<void>(timer, "invalidate");
}

TEST_F(Deceleration, AFingerDownCatchesTheContent) {
    hk::setContentOffset(list, {0, 2000});
    hk::drag(list, {0, -1500}, 1);
    hk::runFor(0.3);
    const double caught = y();

    hk::beginDrag(list, {0, -10});
    EXPECT_TRUE(decelerating(list)) << "until the finger lifts";
    hk::runFor(1);
    EXPECT_EQ(y(), caught);
    EXPECT_EQ(hk::currentMode(), trackingMode) << "the finger is still down";
    hk::endDrag(list, 0);
    EXPECT_FALSE(decelerating(list));
    EXPECT_EQ(hk::currentMode(), defaultMode);
}

// A tap or a long press on moving content catches it too, and the run loop
// goes back to the default mode at once.
struct TouchDownCase {
    const char* name;
    void (*touch)(id window, id list);
};

class TouchDown : public Deceleration, public testing::WithParamInterface<TouchDownCase> {};

TEST_P(TouchDown, CatchesTheContent) {
    id window = hk::openWindow();
    hk::addSubview(window, list);
    hk::setContentOffset(list, {0, 2000});
    hk::drag(list, {0, -1500}, 1);
    hk::runFor(0.3);
    const double caught = y();

    GetParam().touch(window, list);
    EXPECT_FALSE(decelerating(list));
    EXPECT_EQ(hk::currentMode(), defaultMode);
    hk::runFor(1);
    EXPECT_EQ(y(), caught);
    hk::closeWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, TouchDown,
    testing::Values(TouchDownCase{"tap", [](id, id view) { hk::tap(view); }},
                    TouchDownCase{"longPress", [](id window, id) { hk::longPress(window); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deceleration, EachListDeceleratesOnItsOwn) {
    hk::Ref other = screen.show(hk::newScrollView({{0, 0}, {390, 300}}, {390, 5000}));
    hk::setContentOffset(list, {0, 2000});
    hk::setContentOffset(other, {0, 2000});
    hk::drag(list, {0, -1500}, 1);
    hk::drag(other, {0, 1500}, 1);
    hk::runFor(0.2);
    hk::beginDrag(list, {0, 0});
    hk::endDrag(list, 0);
    EXPECT_EQ(hk::currentMode(), trackingMode) << "the other list still decelerates";

    const double otherY = hk::contentOffset(other).y;
    hk::runFor(0.2);
    EXPECT_LT(hk::contentOffset(other).y, otherY);
    hk::runWhileDecelerating();
    EXPECT_EQ(hk::currentMode(), defaultMode);
}

TEST_F(Deceleration, AListThatGoesStopsItsMotionAndTheMode) {
    hk::drag(list, {0, -1500}, 1);
    ASSERT_EQ(hk::currentMode(), trackingMode);
    hk::removeFromSuperview(list);
    list.reset();
    EXPECT_EQ(hk::currentMode(), defaultMode);
    hk::runFor(1);  // no frame for the list that went
}

}  // namespace

namespace {

// A flick glides along each axis the scroll view scrolls, and only those.
struct AxesCase {
    const char* name;
    hk::Size content;
    hk::Point velocity;
    bool sideways, down;  // whether each axis moved
};

class Axes : public testing::TestWithParam<AxesCase> {};

TEST_P(Axes, AFlickGlidesAlongEachAxisTheViewScrolls) {
    const AxesCase& c = GetParam();
    OnScreen screen;
    hk::Ref view = screen.show(hk::newScrollView({{0, 0}, {390, 300}}, c.content));
    hk::drag(view, c.velocity, 1);
    EXPECT_EQ(hk::currentMode(), c.sideways || c.down ? trackingMode : defaultMode);
    hk::runWhileDecelerating();
    const hk::Point rested = hk::contentOffset(view);
    EXPECT_EQ(rested.x > 0, c.sideways);
    EXPECT_EQ(rested.y > 0, c.down);
}

INSTANTIATE_TEST_SUITE_P(
    Flicks, Axes,
    testing::Values(AxesCase{"aCarouselSideways", {3000, 300}, {-1500, 0}, true, false},
                    AxesCase{"aCarouselDiagonally", {3000, 300}, {-1500, -1500}, true, false},
                    AxesCase{"aListDiagonally", {390, 3000}, {-1500, -1500}, false, true},
                    AxesCase{"aMapDiagonally", {3000, 3000}, {-1500, -1500}, true, true},
                    AxesCase{"aListSideways", {390, 3000}, {-1500, 0}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
