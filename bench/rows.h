// The measured operations, each in two forms: the library's path, and the
// toolkit calls that path makes, made directly. Both forms of a row are run,
// checked and measured the same way.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Side {
    // One operation, called through this pointer by every meter.
    void (*operate)();
    // Puts in place what the next operation needs (a running auto-scroll to
    // stop, a menu taken down); unmeasured. None when nothing is needed.
    void (*prepare)();
    // Before a measured batch: the state the batch starts from.
    void (*begin)();
    // After `operations` of them: why the batch did not run the path it
    // measures, or "" when it did.
    std::string (*check)(long operations);
};

struct Row {
    std::string name;
    Side library;
    Side direct;  // no operate: compared with another row's direct calls
    // Operations in one batch; between batches `tidy` drains the autorelease
    // pool, empties the event log and the like, unmeasured.
    long batch;
    void (*tidy)();
};

// Every row, in the order of the table. The scene must be made first.
std::vector<Row> rows();

// The scroll views, window and controllers the rows work on, made once after
// the library is loaded.
void makeScene();

// Where the meters that do not measure the initializer start: the host
// started, the direct calls prepared, the library loaded and its installation
// checked, the scene made.
void startWithTheLibrary(int argc, char** argv);

}  // namespace bench
