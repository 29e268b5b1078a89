// The entry script's command line: how `./tovalin` answers help, its version
// and what it does not know, and that answering them installs and builds
// nothing; what it says without root; and the summary of the three test
// passes. The script runs from a copy of its own in a fresh folder, whose
// build/ it makes; the tools it would install or build with are stand-ins
// that write their name into a log, and ctest is the real one, on small test
// trees written here.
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

std::string fileText(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A stand-in: logs its name and arguments, then runs `body` (a shell snippet).
struct Tool {
    std::string name;
    std::string body = "exit 1";
};

const std::vector<Tool> buildTools{{"apt-get"}, {"sudo"},  {"dpkg-query"}, {"dpkg"},
                                   {"apt-cache"}, {"cmake"}, {"ctest"},      {"ninja"}};

// A checkout of the script alone in a fresh folder, and a folder of stand-ins.
struct Checkout {
    fs::path folder;
    fs::path tools;
    fs::path log;

    explicit Checkout(const std::vector<Tool>& standIns = buildTools) {
        std::string pattern = (fs::temp_directory_path() / "tovalin-script-test-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        tools = folder / "stand-ins";
        log = folder / "ran";
        fs::create_directories(tools);
        fs::copy_file(TOVALIN_SCRIPT, folder / "tovalin");
        fs::copy_file(TOVALIN_SOURCE_DIR "/VERSION", folder / "VERSION");
        fs::create_directories(folder / "demo");
        fs::copy_file(TOVALIN_SOURCE_DIR "/demo/help.txt", folder / "demo" / "help.txt");
        for (const Tool& tool : standIns) {
            fs::path path = tools / tool.name;
            writeFile(path, "#!/bin/sh\necho \"" + tool.name + " $*\" >> \"$TOVALIN_TEST_LOG\"\n" + tool.body + "\n");
            fs::permissions(path, fs::perms::owner_all);
        }
    }
    ~Checkout() { fs::remove_all(folder); }

    // The tools that ran, one "name arguments" a line.
    std::string ran() const { return fileText(log); }
    bool ran(const std::string& tool) const {
        for (const std::string& line : linesOf(ran())) {
            if (line.rfind(tool + " ", 0) == 0) return true;
        }
        return false;
    }

    // ./tovalin with `arguments`, the stand-ins first on its PATH.
    harness::ChildResult run(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{"bash", (folder / "tovalin").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const char* path = std::getenv("PATH");
        return harness::runProgram("/bin/bash", argv,
                                   {{"PATH", tools.string() + ":" + (path ? path : "/usr/bin:/bin")},
                                    {"TOVALIN_TEST_LOG", log.string()}});
    }
};

std::string version() {
    std::ifstream file(TOVALIN_SOURCE_DIR "/VERSION");
    std::string line;
    std::getline(file, line);
    return line;
}

// ---- help, version and refusals ----

struct AnswerCase {
    std::vector<std::string> arguments;
    int status;
    std::string firstLine;  // how the answer starts
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, ComeWithoutInstallingOrBuilding) {
    const AnswerCase& c = GetParam();
    Checkout checkout;
    harness::ChildResult run = checkout.run(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.rfind(c.firstLine, 0), 0u) << run.output;
    EXPECT_EQ(checkout.ran(), "") << "ran while answering";
}

INSTANTIATE_TEST_SUITE_P(
    HelpAndVersion, Answers,
    ::testing::Values(AnswerCase{{"--help"}, 0, "usage: ./tovalin <command>"},
                      AnswerCase{{}, 0, "usage: ./tovalin <command>"},
                      AnswerCase{{"help"}, 0, "usage: ./tovalin <command>"},
                      AnswerCase{{"test", "--help"}, 0, "usage: ./tovalin test "},
                      AnswerCase{{"test", "-R", "Engine", "-h"}, 0, "usage: ./tovalin test "},
                      AnswerCase{{"device", "-h"}, 0, "usage: ./tovalin device"},
                      AnswerCase{{"demo", "--plain", "--help"}, 0, "usage: ./tovalin demo "},
                      AnswerCase{{"help", "setup"}, 0, "usage: ./tovalin setup"},
                      AnswerCase{{"--version"}, 0, "tovalin " + version() + "\n"}));

// An error is one line, which names it and where help is.
INSTANTIATE_TEST_SUITE_P(
    Refusals, Answers,
    ::testing::Values(AnswerCase{{"frobnicate"}, 2, "tovalin: unknown command frobnicate (see ./tovalin --help)\n"},
                      AnswerCase{{"--frobnicate"}, 2, "tovalin: unknown option --frobnicate (see ./tovalin --help)\n"},
                      AnswerCase{{"help", "frobnicate"}, 2, "tovalin: help: unknown command frobnicate (see "},
                      AnswerCase{{"help", "demo", "test"}, 2, "tovalin: help: takes at most one command (see "},
                      AnswerCase{{"build", "--fast"}, 2, "tovalin: build: unknown option --fast; build takes no arguments (see "},
                      AnswerCase{{"demo", "--fast"}, 2, "tovalin: demo: unknown option --fast (see "},
                      AnswerCase{{"bench", "--fast"}, 2, "tovalin: bench: unknown option --fast (see "},
                      AnswerCase{{"setup", "--fast"}, 2, "tovalin: setup: unknown option --fast (see "},
                      AnswerCase{{"fuzz", "soon"}, 2, "tovalin: fuzz: soon is not a number of seconds (see "},
                      AnswerCase{{"demo", "--svg"}, 2, "tovalin: demo: --svg needs a PATH (see "},
                      AnswerCase{{"demo", "--screens"}, 2, "tovalin: demo: --screens needs a DIR (see "},
                      AnswerCase{{"device", "--url", "http://host/", "--sign"}, 2,
                                 "tovalin: device: --sign needs a KEYID (see "},
                      AnswerCase{{"device", "--url"}, 2, "tovalin: device: --url needs an ADDRESS (see "},
                      AnswerCase{{"device", "--fast"}, 2, "tovalin: device: unknown option --fast (see "}));

TEST(EntryScript, AnErrorIsOneLine) {
    Checkout checkout;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"frobnicate"}, {"demo", "--fast"}, {"help", "frobnicate"}}) {
        harness::ChildResult run = checkout.run(arguments);
        EXPECT_EQ(linesOf(run.output).size(), 1u) << run.output;
    }
}

