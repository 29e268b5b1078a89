// Compiled into every executable of the sanitizer build that links hostkit:
// what the leak checker leaves out, and nothing else.
//
// GCC's libobjc keeps its classes' tables for the life of the process, and
// loses a few small blocks as it builds them: class_addMethod copies the
// method's name and drops the copy when a selector of that name exists
// already, and the start-up of libobjc's own classes does the same. Debian
// builds libobjc without frame pointers, so their allocation stacks end at
// objc_malloc. These blocks are the runtime's, never hostkit's or the
// library's, and they are left out where they are made: inside
// class_addMethod, whoever calls it (hostkit, the library's hooks, substrate,
// a test), and while the shared libraries start, before any of the project's
// code runs. Every other block stays counted. (A suppression would match them
// too, but only on symbolized stacks: it started llvm-symbolizer at the exit
// of every process.)
#include <dlfcn.h>
#include <objc/runtime.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The executable's preinit functions run before any shared library's
// initializer, its constructor of the first priority before anything else of
// its own.
void leaveOutTheLibrariesStart(int, char**, char**) { __lsan_disable(); }
__attribute__((section(".preinit_array"), used)) void (*const startingLibraries)(int, char**, char**) =
    leaveOutTheLibrariesStart;

__attribute__((constructor(101))) void countFromHere() { __lsan_enable(); }

}  // namespace

// Every module's call of class_addMethod comes here (the executable exports
// it): the runtime's own, found next, runs with the leak checker looking away.
extern "C" BOOL class_addMethod(Class cls, SEL selector, IMP implementation, const char* types) {
    using AddMethod = BOOL (*)(Class, SEL, IMP, const char*);
    static const AddMethod runtimes =
        reinterpret_cast<AddMethod>(dlsym(RTLD_NEXT, "class_addMethod"));
    if (!runtimes) {
        std::fprintf(stderr, "hostkit: no class_addMethod in the runtime\n");
        std::abort();
    }
    __lsan::ScopedDisabler runtimesOwn;
    return runtimes(cls, selector, implementation, types);
}
