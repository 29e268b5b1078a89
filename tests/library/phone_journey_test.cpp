// Journeys through what a phone does with a finger on a gliding list: it
// catches the list. (A button in a row, and a carousel in a list, have their
// scenes' journeys.)
#include <gtest/gtest.h>

#include <string>

#include "tovalin.h"

using namespace tovalin;

namespace {

class PhoneJourney : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        scene.emplace(hk::Size{390, 20000});
    }
    bool scrolling() const { return *lib->timer != nullptr; }
    double y() const { return hk::contentOffset(scene->list).y; }
    // A row showing at `top` of the screen, in the list's content.
    hk::Ref rowAt(double top) {
        hk::Ref row = hk::newView({{0, y() + top}, {390, 60}});
        hk::addSubview(scene->list, row);
        return row;
    }
};

// The user flicks and, while the list still glides, puts a finger on it to
// stop it there: the glide stops, the finger's touch becomes a drag of the
// list (it begins with the finger still, so it starts nothing) and its lift,
// without momentum, ends the auto-scrolling the flick began. The row under
// the finger is not tapped.
TEST_F(PhoneJourney, AFingerOnTheGlideStopsItAndTheAutoScrollingToo) {
    hk::drag(scene->list, {0, -2000}, 1);
    ASSERT_TRUE(scrolling());
    hk::runFor(0.3);
    ASSERT_TRUE(hk::isDecelerating(scene->list));
    hk::Ref row = rowAt(400);
    const double caught = y();
    hk::clearEvents();

    hk::tap(row);
    EXPECT_FALSE(hk::isDecelerating(scene->list)) << "the glide stops where it is";
    EXPECT_EQ(hk::count("_scrollViewWillBeginDragging", scene->list), 1u);
    EXPECT_EQ(hk::count("_scrollViewWillEndDraggingWithDeceleration:", scene->list), 1u);
    EXPECT_EQ(hk::count("touchesBegan:withEvent:", row), 0u) << "the row is not tapped";
    EXPECT_EQ(hk::count("touchesEnded:withEvent:", row), 0u);
    EXPECT_FALSE(scrolling()) << "the lift without momentum ends auto-scrolling";
    hk::runFor(2);
    EXPECT_EQ(y(), caught);
    hk::removeFromSuperview(row);
}

// A second flick while the list glides catches it first: its drag began with
// the finger still, so the auto-scrolling of the first flick goes on, in the
// first flick's direction, once the new glide rests.
TEST_F(PhoneJourney, ASecondFlickOnTheGlideKeepsTheFirstDirection) {
    hk::setContentOffset(scene->list, {0, 8000});
    hk::drag(scene->list, {0, -2000}, 1);  // up the screen: the content scrolls down
    hk::runFor(0.3);
    hk::drag(scene->list, {0, 1500}, 1);  // the other way, on the glide
    EXPECT_TRUE(scrolling());
    EXPECT_TRUE(*lib->verticalDown) << "the first flick's direction";
    restAfterFlick();
    const double rested = y();
    hk::runFor(1);
    EXPECT_NEAR(y(), rested + 50, 0.5 / 3);
}

// Two fingers on the gliding list catch it as one does: the glide stops and
// the lift, without momentum, ends auto-scrolling. Whether the long press
// also recognizes is left open: by default it does not, and no menu opens
// (press again once the list rests); if it does, the menu opens over the
// stopped list.
struct PressCase {
    const char* name;
    hk::LongPressOnCatch rule;
    bool menuOpens;
};

class TwoFingersJourney : public PhoneJourney, public testing::WithParamInterface<PressCase> {};

TEST_P(TwoFingersJourney, OnTheGlideStopItAndOpenTheMenuAsTheAnswerHasIt) {
    hk::useLongPressOnCatch(GetParam().rule);
    hk::drag(scene->list, {0, -2000}, 1);
    hk::runFor(0.3);
    ASSERT_TRUE(hk::isDecelerating(scene->list));
    hk::longPress(scene->window);
    EXPECT_FALSE(hk::isDecelerating(scene->list));
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(hk::isAlert(hk::topController()), GetParam().menuOpens);
    const double stopped = y();
    hk::runFor(1);
    EXPECT_EQ(y(), stopped);
    if (!GetParam().menuOpens) {
        hk::longPress(scene->window);  // at rest: the menu
        EXPECT_TRUE(hk::isAlert(hk::topController()));
    }
    EXPECT_EQ(hk::describeAlert(hk::topController()).title, "Tovalin快捷菜单");
    hk::pick(hk::topController(), 3);
    EXPECT_FALSE(hk::isAlert(hk::topController()));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TwoFingersJourney,
    testing::Values(PressCase{"panAloneAsTapsInRxGestureIssue75",
                              hk::LongPressOnCatch::panAloneAsTapsInRxGestureIssue75, false},
                    PressCase{"pressBesideTheCatch", hk::LongPressOnCatch::pressBesideTheCatch, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
