// The tick, starts and stops, and the auto-stop countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tovalin.h"

using namespace tovalin;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A list with no bar above it, on the phone's screen: its top is at 0.
class Engine : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        hk::useScreen(screen());
        scene.emplace(hk::Size{390, 10000}, Shown::bare);
        list = scene->list;
    }
    virtual hk::Screen screen() const { return hk::Screen::phone; }
    void start(id view) { hk::send<void>(view, "startTovalin"); }
    void tick(id view) { hk::send<void>(view, "autoScroll"); }
    bool scrolling() const { return *lib->timer != nullptr; }

    id list = nullptr;
};

struct StepCase {
    int32_t speed;
    bool down;
    double delta;
};

class TickStep : public Engine, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TickStep, MovesOneStepOfTheSpeedInTheDirection) {
    const StepCase c = GetParam();
    *lib->scrollSpeedType = c.speed;
    *lib->verticalDown = c.down;
    hk::setContentOffset(list, {7, 500});

    start(list);
    hk::runFor(0.01);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, onGrid(500 + c.delta));
    hk::runFor(0.02);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, onGrid(500 + 3 * c.delta));
    EXPECT_EQ(hk::contentOffset(list).x, 7);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TickStep,
                         ::testing::Values(StepCase{0, true, 0.5}, StepCase{1, true, 1.0},
                                           StepCase{2, true, 1.5}, StepCase{3, true, 2.0},
                                           StepCase{0, false, -0.5}, StepCase{3, false, -2.0},
                                           StepCase{4, true, 1.0}, StepCase{-1, true, 1.0},
                                           StepCase{std::numeric_limits<int32_t>::min(), false,
                                                    -1.0}));

TEST_F(Engine, ReadsDirectionAndSpeedAtEveryTick) {
    hk::setContentOffset(list, {0, 500});
    *lib->verticalDown = true;
    start(list);
    hk::runFor(0.01);
    *lib->verticalDown = false;
    *lib->scrollSpeedType = 3;
    hk::runFor(0.01);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, onGrid(500 + 0.5 - 2.0));
}

TEST_F(Engine, MovesOneStepPerTickHoweverLate) {
    hk::setContentOffset(list, {0, 500});
    *lib->verticalDown = true;
    tick(list);
    hk::runFor(30);
    tick(list);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, 501);
}

// A method that another library replaces after this one was loaded runs from
// the next send on: the library looks every implementation up when it sends.
template <typename R, typename... A>
struct Replacement {
    static inline IMP replaced = nullptr;
    static inline int calls = 0;

    static R method(id self, SEL sel, A... args) {
        ++calls;
        auto previous = reinterpret_cast<R (*)(id, SEL, A...)>(replaced);
        return previous(self, sel, args...);
    }
    // As a hooking library does it: an inherited method gets an override of
    // the class's own (GCC's runtime does not pass a changed inherited
    // implementation on to subclasses), the class's own method a new one.
    static void install(const char* className, const char* selectorName) {
        Class cls = objc_getClass(className);
        SEL sel = sel_registerName(selectorName);
        Method original = class_getInstanceMethod(cls, sel);
        replaced = method_getImplementation(original);
        IMP replacement = reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(method));
        if (!class_addMethod(cls, sel, replacement, method_getTypeEncoding(original))) {
            method_setImplementation(original, replacement);
        }
    }
};

struct LateReplacementCase {
    const char* name;
    const char* className;
    const char* selectorName;
    void (*install)(const char* className, const char* selectorName);
    const int* calls;
    void (*act)(id list);  // the path that sends the replaced method
};

void oneTick(id) { hk::runFor(0.01); }
void tapOn(id list) { hk::tap(list); }
void verticalDragOn(id list) { hk::beginDrag(list, {0, -900}); }

class LateReplacement : public Engine, public ::testing::WithParamInterface<LateReplacementCase> {};

TEST_P(LateReplacement, RunsFromTheNextSend) {
    const LateReplacementCase c = GetParam();
    hk::setContentOffset(list, {0, 500});
    *lib->verticalDown = true;
    start(list);
    c.act(list);  // the path has run once before the replacement
    start(list);
    c.install(c.className, c.selectorName);
    c.act(list);
    EXPECT_GT(*c.calls, 0);
}

using PointAnswer = Replacement<hk::Point>;
using RectAnswer = Replacement<hk::Rect>;
using SizeAnswer = Replacement<hk::Size>;
using OffsetWrite = Replacement<void, hk::Point, unsigned char>;
using NoArgument = Replacement<void>;
using FlagForKey = Replacement<unsigned char, id>;

