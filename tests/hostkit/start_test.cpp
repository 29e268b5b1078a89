// Start-up: a test process begins with the toolkit that a fresh process has
// once it ran hk::start, whether its classes were registered in it or in the
// server it was forked from (tests/support/main.cpp), and with its own
// arguments.
#include <gtest/gtest.h>
#include <objc/runtime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

std::vector<std::string> methodsOf(Class cls) {
    unsigned int count = 0;
    Method* methods = class_copyMethodList(cls, &count);
    std::vector<std::string> names;
    for (unsigned int i = 0; i < count; ++i) {
        names.push_back(std::string(sel_getName(method_getName(methods[i]))) + " " +
                        method_getTypeEncoding(methods[i]));
    }
    std::free(methods);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> processArguments() {
    id info = hk::send<id>(reinterpret_cast<id>(objc_getClass("NSProcessInfo")), "processInfo");
    std::vector<std::string> arguments;
    for (id argument : hk::items(hk::send<id>(info, "arguments"))) arguments.push_back(hk::utf8(argument));
    return arguments;
}

// What a test can see of the toolkit: every class of the runtime with its
// superclass, size, ivars and methods; the live objects, the events, the
// timers; where the user defaults are kept. (The arguments differ: a child
// has only its argv[0]. Their strings and their list are not counted.)
std::string describeToolkit() {
    std::vector<Class> classes(static_cast<std::size_t>(objc_getClassList(nullptr, 0)));
    objc_getClassList(classes.data(), static_cast<int>(classes.size()));
    std::vector<std::string> lines;
    for (Class cls : classes) {
        Class super = class_getSuperclass(cls);
        std::string line = std::string(class_getName(cls)) + " : " + (super ? class_getName(super) : "-") +
                           ", " + std::to_string(class_getInstanceSize(cls)) + " bytes";
        unsigned int ivarCount = 0;
        Ivar* ivars = class_copyIvarList(cls, &ivarCount);
        for (unsigned int i = 0; i < ivarCount; ++i) line += std::string(", ivar ") + ivar_getName(ivars[i]);
        std::free(ivars);
        for (const std::string& method : methodsOf(cls)) line += ", -" + method;
        for (const std::string& method : methodsOf(object_getClass(reinterpret_cast<id>(cls)))) {
            line += ", +" + method;
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string description;
    for (const std::string& line : lines) description += line + "\n";
    const long arguments = static_cast<long>(processArguments().size()) + 1;
    description += "live objects: " + std::to_string(hk::liveObjects() - arguments) + "\n";
    for (const hk::Event& event : hk::events()) description += "event: " + event.what + " " + event.message + "\n";
    description += "timers: " + std::to_string(hk::timers().size()) + "\n";
    description += "defaults: " + hk::defaultsPath() + "\n";
    return description;
}

HARNESS_SCENARIO(describesItsToolkit) {
    std::fputs(describeToolkit().c_str(), stdout);
    return 0;
}

HARNESS_SCENARIO(printsItsArguments) {
    for (const std::string& argument : processArguments()) std::printf("%s\n", argument.c_str());
    return 0;
}

TEST(Start, ATestProcessBeginsWithTheToolkitOfAFreshProcess) {
    const std::string mine = describeToolkit();
    harness::ChildResult fresh = harness::runChild(harness::appExecutablePath(), "describesItsToolkit");
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(mine, fresh.output);
}

TEST(Start, TheProcessInfoHoldsTheArgumentsOfThisProcess) {
    harness::ChildResult fresh = harness::runChild("/var/containers/Bundle/Application/A/Other.app/Other",
                                                   "printsItsArguments");
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(fresh.output, "/var/containers/Bundle/Application/A/Other.app/Other\n");

    // This process's own: the app's path and, as ctest runs it, the filter
    // that chose this test.
    const std::vector<std::string> mine = processArguments();
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.front(), harness::appExecutablePath());
    const std::string filter = GTEST_FLAG_GET(filter);
    if (filter != "*") {
        EXPECT_NE(std::find(mine.begin(), mine.end(), "--gtest_filter=" + filter), mine.end())
            << "the arguments of the process this one was forked from";
    }
}

// As ctest runs it, the process's own filter and flags, not those of the
// run of gtest in the server it was forked from: it runs this test alone.
TEST(Start, GtestTakesTheFlagsOfThisProcess) {
    const std::vector<std::string> mine = processArguments();
    const auto given = std::find_if(mine.begin(), mine.end(), [](const std::string& argument) {
        return argument.rfind("--gtest_filter=", 0) == 0;
    });
    if (given == mine.end()) GTEST_SKIP() << "run without a filter";
    EXPECT_EQ("--gtest_filter=" + GTEST_FLAG_GET(filter), *given);
    EXPECT_EQ(GTEST_FLAG_GET(also_run_disabled_tests),
              std::find(mine.begin(), mine.end(), "--gtest_also_run_disabled_tests") != mine.end());
    if (*given == "--gtest_filter=Start.GtestTakesTheFlagsOfThisProcess") {
        EXPECT_EQ(testing::UnitTest::GetInstance()->test_to_run_count(), 1);
    }
}

TEST(Start, RegisteringTheClassesAgainIsRefused) {
    EXPECT_THROW(hk::registerClasses(), std::logic_error);
}

}  // namespace
