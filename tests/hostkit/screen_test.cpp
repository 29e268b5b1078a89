// The main screen, the pixel grid content offsets are kept on, content
// insets, and the bars a navigation controller puts over its content.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

id mainScreen() {
    return hk::send<id>(reinterpret_cast<id>(objc_getClass("UIScreen")), "mainScreen");
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ScreenCase {
    const char* name;
    hk::Screen screen;
    double scale;
    hk::Size size;
    double statusBar, homeIndicator;
};

class MainScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(MainScreen, AnswersItsScaleAndBoundsAndWindowsFillIt) {
    const ScreenCase c = GetParam();
    hk::useScreen(c.screen);
    EXPECT_EQ(hk::send<double>(mainScreen(), "scale"), c.scale);
    const hk::Rect bounds = hk::send<hk::Rect>(mainScreen(), "bounds");
    EXPECT_EQ(bounds.origin.x, 0);
    EXPECT_EQ(bounds.origin.y, 0);
    EXPECT_EQ(bounds.size.width, c.size.width);
    EXPECT_EQ(bounds.size.height, c.size.height);
    EXPECT_EQ(hk::safeAreaInsets().top, c.statusBar);
    EXPECT_EQ(hk::safeAreaInsets().bottom, c.homeIndicator);

    harness::LiveObjects live;
    id window = hk::openWindow();
    hk::Ref controller = hk::newViewController();
    hk::setRootViewController(window, controller);
    for (id view : {window, hk::send<id>(controller, "view")}) {
        EXPECT_EQ(hk::frame(view).size.width, c.size.width);
        EXPECT_EQ(hk::frame(view).size.height, c.size.height);
    }
    hk::closeWindow(window);
    controller.reset();
    EXPECT_EQ(live.delta(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MainScreen,
    testing::Values(ScreenCase{"phone", hk::Screen::phone, 3, {390, 844}, 47, 34},
                    ScreenCase{"phone2x", hk::Screen::phone2x, 2, {375, 667}, 20, 0},
                    ScreenCase{"phone1x", hk::Screen::phone1x, 1, {320, 480}, 20, 0},
                    ScreenCase{"exact", hk::Screen::exact, 3, {390, 844}, 47, 34}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainScreenByDefault, IsThePhone) {
    EXPECT_EQ(hk::screenScale(), 3);
    EXPECT_EQ(hk::screenBounds().size.height, 844);
    EXPECT_EQ(hk::screenBounds().size.width, 390);
}

// ---- the pixel grid ----------------------------------------------------------

struct GridCase {
    const char* name;
    hk::Screen screen;
    double written;
    double kept;
};

class PixelGrid : public testing::TestWithParam<GridCase> {};

TEST_P(PixelGrid, KeepsEveryWrittenOffsetOnTheScreensGrid) {
    const GridCase c = GetParam();
    hk::useScreen(c.screen);
    hk::Ref view = hk::newScrollView({{0, 0}, {390, 844}}, {390, 10000});
    auto expectKept = [&](const char* how) {
        const hk::Point offset = hk::contentOffset(view);
        for (double coordinate : {offset.x, offset.y}) {
            if (std::isnan(c.kept)) {
                EXPECT_TRUE(std::isnan(coordinate)) << how;
            } else {
                EXPECT_TRUE(sameBits(coordinate, c.kept))
                    << how << ": " << coordinate << ", not " << c.kept;
            }
        }
    };
    hk::setContentOffset(view, {c.written, c.written});
    expectKept("setContentOffset:");
    hk::setContentOffset(view, {12345, 12345});
    hk::send<void>(view, "setContentOffset:animated:", hk::Point{c.written, c.written}, BOOL{0});
    expectKept("setContentOffset:animated:");
}

// A 3x iPhone 12 mini reads a set -187.5 back as -187.33333333333334; a set
// 3.8 reads back whole, as 4.0 (the published observations hostkit follows).
INSTANTIATE_TEST_SUITE_P(
    Offsets, PixelGrid,
    testing::Values(GridCase{"thirdsHalfUpFromMinus187_5", hk::Screen::phone, -187.5, -562.0 / 3},
                    GridCase{"thirdsUpFrom500_5", hk::Screen::phone, 500.5, 1502.0 / 3},
                    GridCase{"thirdsDownFrom0_1", hk::Screen::phone, 0.1, 0},
                    GridCase{"aThirdStaysAThird", hk::Screen::phone, 1.0 / 3, 1.0 / 3},
                    GridCase{"halfAPixelRoundsUp", hk::Screen::phone, 1.0 / 6, 1.0 / 3},
                    GridCase{"halvesStayHalves", hk::Screen::phone2x, 500.5, 500.5},
                    GridCase{"quartersRoundUpToHalves", hk::Screen::phone2x, 500.25, 500.5},
                    GridCase{"wholeFrom3_8", hk::Screen::phone1x, 3.8, 4},
                    GridCase{"wholeUpFrom500_5", hk::Screen::phone1x, 500.5, 501},
                    GridCase{"wholeUpFromMinus0_5", hk::Screen::phone1x, -0.5, 0},
                    GridCase{"exactKeepsWhatIsWritten", hk::Screen::exact, 500.1234, 500.1234},
                    GridCase{"exactKeepsMinus187_5", hk::Screen::exact, -187.5, -187.5},
                    GridCase{"nanStays", hk::Screen::phone, nan, nan},
                    GridCase{"infinityStays", hk::Screen::phone, infinity, infinity},
                    GridCase{"minusInfinityStays", hk::Screen::phone1x, -infinity, -infinity},
                    GridCase{"hugeStaysWithoutOverflow", hk::Screen::phone, 1e308, 1e308},
                    GridCase{"wholeBeyond2To52Stays", hk::Screen::phone, 0x1p53 + 2, 0x1p53 + 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- insets and the navigation controller's bars -------------------------------

void expectInsets(const hk::Insets& actual, const hk::Insets& expected) {
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.bottom, expected.bottom);
    EXPECT_EQ(actual.right, expected.right);
}

TEST(ContentInset, IsKeptAsSetAndAdjustedByNothingOutsideANavigationController) {
    harness::LiveObjects live;
    id window = hk::openWindow();
    {
        hk::Ref controller = hk::newViewController();
        hk::Ref list = hk::newScrollView(hk::screenBounds(), {390, 10000});
        hk::setContentOffset(list, {0, 120});
        hk::setContentInset(list, {10, 1, 5, 2});
        hk::setView(controller, list);
        hk::setRootViewController(window, controller);

        expectInsets(hk::contentInset(list), {10, 1, 5, 2});
        expectInsets(hk::adjustedContentInset(list), {10, 1, 5, 2});
        EXPECT_EQ(hk::contentOffset(list).y, 120) << "setting insets moves nothing";
    }
    hk::closeWindow(window);
    EXPECT_EQ(live.delta(), 0);
}

struct BarsCase {
    const char* name;
    hk::Screen screen;
    double top;     // status bar and navigation bar
    double bottom;  // home indicator
};

class NavigationScene : public testing::TestWithParam<BarsCase> {
protected:
    void SetUp() override { hk::useScreen(GetParam().screen); }
    // A list in a navigation controller, in the key window.
    void show(id list) {
        window = hk::openWindow();
        controller = hk::newViewController();
        hk::setView(controller, list);
        navigation = hk::newNavigationController(controller);
        hk::setRootViewController(window, navigation);
        hk::makeKey(window);
    }
    void TearDown() override {
        if (window) hk::closeWindow(window);
    }
    id window = nullptr;
    hk::Ref controller, navigation;
};

TEST_P(NavigationScene, AddsTheBarsAndTheSafeAreaAndShowsTheListAtItsTop) {
    const BarsCase c = GetParam();
    hk::Ref list = hk::newScrollView(hk::screenBounds(), {390, 10000});
    hk::setContentInset(list, {10, 0, 5, 0});
    show(list);
    expectInsets(hk::contentInset(list), {10, 0, 5, 0});
    expectInsets(hk::adjustedContentInset(list), {c.top + 10, 0, c.bottom + 5, 0});
    EXPECT_EQ(hk::contentOffset(list).y, -(c.top + 10));
    EXPECT_EQ(hk::contentOffset(list).x, 0);
}

// A flick rests at the content's ends as the bars leave them: the top rows
// under the bars, the last ones above the home indicator.
TEST_P(NavigationScene, AFlickRestsWhereTheAdjustedInsetsPutTheEnds) {
    const BarsCase c = GetParam();
    hk::Ref list = hk::newScrollView(hk::screenBounds(), {390, 10000});
    show(list);
    const double height = hk::screenBounds().size.height;

    hk::setContentOffset(list, {0, 100});
    hk::drag(list, {0, 5000}, 1);  // the finger moves down: towards the top
    hk::runWhileDecelerating();
    EXPECT_EQ(hk::contentOffset(list).y, -c.top);

    hk::setContentOffset(list, {0, 10000 - height - 100});
    hk::drag(list, {0, -5000}, 1);
    hk::runWhileDecelerating();
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, 10000 + c.bottom - height);
}

TEST_P(NavigationScene, AListThatReplacesTheShownOneIsUnderTheBarsToo) {
    const BarsCase c = GetParam();
    hk::Ref first = hk::newScrollView(hk::screenBounds(), {390, 10000});
    show(first);
    hk::Ref second = hk::newScrollView({{0, 0}, {100, 100}}, {390, 5000});
    hk::setContentOffset(second, {0, 700});
    hk::setView(controller, second);
    expectInsets(hk::adjustedContentInset(second), {c.top, 0, c.bottom, 0});
    EXPECT_EQ(hk::contentOffset(second).y, -c.top);
}

TEST_P(NavigationScene, APushedListIsUnderTheBars) {
    const BarsCase c = GetParam();
    hk::Ref first = hk::newScrollView(hk::screenBounds(), {390, 10000});
    show(first);
    hk::Ref pushed = hk::newViewController();
    hk::Ref list = hk::newScrollView(hk::screenBounds(), {390, 10000});
    hk::setView(pushed, list);
    hk::pushViewController(navigation, pushed);
    expectInsets(hk::adjustedContentInset(list), {c.top, 0, c.bottom, 0});
    EXPECT_EQ(hk::contentOffset(list).y, -c.top);
}

// 47 + 44 and 34 on the iPhone 12, 13 and 14; 20 + 44 on a phone with a home
// button.
INSTANTIATE_TEST_SUITE_P(Screens, NavigationScene,
                         testing::Values(BarsCase{"phone", hk::Screen::phone, 91, 34},
                                         BarsCase{"phone2x", hk::Screen::phone2x, 64, 0},
                                         BarsCase{"phone1x", hk::Screen::phone1x, 64, 0},
                                         BarsCase{"exact", hk::Screen::exact, 91, 34}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
