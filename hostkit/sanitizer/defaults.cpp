// Compiled into every executable of the sanitizer build that links hostkit:
// the leak checker reads the suppressions of libobjc's own tables from
// leaks.supp beside this file, however the process is started, and keeps
// quiet about them (a child's output is read by its parent).
extern "C" const char* __lsan_default_options() {
    return "suppressions=" TOVALIN_LEAK_SUPPRESSIONS ":print_suppressions=0";
}
