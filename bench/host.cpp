#include "host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace bench {
namespace {

constexpr char appPath[] =
    "/var/containers/Bundle/Application/9A0B1C2D-3E4F-4A5B-8C6D-7E8F9A0B1C2D/Bench.app/Bench";

Exports exports{};
std::string home;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "tovalin_bench: %s\n", what.c_str());
    std::exit(1);
}

void removeHome() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

void startWithAHomeOfItsOwn(int argc, char** argv) {
    char pattern[] = "/tmp/tovalin-bench-XXXXXX";
    if (!mkdtemp(pattern)) fail("cannot make a home directory");
    home = pattern;
    std::atexit(removeHome);
    setenv("HOME", home.c_str(), 1);
    hk::start({argv, argv + argc}, "com.tovalin.bench");
}

}  // namespace

void startHost(int argc, char** argv) {
    hk::relaunchAsUserApp(argc, argv, appPath);
    startWithAHomeOfItsOwn(argc, argv);
}

void startOutsideAnApp(int argc, char** argv) {
    if (std::strstr(argv[0], "/var/containers/Bundle/Application")) {
        fail(std::string(argv[0]) + " lies in the app container: the library would not stay inert");
    }
    startWithAHomeOfItsOwn(argc, argv);
}

const Exports& loadLibrary() {
    const char* chosen = std::getenv("TOVALIN_BENCH_LIBRARY");
    const char* path = chosen && *chosen ? chosen : TOVALIN_LIBRARY_PATH;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) fail(dlerror());
    auto symbol = [&](const char* name) {
        void* address = dlsym(handle, name);
        if (!address) fail(std::string(path) + " does not export " + name);
        return address;
    };
    exports = tovalin::resolveExports(symbol);
    return exports;
}

const Exports& library() { return exports; }

void loadProbe() {
    const char* chosen = std::getenv("TOVALIN_BENCH_PROBE");
    const char* path = chosen && *chosen ? chosen : TOVALIN_PROBE_PATH;
    if (!dlopen(path, RTLD_NOW | RTLD_LOCAL)) fail(dlerror());
}

}  // namespace bench
