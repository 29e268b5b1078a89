#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

#include "batch.h"
#include "direct.h"
#include "growth.h"
#include "host.h"
#include "initializer.h"
#include "meters.h"

namespace bench {
namespace {

struct Callgrind {
    void on() { CALLGRIND_TOGGLE_COLLECT; }
    void off() { CALLGRIND_TOGGLE_COLLECT; }
};

void dump(const std::string& what, const std::string& side, long operations, const char* mode,
          const std::string& function = "") {
    std::string name = what + "|" + side + "|" + std::to_string(operations) + "|" + mode;
    if (!function.empty()) name += "|" + function;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

void measure(const std::string& what, const std::string& sideName, const Side& side,
             long operations) {
    const std::string complaint = runBatch(side, operations, Callgrind{});
    if (!complaint.empty()) refuse(what + " (" + sideName + ")", complaint);
    dump(what, sideName, operations, side.prepare ? "each" : "batch");
}

void warmUp(const std::string& what, const std::string& sideName, const Side& side,
            long operations) {
    const std::string complaint = runBatch(side, operations, Unmetered{});
    if (!complaint.empty()) refuse(what + " (" + sideName + ")", complaint);
}

void nothing() {}

// The initializer's calls made directly, in a child forked before the library
// is loaded, so that both work on the same untouched classes.
void measureDirectInitializer(const std::string& what, void (*calls)(), std::string (*check)()) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) refuse(what + " (direct)", "cannot fork");
    if (child == 0) {
        CALLGRIND_TOGGLE_COLLECT;
        calls();
        CALLGRIND_TOGGLE_COLLECT;
        const std::string complaint = check();
        if (complaint.empty()) {
            dump(what, "direct", 1, "batch");
        } else {
            std::fprintf(stderr, "tovalin_bench: %s (direct): %s\n", what.c_str(), complaint.c_str());
        }
        std::fflush(nullptr);
        _exit(complaint.empty() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        refuse(what + " (direct)", "the child process failed");
    }
}

// The library's initializer as it is loaded, and what it installed.
void measureLibraryInitializer(const std::string& what, std::string (*check)()) {
    CALLGRIND_TOGGLE_COLLECT;
    loadLibrary();
    CALLGRIND_TOGGLE_COLLECT;
    const std::string complaint = check();
    if (!complaint.empty()) refuse(what + " (library)", complaint);
    dump(what, "library", 1, "batch", "loadTovalin()");
}

bool underCallgrind() {
    if (RUNNING_ON_VALGRIND) return true;
    std::fprintf(stderr,
                 "tovalin_bench: run it under valgrind --tool=callgrind --collect-atstart=no\n");
    return false;
}

}  // namespace

int measureInstructions(int argc, char** argv) {
    if (!underCallgrind()) return 2;
    startHost(argc, argv);
    direct::prepare();
    hk::turn();

    measureDirectInitializer("initializer", initializerCalls, checkDirectInstallation);
    measureLibraryInitializer("initializer", checkLibraryInstallation);

    makeScene();
    // What the measuring itself costs an operation, taken off every figure.
    measure("harness", "each", {nothing, nothing, nullptr, nullptr}, 1000);
    measure("harness", "batch", {nothing, nullptr, nullptr, nullptr}, 1000);

    for (const Row& row : rows()) {
        for (int pass = 0; pass < 2; ++pass) {
            for (auto [name, side] :
                 {std::pair{"library", &row.library}, {"direct", &row.direct}}) {
                if (!side->operate) continue;
                if (pass == 0) {
                    warmUp(row.name, name, *side, row.batch);
                } else {
                    measure(row.name, name, *side, row.batch);
                }
                if (row.tidy) row.tidy();
            }
        }
    }

    forEachGrowthPoint([](const GrowthPoint& point) {
        const std::string what = "growth " + point.name + " " + std::to_string(point.size);
        warmUp(what, "library", point.side, point.operations);
        point.end();
        measure(what, "library", point.side, point.operations);
        point.end();
    });
    return 0;
}

// The tick again, in a process where the probe is loaded after the library,
// as on a phone that has both: what the probe adds to each tick. The
// measuring's own cost is the instructions run's (the same code).
int measureProbeInstructions(int argc, char** argv) {
    if (!underCallgrind()) return 2;
    startHost(argc, argv);
    direct::prepare();
    loadLibrary();
    loadProbe();
    hk::turn();
    makeScene();
    for (const Row& row : rows()) {
        if (row.name != "tick") continue;
        warmUp(row.name, "library", row.library, row.batch);
        if (row.tidy) row.tidy();
        measure(row.name + ", the probe loaded", "library", row.library, row.batch);
    }
    return 0;
}

int measureInertInstructions(int argc, char** argv) {
    if (!underCallgrind()) return 2;
    startOutsideAnApp(argc, argv);
    direct::prepare();
    hk::turn();

    measureDirectInitializer("initializer, inert", filterCalls, checkNothingInstalled);
    measureLibraryInitializer("initializer, inert", checkNothingInstalled);
    return 0;
}

}  // namespace bench