// The commands the usage lists, each with help of its own, the same by both ways of asking.
TEST(EntryScript, EveryCommandHasItsOwnHelp) {
    Checkout checkout;
    std::string usage = checkout.run({"--help"}).output;
    std::regex command("^  ([a-z]+)  ");
    std::vector<std::string> commands;
    for (const std::string& line : linesOf(usage)) {
        std::smatch match;
        if (std::regex_search(line, match, command)) commands.push_back(match[1]);
    }
    ASSERT_GE(commands.size(), 2u) << usage;
    for (const std::string& name : commands) {
        SCOPED_TRACE(name);
        harness::ChildResult asked = checkout.run({"help", name});
        harness::ChildResult flag = checkout.run({name, "--help"});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(asked.output.rfind("usage: ./tovalin " + name, 0), 0u) << asked.output;
        EXPECT_EQ(flag.output, asked.output);
    }
}

// Every option the demo itself takes is in the demo's help through the
// script, which is the demo's own.
TEST(EntryScript, TheDemosHelpIsTheDemosOwn) {
    Checkout checkout;
    harness::ChildResult demo = harness::runProgram(TOVALIN_DEMO_PATH, {TOVALIN_DEMO_PATH, "--help"});
    harness::ChildResult demoHelp = checkout.run({"help", "demo"});
    std::regex option("--[a-z]+");
    std::set<std::string> options;
    for (std::sregex_iterator it(demo.output.begin(), demo.output.end(), option), end; it != end; ++it) {
        options.insert(it->str());
    }
    ASSERT_TRUE(options.count("--interactive")) << demo.output;
    std::string firstLine = demoHelp.output.substr(0, demoHelp.output.find('\n'));
    for (const std::string& name : options) EXPECT_NE(firstLine.find(name), std::string::npos) << name;
    EXPECT_EQ(demoHelp.output.substr(demoHelp.output.find('\n')), demo.output.substr(demo.output.find('\n')));
}

