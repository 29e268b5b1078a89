#include <gtest/gtest.h>

#include "host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "support/harness.h"
#include "tovalin.h"

namespace fuzz {
namespace {

std::string home;

void removeHome() {
    std::error_code error;
    std::filesystem::remove_all(home, error);
}

void startHost(int* argc, char*** argv) {
    hk::relaunchAsUserApp(*argc, *argv, harness::appExecutablePath());
    std::string pattern = (std::filesystem::temp_directory_path() / "tovalin-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot make a HOME under %s", pattern.c_str());
    home = pattern;
    setenv("HOME", home.c_str(), 1);
    std::atexit(removeHome);
    hk::start(std::vector<std::string>(*argv, *argv + *argc), "com.example.host");
    tovalin::load();
}

}  // namespace

void fail(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::fputs("\nfuzz: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputs("\n", stderr);
    va_end(arguments);
    std::abort();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startHost(argc, argv);
    return 0;
}
