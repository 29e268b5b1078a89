// What every fuzz target starts from (its LLVMFuzzerInitialize is in host.cpp):
// this process as a user-installed app on hostkit, with a HOME of its own and
// the library loaded, as at launch.
#pragma once

namespace fuzz {

// Prints why the input fails and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fuzz