INSTANTIATE_TEST_SUITE_P(
    Sends, LateReplacement,
    ::testing::Values(
        LateReplacementCase{"contentOffset", "UIScrollView", "contentOffset", PointAnswer::install,
                            &PointAnswer::calls, oneTick},
        LateReplacementCase{"frame", "UIScrollView", "frame", RectAnswer::install,
                            &RectAnswer::calls, oneTick},
        LateReplacementCase{"contentSize", "UIScrollView", "contentSize", SizeAnswer::install,
                            &SizeAnswer::calls, oneTick},
        LateReplacementCase{"setContentOffset", "UIScrollView", "setContentOffset:animated:",
                            OffsetWrite::install, &OffsetWrite::calls, oneTick},
        LateReplacementCase{"stopTovalinOnATap", "UIScrollView", "stopTovalin",
                            NoArgument::install, &NoArgument::calls, tapOn},
        LateReplacementCase{"boolForKeyOnADrag", "NSUserDefaults", "boolForKey:",
                            FlagForKey::install, &FlagForKey::calls, verticalDragOn}),
    [](const auto& info) { return std::string(info.param.name); });

// Geometry of one tick and whether that tick stops auto-scrolling; the step
// is applied in every case.
struct EdgeCase {
    const char* name;
    double y;
    double contentHeight;
    bool down;
    bool stops;
};

// The edges are compared in single precision: on the exact screen, so that
// the offsets stay as the cases write them.
class EdgeTest : public Engine, public ::testing::WithParamInterface<EdgeCase> {
protected:
    hk::Screen screen() const override { return hk::Screen::exact; }
};

TEST_P(EdgeTest, StopsExactlyAtTheEdgesAndStillSteps) {
    const EdgeCase c = GetParam();
    *lib->verticalDown = c.down;
    hk::setContentSize(list, {390, c.contentHeight});
    hk::setContentOffset(list, {0, c.y});
    start(list);
    hk::runFor(0.01);
    EXPECT_EQ(scrolling(), !c.stops);
    const double expected = c.y + (c.down ? 0.5 : -0.5);
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(hk::contentOffset(list).y));
    } else {
        EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, expected);
    }
}

// The frame is 844 points high. newY + 844 is rounded to single precision,
// whose spacing near 1000 is about 0.000061.
INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(
        EdgeCase{"middle", 500, 10000, true, false},
        EdgeCase{"bottomReached", 9155.5, 10000, true, true},
        EdgeCase{"bottomJustAhead", 9155, 10000, true, false},
        EdgeCase{"belowTopGoingDown", -0.1, 10000, true, true},
        EdgeCase{"negativeZeroIsNotBelowTop", -0.0, 10000, true, false},
        EdgeCase{"topSeenOnlyAfterTheStep", 0, 10000, false, false},
        EdgeCase{"roundingUpReachesTheEnd", 156.00004 - 0.5, 1000.00005, true, true},
        EdgeCase{"roundingDownMissesTheEnd", 156.00002 - 0.5, 1000.00001, true, false},
        EdgeCase{"scrollingUpWhileTheEndIsInView", 9500, 10000, false, true},
        EdgeCase{"contentNoTallerThanTheFrame", 0, 600, true, true},
        EdgeCase{"nanContentHeight", 500, nan, true, false},
        EdgeCase{"nanOffset", nan, 10000, true, false},
        EdgeCase{"hugeOffsetBeyondSinglePrecision", 1e300, 1e308, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Engine, ContentAsTallAsTheFrameScrolledUpStopsTwoStepsBelowZero) {
    hk::setContentSize(list, {390, 844});
    *lib->verticalDown = false;
    *lib->scrollSpeedType = 3;
    start(list);
    hk::runFor(0.01);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, -2);
    EXPECT_TRUE(scrolling());
    hk::runFor(0.01);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, -4);
    EXPECT_FALSE(scrolling());
    hk::runFor(1);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, -4);
}

TEST_F(Engine, ScrollingDownAListStopsWhereItsEndComesIntoView) {
    hk::setContentSize(list, {390, 2000});
    *lib->verticalDown = true;
    *lib->scrollSpeedType = 1;
    start(list);
    hk::runFor(60);
    EXPECT_FALSE(scrolling());
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, 2000 - 844);
}

