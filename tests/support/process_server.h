// Test processes forked from one started process, for the aarch64 host: there
// every process pays the emulator for translating all the code it runs, and
// half of a test's time went into starting the program (its libraries, their
// and gtest's static initialization) before main. A server started once per
// program does that part once; each test process is forked from it at the top
// of main, before anything of the library or the tests has run (what the
// server does before, only what every test process would do alike, is in
// tests/support/main.cpp), and then goes on exactly as a process started for
// that test: its own arguments, environment, working folder and standard
// streams, its own hostkit, HOME and library. tests/support/launcher.cpp is
// the other end, which ctest starts.
#pragma once

namespace harness {

// What a test process runs from the top of main.
using ProcessMain = int (*)(int argc, char** argv);

// Serves test processes on the abstract socket `name` until it has had no
// request and no process for a while; answers the exit code of the server.
// Each request's process runs `processMain` and never returns here.
int serveTestProcesses(const char* name, ProcessMain processMain);

}  // namespace harness
