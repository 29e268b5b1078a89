// The tick on screens that keep offsets on their pixel grid: a whole step at
// every tick, carried on from what the previous tick wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "tovalin.h"

using namespace tovalin;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Auto-scrolling a long list, well away from its ends, on the chosen screen.
class OnScreen : public LibraryTest {
protected:
    void show(hk::Screen screen) {
        hk::useScreen(screen);
        scene.emplace(hk::Size{390, 100000});
        list = scene->list;
    }
    void run(id view, int32_t speed, bool down) {
        *lib->scrollSpeedType = speed;
        *lib->verticalDown = down;
        hk::send<void>(view, "startTovalin");
    }
    void tick(id view) { hk::send<void>(view, "autoScroll"); }
    double y(id view) const { return hk::contentOffset(view).y; }
    bool scrolling() const { return *lib->timer != nullptr; }

    id list = nullptr;
};

using SecondCase = std::tuple<hk::Screen, int32_t, bool>;  // screen, speed, down

std::string nameOf(const testing::TestParamInfo<SecondCase>& info) {
    const char* screens[] = {"phone", "phone2x", "phone1x", "exact"};
    const auto [screen, speed, down] = info.param;
    return std::string(screens[static_cast<int>(screen)]) + "Speed" + std::to_string(speed) +
           (down ? "Down" : "Up");
}

class OneSecond : public OnScreen, public testing::WithParamInterface<SecondCase> {};

// 100 ticks a second; the offset read back lies on the grid, within a pixel
// of where a hundred steps take it.
TEST_P(OneSecond, MovesAHundredStepsWithinAPixel) {
    const auto [screen, speed, down] = GetParam();
    show(screen);
    hk::setContentOffset(list, {0, 5000});
    const double from = y(list);
    run(list, speed, down);
    hk::runFor(1);
    const double steps = 100 * (0.5 + 0.5 * speed);
    EXPECT_NEAR(y(list) - from, down ? steps : -steps, 1 / hk::screenScale());
    EXPECT_TRUE(scrolling());
}

INSTANTIATE_TEST_SUITE_P(SpeedsDirectionsScales, OneSecond,
                         testing::Combine(testing::Values(hk::Screen::phone, hk::Screen::phone2x,
                                                          hk::Screen::phone1x),
                                          testing::Values(0, 1, 2, 3), testing::Bool()),
                         nameOf);

// What the second tick starts from, once outside code has put the list at
// `movedTo` after a first tick from `firstY` (which wrote firstY + 0.5). On the
// exact screen, so that the offsets are the ones written.
struct CarryCase {
    const char* name;
    double firstY;
    double movedTo;
    double secondWrites;
};

class Carry : public OnScreen, public testing::WithParamInterface<CarryCase> {};

TEST_P(Carry, TakesItsOwnWriteWithinHalfAPointAndTheReadOtherwise) {
    const CarryCase c = GetParam();
    show(hk::Screen::exact);
    hk::setContentOffset(list, {0, c.firstY});
    run(list, 0, true);
    hk::runFor(0.01);
    hk::setContentOffset(list, {0, c.movedTo});
    hk::runFor(0.01);
    if (std::isnan(c.secondWrites)) {
        EXPECT_TRUE(std::isnan(y(list)));
    } else {
        EXPECT_EQ(y(list), c.secondWrites);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, Carry,
    testing::Values(CarryCase{"aQuarterPointOn", 500, 500.75, 501},
                    CarryCase{"halfAPointOn", 500, 501, 501},
                    CarryCase{"halfAPointBack", 500, 500, 501},
                    CarryCase{"justOverHalfAPointOn", 500, 501.0000001, 501.5000001},
                    CarryCase{"farAway", 500, 2000, 2000.5},
                    CarryCase{"aNaNRead", 500, nan, nan},
                    CarryCase{"afterANaNWrite", nan, 500, 500.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The first tick after a start takes the offset it reads, also on a list
// whose class answers stopTovalin with a method of its own, which clears
// nothing of the library's.
class FirstTick : public OnScreen, public testing::WithParamInterface<bool> {};

TEST_P(FirstTick, AfterAStartTakesTheOffsetItReads) {
    show(hk::Screen::exact);
    hk::Ref view = GetParam() ? newScrollViewWithItsOwnStop({{0, 0}, {390, 844}}, {390, 100000})
                              : hk::Ref(hk::retain(list));
    hk::setContentOffset(view, {0, 500});
    run(view, 0, true);
    hk::runFor(0.01);                               // writes 500.5
    hk::send<void>(*lib->timer, "invalidate");      // whatever the class's own stop leaves
    run(view, 0, true);
    hk::setContentOffset(view, {0, 500.75});
    hk::runFor(0.01);
    EXPECT_EQ(y(view), 501.25);
}

INSTANTIATE_TEST_SUITE_P(Stops, FirstTick, testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "aStopOfItsOwn" : "theLibrarys");
                         });

// How a run ends: by a stop, or at a tick that reaches the bottom (the list
// at 9155.5 of 10000 points with a frame of 844).
struct EndCase {
    const char* name;
    double y;
    double contentHeight;
    void (*end)(id list);
};

void stopMessage(id list) { hk::send<void>(list, "stopTovalin"); }
void nothing(id) {}

class AfterTheRun : public OnScreen, public testing::WithParamInterface<EndCase> {};

TEST_P(AfterTheRun, ATickTakesTheOffsetItReads) {
    const EndCase c = GetParam();
    show(hk::Screen::exact);
    hk::setContentSize(list, {390, c.contentHeight});
    hk::setContentOffset(list, {0, c.y});
    run(list, 0, true);
    hk::runFor(0.01);  // writes c.y + 0.5
    c.end(list);
    ASSERT_FALSE(scrolling());
    hk::setContentOffset(list, {0, c.y + 0.75});
    tick(list);
    EXPECT_EQ(y(list), c.y + 1.25);
}

INSTANTIATE_TEST_SUITE_P(Ends, AfterTheRun,
                         testing::Values(EndCase{"stopped", 500, 10000, stopMessage},
                                         EndCase{"atTheBottom", 9155.5, 10000, nothing}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a tick wrote belongs to the view it wrote to.
TEST_F(OnScreen, ATickOnAnotherViewTakesThatViewsOffset) {
    show(hk::Screen::exact);
    hk::Ref other = hk::newScrollView({{0, 0}, {390, 400}}, {390, 100000});
    hk::setContentOffset(list, {0, 500});
    hk::setContentOffset(other, {0, 500.75});
    run(list, 0, true);
    hk::runFor(0.01);
    tick(other);
    EXPECT_EQ(y(other), 501.25);
}

// The top test looks at the offset read, not at the y carried on: a list put
// just below 0, within half a point of the last write above 0, stops there.
TEST_F(OnScreen, TheTopTestReadsTheOffset) {
    show(hk::Screen::exact);
    hk::setContentOffset(list, {0, 0.75});
    run(list, 0, false);
    hk::runFor(0.01);
    hk::setContentOffset(list, {0, -0.25});
    hk::runFor(0.01);
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(y(list), -0.25);  // carried on from 0.25
}

}  // namespace
