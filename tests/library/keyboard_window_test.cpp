// The minutes dialog brings the keyboard up, in windows of its own (which
// ones depends on the iOS version). As the phone does by default, the app's
// window stays key and every alert shows; as one published report saw it
// (ALRT issue 17), the keyboard's window may be left key after the dialog's
// OK, and then each alert the library presents on what is on top of the key
// window is refused until the app's window is key again. That is the
// library's design: it presents on whatever is on top.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tovalin.h"

using namespace tovalin;

namespace {

id windowOfClass(const char* className) {
    id windows = hk::send<id>(hk::application(), "windows");
    const unsigned long n = hk::send<unsigned long>(windows, "count");
    for (unsigned long i = 0; i < n; ++i) {
        id window = hk::send<id>(windows, "objectAtIndexedSubscript:", i);
        if (hk::className(window) == className) return window;
    }
    return nullptr;
}

std::size_t refusals() { return hk::count("presentOnKeyboardWindow"); }

struct KeyboardCase {
    const char* name;
    hk::KeyboardWindow rule;
    bool keyboardWindowKey;  // after the dialog's OK
};

struct LayoutCase {
    const char* name;
    hk::KeyboardWindows layout;
};
const auto layouts = testing::Values(
    LayoutCase{"iOS14And15", hk::KeyboardWindows::iOS14And15},
    LayoutCase{"iOS16", hk::KeyboardWindows::iOS16AsInQmuiPR1446},
    LayoutCase{"iOS16WithTwo", hk::KeyboardWindows::iOS16TwoAsInEverxLabsPR1551});

class KeyboardWindowJourney
    : public LibraryTest,
      public testing::WithParamInterface<std::tuple<KeyboardCase, LayoutCase>> {
protected:
    void SetUp() override {
        hk::useKeyboardWindow(rule().rule);
        hk::useKeyboardWindows(std::get<1>(GetParam()).layout);
        LibraryTest::SetUp();
        scene.emplace();
    }
    static const KeyboardCase& rule() { return std::get<0>(GetParam()); }
    id top() const { return hk::topController(); }
    bool scrolling() const { return *lib->timer != nullptr; }
    void flick() {
        hk::drag(scene->list, {0, -900}, 1);
        restAfterFlick();
    }
    id openDialog() {
        hk::longPress(scene->window);
        hk::pick(top(), 1);
        return top();
    }
};

TEST_P(KeyboardWindowJourney, SettingTheMinutesThenTheAutoStop) {
    const bool refused = rule().keyboardWindowKey;
    *lib->autoDisableMinutes = 2;
    flick();
    ASSERT_NE(*lib->autoDisableTimer, nullptr) << "a two-minute countdown runs";

    id dialog = openDialog();
    ASSERT_EQ(hk::describeAlert(dialog).title, "设置自动停止定时");
    hk::runFor(hk::transitionSeconds);
    ASSERT_TRUE(hk::keyboardFrame(scene->window).has_value()) << "the number pad is up";
    EXPECT_EQ(hk::keyboardFrame(scene->window)->origin.y, 844 - 336);
    hk::type(dialog, 0, "1");
    hk::clearEvents();
    hk::pick(dialog, "好的");

    EXPECT_FALSE(hk::keyboardFrame(scene->window).has_value()) << "the keyboard went with it";
    EXPECT_EQ(*lib->autoDisableMinutes, 1) << "OK stored the minutes";
    EXPECT_EQ(*lib->autoDisableTimer, nullptr) << "and ended the countdown";
    EXPECT_TRUE(scrolling()) << "auto-scrolling goes on";
    id keyboardWindow = windowOfClass("UITextEffectsWindow");
    ASSERT_NE(keyboardWindow, nullptr);
    EXPECT_EQ((hk::send<BOOL>(keyboardWindow, "isKeyWindow") & 1) != 0, refused);
    if (refused) {
        EXPECT_FALSE(hk::isAlert(top())) << "the confirmation is not shown";
        EXPECT_EQ(refusals(), 1u);
        EXPECT_EQ(namedErrors().rfind("presentOnKeyboardWindow: Keyboard cannot present view "
                                      "controllers (attempted to present <UIAlertController: ",
                                      0),
                  0u)
            << namedErrors();
        EXPECT_EQ(hk::gestureRecognizerCount(keyboardWindow), 1u)
            << "becoming key, the keyboard's window got the menu's long press";
    } else {
        ASSERT_TRUE(hk::isAlert(top()));
        EXPECT_EQ(hk::describeAlert(top()).message, "自动停止定时设置为 1 分钟");
        hk::pick(top(), 0);
        EXPECT_EQ(namedErrors(), "");
    }

    // The next start runs a one-minute countdown.
    flick();
    hk::runFor(61);
    EXPECT_FALSE(scrolling()) << "the countdown stopped auto-scrolling";
    EXPECT_EQ(hk::isAlert(top()), !refused) << "and its notice shows only on the app's window";
    if (refused) {
        EXPECT_EQ(refusals(), 2u);
    } else {
        EXPECT_EQ(hk::describeAlert(top()).message, "自动滚动已自动禁用");
        hk::pick(top(), 0);
    }

    // The app makes its window key again: the notice shows as before.
    hk::makeKey(scene->window);
    flick();
    hk::runFor(61);
    ASSERT_TRUE(hk::isAlert(top()));
    EXPECT_EQ(hk::describeAlert(top()).message, "自动滚动已自动禁用");
    EXPECT_EQ(hk::presentedController(scene->controller), top());
    hk::pick(top(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, KeyboardWindowJourney,
    testing::Combine(
        testing::Values(KeyboardCase{"appWindowStaysKey", hk::KeyboardWindow::neverKey, false},
                        KeyboardCase{"keyboardWindowKeyAsInAlrtIssue17",
                                     hk::KeyboardWindow::keyAfterAlertAsInAlrtIssue17, true}),
        layouts),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "On" + std::get<1>(info.param).name;
    });

class KeyboardWindowLeftKey : public LibraryTest, public testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        hk::useKeyboardWindow(hk::KeyboardWindow::keyAfterAlertAsInAlrtIssue17);
        hk::useKeyboardWindows(GetParam().layout);
        LibraryTest::SetUp();
        scene.emplace();
    }
};

// While the keyboard's window is key, the quick menu's long press finds the
// keyboard's controller on top: each state of the press (began, three
// changes, ended) tries to present the menu there, and none shows.
TEST_P(KeyboardWindowLeftKey, TheQuickMenuStaysShutUntilTheAppsWindowIsKeyAgain) {
    hk::longPress(scene->window);
    hk::pick(hk::topController(), 1);
    hk::runFor(hk::transitionSeconds);
    hk::pick(hk::topController(), "取消");  // cancel closes the dialog the same way
    ASSERT_FALSE(hk::isAlert(hk::topController()));
    hk::clearEvents();

    hk::longPress(scene->window, 2, 3);
    EXPECT_FALSE(hk::isAlert(hk::topController()));
    EXPECT_EQ(refusals(), 5u);

    hk::makeKey(scene->window);
    hk::longPress(scene->window);
    ASSERT_TRUE(hk::isAlert(hk::topController()));
    EXPECT_EQ(hk::describeAlert(hk::topController()).title, "Tovalin快捷菜单");
    hk::pick(hk::topController(), "取消");
}

INSTANTIATE_TEST_SUITE_P(Versions, KeyboardWindowLeftKey, layouts,
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
