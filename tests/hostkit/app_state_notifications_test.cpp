// UIApplication's state notifications: which the app's moves post, in order,
// each told while the state is still the one it leaves ("will") or already
// the one it reaches ("did"), with the application as its object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"

namespace {

struct Told {
    std::string name;
    long state;  // applicationState as it was told
    id object;
};

std::vector<Told>& told() {
    static std::vector<Told> all;
    return all;
}

void hear(id, SEL, id notification) {
    told().push_back({hk::utf8(hk::send<id>(notification, "name")),
                      hk::send<long>(hk::application(), "applicationState"),
                      hk::send<id>(notification, "object")});
}

id newObserver() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "StateObserver", 0);
        class_addMethod(c, sel_registerName("heard:"), reinterpret_cast<IMP>(hear), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init");
}

struct MoveCase {
    const char* name;
    std::function<void()> before;  // not told
    std::function<void()> move;
    std::vector<std::pair<std::string, long>> expected;  // name, state as told
};

class StateNotifications : public testing::TestWithParam<MoveCase> {};

TEST_P(StateNotifications, AreToldAroundEachChange) {
    const MoveCase& c = GetParam();
    hk::Ref observer(newObserver());
    id center = hk::send<id>(reinterpret_cast<id>(objc_getClass("NSNotificationCenter")), "defaultCenter");
    for (id name : {UIApplicationDidBecomeActiveNotification, UIApplicationWillResignActiveNotification,
                    UIApplicationDidEnterBackgroundNotification, UIApplicationWillEnterForegroundNotification}) {
        hk::send<void>(center, "addObserver:selector:name:object:", observer.get(),
                       sel_registerName("heard:"), name, id{nullptr});
    }
    if (c.before) c.before();
    told().clear();
    c.move();
    std::vector<std::pair<std::string, long>> seen;
    for (const Told& t : told()) {
        seen.emplace_back(t.name, t.state);
        EXPECT_EQ(t.object, hk::application());
    }
    EXPECT_EQ(seen, c.expected);
    hk::send<void>(center, "removeObserver:", observer.get());
}

const std::string resign = "UIApplicationWillResignActiveNotification";
const std::string background = "UIApplicationDidEnterBackgroundNotification";
const std::string foreground = "UIApplicationWillEnterForegroundNotification";
const std::string active = "UIApplicationDidBecomeActiveNotification";

INSTANTIATE_TEST_SUITE_P(
    Moves, StateNotifications,
    testing::Values(
        MoveCase{"Leaving", nullptr, [] { hk::enterBackground(); }, {{resign, 0}, {background, 2}}},
        MoveCase{"ComingBack", [] { hk::enterBackground(); }, [] { hk::enterForeground(); },
                 {{foreground, 2}, {active, 0}}},
        MoveCase{"AnOverlayComes", nullptr, [] { hk::showOverlay(hk::Overlay::controlCenter); }, {{resign, 0}}},
        MoveCase{"AnOverlayGoes", [] { hk::showOverlay(hk::Overlay::incomingCall); }, [] { hk::hideOverlay(); },
                 {{active, 0}}},
        MoveCase{"ABannerTellsNothing", nullptr, [] { hk::showOverlay(hk::Overlay::notificationBanner); }, {}},
        MoveCase{"LeavingUnderAnOverlay", [] { hk::showOverlay(hk::Overlay::notificationAlert); },
                 [] { hk::enterBackground(); }, {{background, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
