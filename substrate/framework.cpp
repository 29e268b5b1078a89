// Which hooking framework this process stands in for.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "substrate.h"

namespace substrate {
namespace {

std::optional<Framework> chosen;

}  // namespace

const char* nameOf(Framework framework) {
    switch (framework) {
        case Framework::elleKit: return "ellekit";
        case Framework::cydiaSubstrate: return "substrate";
        case Framework::libhooker: return "libhooker";
        case Framework::substitute: return "substitute";
    }
    return "?";
}

// Read at every call rather than kept: a test process forked from a server
// that loaded this library has an environment of its own.
Framework framework() {
    if (chosen) return *chosen;
    const char* named = std::getenv("HOOKING_FRAMEWORK");
    if (!named || !*named) return Framework::elleKit;
    for (Framework f : frameworks) {
        if (std::strcmp(named, nameOf(f)) == 0) return f;
    }
    std::fprintf(stderr, "substrate: HOOKING_FRAMEWORK=%s names no framework (ellekit, substrate, "
                         "libhooker, substitute)\n", named);
    std::abort();
}

void useFramework(Framework framework) { chosen = framework; }

}  // namespace substrate
