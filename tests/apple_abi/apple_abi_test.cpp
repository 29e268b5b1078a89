// What the aarch64 host mends of Apple's arm64 ABI, shown by leaving each
// mend out: the dylib then goes wrong in the way the mend prevents.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "harness.h"
#include "hostkit/hostkit.h"
#include "macho/apple_abi.h"

namespace {

std::unique_ptr<macho::Library> loadWith(macho::Adaptations adaptations) {
    auto library = macho::loadForThisHost(harness::libraryPath(), adaptations);
    library->runInitializers();
    return library;
}

// A key window with a controller whose view is a scroll view.
struct Screen {
    Screen() {
        window = hk::openWindow();
        hk::setRootViewController(window, controller);
        hk::makeKey(window);
    }
    id window;
    hk::Ref controller = hk::newViewController();
};

// Opens the quick menu with a long press and prints its action titles.
int printMenuTitles(macho::Adaptations adaptations) {
    auto library = loadWith(adaptations);
    Screen screen;
    hk::longPress(screen.window);
    for (const hk::ActionInfo& action : hk::describeAlert(hk::topController()).actions) {
        std::printf("%s\n", action.title.c_str());
    }
    return 0;
}

HARNESS_SCENARIO(menuTitles) { return printMenuTitles({}); }
HARNESS_SCENARIO(menuTitlesWithoutVariadicEntries) {
    return printMenuTitles({.variadicEntries = false});
}

// The toolkit throws inside the dylib's didMoveToWindow; the exception must
// unwind through the dylib's frame, releasing its recognizer, to reach here.
int throwThroughTheDylib(macho::Adaptations adaptations) {
    auto library = loadWith(adaptations);
    Screen screen;
    hk::Ref list = hk::newScrollView({{0, 0}, {390, 844}}, {390, 5000});
    hk::throwOnNext("addGestureRecognizer:");
    try {
        hk::addSubview(hk::send<id>(screen.controller, "view"), list);
    } catch (const std::runtime_error& error) {
        std::printf("caught: %s\n", error.what());
        return 0;
    }
    return 1;
}

HARNESS_SCENARIO(throwThrough) { return throwThroughTheDylib({}); }
HARNESS_SCENARIO(throwThroughWithoutUnwindFrames) {
    return throwThroughTheDylib({.unwindFrames = false});
}

const std::string expectedTitles = "滚动速度: 缓慢\n自动停止: 关闭\n此程序上禁用\n取消\n";

TEST(VariadicEntries, FillTheMenuTitles) {
    auto child = harness::runChild(harness::appExecutablePath(), "menuTitles");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, expectedTitles);
}

TEST(VariadicEntries, LeftOutTheFormatsReadTheWrongArguments) {
    auto child = harness::runChild(harness::appExecutablePath(), "menuTitlesWithoutVariadicEntries");
    EXPECT_NE(child.output, expectedTitles) << "status " << child.status;
}

TEST(UnwindFrames, LetAnExceptionPassThroughTheDylib) {
    auto child = harness::runChild(harness::appExecutablePath(), "throwThrough");
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("caught: "), std::string::npos) << child.output;
}

TEST(UnwindFrames, LeftOutTheExceptionEndsTheProcess) {
    auto child = harness::runChild(harness::appExecutablePath(), "throwThroughWithoutUnwindFrames");
    EXPECT_EQ(child.status, 128 + SIGABRT) << child.output;
    EXPECT_EQ(child.output.find("caught: "), std::string::npos) << child.output;
}

}  // namespace
