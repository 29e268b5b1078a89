// Touches as a phone delivers them: hit-testing, which recognizers see and
// recognize a touch, and what reaches the view under the finger.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

template <typename F>
IMP asIMP(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

// What happened during a gesture, in order: each action as "action <name>",
// each touches method a Row received as "<row> began" and so on.
std::vector<std::string> happened;
std::map<id, std::string> names;
std::string nameOf(id object) { return names.count(object) ? names[object] : "?"; }

// ---- a row that notes its touches, then lets the toolkit log them -----------

hk::Point lastLocation{};

template <const char* Phase>
void noteTouches(id self, SEL selector, id touches, id event) {
    happened.push_back(nameOf(self) + " " + Phase);
    const std::vector<id> list = hk::items(touches);
    if (!list.empty()) lastLocation = hk::send<hk::Point>(list[0], "locationInView:", self);
    IMP inherited = class_getMethodImplementation(objc_getClass("UIView"), selector);
    reinterpret_cast<void (*)(id, SEL, id, id)>(reinterpret_cast<void (*)()>(inherited))(
        self, selector, touches, event);
}

constexpr char began[] = "began", moved[] = "moved", ended[] = "ended", cancelled[] = "cancelled";

Class rowClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("UIView"), "TouchedRow", 0);
        class_addMethod(c, sel_registerName("touchesBegan:withEvent:"), asIMP(noteTouches<began>),
                        "v@:@@");
        class_addMethod(c, sel_registerName("touchesMoved:withEvent:"), asIMP(noteTouches<moved>),
                        "v@:@@");
        class_addMethod(c, sel_registerName("touchesEnded:withEvent:"), asIMP(noteTouches<ended>),
                        "v@:@@");
        class_addMethod(c, sel_registerName("touchesCancelled:withEvent:"),
                        asIMP(noteTouches<cancelled>), "v@:@@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

hk::Ref newRow(hk::Rect frame, const std::string& name) {
    id row = hk::send<id>(reinterpret_cast<id>(rowClass()), "alloc");
    hk::Ref made(hk::send<id>(row, "initWithFrame:", frame));
    names[made] = name;
    return made;
}

// ---- recognizers whose actions note themselves -------------------------------

void noteAction(id, SEL, id recognizer) {
    happened.push_back("action " + nameOf(recognizer) + " in state " +
                       std::to_string(hk::send<long>(recognizer, "state")));
}

Class targetClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "GestureTarget", 0);
        class_addMethod(c, sel_registerName("act:"), asIMP(noteAction), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// Pairs of recognizers that may recognize together, as a delegate answers.
std::set<std::pair<id, id>> together;

BOOL allowsTogether(id, SEL, id recognizer, id other) {
    return together.count({recognizer, other}) != 0;
}

Class delegateClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "TogetherDelegate", 0);
        class_addMethod(c,
                        sel_registerName("gestureRecognizer:"
                                         "shouldRecognizeSimultaneouslyWithGestureRecognizer:"),
                        asIMP(allowsTogether), "C@:@@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id newObject(Class cls) { return hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init"); }

class Touches : public testing::Test {
protected:
    void SetUp() override {
        happened.clear();
        names.clear();
        together.clear();
        window = hk::openWindow();
        names[window] = "window";
        hk::clearEvents();
    }
    void TearDown() override {
        hk::closeWindow(window);
        for (id recognizer : recognizers) hk::release(recognizer);
        hk::turn();
    }

    id recognizer(const char* cls, id view, const std::string& name) {
        id made = hk::send<id>(hk::send<id>(reinterpret_cast<id>(objc_getClass(cls)), "alloc"),
                               "initWithTarget:action:", target.get(), sel_registerName("act:"));
        hk::send<void>(view, "addGestureRecognizer:", made);
        recognizers.push_back(made);
        names[made] = name;
        return made;
    }
    id tapRecognizer(id view, const std::string& name) {
        return recognizer("UITapGestureRecognizer", view, name);
    }
    void allowTogether(id a, id b) {
        hk::send<void>(a, "setDelegate:", delegate.get());
        together.insert({a, b});
    }

