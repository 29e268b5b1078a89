// What a release without a flick does, under each answer iOS's end-of-drag
// method may give on it (false, the default, or true: no source says). With
// false the release ends auto-scrolling: after a slow drag, and after a
// finger that caught a glide. With true neither does: the list goes on
// scrolling by itself from where the finger left it, and only a tap, the end
// of the content or the countdown stops it.
#include <gtest/gtest.h>

#include <string>

#include "tovalin.h"

using namespace tovalin;

namespace {

struct SlowCase {
    const char* name;
    hk::SlowReleaseAnswer answer;
    bool releaseStops;
};

class SlowReleaseJourney : public LibraryTest, public testing::WithParamInterface<SlowCase> {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        hk::useSlowReleaseAnswer(GetParam().answer);
        scene.emplace(hk::Size{390, 20000});
        list = scene->list;
    }
    bool scrolling() const { return *lib->timer != nullptr; }
    id list = nullptr;
};

TEST_P(SlowReleaseJourney, ASlowDragAndItsRelease) {
    hk::drag(list, {0, -900}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());

    hk::beginDrag(list, {0, 200});  // slowly down the screen: upwards
    EXPECT_FALSE(*lib->verticalDown) << "the drag starts auto-scrolling its way";
    hk::endDrag(list, 0);
    EXPECT_EQ(scrolling(), !GetParam().releaseStops);
    const double released = hk::contentOffset(list).y;
    hk::runFor(2);
    if (GetParam().releaseStops) {
        EXPECT_EQ(hk::contentOffset(list).y, released);
    } else {
        EXPECT_NEAR(hk::contentOffset(list).y, released - 100, 0.5) << "on by itself, up the content";
    }

    hk::tap(list);
    EXPECT_FALSE(scrolling()) << "a tap stops it under either answer";
}

TEST_P(SlowReleaseJourney, AFingerOnTheGlide) {
    hk::setContentOffset(list, {0, 8000});
    hk::drag(list, {0, -2000}, 1);
    hk::runFor(0.3);
    ASSERT_TRUE(hk::isDecelerating(list));
    hk::tap(list);  // the catch: a drag that begins still and lifts without momentum
    EXPECT_FALSE(hk::isDecelerating(list)) << "the glide stops either way";
    EXPECT_EQ(scrolling(), !GetParam().releaseStops);
    hk::runFor(0.5);
    EXPECT_NEAR(speedOver(list), GetParam().releaseStops ? 0 : 50, 0.5)
        << "the flick's auto-scrolling, down the content, where it goes on";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SlowReleaseJourney,
    testing::Values(SlowCase{"falseLikeDecelerate", hk::SlowReleaseAnswer::falseLikeDecelerate, true},
                    SlowCase{"trueOnSlowRelease", hk::SlowReleaseAnswer::trueOnSlowRelease, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
