// setContentOffset:animated: honours its flag: without animation the offset
// changes at once and ends an animation under way; with it the offset moves
// at a constant rate over 0.3 s, frame by frame, the view's _isAnimatingScroll
// true until it arrives or is ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/hostkit.h"

namespace {

enum class Do { animated, unanimated, plain, expect, expectAnimating };

struct Step {
    double at;  // seconds after the first step
    Do what;
    double y;   // written, or expected (for expectAnimating: 1 animating, 0 not)
};

struct TimelineCase {
    const char* name;
    std::vector<Step> steps;
    std::size_t animatedWrites;
};

class OffsetWrites : public testing::TestWithParam<TimelineCase> {};

TEST_P(OffsetWrites, MoveAtOnceOrOverTime) {
    const TimelineCase& c = GetParam();
    hk::Ref view = hk::newScrollView({{0, 0}, {390, 844}}, {390, 100000});
    hk::clearEvents();
    const double start = hk::now();
    std::size_t writes = 0;
    for (const Step& step : c.steps) {
        hk::runFor(start + step.at - hk::now());
        SCOPED_TRACE("at " + std::to_string(step.at) + " s");
        if (step.what == Do::expect) {
            EXPECT_NEAR(hk::contentOffset(view).y, step.y, 1e-9);
        } else if (step.what == Do::expectAnimating) {
            EXPECT_EQ(hk::send<BOOL>(view, "_isAnimatingScroll") & 1, step.y);
        } else if (step.what == Do::plain) {
            hk::setContentOffset(view, {0, step.y});
        } else {
            hk::send<void>(view, "setContentOffset:animated:", hk::Point{0, step.y},
                           BOOL{step.what == Do::animated});
            ++writes;
        }
    }
    EXPECT_EQ(hk::count("setContentOffset:animated:", view), writes);
    EXPECT_EQ(hk::count("animatedOffsetWrite", view), c.animatedWrites);
    hk::runFor(1);  // what still runs ends
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, OffsetWrites,
    testing::Values(
        TimelineCase{"WithoutAnimationAtOnce",
                     {{0, Do::unanimated, 300}, {0, Do::expect, 300}, {0, Do::expectAnimating, 0}, {1, Do::expect, 300}},
                     0},
        TimelineCase{"WithAnimationAtAConstantRate",
                     {{0, Do::animated, 300},
                      {0, Do::expect, 0},
                      {0, Do::expectAnimating, 1},
                      {0.1, Do::expect, 100},
                      {0.2, Do::expect, 200},
                      {0.3, Do::expect, 300},
                      {0.3, Do::expectAnimating, 0},
                      {1, Do::expect, 300}},
                     1},
        TimelineCase{"WithoutAnimationEndsARunningOne",
                     {{0, Do::animated, 300}, {0.05, Do::unanimated, 1000}, {0.05, Do::expect, 1000},
                      {0.05, Do::expectAnimating, 0},
                      {1, Do::expect, 1000}},
                     1},
        TimelineCase{"APlainWriteLeavesItRunning",
                     {{0, Do::animated, 300}, {0.1, Do::plain, 1000}, {0.1, Do::expectAnimating, 1}, {0.3, Do::expect, 300}},
                     1},
        TimelineCase{"ANewAnimationStartsWhereTheLastIs",
                     {{0, Do::animated, 300},
                      {0.1, Do::animated, 0},
                      {0.25, Do::expect, 50},
                      {0.4, Do::expect, 0}},
                     2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
