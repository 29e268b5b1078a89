// A touch making its window key, as reported from iOS 14.2 on, and not as on
// iOS 14.1 and before: as the touch arrives, before the window's views hear
// of it, and only when the window is not key already.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "hostkit/hostkit.h"

namespace {

bool isKey(id window) { return hk::send<BOOL>(window, "isKeyWindow") & 1; }

// Where in the log an event of `what` for `receiver` first comes; -1: none.
long firstAt(const std::string& what, id receiver) {
    const auto& log = hk::events();
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].what == what && log[i].receiver == receiver) return static_cast<long>(i);
    }
    return -1;
}

struct TouchCase {
    const char* name;
    void (*touch)(id window, id list);
    const char* heard;  // what the view touched hears first, logged
};

class TouchOnAWindow
    : public testing::TestWithParam<std::tuple<TouchCase, hk::TouchMakesWindowKey>> {
protected:
    void SetUp() override {
        hk::useTouchMakesWindowKey(std::get<1>(GetParam()));
        hk::makeKey(first);
        hk::addSubview(second, list);
        hk::clearEvents();
    }
    void TearDown() override {
        hk::closeWindow(second);
        hk::closeWindow(first);
    }
    bool makesKey() const {
        return std::get<1>(GetParam()) == hk::TouchMakesWindowKey::yesAsInDeveloperForums667958;
    }
    id first = hk::openWindow();
    id second = hk::openWindow();
    hk::Ref list = hk::newScrollView(hk::screenBounds(), {390, 5000});
};

TEST_P(TouchOnAWindow, ThatIsNotKeyMakesItKeyBeforeItsViewsHearOfIt) {
    const TouchCase& c = std::get<0>(GetParam());
    c.touch(second, list);
    EXPECT_EQ(isKey(second), makesKey());
    EXPECT_EQ(isKey(first), !makesKey());
    EXPECT_EQ(hk::count("becomeKeyWindow", second), makesKey() ? 1u : 0u);
    ASSERT_GE(firstAt(c.heard, list), 0) << "the touch reached the list";
    if (makesKey()) EXPECT_LT(firstAt("becomeKeyWindow", second), firstAt(c.heard, list));
}

TEST_P(TouchOnAWindow, ThatIsKeyAlreadyLeavesItAsItIs) {
    hk::makeKey(second);
    hk::clearEvents();
    std::get<0>(GetParam()).touch(second, list);
    EXPECT_TRUE(isKey(second));
    EXPECT_EQ(hk::count("becomeKeyWindow"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, TouchOnAWindow,
    testing::Combine(
        testing::Values(
            TouchCase{"Tap", [](id, id list) { hk::tap(list); }, "touchesBegan:withEvent:"},
            TouchCase{"TapAtAPoint", [](id window, id) { hk::tapAt(window, {100, 300}); },
                      "touchesBegan:withEvent:"},
            TouchCase{"Drag", [](id, id list) { hk::drag(list, {0, -900}, 0); },
                      "_scrollViewWillBeginDragging"},
            TouchCase{"LongPress", [](id window, id) { hk::longPress(window); },
                      "touchesBegan:withEvent:"}),
        testing::Values(hk::TouchMakesWindowKey::noAsOnIOS14_1,
                        hk::TouchMakesWindowKey::yesAsInDeveloperForums667958)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == hk::TouchMakesWindowKey::noAsOnIOS14_1 ? "AsOnIOS14_1"
                                                                                  : "AsOnIOS14_2");
    });

// A view in no window takes no touch, and no window is made key for it.
TEST(TouchMakesWindowKey, NotForAViewInNoWindow) {
    hk::useTouchMakesWindowKey(hk::TouchMakesWindowKey::yesAsInDeveloperForums667958);
    id window = hk::openWindow();
    hk::Ref loose = hk::newScrollView(hk::screenBounds(), {390, 5000});
    hk::clearEvents();
    hk::tap(loose);
    hk::drag(loose, {0, -900}, 0);
    EXPECT_EQ(hk::count("becomeKeyWindow"), 0u);
    EXPECT_FALSE(isKey(window));
    hk::closeWindow(window);
}

}  // namespace
