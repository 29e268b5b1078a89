// The main of every test executable. Each test process runs as a
// user-installed app (its argv[0] under /var/containers/Bundle/Application)
// with a HOME of its own, starts hostkit, then runs the tests; a child started
// by harness::runChild runs its scenario instead. Under the emulator and the
// sanitizers the program is started once as a server of test processes
// (process_server.h), and each test process begins here, forked from it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "hostkit/hostkit.h"
#include "process_protocol.h"
#include "process_server.h"

// gtest's own flag parser, which InitGoogleTest calls: gtest starts once a
// process, so a test process forked from a server that started it reads its
// flags with this.
namespace testing::internal {
void ParseGoogleTestFlagsOnly(int* argc, char** argv);
}

namespace {

constexpr const char* bundleId = "com.example.host";
constexpr const char* homeMarker = "TOVALIN_HARNESS_HOME";

std::string madeHome;
bool gtestStarted = false;  // by the server, before it forked this process

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv, argv + argc}; }

int runScenario(const char* name, int argc, char** argv) {
    if (harness::Preparation prepare = harness::findPreparation(name)) prepare();
    const char* ownBundleId = std::getenv("HARNESS_BUNDLE_ID");
    hk::start(argumentsOf(argc, argv), ownBundleId && *ownBundleId ? ownBundleId : bundleId);
    harness::Scenario scenario = harness::findScenario(name);
    if (!scenario) {
        std::fprintf(stderr, "harness: no scenario named %s\n", name);
        return 125;
    }
    int status = scenario();
    // The child ends as an app's main loop turns: its pool drained.
    hk::turn();
    std::fflush(nullptr);
    return status;
}

// A new empty folder under the temporary folder; empty if none can be made.
std::string newHome() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "tovalin-home-XXXXXX").string();
    return !error && mkdtemp(pattern.data()) ? pattern : "";
}

void removeHome(const std::string& home) {
    std::error_code error;
    std::filesystem::remove_all(home, error);
}

void removeMadeHome() {
    if (!madeHome.empty()) removeHome(madeHome);
}

void makeHome() {
    madeHome = newHome();
    if (madeHome.empty()) {
        std::perror("harness: mkdtemp");
        std::exit(127);
    }
    setenv("HOME", madeHome.c_str(), 1);
    setenv(homeMarker, madeHome.c_str(), 1);
    std::atexit(removeMadeHome);
}

int runTestProcess(int argc, char** argv) {
    if (const char* scenario = std::getenv("TOVALIN_SCENARIO")) return runScenario(scenario, argc, argv);
    hk::relaunchAsUserApp(argc, argv, harness::appExecutablePath());
    if (!std::getenv(homeMarker)) makeHome();
    hk::start(argumentsOf(argc, argv), bundleId);
    if (gtestStarted) {
        testing::internal::ParseGoogleTestFlagsOnly(&argc, argv);
    } else {
        testing::InitGoogleTest(&argc, argv);
    }
    return RUN_ALL_TESTS();
}

// The sanitizers' leak check, which runs at exit where they are linked in.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

// A test process forked from the server ends as the system ends an app: with
// no exit handlers and no static destructors run (Apple's
// applicationWillTerminate(_:) page: an app that supports background execution
// is suspended when the user quits it, and the system may terminate it without
// calling the method). Under the emulator, translating the teardown of gtest
// and the toolkit was a third of a short test's time. The process removes its
// home, runs the leak check that would have run at exit, and flushes its
// streams.
[[noreturn]] int runForkedTestProcess(int argc, char** argv) {
    const int status = runTestProcess(argc, argv);
    removeMadeHome();
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    std::fflush(nullptr);
    std::_Exit(status);
}

// gtest started and run once with no test selected, its output thrown away
// with the server's, and its filter put back: each test process then only
// reads its own flags, and runs gtest from code the emulator has translated.
// The flags that gtest reads only as it starts (its output, its brief
// printer, streamed results) are why the launcher runs a test process with
// any of them itself.
void rehearseGtest() {
    const std::string filter = GTEST_FLAG_GET(filter);
    std::string name = "rehearsal", none = "--gtest_filter=-*";
    char* words[] = {name.data(), none.data(), nullptr};
    int count = 2;
    testing::InitGoogleTest(&count, words);
    [[maybe_unused]] const int noTestRan = RUN_ALL_TESTS();
    GTEST_FLAG_SET(filter, filter);
    gtestStarted = true;
}

// What the server does once before it forks the test processes, where each
// of them would do it alike. The toolkit's classes are registered (nothing of
// that depends on a process's arguments, environment or folder: start does
// those parts in each test process). A home is made and removed, the
// library's loading rehearsed and gtest run once, so that under the emulator
// that code is translated once; every test process still makes its own home,
// loads the library itself and runs its tests.
void prepareTestProcesses() {
    hk::registerClasses();
    const std::string home = newHome();
    if (!home.empty()) removeHome(home);
    harness::rehearseLoading();
    rehearseGtest();
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* server = std::getenv(process_protocol::serverVariable)) {
        prepareTestProcesses();
        return harness::serveTestProcesses(server, runForkedTestProcess);
    }
    return runTestProcess(argc, argv);
}
