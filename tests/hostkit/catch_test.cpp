// A finger on a gliding list catches it: the list's drag begins at once, its
// tap recognizers fail, no touch reaches the rows, and the finger lifts
// without momentum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

template <typename F>
IMP asIMP(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

std::vector<std::string> acted;
std::vector<hk::Point> velocitiesAtBegin;
std::vector<unsigned long> touchesAtBegin;

void noteTap(id, SEL, id) { acted.push_back("tap"); }
void noteLongPress(id, SEL, id) { acted.push_back("longPress"); }
BOOL always(id, SEL, id, id) { return 1; }

Class helperClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "CatchTestTarget", 0);
        class_addMethod(c, sel_registerName("tapped:"), asIMP(noteTap), "v@:@");
        class_addMethod(c, sel_registerName("pressed:"), asIMP(noteLongPress), "v@:@");
        class_addMethod(c,
                        sel_registerName("gestureRecognizer:"
                                         "shouldRecognizeSimultaneouslyWithGestureRecognizer:"),
                        asIMP(always), "C@:@@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// A list that notes the pan's velocity as its drag begins, then does what
// every scroll view does.
void noteBegin(id self, SEL selector) {
    id pan = hk::send<id>(self, "panGestureRecognizer");
    velocitiesAtBegin.push_back(hk::send<hk::Point>(pan, "velocityInView:", self));
    touchesAtBegin.push_back(hk::send<unsigned long>(pan, "numberOfTouches"));
    IMP inherited = class_getMethodImplementation(objc_getClass("UIScrollView"), selector);
    reinterpret_cast<void (*)(id, SEL)>(reinterpret_cast<void (*)()>(inherited))(self, selector);
}

Class listClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("UIScrollView"), "CatchTestList", 0);
        class_addMethod(c, sel_registerName("_scrollViewWillBeginDragging"), asIMP(noteBegin), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

hk::Ref newList() {
    id list = hk::send<id>(reinterpret_cast<id>(listClass()), "alloc");
    hk::Ref made(hk::send<id>(list, "initWithFrame:", hk::Rect{{0, 0}, {390, 844}}));
    hk::setContentSize(made, {390, 20000});
    return made;
}

class Catch : public testing::Test {
protected:
    void SetUp() override {
        acted.clear();
        velocitiesAtBegin.clear();
        hk::setContentOffset(list, {0, 3000});
        hk::drag(list, {0, -2500}, 1);
        hk::runFor(0.4);
        ASSERT_TRUE(hk::isDecelerating(list));
        caughtAt = hk::contentOffset(list).y;
        velocitiesAtBegin.clear();
        touchesAtBegin.clear();
        hk::clearEvents();
    }
    hk::Ref recognizer(const char* cls, id view, const char* action) {
        hk::Ref r(hk::send<id>(hk::send<id>(reinterpret_cast<id>(objc_getClass(cls)), "alloc"),
                               "initWithTarget:action:", helper.get(), sel_registerName(action)));
        hk::send<void>(view, "addGestureRecognizer:", r.get());
        return r;
    }
    // The list's drag began and ended once, without momentum, where it was caught.
    void expectCaughtByADrag() {
        EXPECT_EQ(velocitiesAtBegin.size(), 1u);
        for (const hk::Point& v : velocitiesAtBegin) {
            EXPECT_EQ(v.x, 0);
            EXPECT_EQ(v.y, 0) << "the finger had not moved when the drag began";
        }
        EXPECT_EQ(hk::count("_scrollViewWillEndDraggingWithDeceleration:", list), 1u);
        for (const hk::Event& e : hk::events()) {
            if (e.what == "_scrollViewWillEndDraggingWithDeceleration:") EXPECT_EQ(e.argument, 0);
        }
        EXPECT_FALSE(hk::isDecelerating(list));
        EXPECT_EQ(hk::contentOffset(list).y, caughtAt);
        EXPECT_EQ(hk::currentMode(), "kCFRunLoopDefaultMode");
    }

    OnScreen screen;
    hk::Ref list = screen.show(newList());
    hk::Ref helper{hk::send<id>(hk::send<id>(reinterpret_cast<id>(helperClass()), "alloc"), "init")};
    double caughtAt = 0;
};

TEST_F(Catch, ATapBecomesADragAndNothingElse) {
    hk::Ref tap = recognizer("UITapGestureRecognizer", list, "tapped:");
    hk::Ref row = hk::newView({{0, caughtAt + 400}, {390, 44}});
    hk::addSubview(list, row);
    hk::clearEvents();
    hk::tap(row);
    expectCaughtByADrag();
    EXPECT_TRUE(acted.empty()) << "the list's tap recognizer fails";
    EXPECT_EQ(hk::count("touchesBegan:withEvent:", row), 0u) << "no touch reaches the row";
    EXPECT_EQ(hk::count("touchesEnded:withEvent:", row), 0u);
    hk::removeFromSuperview(row);

    hk::tap(list);  // at rest now: an ordinary tap
    EXPECT_EQ(acted, std::vector<std::string>{"tap"});
}

TEST_F(Catch, ARecognizerAllowedTogetherWithThePanStillRecognizes) {
    hk::Ref tap = recognizer("UITapGestureRecognizer", list, "tapped:");
    hk::send<void>(tap.get(), "setDelegate:", helper.get());
    hk::tap(list);
    expectCaughtByADrag();
    EXPECT_EQ(acted, std::vector<std::string>{"tap"});
}

// Whether the press recognizes beside the pan is left open: by default it
// fails, as the tap does; under the other answer its action goes at each of
// its states (began, three changes, ended). The list is caught either way.
struct PressCase {
    const char* name;
    hk::LongPressOnCatch rule;
    std::size_t actions;
};

class LongPressOnTheGlide : public Catch, public testing::WithParamInterface<PressCase> {};

TEST_P(LongPressOnTheGlide, BecomesADragAndRecognizesAsTheAnswerHasIt) {
    hk::useLongPressOnCatch(GetParam().rule);
    hk::Ref press = recognizer("UILongPressGestureRecognizer", screen.window(), "pressed:");
    hk::send<void>(press.get(), "setNumberOfTouchesRequired:", 2ul);
    hk::longPress(screen.window(), 2, 3);
    expectCaughtByADrag();
    EXPECT_EQ(acted, std::vector<std::string>(GetParam().actions, "longPress"));
    EXPECT_EQ(hk::send<long>(press.get(), "state"), 0) << "possible again once it is over";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LongPressOnTheGlide,
    testing::Values(PressCase{"PanAlone", hk::LongPressOnCatch::panAloneAsTapsInRxGestureIssue75, 0},
                    PressCase{"PressBeside", hk::LongPressOnCatch::pressBesideTheCatch, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catch, UnderEitherAnswerATapStillBecomesADragAlone) {
    hk::useLongPressOnCatch(hk::LongPressOnCatch::pressBesideTheCatch);
    hk::Ref tap = recognizer("UITapGestureRecognizer", list, "tapped:");
    hk::tap(list);
    expectCaughtByADrag();
    EXPECT_TRUE(acted.empty());
}

// The pan's numberOfTouches as the catch's drag begins: the fingers that came
// down, one for a tap or a drag, two for a two-finger press; none once they
// have lifted.
struct FingersCase {
    const char* name;
    void (*touch)(id window, id list);
    unsigned long fingers;
};

class PanTouches : public Catch, public testing::WithParamInterface<FingersCase> {};

TEST_P(PanTouches, CountTheFingersThatCaughtTheGlide) {
    GetParam().touch(screen.window(), list);
    EXPECT_EQ(touchesAtBegin, std::vector<unsigned long>{GetParam().fingers});
    EXPECT_EQ(hk::send<unsigned long>(hk::send<id>(list.get(), "panGestureRecognizer"), "numberOfTouches"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, PanTouches,
    testing::Values(FingersCase{"ATap", [](id, id list) { hk::tap(list); }, 1},
                    FingersCase{"ADrag", [](id, id list) { hk::drag(list, {0, -300}, 0); }, 1},
                    FingersCase{"ATwoFingerPress", [](id window, id) { hk::longPress(window, 2); }, 2},
                    FingersCase{"AThreeFingerPress", [](id window, id) { hk::longPress(window, 3); }, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the pan's velocity at a catch is left open: the other answer reports
// what it reported at the end of the flick that set the list gliding.
TEST_F(Catch, UnderTheOtherAnswerThePanReportsTheLastDragsVelocity) {
    hk::useCatchVelocity(hk::CatchVelocity::lastDragsVelocity);
    hk::beginDrag(list, {0, 1200});
    ASSERT_EQ(velocitiesAtBegin.size(), 1u);
    EXPECT_EQ(velocitiesAtBegin[0].y, -2500);
    hk::endDrag(list, 0);
    hk::useCatchVelocity(hk::CatchVelocity::zeroAtTouchDown);
}

// A flick on the gliding list: its drag began before the finger moved, and
// the finger's speed at the lift sends it gliding again.
TEST_F(Catch, AFlickOnTheGlideBeginsStillAndGlidesOnAtTheFingersSpeed) {
    hk::beginDrag(list, {0, 1200});
    ASSERT_EQ(velocitiesAtBegin.size(), 1u);
    EXPECT_EQ(velocitiesAtBegin[0].y, 0);
    hk::endDrag(list, 1);
    ASSERT_TRUE(hk::isDecelerating(list));
    hk::runFor(0.2);
    EXPECT_LT(hk::contentOffset(list).y, caughtAt) << "gliding the way the new flick went";
}

}  // namespace
