// CADisplayLink: told of the display's frames with their times, in its run
// loop modes only, not while paused or once invalidated (which lets go of the
// target and the link); the frames of a ProMotion display it is told of, by
// its range and the option; and, within a frame, after UIKit's own stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"
#include "watched.h"

namespace {

struct Told {
    double timestamp, targetTimestamp, now;
    double offsetY;  // of the watched list, as the link read it
};

std::vector<Told>& told() {
    static std::vector<Told> all;
    return all;
}
id watchedList = nullptr;

void frame(id, SEL, id link) {
    told().push_back({hk::send<double>(link, "timestamp"), hk::send<double>(link, "targetTimestamp"), hk::now(),
                      watchedList ? hk::contentOffset(watchedList).y : 0});
}

Class frameTargetClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(watched::watchedClass(), "FrameTarget", 0);
        class_addMethod(c, sel_registerName("frame:"), reinterpret_cast<IMP>(frame), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id mainRunLoop() { return hk::send<id>(reinterpret_cast<id>(objc_getClass("NSRunLoop")), "mainRunLoop"); }

// An autoreleased display link aimed at `target`, in `mode` (none: no run loop).
id newLink(id target, id mode) {
    id link = hk::send<id>(reinterpret_cast<id>(objc_getClass("CADisplayLink")), "displayLinkWithTarget:selector:",
                           target, sel_registerName("frame:"));
    if (mode) hk::send<void>(link, "addToRunLoop:forMode:", mainRunLoop(), mode);
    return link;
}

struct FrameRateRange {
    float minimum, maximum, preferred;
};

std::vector<double> intervals() {
    std::vector<double> out;
    for (std::size_t i = 1; i < told().size(); ++i) out.push_back(told()[i].timestamp - told()[i - 1].timestamp);
    return out;
}

TEST(DisplayLink, IsToldOfEachFrameWithItsTimeAndTheNext) {
    hk::Ref target(watched::newObject(frameTargetClass()));
    id link = newLink(target, NSDefaultRunLoopMode);
    told().clear();
    hk::runFor(0.1);
    ASSERT_EQ(told().size(), 6u) << "60 a second on the phone";
    for (const Told& t : told()) {
        EXPECT_DOUBLE_EQ(t.timestamp, t.now) << "the frame it is told in";
        EXPECT_NEAR(t.targetTimestamp - t.timestamp, 1.0 / 60, 1e-9);
        EXPECT_NEAR(hk::send<double>(link, "duration"), 1.0 / 60, 1e-9);
        EXPECT_NEAR(std::fmod(t.timestamp * 60 + 0.5, 1), 0.5, 1e-6) << "on the display's grid";
    }
    hk::send<void>(link, "invalidate");
}

// While a finger is on a list the run loop is in the tracking mode: a link
// of the default mode waits, one of the common modes is told.
TEST(DisplayLink, IsToldOnlyInItsModes) {
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView(hk::screenBounds(), {390, 20000}));
    hk::Ref inDefault(watched::newObject(frameTargetClass())), inCommon(watched::newObject(frameTargetClass()));
    id a = newLink(inDefault, NSDefaultRunLoopMode);
    id b = newLink(inCommon, NSRunLoopCommonModes);
    hk::beginDrag(list, {0, -200});
    told().clear();
    hk::runFor(0.1);
    EXPECT_EQ(told().size(), 6u) << "the common modes' alone";
    hk::endDrag(list, 0);
    told().clear();
    hk::runFor(0.1);
    EXPECT_EQ(told().size(), 12u) << "both, once the finger has lifted";
    hk::send<void>(a, "invalidate");
    hk::send<void>(b, "invalidate");
}

TEST(DisplayLink, PausedItWaitsAndInvalidatedItLetsGo) {
    id target = watched::newObject(frameTargetClass());
    id link = hk::retain(newLink(target, NSRunLoopCommonModes));
    EXPECT_FALSE(hk::send<BOOL>(link, "isPaused") & 1);
    hk::send<void>(link, "setPaused:", BOOL{1});
    told().clear();
    hk::runFor(0.1);
    EXPECT_TRUE(told().empty());
    hk::send<void>(link, "setPaused:", BOOL{0});
    hk::runFor(0.1);
    EXPECT_EQ(told().size(), 6u);

    hk::release(target);
    EXPECT_FALSE(watched::isDead(target)) << "the link holds its target";
    hk::send<void>(link, "invalidate");
    EXPECT_TRUE(watched::isDead(target));
    told().clear();
    hk::runFor(0.1);
    EXPECT_TRUE(told().empty());
    EXPECT_EQ(hk::retainCount(link), 1u) << "the run loop let go of it";
    hk::release(link);
}

// A glide on the ProMotion screen runs the display at 120: the frames a link
// is told of.
struct CadenceCase {
    const char* name;
    hk::DisplayLinkFrames rule;
    bool frameRateKey;  // CADisableMinimumFrameDurationOnPhone
    bool declaresRange;
    float maximum;
    double interval;  // between the frames it is told of
};

class Cadence : public testing::TestWithParam<CadenceCase> {};

TEST_P(Cadence, ByItsRangeAndTheOption) {
    const CadenceCase& c = GetParam();
    hk::useScreen(hk::Screen::proMotion);
    hk::useInfoPlist(hk::InfoPlist{c.frameRateKey});
    hk::useDisplayLinkFrames(c.rule);
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView(hk::screenBounds(), {390, 100000}));
    hk::Ref target(watched::newObject(frameTargetClass()));
    id link = newLink(target, nullptr);
    if (c.declaresRange) {
        hk::send<void>(link, "setPreferredFrameRateRange:", FrameRateRange{0, c.maximum, c.maximum});
        EXPECT_EQ(hk::send<FrameRateRange>(link, "preferredFrameRateRange").maximum, c.maximum);
    }
    hk::send<void>(link, "addToRunLoop:forMode:", mainRunLoop(), NSRunLoopCommonModes);
    hk::drag(list, {0, -3000}, 1);
    told().clear();
    hk::runFor(0.5);
    ASSERT_TRUE(hk::isDecelerating(list));
    ASSERT_GT(told().size(), 10u);
    for (double interval : intervals()) EXPECT_NEAR(interval, c.interval, 1e-6);
    EXPECT_NEAR(told().back().targetTimestamp - told().back().timestamp, c.interval, 1e-6)
        << "the next frame it will be told of";
    hk::send<void>(link, "invalidate");
    hk::tap(list);
}