TEST_F(Engine, StartOnAnotherViewStopsTheFirst) {
    hk::Ref second = hk::newScrollView({{0, 0}, {390, 400}}, {390, 5000});
    hk::addSubview(scene->list, second);
    *lib->verticalDown = true;
    start(list);
    hk::runFor(0.05);
    start(second);
    hk::runFor(0.05);
    EXPECT_DOUBLE_EQ(hk::contentOffset(list).y, onGrid(2.5));
    EXPECT_DOUBLE_EQ(hk::contentOffset(second).y, onGrid(2.5));
    EXPECT_EQ(hk::validTimers(), 1u);
    hk::send<void>(list, "stopTovalin");  // any receiver stops the one auto-scroll
    EXPECT_FALSE(scrolling());
    hk::removeFromSuperview(second);
}

TEST_F(Engine, StopWhileIdleChangesNothing) {
    hk::clearEvents();
    hk::send<void>(list, "stopTovalin");
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(hk::count("invalidate"), 0u);
    EXPECT_EQ(hk::validTimers(), 0u);
}

TEST_F(Engine, TimersHoldTheScrollViewUntilStopped) {
    hk::Ref orphan = hk::newScrollView({{0, 0}, {390, 400}}, {390, 5000});
    id view = orphan;
    *lib->autoDisableMinutes = 1;
    start(view);
    EXPECT_EQ(hk::retainCount(view), 3u);  // ours, the tick's and the countdown's
    orphan.reset();
    hk::runFor(0.01);
    EXPECT_DOUBLE_EQ(hk::contentOffset(view).y, onGrid(-0.5));
}

TEST_F(Engine, AStartThatFailsInsideTheToolkitKeepsNothing) {
    hk::throwOnNext("scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:");
    EXPECT_THROW(start(list), std::runtime_error);
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(hk::validTimers(), 0u);
}

// The tick writes its offset without animation: the step is there at once,
// on the tick that stops at an end too.
struct UnanimatedCase {
    const char* name;
    bool contentAsTallAsTheFrame;
    bool stops;
};

class TickWrite : public Engine, public ::testing::WithParamInterface<UnanimatedCase> {};

