// How the library adds methods to toolkit classes: class_addMethod against
// hostkit's class tree. (MSHookMessageEx, which replaces them, is the hooking
// framework's: hooking_frameworks_test.cpp.)
#include <gtest/gtest.h>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

template <typename F>
IMP asIMP(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

SEL didMoveToWindow() { return sel_registerName("didMoveToWindow"); }

int replacementCalls = 0;
void countCall(id, SEL) { ++replacementCalls; }

class MethodReplacement : public testing::Test {
protected:
    void SetUp() override {
        replacementCalls = 0;
        hk::clearEvents();
    }
};

TEST_F(MethodReplacement, AddMethodLeavesAnOwnMethodAndOverridesAnInheritedOne) {
    Class scrollClass = objc_getClass("UIScrollView");
    id window = hk::openWindow();
    hk::Ref scrollView = hk::newScrollView({{0, 0}, {390, 844}}, {390, 4000});
    hk::Ref plainView = hk::newView({{0, 0}, {10, 10}});

    EXPECT_FALSE(class_addMethod(scrollClass, sel_registerName("_scrollViewWillBeginDragging"),
                                 asIMP(countCall), "v@:"));
    EXPECT_TRUE(class_addMethod(scrollClass, didMoveToWindow(), asIMP(countCall), "v@:"));

    hk::addSubview(window, scrollView);
    hk::addSubview(window, plainView);
    EXPECT_EQ(replacementCalls, 1);
    hk::beginDrag(scrollView, {0, 0});
    EXPECT_EQ(hk::count("_scrollViewWillBeginDragging", scrollView), 1u);
    EXPECT_EQ(replacementCalls, 1);
    EXPECT_EQ(hk::count("didMoveToWindow", scrollView), 0u);
    EXPECT_EQ(hk::count("didMoveToWindow", plainView), 1u);
    hk::closeWindow(window);
}

}  // namespace
