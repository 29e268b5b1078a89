// Which window is key after the library's alerts, where a phone may differ:
// as one report has it (Open Radar 30064691), UIKit makes the topmost window
// key once an alert is dismissed, and once the keyboard has come up for the
// minutes dialog that is one of the keyboard's windows; as another has it
// (Apple Developer Forums thread 667958), from iOS 14.2 a touch makes the
// window it lands in key. The library presents on the key window's top and
// gives each window that becomes key the menu's long press, as designed: so
// on the keyboard's window its alerts are refused, and a touch on the app's
// window brings them back.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tovalin.h"

using namespace tovalin;

namespace {

std::vector<id> windowList() { return hk::items(hk::send<id>(hk::application(), "windows")); }
bool isKey(id window) { return hk::send<BOOL>(window, "isKeyWindow") & 1; }
std::size_t refusals() { return hk::count("presentOnKeyboardWindow"); }

struct LayoutCase {
    const char* name;
    hk::KeyboardWindows layout;
    const char* topmost;  // the class of the keyboard's last window
};

using Answers = std::tuple<hk::TopmostKeyAfterAlert, hk::TouchMakesWindowKey, LayoutCase>;

class KeyWindowJourney : public LibraryTest, public testing::WithParamInterface<Answers> {
protected:
    void SetUp() override {
        hk::useTopmostKeyAfterAlert(std::get<0>(GetParam()));
        hk::useTouchMakesWindowKey(std::get<1>(GetParam()));
        hk::useKeyboardWindows(std::get<2>(GetParam()).layout);
        LibraryTest::SetUp();
    }
    static bool topmostKey() {
        return std::get<0>(GetParam()) == hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691;
    }
    static bool touchKey() {
        return std::get<1>(GetParam()) == hk::TouchMakesWindowKey::yesAsInDeveloperForums667958;
    }
    bool scrolling() const { return *lib->timer != nullptr; }
    id top() const { return hk::topController(); }
    // The keyboard's last window, once it has come up.
    static id keyboardsLast() {
        const std::vector<id> windows = windowList();
        return windows.size() > 1 ? windows.back() : nullptr;
    }
};

TEST_P(KeyWindowJourney, SettingTheMinutesThenTheAutoStopAndTheMenu) {
    scene.emplace();
    id app = scene->window;
    *lib->autoDisableMinutes = 2;
    hk::drag(scene->list, {0, -900}, 1);
    restAfterFlick();
    ASSERT_TRUE(scrolling());
    ASSERT_EQ(hk::gestureRecognizerCount(app), 1u) << "the menu's long press, as the app began";

    hk::longPress(app);
    hk::pick(top(), 1);
    id dialog = top();
    ASSERT_TRUE(hk::isAlert(dialog)) << "the menu went with no keyboard's window to make key";
    EXPECT_EQ(hk::describeAlert(dialog).title, "设置自动停止定时");
    hk::runFor(hk::transitionSeconds);
    hk::type(dialog, 0, "1");
    hk::clearEvents();
    hk::pick(dialog, "好的");

    EXPECT_EQ(*lib->autoDisableMinutes, 1) << "OK stored the minutes whatever came after";
    EXPECT_EQ(*lib->autoDisableTimer, nullptr) << "and ended the countdown";
    EXPECT_TRUE(scrolling());
    id keyboardWindow = keyboardsLast();
    ASSERT_NE(keyboardWindow, nullptr);
    EXPECT_EQ(hk::className(keyboardWindow), std::get<2>(GetParam()).topmost);
    EXPECT_EQ(isKey(keyboardWindow), topmostKey());
    EXPECT_EQ(isKey(app), !topmostKey());
    if (topmostKey()) {
        EXPECT_FALSE(hk::isAlert(top())) << "the confirmation is refused on the keyboard's window";
        EXPECT_EQ(refusals(), 1u);
        EXPECT_EQ(hk::gestureRecognizerCount(keyboardWindow), 1u)
            << "becoming key, the keyboard's window got the menu's long press";
    } else {
        ASSERT_TRUE(hk::isAlert(top()));
        EXPECT_EQ(hk::describeAlert(top()).title, "定时已更新");
        hk::pick(top(), 0);
        EXPECT_EQ(namedErrors(), "");
    }

    // The next flick lands on the app's window: with a touch making its
    // window key, that brings it back, and the library gives it one more
    // long press.
    hk::drag(scene->list, {0, -900}, 1);
    restAfterFlick();
    const bool appKey = !topmostKey() || touchKey();
    EXPECT_EQ(isKey(app), appKey);
    EXPECT_EQ(hk::gestureRecognizerCount(app), topmostKey() && touchKey() ? 2u : 1u);

    // Its one-minute countdown ends with a notice, shown on the app's window
    // only.
    hk::clearEvents();
    hk::runFor(61);
    EXPECT_FALSE(scrolling()) << "the countdown stopped auto-scrolling";
    EXPECT_EQ(hk::isAlert(top()), appKey);
    EXPECT_EQ(refusals(), appKey ? 0u : 1u);
    if (appKey) {
        EXPECT_EQ(hk::describeAlert(top()).message, "自动滚动已自动禁用");
        hk::pick(top(), 0);
        EXPECT_EQ(isKey(keyboardWindow), topmostKey()) << "the notice's going made it key again";
    }

    // The quick menu opens on the app's window, once it is key.
    hk::clearEvents();
    hk::longPress(app);
    const bool menuShows = !topmostKey() || touchKey();
    ASSERT_EQ(hk::isAlert(top()), menuShows);
    if (menuShows) {
        EXPECT_EQ(hk::describeAlert(top()).title, "Tovalin快捷菜单");
        EXPECT_EQ(hk::presentedController(scene->controller), top());
        hk::pick(top(), "取消");
    } else {
        EXPECT_EQ(refusals(), 5u) << "each state of the press tried, on the keyboard's window";
    }
}

// Editing a text, the keyboard is up before any alert: with the topmost
// window made key, the first menu's going leaves the keyboard's window key,
// and the next press opens nothing unless the touch makes the app's window
// key again. The text has its keyboard back either way.
TEST_P(KeyWindowJourney, TheMenuTwiceWhileEditingAText) {
    hk::TextScene shown(300);
    id text = shown.textView;
    hk::tap(text);
    ASSERT_TRUE(hk::send<BOOL>(text, "isFirstResponder") & 1);

    hk::longPress(shown.window);
    ASSERT_TRUE(hk::isAlert(top()));
    hk::pick(top(), 0);  // 正常
    EXPECT_EQ(*lib->scrollSpeedType, 1);
    EXPECT_TRUE(hk::send<BOOL>(text, "isFirstResponder") & 1) << "the text has its keyboard back";
    EXPECT_EQ(isKey(keyboardsLast()), topmostKey());

    hk::clearEvents();
    hk::longPress(shown.window);
    const bool menuShows = !topmostKey() || touchKey();
    ASSERT_EQ(hk::isAlert(top()), menuShows);
    if (menuShows) {
        hk::pick(top(), 0);  // 中等
        EXPECT_EQ(*lib->scrollSpeedType, 2);
    } else {
        EXPECT_EQ(refusals(), 5u);
        EXPECT_EQ(*lib->scrollSpeedType, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KeyWindowJourney,
    testing::Combine(
        testing::Values(hk::TopmostKeyAfterAlert::keyStays,
                        hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691),
        testing::Values(hk::TouchMakesWindowKey::noAsOnIOS14_1,
                        hk::TouchMakesWindowKey::yesAsInDeveloperForums667958),
        testing::Values(
            LayoutCase{"iOS14And15", hk::KeyboardWindows::iOS14And15, "UIRemoteKeyboardWindow"},
            LayoutCase{"iOS16", hk::KeyboardWindows::iOS16AsInQmuiPR1446, "UITextEffectsWindow"},
            LayoutCase{"iOS16WithTwo", hk::KeyboardWindows::iOS16TwoAsInEverxLabsPR1551,
                       "UITextEffectsWindow"})),
    [](const auto& info) {
        const bool topmost =
            std::get<0>(info.param) == hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691;
        const bool touch =
            std::get<1>(info.param) == hk::TouchMakesWindowKey::yesAsInDeveloperForums667958;
        return std::string(topmost ? "TopmostKey" : "KeyStays") +
               (touch ? "TouchMakesKey" : "TouchLeavesKey") + "On" + std::get<2>(info.param).name;
    });

}  // namespace