    id window = nullptr;
    hk::Ref target{newObject(targetClass())};
    hk::Ref delegate{newObject(delegateClass())};
    std::vector<id> recognizers;
};

// ---- hit-testing ---------------------------------------------------------------

// A window with a backdrop, a list in front of it scrolled to 1000 of its
// content, rows in that content (a gap between the first two), a badge that
// overhangs the first row into the gap, and a corner view in front of all.
struct HitCase {
    const char* name;
    double listOffset;
    hk::Point point;
    const char* hit;  // "" for none
};

class HitTest : public Touches, public testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, FindsTheFrontmostDeepestViewUnderThePoint) {
    hk::Ref back = newRow({{0, 0}, {390, 844}}, "back");
    hk::Ref list = hk::newScrollView({{0, 100}, {390, 600}}, {390, 5000});
    names[list] = "list";
    hk::Ref top = newRow({{0, 0}, {390, 44}}, "top row");
    hk::Ref first = newRow({{0, 1000}, {390, 44}}, "first row");
    hk::Ref second = newRow({{0, 1100}, {390, 44}}, "second row");
    hk::Ref badge = newRow({{0, 30}, {100, 40}}, "badge");
    hk::Ref corner = newRow({{300, 80}, {90, 90}}, "corner");
    hk::addSubview(window, back);
    hk::addSubview(window, list);
    for (id row : {top.get(), first.get(), second.get()}) hk::addSubview(list, row);
    hk::addSubview(first, badge);
    hk::addSubview(window, corner);
    hk::setContentOffset(list, {0, GetParam().listOffset});

