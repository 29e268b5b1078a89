// UITableView's and UICollectionView's own didMoveToWindow: under each answer
// of the option, whether UIView's, and a replacement hooked on UIScrollView
// as the library hooks it, run when one of them enters or leaves a window.
// A plain scroll view, which has no method of its own, reaches both always.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hostkit/hostkit.h"
#include "on_screen.h"
#include "substrate.h"

namespace {

std::map<id, int> hooked;  // receiver: calls of the replacement
IMP previous = nullptr;
void countThenPrevious(id self, SEL selector) {
    ++hooked[self];
    reinterpret_cast<void (*)(id, SEL)>(reinterpret_cast<void (*)()>(previous))(self, selector);
}

struct RuleCase {
    const char* name;
    const char* answer;
    bool listsReachSuper;
};

class ListWindowMoves : public testing::TestWithParam<RuleCase> {};

TEST_P(ListWindowMoves, ReachUIViewsAndUIScrollViewsReplacementOnlyThroughSuper) {
    hk::answer("tableDidMoveToWindow", GetParam().answer);
    MSHookMessageEx(objc_getClass("UIScrollView"), sel_registerName("didMoveToWindow"),
                    reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(countThenPrevious)), &previous);
    OnScreen screen;
    const hk::Rect frame{{0, 0}, {390, 844}};
    std::map<std::string, hk::Ref> views;
    views["table"] = hk::newTableView(frame, 44, {[] { return 100L; }, nullptr, nullptr});
    views["collection"] = hk::newCollectionView(frame, {390, 4000});
    views["picker"] = hk::newPickerTableView({{0, 0}, {390, 216}}, 30, 32);
    views["plain"] = hk::newScrollView(frame, {390, 4000});
    hk::clearEvents();
    for (const auto& [name, view] : views) {
        screen.show(hk::Ref(hk::retain(view)));
        hk::removeFromSuperview(view);
        const int expected = name == "plain" || GetParam().listsReachSuper ? 2 : 0;
        EXPECT_EQ(hk::count("didMoveToWindow", view), static_cast<std::size_t>(expected)) << name;
        EXPECT_EQ(hooked[view.get()], expected) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ListWindowMoves,
                         testing::Values(RuleCase{"CallsSuper", "callsSuper", true},
                                         RuleCase{"SkipsSuper", "skipsSuper", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListWindowMoves, EachListClassHasItsOwnAndUIScrollViewInheritsUIViews) {
    const SEL moved = sel_registerName("didMoveToWindow");
    const IMP viewsOwn = class_getMethodImplementation(objc_getClass("UIView"), moved);
    EXPECT_EQ(class_getMethodImplementation(objc_getClass("UIScrollView"), moved), viewsOwn);
    for (const char* cls : {"UITableView", "UICollectionView"}) {
        EXPECT_NE(class_getMethodImplementation(objc_getClass(cls), moved), viewsOwn) << cls;
    }
    EXPECT_EQ(class_getSuperclass(objc_getClass("UIPickerTableView")), objc_getClass("UITableView"));
}

}  // namespace
