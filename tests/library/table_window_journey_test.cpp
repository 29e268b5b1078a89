// The library on tables whose own didMoveToWindow calls UIView's or not: its
// tap recognizer comes through UIScrollView's didMoveToWindow, so a table
// that skips it gets none. Drags start and stop auto-scrolling there all the
// same; a tap on a table that fills the screen does not stop it, a tap on
// another scroll view does, and so does a slow drag on the table itself; a
// table inside a plain scroll view stops at a tap through the recognizer of
// the view around it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "tovalin.h"

using namespace tovalin;

namespace {

struct AnswerCase {
    const char* name;
    hk::TableDidMoveToWindow rule;
    bool tapOnATableStops;
};

class TableWindowJourney : public LibraryTest, public testing::WithParamInterface<AnswerCase> {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        hk::useTableDidMoveToWindow(GetParam().rule);
    }
    bool scrolling() const { return *lib->timer != nullptr; }
    std::size_t expectedTaps() const { return GetParam().tapOnATableStops ? 1 : 0; }
};

TEST_P(TableWindowJourney, AFeedTakesDragsAndATapStopsItOnlyThroughSuper) {
    hk::FeedScene feed;
    id table = feed.table;
    EXPECT_EQ(hk::gestureRecognizerCount(table), expectedTaps());
    hk::drag(table, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling()) << "a flick starts it either way";
    hk::tap(table);
    EXPECT_EQ(scrolling(), !GetParam().tapOnATableStops);
    hk::runFor(1);

    // A slow drag on the table: it starts auto-scrolling and, released
    // without momentum, stops it, under either answer.
    hk::drag(table, {0, -200}, 0);
    EXPECT_FALSE(scrolling());

    // A tap on a plain scroll view of the app's, in front of the feed, stops
    // auto-scrolling wherever it runs.
    hk::drag(table, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    hk::Ref banner = hk::newScrollView({{0, 700}, {390, 100}}, {1200, 100});
    hk::addSubview(feed.window, banner);
    EXPECT_EQ(hk::gestureRecognizerCount(banner), 1u);
    hk::tap(banner);
    EXPECT_FALSE(scrolling());
}

// A wheel in a form: without a recognizer of its own, the form's (a plain
// scroll view around it) still sees the tap and stops auto-scrolling.
TEST_P(TableWindowJourney, APickerWheelInAFormStopsAtATapEitherWay) {
    std::optional<hk::PickerScene> form(std::in_place, 60);
    id wheel = form->wheel;
    EXPECT_EQ(hk::gestureRecognizerCount(wheel), expectedTaps());
    EXPECT_EQ(hk::gestureRecognizerCount(form->list), 1u) << "the form is a plain scroll view";
    hk::drag(wheel, {0, -1500}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    hk::runFor(1);
    const double under = std::floor(form->rowInBar() + 0.5);
    hk::tap(wheel);
    EXPECT_FALSE(scrolling());
    hk::runFor(0.3);
    EXPECT_EQ(form->rowInBar(), under) << "and the wheel turned the tapped row into the bar";
    form.reset();
}

INSTANTIATE_TEST_SUITE_P(Answers, TableWindowJourney,
                         testing::Values(AnswerCase{"CallsSuper", hk::TableDidMoveToWindow::callsSuper, true},
                                         AnswerCase{"SkipsSuper", hk::TableDidMoveToWindow::skipsSuper, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
