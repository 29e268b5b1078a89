// An app extension (a share sheet, a widget, a keyboard) is a process of its
// own, whose executable lies in its app's PlugIns folder, under the app
// container: the library runs there as in the app. Its user defaults are its
// own, under its own bundle identifier (Apple's App Extension Programming
// Guide, "Sharing Data with Your Containing App": by default an extension and
// its containing app cannot reach each other's containers), so the switch of
// the quick menu holds in it alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/harness.h"
#include "tovalin.h"

using namespace tovalin;

namespace {

constexpr const char* shareExtension =
    "/var/containers/Bundle/Application/5E3C9A2F-0B1D-4C7E-9F60-7A1B2C3D4E5F/Host.app/PlugIns/"
    "HostShare.appex/HostShare";

// A list read in the process: what a flick, a tap and the menu's long press do.
HARNESS_SCENARIO(readAList) {
    const Exports& lib = load();
    Scene scene;
    hk::drag(scene.list, {0, -900}, 1);
    restAfterFlick();
    const double y = hk::contentOffset(scene.list).y;
    hk::runFor(1);
    std::printf("after the glide of a flick the list %s\n",
                hk::contentOffset(scene.list).y > y ? "moves on" : "rests");
    hk::tap(scene.list);
    std::printf("after a tap %s\n", *lib.timer ? "auto-scrolling goes on" : "nothing auto-scrolls");
    hk::longPress(scene.window);
    std::printf("a two-finger long press opens %s\n", hk::isAlert(hk::topController()) ? "the menu" : "nothing");
    return 0;
}

struct ProcessOfTheApp {
    const char* name;
    const char* executable;
    const char* bundleId;  // "" for the app's own
    const char* reads;
};

class ExtensionJourney : public ::testing::TestWithParam<ProcessOfTheApp> {};

TEST_P(ExtensionJourney, RunsTheLibraryWithASwitchOfItsOwn) {
    hk::setDefaultsBool("tovalin_disabled", true);  // in the app, with the quick menu
    const ProcessOfTheApp& p = GetParam();
    const harness::ChildResult child =
        harness::runChild(p.executable, "readAList", {{"HARNESS_BUNDLE_ID", p.bundleId}});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(child.output, p.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Processes, ExtensionJourney,
    ::testing::Values(ProcessOfTheApp{"itsShareExtension", shareExtension, "com.example.host.share",
                                      "after the glide of a flick the list moves on\n"
                                      "after a tap nothing auto-scrolls\n"
                                      "a two-finger long press opens the menu\n"},
                      ProcessOfTheApp{"theAppItself", harness::appExecutablePath(), "",
                                      "after the glide of a flick the list rests\n"
                                      "after a tap nothing auto-scrolls\n"
                                      "a two-finger long press opens the menu\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
