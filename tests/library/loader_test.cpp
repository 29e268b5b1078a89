// Loading the library: the process filter and what gets installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "support/harness.h"
#include "support/installation.h"
#include "tovalin.h"

using namespace tovalin;

namespace {

using installation::added;
using installation::answers;
using installation::implementationOf;
using installation::replaced;

// How many of the ten rows took effect, and whether touches reached the
// library; exits 0 when all did, 1 when none did, 2 for anything between.
HARNESS_SCENARIO(reportInstallation) {
    std::map<std::string, IMP> before;
    for (auto& row : replaced) before[row[1]] = implementationOf(row[0], row[1]);
    load();

    int installed = 0;
    for (auto& row : replaced) installed += implementationOf(row[0], row[1]) != before[row[1]];
    for (auto& row : added) installed += answers(row[0], row[1]);

    Scene scene;
    hk::drag(scene.list, {0, -900}, 1);
    const bool touched = !hk::gestureRecognizers(scene.window).empty() ||
                         !hk::gestureRecognizers(scene.list).empty() ||
                         *load().timer != nullptr;
    std::printf("installed %d of 10, touches %s\n", installed, touched ? "reach it" : "do not");
    if (installed == 10 && touched) return 0;
    if (installed == 0 && !touched) return 1;
    return 2;
}

struct PathCase {
    const char* name;
    const char* executable;
    bool installs;
};

class ProcessFilter : public ::testing::TestWithParam<PathCase> {};

TEST_P(ProcessFilter, InstallsEverythingOnlyInsideTheAppContainer) {
    const harness::ChildResult child = harness::runChild(GetParam().executable, "reportInstallation");
    EXPECT_EQ(child.status, GetParam().installs ? 0 : 1) << child.output;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProcessFilter,
    ::testing::Values(
        PathCase{"atTheStart", "/var/containers/Bundle/Application/0A1B/Notes.app/Notes", true},
        PathCase{"inTheMiddle", "/private/var/containers/Bundle/Application/0A1B/Notes.app/Notes",
                 true},
        PathCase{"bareDirectory", "/var/containers/Bundle/Application", true},
        // App extensions run from their app's PlugIns folder, and every loader
        // injects into them (see docs/layout.md).
        PathCase{"shareExtension",
                 "/var/containers/Bundle/Application/0A1B/Notes.app/PlugIns/NotesShare.appex/NotesShare",
                 true},
        PathCase{"widget",
                 "/var/containers/Bundle/Application/2C3D/Weather.app/PlugIns/WeatherWidget.appex/"
                 "WeatherWidget",
                 true},
        PathCase{"keyboard",
                 "/var/containers/Bundle/Application/4E5F/Keys.app/PlugIns/Keyboard.appex/Keyboard",
                 true},
        PathCase{"systemAppsExtension",
                 "/Applications/MobileNotes.app/PlugIns/NotesShare.appex/NotesShare", false},
        PathCase{"systemApp", "/Applications/MobileSafari.app/MobileSafari", false},
        PathCase{"daemon", "/usr/libexec/backboardd", false},
        PathCase{"otherLetterCase", "/var/containers/bundle/Application/0A1B/Notes.app/Notes",
                 false},
        PathCase{"truncated", "/var/containers/Bundle/Applicatio", false},
        PathCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A release of iOS whose UIScrollView lacks the drag method that
// MISSING_DRAG_METHOD names. Prints what got installed, then what a drag, a
// release without momentum, a tap and the menu's long press do.
HARNESS_BEFORE_START(launchWithoutADragMethod) {
    const std::string missing = std::getenv("MISSING_DRAG_METHOD");
    hk::useDragMethods(missing == "_scrollViewWillBeginDragging"
                           ? hk::DragMethods::withoutWillBeginDragging
                           : hk::DragMethods::withoutWillEndDragging);
}

HARNESS_SCENARIO(launchWithoutADragMethod) {
    const char* missing = std::getenv("MISSING_DRAG_METHOD");
    std::map<std::string, IMP> before;
    for (auto& row : replaced) before[row[1]] = implementationOf(row[0], row[1]);
    const Exports& lib = load();
    int replacedRows = 0, addedRows = 0;
    for (auto& row : replaced) {
        replacedRows += answers(row[0], row[1]) && implementationOf(row[0], row[1]) != before[row[1]];
    }
    for (auto& row : added) addedRows += answers(row[0], row[1]);
    std::printf("%d replaced, %d added, %s %s\n", replacedRows, addedRows, missing,
                answers("UIScrollView", missing) ? "there" : "absent");

    Scene scene;
    auto running = [&] { return *lib.timer ? "running" : "not running"; };
    hk::beginDrag(scene.list, {0, -900});
    std::printf("after a vertical drag: %s\n", running());
    hk::endDrag(scene.list, 0);
    std::printf("after its release without momentum: %s\n", running());
    if (!*lib.timer) hk::send<void>(scene.list, "startTovalin");
    hk::tap(scene.list);
    std::printf("after a tap: %s\n", running());
    hk::longPress(scene.window);
    std::printf("a two-finger long press opens %s\n", hk::isAlert(hk::topController()) ? "the menu" : "nothing");
    return 0;
}

struct MissingMethodCase {
    const char* name;
    const char* method;
    const char* does;
};

class MissingMethod : public ::testing::TestWithParam<MissingMethodCase> {};

// The initializer skips a method to replace that the class lacks, under every
// framework: Substitute's MSHookMessageEx would abort the app on it.
TEST_P(MissingMethod, TheAppLaunchesWithEveryOtherRowAndTheLibraryDoesWithoutIt) {
    const MissingMethodCase& c = GetParam();
    const harness::ChildResult child = harness::runChild(
        harness::appExecutablePath(), "launchWithoutADragMethod", {{"MISSING_DRAG_METHOD", c.method}});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(child.output, std::string("3 replaced, 6 added, ") + c.method + " absent\n" + c.does);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, MissingMethod,
    ::testing::Values(
        MissingMethodCase{"withoutTheBeginDragMethod", "_scrollViewWillBeginDragging",
                          "after a vertical drag: not running\n"
                          "after its release without momentum: not running\n"
                          "after a tap: not running\n"
                          "a two-finger long press opens the menu\n"},
        MissingMethodCase{"withoutTheEndDragMethod", "_scrollViewWillEndDraggingWithDeceleration:",
                          "after a vertical drag: running\n"
                          "after its release without momentum: running\n"
                          "after a tap: not running\n"
                          "a two-finger long press opens the menu\n"}),
    [](const auto& info) { return std::string(info.param.name); });

IMP ownStopTovalin = reinterpret_cast<IMP>(+[](id, SEL) {});
IMP viewsHandleMenuLongPress = reinterpret_cast<IMP>(+[](id, SEL, id) {});

// A class's own method of an added name stays; an inherited one is overridden.
HARNESS_SCENARIO(reportOwnMethods) {
    class_addMethod(objc_getClass("UIScrollView"), sel_registerName("stopTovalin"),
                    ownStopTovalin, "v@:");
    class_addMethod(objc_getClass("UIView"), sel_registerName("handleMenuLongPress:"),
                    viewsHandleMenuLongPress, "v@:@");
    load();
    const bool keptOwn = implementationOf("UIScrollView", "stopTovalin") == ownStopTovalin;
    const bool overrode =
        implementationOf("UIWindow", "handleMenuLongPress:") != viewsHandleMenuLongPress;
    const bool superclassUntouched =
        implementationOf("UIView", "handleMenuLongPress:") == viewsHandleMenuLongPress;
    std::printf("kept own %d, overrode inherited %d, superclass untouched %d\n", keptOwn,
                overrode, superclassUntouched);
    return keptOwn && overrode && superclassUntouched ? 0 : 1;
}

TEST(Installation, KeepsAClassesOwnMethodAndOverridesAnInheritedOne) {
    const harness::ChildResult child =
        harness::runChild(harness::appExecutablePath(), "reportOwnMethods");
    EXPECT_EQ(child.status, 0) << child.output;
}

// The types the runtime keeps for each added method: Apple's runtime and the
// toolkit read them where they send the method with arguments of their own.
struct MethodTypeCase {
    const char* className;
    const char* method;
    const char* types;
};

class AddedMethod : public LibraryTest, public ::testing::WithParamInterface<MethodTypeCase> {};

TEST_P(AddedMethod, CarriesItsMethodType) {
    const MethodTypeCase& c = GetParam();
    Method method = class_getInstanceMethod(objc_getClass(c.className), sel_registerName(c.method));
    ASSERT_NE(method, nullptr);
    EXPECT_STREQ(method_getTypeEncoding(method), c.types);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddedMethod,
    ::testing::Values(MethodTypeCase{"UIWindow", "handleMenuLongPress:", "v@:@"},
                      MethodTypeCase{"UIScrollView", "handleTaps:", "v@:@"},
                      MethodTypeCase{"UIScrollView", "startTovalin", "v@:"},
                      MethodTypeCase{"UIScrollView", "stopTovalin", "v@:"},
                      MethodTypeCase{"UIScrollView", "autoScroll", "v@:"},
                      MethodTypeCase{"UIScrollView", "autoDisableScrolling", "v@:"}),
    [](const auto& info) {
        std::string name = info.param.method;
        if (name.back() == ':') name.pop_back();
        return name;
    });

class Loaded : public LibraryTest {};

TEST_F(Loaded, ExportsItsStateAndFunctionsByName) {
    for (const char* name : {"timer", "autoDisableTimer", "verticalDown", "scrollSpeedType",
                             "autoDisableMinutes", "_Z17topViewControllerv",
                             "_Z14openSimpleMenuv"}) {
        EXPECT_NE(harness::librarySymbol(name), nullptr) << name;
    }
    EXPECT_EQ(*lib->timer, nullptr);
    EXPECT_EQ(*lib->autoDisableTimer, nullptr);
    EXPECT_FALSE(*lib->verticalDown);
    EXPECT_EQ(*lib->scrollSpeedType, 0);
    EXPECT_EQ(*lib->autoDisableMinutes, 0);
}

TEST_F(Loaded, TheToolkitsOwnMethodsStillRunUnderTheReplacements) {
    hk::clearEvents();
    scene.emplace();
    hk::drag(scene->list, {0, -900}, 0);
    EXPECT_EQ(hk::count("becomeKeyWindow", scene->window), 1u);
    EXPECT_EQ(hk::count("didMoveToWindow", scene->list), 1u);
    EXPECT_EQ(hk::count("_scrollViewWillBeginDragging", scene->list), 1u);
    EXPECT_EQ(hk::count("_scrollViewWillEndDraggingWithDeceleration:", scene->list), 1u);

    // A plain view keeps the toolkit's didMoveToWindow: no tap recognizer.
    hk::Ref plain = hk::newView({{0, 0}, {10, 10}});
    hk::addSubview(scene->list, plain);
    EXPECT_EQ(hk::count("didMoveToWindow", plain), 1u);
    EXPECT_TRUE(hk::gestureRecognizers(plain).empty());
    hk::removeFromSuperview(plain);
}

}  // namespace