// What the script lets through goes on to install, as it must.
TEST(EntryScript, LetsTheDemosOwnOptionsAndCtestsArgumentsThrough) {
    const std::vector<std::vector<std::string>> accepted{
        {"demo", "--virtual", "--plain", "--svg", "picture.svg"}, {"demo", "--interactive"}, {"test", "-R", "device"},
        {"bench", "--record"}, {"setup", "demo"}};
    for (const std::vector<std::string>& arguments : accepted) {
        Checkout checkout;
        harness::ChildResult run = checkout.run(arguments);
        SCOPED_TRACE(arguments[1]);
        EXPECT_NE(run.status, 2) << run.output;
        EXPECT_TRUE(checkout.ran("dpkg-query")) << run.output;
    }
}

// ---- without root ----

// Everything is installed but ninja-build and libplist-dev; this user is not
// root and sudo refuses.
std::vector<Tool> withoutRoot(bool arm64) {
    return {{"dpkg-query", "case \"$3\" in ninja-build|libplist-dev) exit 1;; esac; printf 'install ok installed'"},
            {"id", "[ \"$1\" = -u ] && echo 1000"},
            {"sudo"},
            {"dpkg", arm64 ? "echo arm64" : "exit 0"},
            {"apt-cache", arm64 ? "exit 0" : "exit 100"},
            {"apt-get"},
            {"cmake"}};
}

struct RootlessCase {
    std::string command;
    bool arm64;         // apt's arm64 packages reachable
    std::string needs;  // what the line says is missing
    std::string setup;  // the command it gives
};

class WithoutRoot : public ::testing::TestWithParam<RootlessCase> {};

TEST_P(WithoutRoot, SaysInOneLineWhatIsMissingAndHowToInstallIt) {
    const RootlessCase& c = GetParam();
    Checkout checkout(withoutRoot(c.arm64));
    harness::ChildResult run = checkout.run({c.command});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "tovalin: missing " + c.needs + "; as root, run: " + (checkout.folder / "tovalin").string() +
                              " setup" + c.setup + "\n");
    EXPECT_FALSE(checkout.ran("apt-get")) << checkout.ran();
    EXPECT_FALSE(checkout.ran("cmake")) << checkout.ran();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WithoutRoot,
    ::testing::Values(RootlessCase{"demo", false, "ninja-build libplist-dev", " demo"},
                      RootlessCase{"test", true, "ninja-build libplist-dev", ""},
                      RootlessCase{"test", false, "ninja-build libplist-dev and apt's arm64 architecture", ""}));

// Everything is installed and reachable, and the builds do nothing.
std::vector<Tool> installedAndBuilt() {
    return {{"dpkg-query", "printf 'install ok installed'"},
            {"dpkg", "echo arm64"},
            {"apt-cache", "exit 0"},
            {"apt-get", "exit 0"},
            {"dpkg-deb", "exit 0"},
            {"cmake", "exit 0"}};
}

// ---- the device build ----

// The device command hands its options to ios/build, and says in a line each
// what the build notes it left out, without the rest of the build's output.
TEST(EntryScript, DeviceHandsItsOptionsToTheBuildAndSaysWhatItLeftOut) {
    Checkout checkout(installedAndBuilt());
    fs::path build = checkout.folder / "ios" / "build";
    writeFile(build, "#!/bin/sh\necho \"ios/build $*\" >> \"$TOVALIN_TEST_LOG\"\n"
                     "echo compiling\necho 'note: no address given'\necho 'note: unsigned'\n");
    fs::permissions(build, fs::perms::owner_all);
    harness::ChildResult run = checkout.run({"device", "--sign", "0xKEY", "--url", "http://host/"});
    EXPECT_EQ(run.status, 0) << run.output;
    std::string built = "ios/build --sign 0xKEY --url http://host/ " + (checkout.folder / "build" / "ios").string();
    std::vector<std::string> ran = linesOf(checkout.ran());
    EXPECT_NE(std::find(ran.begin(), ran.end(), built), ran.end()) << checkout.ran();
    std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[1], "tovalin: no address given");
    EXPECT_EQ(lines[2], "tovalin: unsigned");
}

