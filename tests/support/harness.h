// What every test process shares: the app it pretends to be, the library
// loaded as the injection framework would, child processes, leak checks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "library.h"

namespace harness {

// The executable path every test process runs under: a user-installed app.
const char* appExecutablePath();

// A child process of this same test executable that runs `scenario` (see
// HARNESS_SCENARIO) instead of the tests, with argv[0] = `argv0` and the
// extra environment `env`. Its HOME is this process's unless `env` sets it;
// its app's bundle identifier this process's unless `env` sets
// HARNESS_BUNDLE_ID.
struct ChildResult {
    int status;          // exit code; 128 + signal number if a signal ended it
    std::string output;  // stdout and stderr together
};
ChildResult runChild(const std::string& argv0, const std::string& scenario,
                     const std::vector<std::pair<std::string, std::string>>& env = {});

// Any program, with `arguments` as its argv (element 0 included), stdin from
// /dev/null and `env` set on top of this process's environment.
ChildResult runProgram(const std::string& path, std::vector<std::string> arguments,
                       const std::vector<std::pair<std::string, std::string>>& env = {});

using Scenario = int (*)();
bool registerScenario(const char* name, Scenario scenario);
Scenario findScenario(const std::string& name);

// What a scenario's process does first, before hk::start: settings that must
// come before the toolkit's classes are registered (see HARNESS_BEFORE_START).
using Preparation = void (*)();
bool registerPreparation(const char* scenario, Preparation preparation);
Preparation findPreparation(const std::string& scenario);

// Counts live toolkit objects from construction (after a turn drains the
// pool); delta() turns again and answers how many more are alive now.
class LiveObjects {
public:
    LiveObjects();
    long delta() const;

private:
    long start_;
};

}  // namespace harness

// A scenario for runChild: HARNESS_SCENARIO(writesFlag) { ...; return 0; }
// runs in the child, after hk::start, and its answer is the exit code.
#define HARNESS_SCENARIO(name)                                                    \
    static int name();                                                            \
    [[maybe_unused]] static const bool name##_registered =                        \
        ::harness::registerScenario(#name, name);                                 \
    static int name()

// What the child of the scenario `name` does before hk::start:
// HARNESS_BEFORE_START(writesFlag) { hk::useDragMethods(...); }
#define HARNESS_BEFORE_START(name)                                                \
    static void name##_beforeStart();                                             \
    [[maybe_unused]] static const bool name##_prepared =                          \
        ::harness::registerPreparation(#name, name##_beforeStart);                \
    static void name##_beforeStart()
