// UIView's didMoveToWindow replaced after the library was loaded: by another
// tweak through the hooking framework, or by the app's own +load (which runs
// after the libraries it links, the injected ones among them). The library's
// replacement on UIScrollView calls what its slot holds, and that depends on
// the framework: ElleKit's slot holds UIView's implementation as it was at the
// hook, the others' ask UIView at every call. Either way the library adds its
// tap recognizer and auto-scrolls as before.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "substrate.h"
#include "tovalin.h"

using namespace tovalin;

namespace {

std::map<id, int> laterCalls;  // receivers of the later replacement
IMP beforeTheLaterOne = nullptr;

void laterDidMoveToWindow(id self, SEL sel) {
    ++laterCalls[self];
    reinterpret_cast<void (*)(id, SEL)>(beforeTheLaterOne)(self, sel);
}

IMP laterReplacement() { return reinterpret_cast<IMP>(laterDidMoveToWindow); }

void anotherTweak() {
    MSHookMessageEx(objc_getClass("UIView"), sel_registerName("didMoveToWindow"), laterReplacement(),
                    &beforeTheLaterOne);
}

void theAppsOwnLoad() {
    Method method = class_getInstanceMethod(objc_getClass("UIView"), sel_registerName("didMoveToWindow"));
    beforeTheLaterOne = method_setImplementation(method, laterReplacement());
}

struct Replacer {
    const char* name;
    void (*replace)();
};

// Whether a scroll view runs the later replacement, by the framework the
// library was hooked with (substrate.cpp tells each one's rule).
bool scrollViewsRunIt(substrate::Framework framework) {
    return framework != substrate::Framework::elleKit;
}

class LaterReplacementJourney : public LibraryTest, public ::testing::WithParamInterface<Replacer> {};

TEST_P(LaterReplacementJourney, OfUIViewsDidMoveToWindowRunsForScrollViewsAsTheFrameworkHasIt) {
    GetParam().replace();
    scene.emplace();
    hk::Ref plain = hk::newView({{0, 0}, {10, 10}});
    hk::addSubview(scene->window, plain);

    EXPECT_EQ(laterCalls[plain], 1);
    EXPECT_EQ(laterCalls[scene->list], scrollViewsRunIt(substrate::framework()) ? 1 : 0)
        << "under " << substrate::nameOf(substrate::framework());
    EXPECT_EQ(hk::count("didMoveToWindow", scene->list), 1u);  // UIView's own, once

    // The library's part is the same under each: the tap recognizer, a flick
    // that starts auto-scrolling, a tap that stops it.
    EXPECT_EQ(hk::gestureRecognizers(scene->list).size(), 1u);  // the library's tap
    hk::drag(scene->list, {0, -900}, 1);
    restAfterFlick();
    const double y = hk::contentOffset(scene->list).y;
    hk::runFor(0.5);
    EXPECT_GT(hk::contentOffset(scene->list).y, y);
    hk::tap(scene->list);
    EXPECT_EQ(*lib->timer, nullptr);
    hk::removeFromSuperview(plain);
}

INSTANTIATE_TEST_SUITE_P(Replacers, LaterReplacementJourney,
                         ::testing::Values(Replacer{"anotherTweak", anotherTweak},
                                           Replacer{"theAppsOwnLoad", theAppsOwnLoad}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