// ---- the summary of the three passes ----

struct FakeTest {
    std::string name;
    bool passes;
    bool skips = false;  // as a device check does without its tools
};

// A test tree that ctest runs as it is: one CTestTestfile.cmake.
void writeTree(const fs::path& tree, const std::vector<FakeTest>& tests) {
    std::string file;
    for (const FakeTest& test : tests) {
        file += "add_test([=[" + test.name + "]=] /bin/sh -c [=[echo output of " + test.name + "; exit " +
                (test.skips ? "77" : test.passes ? "0" : "1") + "]=])\n";
        if (test.skips) file += "set_tests_properties([=[" + test.name + "]=] PROPERTIES SKIP_RETURN_CODE 77)\n";
    }
    writeFile(tree / "CTestTestfile.cmake", file);
}

struct Trees {
    std::vector<FakeTest> native, sanitizer, macho;
};

Trees allPassing() {
    return {{{"hostkit.Alerts.Present", true}, {"libTovalin.so/library.Engine.Tick", true}},
            {{"sanitize/hostkit.Alerts.Present", true}, {"sanitize/libTovalin.so/library.Engine.Tick", true}},
            {{"aarch64/hostkit.Alerts.Present", true}, {"Tovalin.dylib/library.Engine.Tick", true},
             {"rootful/Tovalin.dylib/library.Engine.Tick", true}}};
}

struct SummaryCase {
    const char* name;
    Trees trees;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> summary;  // the lines after "== summary"
};

class PassSummary : public ::testing::TestWithParam<SummaryCase> {};

// One run of ./tovalin test on the trees: its summary, CTest's closing line
// for each pass that ran tests, the output of the failed tests and nothing of
// the others, every line within 100 columns, and every pass's output in a log.
TEST_P(PassSummary, CountsEachPassNamesEveryFailedTestAndKeepsCtestsClosingLines) {
    const SummaryCase& c = GetParam();
    Checkout checkout(installedAndBuilt());
    writeTree(checkout.folder / "build", c.trees.native);
    writeTree(checkout.folder / "build" / "sanitize", c.trees.sanitizer);
    writeTree(checkout.folder / "build" / "aarch64", c.trees.macho);
    std::vector<std::string> arguments{"test"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    harness::ChildResult run = checkout.run(arguments);
    EXPECT_EQ(run.status, c.status) << run.output;

    std::vector<std::string> lines = linesOf(run.output);
    auto at = std::find(lines.begin(), lines.end(), "== summary");
    ASSERT_NE(at, lines.end()) << run.output;
    EXPECT_EQ(std::vector<std::string>(at + 1, lines.end()), c.summary) << run.output;

    std::vector<std::string> closing;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 100u) << line;
        if (line.find("% tests passed, ") != std::string::npos) closing.push_back(line);
    }
    auto selected = [&](const FakeTest& test) {
        return c.arguments.empty() || test.name.find(c.arguments.back()) != std::string::npos;
    };
    std::size_t ran = 0;
    for (const std::vector<FakeTest>* tree : {&c.trees.native, &c.trees.sanitizer, &c.trees.macho}) {
        bool any = false;
        for (const FakeTest& test : *tree) {
            bool shown = run.output.find("output of " + test.name + "\n") != std::string::npos;
            EXPECT_EQ(shown, !test.passes && selected(test)) << test.name << "\n" << run.output;
            any = any || selected(test);
        }
        ran += any;
    }
    EXPECT_EQ(closing.size(), ran) << run.output;
    for (const char* log : {"native-pass.log", "sanitizer-pass.log", "mach-o-pass.log"}) {
        EXPECT_TRUE(fs::exists(checkout.folder / "build" / "logs" / log)) << log;
    }
}