TEST_P(TickWrite, IsNotAnimated) {
    const UnanimatedCase& c = GetParam();
    *lib->scrollSpeedType = 3;
    *lib->verticalDown = true;
    if (c.contentAsTallAsTheFrame) hk::setContentSize(list, {390, hk::frame(list).size.height});
    hk::setContentOffset(list, {0, 0});
    start(list);
    hk::clearEvents();
    tick(list);
    EXPECT_EQ(hk::contentOffset(list).y, 2.0);
    EXPECT_EQ(scrolling(), !c.stops);
    EXPECT_EQ(hk::count("setContentOffset:animated:", list), 1u);
    EXPECT_EQ(hk::count("animatedOffsetWrite"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ticks, TickWrite,
                         ::testing::Values(UnanimatedCase{"goingOn", false, false},
                                           UnanimatedCase{"stoppingAtTheEnd", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A start lets go of the reference that `timer` held: one that outside code
// wrote there, whether the stop of the start invalidated it or a class's
// stopTovalin of its own left it running, or the library's own timer left so.
struct HeldTimerCase {
    const char* name;
    bool stopOfItsOwn;
    bool writtenByOutsideCode;
};

class HeldTimer : public Engine, public ::testing::WithParamInterface<HeldTimerCase> {};

TEST_P(HeldTimer, IsLetGoOfByTheNextStart) {
    const HeldTimerCase& c = GetParam();
    hk::Ref view(c.stopOfItsOwn ? newScrollViewWithItsOwnStop({{0, 0}, {390, 400}}, {390, 10000})
                                : hk::Ref(hk::retain(list)));
    if (c.writtenByOutsideCode) {
        *lib->timer = hk::retain(hk::send<id>(
            reinterpret_cast<id>(objc_getClass("NSTimer")),
            "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:", 0.01, view.get(),
            sel_registerName("autoScroll"), id{nullptr}, BOOL{1}));
    } else {
        start(view);
    }
    hk::Ref held(hk::retain(*lib->timer));  // this test's own, to watch it
    const bool stillRuns = c.stopOfItsOwn;
    const unsigned long before = hk::retainCount(held);

    start(view);
    EXPECT_NE(*lib->timer, held.get());
    EXPECT_EQ(hk::send<BOOL>(held, "isValid") & 1, stillRuns);
    // The variable's reference, and the run loop's when the stop invalidated it.
    EXPECT_EQ(hk::retainCount(held), before - (stillRuns ? 1 : 2));

    if (stillRuns) hk::send<void>(held, "invalidate");
    id watched = held;
    held.reset();
    hk::turn();
    EXPECT_FALSE(hk::isLive(watched)) << "the timer outlives every reference to it";
}

INSTANTIATE_TEST_SUITE_P(Starts, HeldTimer,
                         ::testing::Values(HeldTimerCase{"outsideTimerStoppedByTheStart", false, true},
                                           HeldTimerCase{"outsideTimerLeftByAStopOfItsOwn", true, true},
                                           HeldTimerCase{"ownTimerLeftByAStopOfItsOwn", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the countdown ----------------------------------------------------------

class Countdown : public Engine {
protected:
    bool noticeShown() {
        id top = hk::topController();
        if (!hk::isAlert(top)) return false;
        const hk::AlertInfo alert = hk::describeAlert(top);
        EXPECT_EQ(alert.title, "Tovalin");
        EXPECT_EQ(alert.message, "自动滚动已自动禁用");
        EXPECT_EQ(alert.actions.size(), 1u);
        if (!alert.actions.empty()) {
            EXPECT_EQ(alert.actions[0].title, "好的");
            EXPECT_EQ(alert.actions[0].style, 0);
            EXPECT_FALSE(alert.actions[0].hasHandler);
        }
        return true;
    }
    // Runs the clock to just before `seconds` after now, then past it, and
    // checks that the countdown fires exactly then.
    void expectExpiryAfter(double seconds) {
        hk::runFor(seconds - 0.001);
        EXPECT_NE(*lib->autoDisableTimer, nullptr) << "expired early";
        EXPECT_FALSE(noticeShown());
        hk::runFor(0.002);
        EXPECT_EQ(*lib->autoDisableTimer, nullptr) << "did not expire";
        EXPECT_FALSE(scrolling());
        EXPECT_TRUE(noticeShown());
    }
    void dismissNotice() {
        id top = hk::topController();
        if (hk::isAlert(top)) hk::pick(top, 0);
    }
};

TEST_F(Countdown, NoneArmedAtZeroMinutes) {
    *lib->verticalDown = true;
    start(list);
    EXPECT_EQ(*lib->autoDisableTimer, nullptr);
    hk::runFor(0.5);
    EXPECT_EQ(hk::validTimers(), 1u);
}

struct LengthCase {
    int32_t minutes;
    double seconds;
};

class CountdownLength : public Countdown, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(CountdownLength, ExpiresAfterItsMinutes) {
    *lib->autoDisableMinutes = GetParam().minutes;
    *lib->verticalDown = true;
    hk::setContentSize(list, {390, 1e9});
    start(list);
    expectExpiryAfter(GetParam().seconds);
    dismissNotice();
}

// 71582789 × 60 wraps around 2^32 to 44: the product is 32-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(Minutes, CountdownLength,
                         ::testing::Values(LengthCase{1, 60}, LengthCase{15, 900},
                                           LengthCase{180, 10800}, LengthCase{71582789, 44}));

TEST_F(Countdown, EveryStartRunsItFromItsFullLength) {
    *lib->autoDisableMinutes = 1;
    start(list);
    hk::runFor(30);
    start(list);
    expectExpiryAfter(60);
    dismissNotice();
}

TEST_F(Countdown, AStartAtZeroMinutesLeavesAnArmedOneAlone) {
    *lib->autoDisableMinutes = 1;
    start(list);
    hk::runFor(30);
    *lib->autoDisableMinutes = 0;
    start(list);
    expectExpiryAfter(30);
    dismissNotice();
}

TEST_F(Countdown, FiresAfterAStopAndStillShowsTheNotice) {
    *lib->autoDisableMinutes = 1;
    start(list);
    hk::runFor(10);
    hk::send<void>(list, "stopTovalin");
    EXPECT_NE(*lib->autoDisableTimer, nullptr);
    expectExpiryAfter(50);
    EXPECT_EQ(*lib->autoDisableMinutes, 1);
    dismissNotice();
    start(list);
    EXPECT_NE(*lib->autoDisableTimer, nullptr) << "the next start arms a new countdown";
}

TEST_F(Countdown, WithoutAKeyWindowPresentsNothingAndStillClears) {
    *lib->autoDisableMinutes = 1;
    start(list);
    hk::forceKeyFlag(scene->window, false);
    hk::clearEvents();
    hk::runFor(61);
    EXPECT_EQ(*lib->autoDisableTimer, nullptr);
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(hk::count("present"), 0u);
}

}  // namespace
