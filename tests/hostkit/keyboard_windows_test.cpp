// The keyboard's windows by iOS version: which join the application's window
// list, which holds the keys, and that each is the keyboard's (UIKit presents
// nothing there, they go with the app's last window, and the report's rule
// leaves the first text effects window key).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

std::vector<id> windowList() { return hk::items(hk::send<id>(hk::application(), "windows")); }

std::vector<std::string> classesOf(const std::vector<id>& windows) {
    std::vector<std::string> classes;
    for (id window : windows) classes.push_back(hk::className(window));
    return classes;
}

bool isKey(id window) { return hk::send<BOOL>(window, "isKeyWindow") & 1; }

// The window whose view holds `view`.
id windowHolding(id view) { return hk::windowOf(view); }

struct LayoutCase {
    const char* name;
    hk::KeyboardWindows layout;
    std::vector<std::string> withKeyboard;  // the window list with the keyboard up
    std::size_t keysIn;                     // the index of the window with the keys
};

class KeyboardWindowsOf : public testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        hk::useKeyboardWindows(GetParam().layout);
        hk::send<id>(root, "view");
        live.emplace();
        window = hk::openWindow();
        hk::setRootViewController(window, root);
        hk::makeKey(window);
        id fieldClass = reinterpret_cast<id>(objc_getClass("UITextField"));
        field = hk::Ref(hk::send<id>(hk::send<id>(fieldClass, "alloc"), "initWithFrame:",
                                     hk::Rect{{20, 100}, {200, 30}}));
        hk::addSubview(window, field);
    }
    void TearDown() override {
        field = hk::Ref();
        hk::closeWindow(window);
        hk::turn();
        EXPECT_TRUE(windowList().empty()) << "the keyboard's windows went with the app's";
        EXPECT_EQ(live->delta(), 0);
    }
    std::optional<harness::LiveObjects> live;
    id window = nullptr;
    hk::Ref root = hk::newViewController();
    hk::Ref field;
};

TEST_P(KeyboardWindowsOf, TheListAndTheWindowWithTheKeys) {
    const LayoutCase& c = GetParam();
    ASSERT_TRUE(hk::send<BOOL>(field, "becomeFirstResponder") & 1);
    const std::vector<id> windows = windowList();
    ASSERT_EQ(classesOf(windows), c.withKeyboard);
    const std::optional<hk::Rect> keys = hk::keyboardFrame(window);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->origin.y, 844 - 336);
    for (std::size_t i = 1; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(hk::isKindOf(windows[i], "UITextEffectsWindow"));
        EXPECT_EQ(hk::className(hk::send<id>(windows[i], "rootViewController")),
                  "UIInputWindowController");
        EXPECT_FALSE(isKey(windows[i]));
        id controller = hk::send<id>(windows[i], "rootViewController");
        const std::vector<id> inView = hk::items(hk::send<id>(hk::send<id>(controller, "view"),
                                                              "subviews"));
        EXPECT_EQ(!inView.empty(), i == c.keysIn) << "the keys are in window " << c.keysIn;
        if (!inView.empty()) EXPECT_EQ(windowHolding(inView[0]), windows[i]);
    }
    EXPECT_TRUE(isKey(window));

    hk::send<BOOL>(field, "resignFirstResponder");
    EXPECT_FALSE(hk::keyboardFrame(window).has_value());
    EXPECT_EQ(classesOf(windowList()), c.withKeyboard) << "they stay once made";
}

TEST_P(KeyboardWindowsOf, NoneOfThemPresents) {
    ASSERT_TRUE(hk::send<BOOL>(field, "becomeFirstResponder") & 1);
    const std::vector<id> windows = windowList();
    for (std::size_t i = 1; i < windows.size(); ++i) {
        id controller = hk::send<id>(windows[i], "rootViewController");
        id alert = hk::send<id>(reinterpret_cast<id>(objc_getClass("UIAlertController")),
                                "alertControllerWithTitle:message:preferredStyle:",
                                hk::string("Alert"), id{nullptr}, 1L);
        hk::send<void>(controller, "presentViewController:animated:completion:", alert, BOOL{1},
                       id{nullptr});
        EXPECT_EQ(hk::presentedController(controller), nullptr);
        EXPECT_EQ(hk::count("presentOnKeyboardWindow", controller), 1u);
    }
}

// The report's rule leaves the first UITextEffectsWindow key, whichever holds
// the keys.
TEST_P(KeyboardWindowsOf, TheReportsRuleLeavesTheFirstTextEffectsWindowKey) {
    hk::useKeyboardWindow(hk::KeyboardWindow::keyAfterAlertAsInAlrtIssue17);
    id alert = hk::send<id>(reinterpret_cast<id>(objc_getClass("UIAlertController")),
                            "alertControllerWithTitle:message:preferredStyle:",
                            hk::string("Minutes"), id{nullptr}, 1L);
    hk::send<void>(alert, "addTextFieldWithConfigurationHandler:", id{nullptr});
    id actionClass = reinterpret_cast<id>(objc_getClass("UIAlertAction"));
    hk::send<void>(alert, "addAction:",
                   hk::send<id>(actionClass, "actionWithTitle:style:handler:", hk::string("OK"), 0L,
                                id{nullptr}));
    hk::send<void>(root, "presentViewController:animated:completion:", alert, BOOL{1}, id{nullptr});
    hk::runFor(hk::transitionSeconds);
    hk::pick(alert, "OK");
    const std::vector<id> windows = windowList();
    ASSERT_GE(windows.size(), 2u);
    for (std::size_t i = 0; i < windows.size(); ++i) EXPECT_EQ(isKey(windows[i]), i == 1) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, KeyboardWindowsOf,
    testing::Values(
        LayoutCase{"iOS14And15", hk::KeyboardWindows::iOS14And15,
                   {"UIWindow", "UITextEffectsWindow", "UIRemoteKeyboardWindow"}, 2},
        LayoutCase{"iOS16", hk::KeyboardWindows::iOS16AsInQmuiPR1446,
                   {"UIWindow", "UITextEffectsWindow"}, 1},
        LayoutCase{"iOS16WithTwo", hk::KeyboardWindows::iOS16TwoAsInEverxLabsPR1551,
                   {"UIWindow", "UITextEffectsWindow", "UITextEffectsWindow"}, 1}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
