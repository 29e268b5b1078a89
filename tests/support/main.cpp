// The main of every test executable. Each test process runs as a
// user-installed app (its argv[0] under /var/containers/Bundle/Application)
// with a HOME of its own, starts hostkit, then runs the tests; a child started
// by harness::runChild runs its scenario instead. On the aarch64 host the
// program is started once as a server of test processes (process_server.h),
// and each test process begins here, forked from it.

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

namespace {

constexpr const char* bundleId = "com.example.host";
constexpr const char* homeMarker = "TOVALIN_HARNESS_HOME";

std::string madeHome;

void removeMadeHome() {
    std::error_code error;
    if (!madeHome.empty()) std::filesystem::remove_all(madeHome, error);
}

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv, argv + argc}; }

int runScenario(const char* name, int argc, char** argv) {
    hk::start(argumentsOf(argc, argv), bundleId);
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

void makeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovalin-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("harness: mkdtemp");
        std::exit(127);
    }
    madeHome = pattern;
    setenv("HOME", madeHome.c_str(), 1);
    setenv(homeMarker, madeHome.c_str(), 1);
    std::atexit(removeMadeHome);
}

int runTestProcess(int argc, char** argv) {
    if (const char* scenario = std::getenv("TOVALIN_SCENARIO")) return runScenario(scenario, argc, argv);
    hk::relaunchAsUserApp(argc, argv, harness::appExecutablePath());
    if (!std::getenv(homeMarker)) makeHome();
    hk::start(argumentsOf(argc, argv), bundleId);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* server = std::getenv(process_protocol::serverVariable)) {
        return harness::serveTestProcesses(server, runTestProcess);
    }
    return runTestProcess(argc, argv);
}
