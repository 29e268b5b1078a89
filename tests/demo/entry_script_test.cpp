// The entry script's command line: how `./tovalin` answers help, its version
// and what it does not know, and that answering them installs and builds
// nothing. The tools it would install or build with are stand-ins here that
// only write their name into a log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

const char* const tools[] = {"apt-get", "sudo", "dpkg-query", "cmake", "ctest", "ninja"};

struct StandIns {
    fs::path folder;
    fs::path log;

    StandIns() {
        std::string pattern = (fs::temp_directory_path() / "tovalin-script-test-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        log = folder / "ran";
        for (const char* tool : tools) {
            fs::path path = folder / tool;
            std::ofstream(path) << "#!/bin/sh\necho " << tool << " >> \"$TOVALIN_TEST_LOG\"\nexit 1\n";
            fs::permissions(path, fs::perms::owner_all);
        }
    }
    ~StandIns() { fs::remove_all(folder); }

    std::string ran() const {
        std::ifstream file(log);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// ./tovalin with `arguments`, the stand-ins first on its PATH.
harness::ChildResult runScript(const StandIns& standIns, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"bash", TOVALIN_SCRIPT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const char* path = std::getenv("PATH");
    return harness::runProgram("/bin/bash", argv,
                               {{"PATH", standIns.folder.string() + ":" + (path ? path : "/usr/bin:/bin")},
                                {"TOVALIN_TEST_LOG", standIns.log.string()}});
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
std::string secondLine(const std::string& text) {
    auto start = text.find('\n');
    return start == std::string::npos ? "" : firstLine(text.substr(start + 1));
}

std::string version() {
    std::ifstream file(TOVALIN_SOURCE_DIR "/VERSION");
    std::string line;
    std::getline(file, line);
    return line;
}

struct ScriptCase {
    std::vector<std::string> arguments;
    int status;
    std::string firstLine;  // how the answer starts
    bool usageFollows;      // the usage on the next line
};

class EntryScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(EntryScript, AnswersWithoutInstallingOrBuilding) {
    const ScriptCase& c = GetParam();
    StandIns standIns;
    harness::ChildResult run = runScript(standIns, c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(firstLine(run.output).rfind(c.firstLine, 0), 0u) << run.output;
    if (c.usageFollows) EXPECT_EQ(secondLine(run.output).rfind("usage: ./tovalin", 0), 0u) << run.output;
    EXPECT_EQ(standIns.ran(), "") << "ran while answering";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryScript,
    ::testing::Values(ScriptCase{{"--help"}, 0, "usage: ./tovalin <command>", false},
                      ScriptCase{{}, 0, "usage: ./tovalin <command>", false},
                      ScriptCase{{"test", "--help"}, 0, "usage: ./tovalin <command>", false},
                      ScriptCase{{"device", "-h"}, 0, "usage: ./tovalin <command>", false},
                      ScriptCase{{"demo", "--plain", "--help"}, 0, "usage: ./tovalin demo", false},
                      ScriptCase{{"--version"}, 0, "tovalin " + version(), false},
                      ScriptCase{{"frobnicate"}, 2, "tovalin: unknown command frobnicate", true},
                      ScriptCase{{"--frobnicate"}, 2, "tovalin: unknown option --frobnicate", true},
                      ScriptCase{{"build", "--fast"}, 2, "tovalin: build: unknown option --fast", true},
                      ScriptCase{{"demo", "--fast"}, 2, "tovalin: demo: unknown option --fast", true},
                      ScriptCase{{"bench", "--fast"}, 2, "tovalin: bench: unknown option --fast", true},
                      ScriptCase{{"demo", "--svg"}, 2, "tovalin: demo: --svg needs a PATH", true}));

// What the script lets through goes on to install, as it must.
TEST(EntryScript, LetsTheDemosOwnOptionsAndCtestsArgumentsThrough) {
    const std::vector<std::vector<std::string>> accepted{
        {"demo", "--virtual", "--plain", "--svg", "picture.svg"}, {"demo", "--interactive"}, {"test", "-R", "device"},
        {"bench", "--record"}};
    for (const std::vector<std::string>& arguments : accepted) {
        StandIns standIns;
        harness::ChildResult run = runScript(standIns, arguments);
        SCOPED_TRACE(arguments[1]);
        EXPECT_NE(run.status, 2) << run.output;
        EXPECT_NE(standIns.ran().find("dpkg-query"), std::string::npos) << run.output;
    }
}

// Every option the demo itself takes appears in the top-level usage, and the
// demo's help through the script is the demo's own.
TEST(EntryScript, UsageListsEveryOptionOfTheDemo) {
    StandIns standIns;
    harness::ChildResult demo = harness::runProgram(TOVALIN_DEMO_PATH, {TOVALIN_DEMO_PATH, "--help"});
    harness::ChildResult usage = runScript(standIns, {"--help"});
    harness::ChildResult demoHelp = runScript(standIns, {"demo", "--help"});
    std::regex option("--[a-z]+");
    std::set<std::string> options;
    for (std::sregex_iterator it(demo.output.begin(), demo.output.end(), option), end; it != end; ++it) {
        options.insert(it->str());
    }
    ASSERT_TRUE(options.count("--interactive")) << demo.output;
    for (const std::string& name : options) EXPECT_NE(usage.output.find(name), std::string::npos) << name;
    EXPECT_EQ(demoHelp.output.substr(demoHelp.output.find('\n')), demo.output.substr(demo.output.find('\n')));
}

}  // namespace