Trees oneFailingIn(int pass) {
    Trees trees = allPassing();
    std::vector<FakeTest>* tree[] = {&trees.native, &trees.sanitizer, &trees.macho};
    tree[pass]->back().passes = false;
    return trees;
}

Trees aDeviceCheckSkipped() {
    Trees trees = allPassing();
    trees.native.push_back({"device.repository", true, true});
    return trees;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PassSummary,
    ::testing::Values(
        SummaryCase{"allPass", allPassing(), {}, 0,
                    {"native:     2 passed, 0 failed", "sanitizer:  2 passed, 0 failed",
                     "Mach-O:     3 passed, 0 failed", "total: 7 passed, 0 failed"}},
        SummaryCase{"oneFailsUnderTheSanitizers", oneFailingIn(1), {}, 1,
                    {"native:     2 passed, 0 failed", "sanitizer:  1 passed, 1 failed",
                     "  sanitize/libTovalin.so/library.Engine.Tick", "Mach-O:     3 passed, 0 failed",
                     "Every test's output: build/logs/*-pass.log", "total: 6 passed, 1 failed"}},
        SummaryCase{"oneFailsOnTheRootfulDylib", oneFailingIn(2), {}, 1,
                    {"native:     2 passed, 0 failed", "sanitizer:  2 passed, 0 failed",
                     "Mach-O:     2 passed, 1 failed", "  rootful/Tovalin.dylib/library.Engine.Tick",
                     "Every test's output: build/logs/*-pass.log", "total: 6 passed, 1 failed"}},
        SummaryCase{"aSkippedCheck", aDeviceCheckSkipped(), {}, 0,
                    {"native:     2 passed, 0 failed, 1 skipped", "sanitizer:  2 passed, 0 failed",
                     "Mach-O:     3 passed, 0 failed", "total: 7 passed, 0 failed, 1 skipped"}},
        SummaryCase{"aFilterThatMatchesEverywhere", oneFailingIn(0), {"-R", "Alerts"}, 0,
                    {"native:     1 passed, 0 failed", "sanitizer:  1 passed, 0 failed",
                     "Mach-O:     1 passed, 0 failed", "total: 3 passed, 0 failed"}},
        SummaryCase{"aFilterThatMatchesNothing", allPassing(), {"-R", "NoSuchTest"}, 1,
                    {"native:     no test matches the arguments", "sanitizer:  no test matches the arguments",
                     "Mach-O:     no test matches the arguments", "Every test's output: build/logs/*-pass.log",
                     "total: 0 passed, 0 failed"}},
        SummaryCase{"aFilterThatMatchesInOnePass", allPassing(), {"-R", "rootful"}, 1,
                    {"native:     no test matches the arguments", "sanitizer:  no test matches the arguments",
                     "Mach-O:     1 passed, 0 failed", "Every test's output: build/logs/*-pass.log",
                     "total: 1 passed, 0 failed"}}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// A failed test whose name is longer than a line is broken after a / or a .
TEST(PassSummary, BreaksANameLongerThanALineAfterASeparator) {
    Checkout checkout(installedAndBuilt());
    const std::string name =
        "sanitize/rootful/Tovalin.dylib/faults.Paths/FaultAtEveryCall.PassesTheExceptionOnAndKeepsNothing"
        "AndTheStateCoherent/menuOnANavigationController";
    writeTree(checkout.folder / "build", {{"hostkit.A", true}});
    writeTree(checkout.folder / "build" / "sanitize", {{name, false}});
    writeTree(checkout.folder / "build" / "aarch64", {{"aarch64/hostkit.A", true}});
    harness::ChildResult run = checkout.run({"test"});
    std::vector<std::string> lines = linesOf(run.output);
    auto at = std::find(lines.begin(), lines.end(), "sanitizer:  0 passed, 1 failed");
    ASSERT_TRUE(at != lines.end() && at + 2 < lines.end()) << run.output;
    EXPECT_LE(at[1].size(), 100u);
    EXPECT_TRUE(at[1].back() == '/' || at[1].back() == '.') << at[1];
    EXPECT_EQ(at[1].substr(2) + at[2].substr(4), name) << run.output;
}

}  // namespace
