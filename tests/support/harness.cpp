#include "harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"

extern char** environ;

namespace harness {
namespace {

std::map<std::string, Scenario>& scenarios() {
    static std::map<std::string, Scenario> registry;
    return registry;
}

std::map<std::string, Preparation>& preparations() {
    static std::map<std::string, Preparation> registry;
    return registry;
}

// This process's environment with `overrides` put in place.
std::vector<std::string> childEnvironment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto equals = entry.find('=');
        if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : overrides) variables[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

}  // namespace

const char* appExecutablePath() { return TOVALIN_APP_PATH; }

std::string libraryPath() {
    const char* chosen = std::getenv("TOVALIN_LIBRARY");
    return chosen && *chosen ? chosen : TOVALIN_LIBRARY_PATH;
}

namespace {

// Runs `exec` in a child whose stdin is /dev/null and whose stdout and stderr
// are collected; answers how it ended and what it wrote.
template <typename Exec>
ChildResult collect(Exec exec) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {-1, "harness: pipe failed"};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return {-1, "harness: fork failed"};
    if (pid == 0) {
        std::FILE* noInput = std::freopen("/dev/null", "r", stdin);
        (void)noInput;
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        exec();
        _exit(127);
    }
    close(pipeFds[1]);
    ChildResult result{-1, ""};
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildResult runProgram(const std::string& path, std::vector<std::string> arguments,
                       const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::string> entries = childEnvironment(env);
    return collect([&] {
        execve(path.c_str(), pointersTo(arguments).data(), pointersTo(entries).data());
        std::perror("harness: exec");
    });
}

ChildResult runChild(const std::string& argv0, const std::string& scenario,
                     const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::pair<std::string, std::string>> overrides{{"TOVALIN_SCENARIO", scenario}};
    overrides.insert(overrides.end(), env.begin(), env.end());
    std::vector<std::string> entries = childEnvironment(overrides);
    return collect([&] { hk::execThisProgram({argv0}, pointersTo(entries).data()); });
}

bool registerScenario(const char* name, Scenario scenario) {
    scenarios()[name] = scenario;
    return true;
}

Scenario findScenario(const std::string& name) {
    auto found = scenarios().find(name);
    return found == scenarios().end() ? nullptr : found->second;
}

bool registerPreparation(const char* scenario, Preparation preparation) {
    preparations()[scenario] = preparation;
    return true;
}

Preparation findPreparation(const std::string& scenario) {
    auto found = preparations().find(scenario);
    return found == preparations().end() ? nullptr : found->second;
}

LiveObjects::LiveObjects() {
    hk::turn();
    start_ = hk::liveObjects();
}

long LiveObjects::delta() const {
    hk::turn();
    return hk::liveObjects() - start_;
}

}  // namespace harness