INSTANTIATE_TEST_SUITE_P(
    ProMotion, Cadence,
    testing::Values(
        CadenceCase{"NoRangeAsAppleDocuments", hk::DisplayLinkFrames::everyFrameAsAppleDocuments, true, false, 0,
                    1.0 / 120},
        CadenceCase{"NoRangeAsInMSDisplayLink", hk::DisplayLinkFrames::sixtyWithoutARangeAsInMSDisplayLink, true,
                    false, 0, 1.0 / 60},
        CadenceCase{"ARangeUpTo120", hk::DisplayLinkFrames::sixtyWithoutARangeAsInMSDisplayLink, true, true, 120,
                    1.0 / 120},
        CadenceCase{"ARangeUpTo50TakesAFactorOf120", hk::DisplayLinkFrames::everyFrameAsAppleDocuments, true, true, 50,
                    1.0 / 40},
        CadenceCase{"WithoutTheKeyNoMoreThan60", hk::DisplayLinkFrames::everyFrameAsAppleDocuments, false, true, 120,
                    1.0 / 60}),
    [](const auto& info) { return std::string(info.param.name); });

// Told within the frame after the glide has stepped: what a link reads is
// what that frame draws.
TEST(DisplayLink, ReadsWhatTheFrameDraws) {
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView(hk::screenBounds(), {390, 100000}));
    watchedList = list;
    hk::Ref target(watched::newObject(frameTargetClass()));
    id link = newLink(target, NSRunLoopCommonModes);
    hk::recordFrames(true);
    hk::drag(list, {0, -3000}, 1);
    told().clear();
    hk::runFor(0.3);
    hk::recordFrames(false);
    watchedList = nullptr;
    std::size_t compared = 0;
    for (const Told& t : told()) {
        for (const hk::DrawnFrame& f : hk::drawnFrames()) {
            if (f.at != std::llround(t.timestamp * 1e9)) continue;
            for (const hk::ShownOffset& shown : f.offsets) {
                if (shown.scrollView != list.get()) continue;
                EXPECT_EQ(shown.offset.y, t.offsetY);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10u);
    hk::send<void>(link, "invalidate");
    hk::tap(list);
}

}  // namespace
