// The topmost window made key as an alert goes, as Open Radar 30064691 has
// it: the last of the window list, the keyboard's own once it has come up,
// whichever window was key before; and the key window left as it was, the
// default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/hostkit.h"

namespace {

bool isKey(id window) { return hk::send<BOOL>(window, "isKeyWindow") & 1; }
std::vector<id> windowList() { return hk::items(hk::send<id>(hk::application(), "windows")); }

id newAlert(bool withField) {
    id alert = hk::send<id>(reinterpret_cast<id>(objc_getClass("UIAlertController")),
                            "alertControllerWithTitle:message:preferredStyle:",
                            hk::string("Alert"), id{nullptr}, 1L);
    if (withField) hk::send<void>(alert, "addTextFieldWithConfigurationHandler:", id{nullptr});
    id actionClass = reinterpret_cast<id>(objc_getClass("UIAlertAction"));
    hk::send<void>(alert, "addAction:",
                   hk::send<id>(actionClass, "actionWithTitle:style:handler:", hk::string("OK"), 0L,
                                id{nullptr}));
    return alert;
}

class AlertGoes : public testing::Test {
protected:
    void SetUp() override {
        hk::setRootViewController(app, root);
        hk::setRootViewController(later, laterRoot);
        hk::makeKey(app);
    }
    void TearDown() override {
        hk::closeWindow(later);
        hk::closeWindow(app);
    }
    // An alert on the app's window, picked once it shows.
    void showAndPick(bool withField, bool animated = true) {
        id alert = newAlert(withField);
        hk::send<void>(root, "presentViewController:animated:completion:", alert, BOOL{animated},
                       id{nullptr});
        hk::runFor(hk::transitionSeconds);
        hk::clearEvents();
        hk::pick(alert, 0);
    }
    id app = hk::openWindow();
    id later = hk::openWindow();  // after the app's in the list: the topmost of the two
    hk::Ref root = hk::newViewController(), laterRoot = hk::newViewController();
};

TEST_F(AlertGoes, TheKeyWindowStaysByDefault) {
    showAndPick(false);
    EXPECT_TRUE(isKey(app));
    EXPECT_FALSE(isKey(later));
    EXPECT_EQ(hk::count("becomeKeyWindow"), 0u);
}

TEST_F(AlertGoes, AsTheRadarHasItTheTopmostWindowBecomesKey) {
    hk::useTopmostKeyAfterAlert(hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691);
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        hk::makeKey(app);
        showAndPick(false, animated);
        EXPECT_FALSE(isKey(app));
        EXPECT_TRUE(isKey(later));
        EXPECT_EQ(hk::count("becomeKeyWindow", later), 1u) << "through makeKeyWindow";
        EXPECT_EQ(hk::topController(), laterRoot.get());
    }
    // Key already, it is told nothing again.
    id alert = newAlert(false);
    hk::send<void>(laterRoot, "presentViewController:animated:completion:", alert, BOOL{1},
                   id{nullptr});
    hk::runFor(hk::transitionSeconds);
    hk::clearEvents();
    hk::pick(alert, 0);
    EXPECT_TRUE(isKey(later));
    EXPECT_EQ(hk::count("becomeKeyWindow"), 0u);
}

// Only an alert's going does it: another controller's does not.
TEST_F(AlertGoes, NotWhenAnotherControllerIsDismissed) {
    hk::useTopmostKeyAfterAlert(hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691);
    hk::Ref sheet = hk::newViewController();
    hk::send<void>(root, "presentViewController:animated:completion:", sheet.get(), BOOL{0},
                   id{nullptr});
    hk::send<void>(sheet, "dismissViewControllerAnimated:completion:", BOOL{0}, id{nullptr});
    EXPECT_TRUE(isKey(app));
}

struct LayoutCase {
    const char* name;
    hk::KeyboardWindows layout;
    const char* topmost;  // the class of the window made key
};

class AlertGoesWithTheKeyboardsWindows : public AlertGoes,
                                         public testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        hk::useKeyboardWindows(GetParam().layout);
        hk::useTopmostKeyAfterAlert(hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691);
        AlertGoes::SetUp();
    }
};

// After an alert whose field brought the keyboard up, and after any alert
// from then on, the keyboard's last window is key: on it UIKit presents
// nothing.
TEST_P(AlertGoesWithTheKeyboardsWindows, TheKeyboardsLastWindowBecomesKey) {
    for (bool withField : {true, false}) {
        SCOPED_TRACE(withField ? "an alert with a field" : "an alert after it");
        hk::makeKey(app);
        showAndPick(withField);
        const std::vector<id> windows = windowList();
        ASSERT_GT(windows.size(), 2u);
        EXPECT_EQ(hk::className(windows.back()), GetParam().topmost);
        for (id window : windows) EXPECT_EQ(isKey(window), window == windows.back());
        id keyboardController = hk::send<id>(windows.back(), "rootViewController");
        EXPECT_EQ(hk::topController(), keyboardController);
        id next = newAlert(false);
        hk::send<void>(hk::topController(), "presentViewController:animated:completion:", next,
                       BOOL{1}, id{nullptr});
        EXPECT_EQ(hk::count("presentOnKeyboardWindow", keyboardController), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, AlertGoesWithTheKeyboardsWindows,
    testing::Values(
        LayoutCase{"iOS14And15", hk::KeyboardWindows::iOS14And15, "UIRemoteKeyboardWindow"},
        LayoutCase{"iOS16", hk::KeyboardWindows::iOS16AsInQmuiPR1446, "UITextEffectsWindow"},
        LayoutCase{"iOS16WithTwo", hk::KeyboardWindows::iOS16TwoAsInEverxLabsPR1551,
                   "UITextEffectsWindow"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
