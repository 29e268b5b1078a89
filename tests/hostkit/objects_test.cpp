// The object model: reference counts, the live count, autorelease pools.
#include <gtest/gtest.h>

#include "harness.h"
#include "hostkit/hostkit.h"
#include "watched.h"

namespace {

TEST(Objects, TheLastReleaseFreesAndTheLiveCountFollows) {
    harness::LiveObjects live;
    id object = watched::newObject();
    EXPECT_EQ(hk::retainCount(object), 1u);
    EXPECT_EQ(live.delta(), 1);

    hk::retain(object);
    EXPECT_EQ(hk::retainCount(object), 2u);
    hk::release(object);
    EXPECT_EQ(hk::retainCount(object), 1u);
    EXPECT_FALSE(watched::isDead(object));

    hk::release(object);
    EXPECT_TRUE(watched::isDead(object));
    EXPECT_EQ(live.delta(), 0);
}

// A class answers retain and release too, and keeps no count, however often
// its instances are retained and released around it.
TEST(Objects, AClassKeepsNoCountAmongItsInstances) {
    id cls = reinterpret_cast<id>(objc_getClass("NSString"));
    id text = hk::retain(hk::string("x"));
    for (int i = 0; i < 3; ++i) {
        hk::retain(cls);
        hk::retain(text);
        hk::release(cls);
    }
    EXPECT_EQ(hk::retainCount(cls), static_cast<unsigned long>(-1));
    EXPECT_EQ(hk::retainCount(text), 5u);  // the pool's, the first retain's and three
    for (int i = 0; i < 4; ++i) hk::release(text);
    hk::turn();
    EXPECT_FALSE(hk::isLive(text));
}

TEST(Objects, AnAutoreleasedObjectDiesAtTheEndOfItsTurn) {
    id object = hk::autorelease(watched::newObject());
    EXPECT_FALSE(watched::isDead(object));
    hk::turn();
    EXPECT_TRUE(watched::isDead(object));
}

TEST(Objects, ASubclassMadeAtRunTimeIsAFullScrollView) {
    Class probe = objc_allocateClassPair(objc_getClass("UIScrollView"), "ProbeScrollView", 0);
    objc_registerClassPair(probe);
    harness::LiveObjects live;

    id view = hk::send<id>(hk::send<id>(reinterpret_cast<id>(probe), "alloc"), "initWithFrame:",
                           hk::Rect{{0, 0}, {320, 480}});
    hk::send<void>(view, "setContentOffset:animated:", hk::Point{0, 125.5}, BOOL{0});
    EXPECT_EQ(hk::contentOffset(view).y, 377.0 / 3);  // 125.5 on the phone's pixel grid
    EXPECT_EQ(hk::frame(view).size.height, 480);
    id pan = hk::send<id>(view, "panGestureRecognizer");
    EXPECT_TRUE(hk::isKindOf(pan, "UIPanGestureRecognizer"));
    EXPECT_GT(live.delta(), 0);

    hk::release(view);
    EXPECT_EQ(live.delta(), 0);
}

TEST(Objects, ClosingAWindowFreesEverythingOnIt) {
    harness::LiveObjects live;
    id window = hk::openWindow();
    {
        hk::Ref content = hk::newViewController();
        hk::Ref navigation = hk::newNavigationController(content);
        hk::Ref scrollView = hk::newScrollView({{0, 0}, {390, 844}}, {390, 5000});
        hk::setView(content, scrollView);
        hk::setRootViewController(window, navigation);
        hk::makeKey(window);

        id recognizer = hk::send<id>(
            hk::send<id>(reinterpret_cast<id>(objc_getClass("UITapGestureRecognizer")), "alloc"),
            "initWithTarget:action:", id{nullptr}, SEL{nullptr});
        hk::send<void>(scrollView.get(), "addGestureRecognizer:", recognizer);
        hk::release(recognizer);

        id alert = hk::send<id>(reinterpret_cast<id>(objc_getClass("UIAlertController")),
                                "alertControllerWithTitle:message:preferredStyle:",
                                hk::string("Title"), id{nullptr}, 1L);
        hk::send<void>(alert, "addTextFieldWithConfigurationHandler:", id{nullptr});
        hk::send<void>(navigation.get(), "presentViewController:animated:completion:", alert,
                       BOOL{1}, id{nullptr});
        ASSERT_EQ(hk::topController(), alert);
    }
    EXPECT_GT(live.delta(), 0);

    hk::closeWindow(window);
    EXPECT_EQ(live.delta(), 0);
}

}  // namespace