    id hit = hk::send<id>(window, "hitTest:withEvent:", GetParam().point, id{nullptr});
    EXPECT_EQ(hit ? nameOf(hit) : "", GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTest,
    testing::Values(HitCase{"aRowOfTheScrolledContent", 1000, {10, 120}, "first row"},
                    HitCase{"theNextRow", 1000, {10, 210}, "second row"},
                    HitCase{"aSubviewInsideItsRow", 1000, {10, 135}, "badge"},
                    HitCase{"notASubviewOutsideItsRow", 1000, {10, 160}, "list"},
                    HitCase{"theRowTheOffsetBringsInstead", 0, {10, 120}, "top row"},
                    HitCase{"theFrontViewOverTheRows", 1000, {350, 120}, "corner"},
                    HitCase{"theListWhereNoRowIs", 1000, {10, 400}, "list"},
                    HitCase{"theBackdropAboveTheList", 1000, {10, 50}, "back"},
                    HitCase{"theBackdropBelowTheList", 1000, {10, 700}, "back"},
                    HitCase{"nothingOutsideTheWindow", 1000, {400, 10}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- where hk::tap puts the finger ---------------------------------------------

struct TapPointCase {
    const char* name;
    hk::Rect frame;
    bool inList;  // in the list (scrolled to 1000, at y 100 of the window), else in the window
    std::optional<hk::Point> point;
};

class TapPoint : public Touches, public testing::WithParamInterface<TapPointCase> {};

TEST_P(TapPoint, IsTheCentreOfWhatShowsInTheWindow) {
    hk::Ref list = hk::newScrollView({{0, 100}, {390, 600}}, {390, 5000});
    hk::addSubview(window, list);
    hk::setContentOffset(list, {0, 1000});
    hk::Ref view = newRow(GetParam().frame, "view");
    hk::addSubview(GetParam().inList ? list.get() : window, view);

    const std::optional<hk::Point> point = hk::tapPoint(view);
    ASSERT_EQ(point.has_value(), GetParam().point.has_value());
    if (!point) return;
    EXPECT_DOUBLE_EQ(point->x, GetParam().point->x);
    EXPECT_DOUBLE_EQ(point->y, GetParam().point->y);
}

INSTANTIATE_TEST_SUITE_P(
    Views, TapPoint,
    testing::Values(
        TapPointCase{"aWholeView", {{10, 20}, {100, 50}}, false, hk::Point{60, 45}},
        TapPointCase{"halfOutOfTheWindow", {{290, 0}, {200, 100}}, false, hk::Point{340, 50}},
        TapPointCase{"aRowShowingInTheList", {{0, 1044}, {390, 44}}, true, hk::Point{195, 166}},
        TapPointCase{"aRowHalfScrolledAway", {{0, 980}, {390, 44}}, true, hk::Point{195, 112}},
        TapPointCase{"aRowScrolledAway", {{0, 0}, {390, 44}}, true, std::nullopt},
        TapPointCase{"aRowBeyondTheListsWidth", {{400, 1000}, {50, 44}}, true, std::nullopt},
        TapPointCase{"aViewWithoutArea", {{10, 10}, {0, 40}}, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Touches, AViewInNoWindowCannotBeTouched) {
    hk::Ref view = newRow({{0, 0}, {390, 844}}, "loose");
    tapRecognizer(view, "loose tap");
    hk::clearEvents();
    EXPECT_FALSE(hk::tapPoint(view).has_value());
    hk::tap(view);
    EXPECT_TRUE(happened.empty());
    EXPECT_TRUE(hk::events().empty());
}

TEST_F(Touches, ATapOnACoveredViewGoesToTheViewInFront) {
    hk::Ref under = newRow({{0, 0}, {390, 400}}, "under");
    hk::Ref over = newRow({{0, 0}, {390, 844}}, "over");
    hk::addSubview(window, under);
    hk::addSubview(window, over);
    tapRecognizer(under, "under's tap");
    hk::tap(under);
    EXPECT_EQ(happened, (std::vector<std::string>{"over began", "over ended"}));
}

TEST_F(Touches, TheTouchIsInTheCoordinatesOfTheViewAskingForIt) {
    hk::Ref list = hk::newScrollView({{0, 100}, {390, 600}}, {390, 5000});
    hk::addSubview(window, list);
    hk::setContentOffset(list, {0, 1000});
    hk::Ref row = newRow({{20, 1044}, {370, 44}}, "row");
    hk::addSubview(list, row);
    hk::tapAt(window, {30, 150});
    EXPECT_DOUBLE_EQ(lastLocation.x, 10);
    EXPECT_DOUBLE_EQ(lastLocation.y, 6);
}

// Apple's locationInView: documentation: a recognizer's gesture is where its
// touch is, in the view asked about.
hk::Point inRow{}, inList{}, inWindow{};
id locatedRow = nullptr;
void locate(id, SEL, id recognizer) {
    id list = hk::send<id>(recognizer, "view");
    inList = hk::send<hk::Point>(recognizer, "locationInView:", list);
    inRow = hk::send<hk::Point>(recognizer, "locationInView:", locatedRow);
    inWindow = hk::send<hk::Point>(recognizer, "locationInView:", hk::windowOf(list));
}

TEST_F(Touches, ARecognizersGestureIsWhereItsTouchIsInTheViewAskedAbout) {
    hk::Ref list = hk::newScrollView({{0, 100}, {390, 600}}, {390, 5000});
    hk::addSubview(window, list);
    hk::setContentOffset(list, {0, 1000});
    hk::Ref row = newRow({{20, 1044}, {370, 44}}, "row");
    hk::addSubview(list, row);
    locatedRow = row;
    class_addMethod(targetClass(), sel_registerName("locate:"), asIMP(locate), "v@:@");
    hk::Ref tap(hk::send<id>(hk::send<id>(reinterpret_cast<id>(objc_getClass("UITapGestureRecognizer")), "alloc"),
                             "initWithTarget:action:", target.get(), sel_registerName("locate:")));
    hk::send<void>(list, "addGestureRecognizer:", tap.get());
    hk::tapAt(window, {30, 150});
    EXPECT_DOUBLE_EQ(inRow.x, 10);
    EXPECT_DOUBLE_EQ(inRow.y, 6);
    EXPECT_DOUBLE_EQ(inList.y, 1050) << "in the list's content";
    EXPECT_DOUBLE_EQ(inWindow.y, 150);
}

// ---- which recognizers recognize a tap ----------------------------------------

// Recognizers on the tapped row, on the list holding it, on the window, on a
// row beside it; `together` pairs may recognize simultaneously.
struct RecognizerSetup {
    const char* name;
    const char* on;  // "row", "list", "window", "sibling"
    unsigned long taps = 1;
};

struct RecognizeCase {
    const char* name;
    std::vector<RecognizerSetup> recognizers;
    std::vector<std::pair<const char*, const char*>> together;  // the first one's delegate allows
    std::vector<std::string> recognized;                         // in the order of their actions
};

class Recognize : public Touches, public testing::WithParamInterface<RecognizeCase> {};

TEST_P(Recognize, OneAtATimeTheHitViewsFirst) {
    hk::Ref list = hk::newScrollView({{0, 0}, {390, 844}}, {390, 5000});
    hk::Ref row = newRow({{0, 0}, {390, 44}}, "row");
    hk::Ref sibling = newRow({{0, 44}, {390, 44}}, "sibling");
    hk::addSubview(window, list);
    hk::addSubview(list, row);
    hk::addSubview(list, sibling);
    const std::map<std::string, id> views{
        {"row", row}, {"list", list}, {"window", window}, {"sibling", sibling}};
    std::map<std::string, id> made;
    for (const RecognizerSetup& wanted : GetParam().recognizers) {
        made[wanted.name] = tapRecognizer(views.at(wanted.on), wanted.name);
        hk::send<void>(made[wanted.name], "setNumberOfTapsRequired:", wanted.taps);
    }
    for (const auto& [a, b] : GetParam().together) allowTogether(made[a], made[b]);

    hk::tap(row);
    std::vector<std::string> actions;
    for (const std::string& line : happened) {
        if (line.rfind("action ", 0) == 0) actions.push_back(line.substr(7, line.find(" in ") - 7));
    }
    EXPECT_EQ(actions, GetParam().recognized);
    for (const auto& [name, recognizer] : made) {
        EXPECT_EQ(hk::send<long>(recognizer, "state"), 0) << name << " is possible again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, Recognize,
    testing::Values(
        RecognizeCase{"theHitViewsBeforeItsAncestors",
                      {{"window's", "window"}, {"list's", "list"}, {"row's", "row"}},
                      {},
                      {"row's"}},
        RecognizeCase{"anAncestorsWhenTheHitViewHasNone",
                      {{"window's", "window"}, {"list's", "list"}},
                      {},
                      {"list's"}},
        RecognizeCase{"theFirstAddedOfOneView",
                      {{"first", "row"}, {"second", "row"}, {"third", "row"}},
                      {},
                      {"first"}},
        RecognizeCase{"noneOfAViewBeside", {{"sibling's", "sibling"}}, {}, {}},
        RecognizeCase{"notADoubleTap",
                      {{"double", "row", 2}, {"list's", "list"}},
                      {},
                      {"list's"}},
        RecognizeCase{"togetherWhereADelegateAllows",
                      {{"row's", "row"}, {"list's", "list"}, {"window's", "window"}},
                      {{"row's", "list's"}},
                      {"row's", "list's"}},
        RecognizeCase{"eitherDelegateMayAllow",
                      {{"row's", "row"}, {"list's", "list"}},
                      {{"list's", "row's"}},
                      {"row's", "list's"}},
        RecognizeCase{"onlyWithEveryOneThatRecognized",
                      {{"a", "row"}, {"b", "row"}, {"c", "list"}},
                      {{"a", "b"}, {"a", "c"}},
                      {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what reaches the view under the finger -------------------------------------

struct DeliveryCase {
    const char* name;
    std::vector<bool> cancels;  // recognizers on the row, each cancelsTouchesInView
    bool allTogether;
    unsigned long taps;  // what each recognizer requires
    std::vector<std::string> happened;
};

class Delivery : public Touches, public testing::WithParamInterface<DeliveryCase> {};

TEST_P(Delivery, TheRowHearsTheTouchUnlessARecognizerCancelsIt) {
    hk::Ref row = newRow({{0, 0}, {390, 844}}, "row");
    hk::addSubview(window, row);
    std::vector<id> made;
    for (std::size_t i = 0; i < GetParam().cancels.size(); ++i) {
        made.push_back(tapRecognizer(row, "r" + std::to_string(i)));
        hk::send<void>(made.back(), "setCancelsTouchesInView:", BOOL{GetParam().cancels[i]});
        hk::send<void>(made.back(), "setNumberOfTapsRequired:", GetParam().taps);
    }
    if (GetParam().allTogether) {
        for (id a : made) {
            for (id b : made) allowTogether(a, b);
        }
    }
    hk::tap(row);
    EXPECT_EQ(happened, GetParam().happened);
    EXPECT_EQ(hk::count("touchesBegan:withEvent:", row), 1u) << "logged by the toolkit too";
}

INSTANTIATE_TEST_SUITE_P(
    Recognizers, Delivery,
    testing::Values(
        DeliveryCase{"none", {}, false, 1, {"row began", "row ended"}},
        DeliveryCase{"oneThatCancels",
                     {true},
                     false,
                     1,
                     {"row began", "action r0 in state 3", "row cancelled"}},
        DeliveryCase{"oneThatLetsTheTouchThrough",
                     {false},
                     false,
                     1,
                     {"row began", "action r0 in state 3", "row ended"}},
        DeliveryCase{"oneThatCancelsButFails", {true}, false, 2, {"row began", "row ended"}},
        DeliveryCase{"aLetThroughOneWinsOverACancellingOne",
                     {false, true},
                     false,
                     1,
                     {"row began", "action r0 in state 3", "row ended"}},
        DeliveryCase{"togetherWithOneThatCancels",
                     {false, true},
                     true,
                     1,
                     {"row began", "action r0 in state 3", "action r1 in state 3",
                      "row cancelled"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- long presses ------------------------------------------------------------

struct PressCase {
    const char* name;
    unsigned long fingers;
    bool cancels;
    std::vector<std::string> happened;
};

class Press : public Touches, public testing::WithParamInterface<PressCase> {};

// Two two-finger presses on the window, a one-finger one, and a row covering
// the window under the fingers.
TEST_P(Press, TheWindowsRecognizerSeesItThroughWhatLiesUnderTheFingers) {
    hk::Ref row = newRow({{0, 0}, {390, 844}}, "row");
    hk::addSubview(window, row);
    id first = recognizer("UILongPressGestureRecognizer", window, "first");
    id second = recognizer("UILongPressGestureRecognizer", window, "second");
    id single = recognizer("UILongPressGestureRecognizer", window, "single");
    hk::send<void>(first, "setNumberOfTouchesRequired:", 2UL);
    hk::send<void>(second, "setNumberOfTouchesRequired:", 2UL);
    hk::send<void>(first, "setCancelsTouchesInView:", BOOL{GetParam().cancels});
    tapRecognizer(row, "row's tap");

    hk::longPress(window, GetParam().fingers, 2);
    EXPECT_EQ(happened, GetParam().happened);
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, Press,
    testing::Values(PressCase{"twoThatCancel",
                              2,
                              true,
                              {"row began", "action first in state 1", "row cancelled",
                               "action first in state 2", "action first in state 2",
                               "action first in state 3"}},
                    PressCase{"twoThatLetTheTouchesThrough",
                              2,
                              false,
                              {"row began", "action first in state 1", "row moved",
                               "action first in state 2", "row moved", "action first in state 2",
                               "action first in state 3", "row ended"}},
                    PressCase{"one",
                              1,
                              true,
                              {"row began", "action single in state 1", "row cancelled",
                               "action single in state 2", "action single in state 2",
                               "action single in state 3"}},
                    PressCase{"threeThatNoneWants",
                              3,
                              true,
                              {"row began", "row moved", "row moved", "row ended"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
