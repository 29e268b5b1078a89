// What the system brings over the app: Control Center, Notification Center, a
// notification's alert and an incoming call leave it inactive, its timers and
// glides going on and no touch reaching it; a banner leaves it active.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "on_screen.h"
#include "tick_target.h"

namespace {

using ticks::count;

std::vector<long> statesLogged() {
    std::vector<long> states;
    for (const hk::Event& e : hk::events()) {
        if (e.what == "applicationState") states.push_back(e.argument);
    }
    return states;
}

struct OverlayCase {
    const char* name;
    hk::Overlay overlay;
    bool inactive;
};

class Covered : public testing::TestWithParam<OverlayCase> {
protected:
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView(hk::screenBounds(), {390, 20000}));
};

TEST_P(Covered, TheAppRunsOnAndTakesNoTouchWhileInactive) {
    const OverlayCase& c = GetParam();
    hk::Ref target(ticks::newTarget());
    id timer = ticks::schedule(0.25, target, true);
    hk::drag(list, {0, -2500}, 1);
    hk::clearEvents();

    hk::showOverlay(c.overlay);
    EXPECT_EQ(hk::appState(), c.inactive ? hk::AppState::inactive : hk::AppState::active);
    EXPECT_EQ(hk::send<long>(hk::application(), "applicationState"), c.inactive ? 1 : 0);
    EXPECT_TRUE(hk::isDecelerating(list));
    const double gliding = hk::contentOffset(list).y;
    hk::runWhileDecelerating();
    EXPECT_GT(hk::contentOffset(list).y, gliding) << "the glide went on under it";
    hk::runFor(10);
    EXPECT_GE(count(target), 40) << "and so did the timer";
    EXPECT_FALSE(hk::appSuspended());

    if (c.inactive) {
        EXPECT_THROW(hk::tap(list), std::logic_error);
        EXPECT_THROW(hk::beginDrag(list, {0, -500}), std::logic_error);
        EXPECT_THROW(hk::longPress(screen.window()), std::logic_error);
        EXPECT_FALSE(hk::send<BOOL>(list, "isTracking") & 1);
    } else {
        hk::drag(list, {0, -500}, 0);
        EXPECT_EQ(hk::count("_scrollViewWillBeginDragging", list), 1u)
            << "a banner lets it be touched";
    }
    hk::hideOverlay();
    EXPECT_EQ(hk::appState(), hk::AppState::active);
    EXPECT_EQ(statesLogged(), c.inactive ? (std::vector<long>{1, 0}) : std::vector<long>{});
    hk::tap(list);
    hk::send<void>(timer, "invalidate");
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, Covered,
    testing::Values(OverlayCase{"ControlCenter", hk::Overlay::controlCenter, true},
                    OverlayCase{"NotificationCenter", hk::Overlay::notificationCenter, true},
                    OverlayCase{"NotificationAlert", hk::Overlay::notificationAlert, true},
                    OverlayCase{"IncomingCall", hk::Overlay::incomingCall, true},
                    OverlayCase{"NotificationBanner", hk::Overlay::notificationBanner, false}),
    [](const testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

// Leaving from under Control Center: the overlay goes with the app, which
// passes on to the background and comes back active.
TEST(Overlay, LeavingFromUnderItTheAppGoesOnToTheBackground) {
    hk::showOverlay(hk::Overlay::controlCenter);
    hk::clearEvents();
    hk::enterBackground();
    EXPECT_EQ(statesLogged(), (std::vector<long>{2}));
    hk::enterForeground();
    EXPECT_EQ(hk::appState(), hk::AppState::active);
    EXPECT_THROW(hk::hideOverlay(), std::logic_error) << "it went as the app left";
}

struct MisuseCase {
    const char* name;
    std::function<void(id list)> before;
    std::function<void()> call;
};

class OverlayMisuse : public testing::TestWithParam<MisuseCase> {
protected:
    void TearDown() override {
        if (hk::send<BOOL>(list, "isTracking") & 1) hk::endDrag(list, 0);
        if (hk::appState() == hk::AppState::background) hk::enterForeground();
        if (hk::appState() == hk::AppState::inactive) hk::hideOverlay();
    }
    OnScreen screen;
    hk::Ref list = screen.show(hk::newScrollView(hk::screenBounds(), {390, 5000}));
};

TEST_P(OverlayMisuse, IsRefusedAndChangesNothing) {
    GetParam().before(list);
    const hk::AppState state = hk::appState();
    EXPECT_THROW(GetParam().call(), std::logic_error);
    EXPECT_EQ(hk::appState(), state);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, OverlayMisuse,
    testing::Values(
        MisuseCase{"HidingNone", [](id) {}, [] { hk::hideOverlay(); }},
        MisuseCase{"ASecondOverTheFirst", [](id) { hk::showOverlay(hk::Overlay::controlCenter); },
                   [] { hk::showOverlay(hk::Overlay::notificationCenter); }},
        MisuseCase{"OverAnAppInTheBackground", [](id) { hk::enterBackground(); },
                   [] { hk::showOverlay(hk::Overlay::controlCenter); }},
        MisuseCase{"WithAFingerOnAList", [](id list) { hk::beginDrag(list, {0, -300}); },
                   [] { hk::showOverlay(hk::Overlay::controlCenter); }}),
    [](const testing::TestParamInfo<MisuseCase>& info) { return std::string(info.param.name); });

}  // namespace
