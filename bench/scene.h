// What the rows work on: a key window whose root controller shows a long list,
// a second scroll view for the direct calls, and the library's methods as the
// runtime finds them once the library is loaded.
#pragma once

#include <hostkit/hostkit.h>

#include <initializer_list>
#include <string>

namespace bench {

struct Scene {
    id window;
    id controller;
    // Both far taller than any run scrolls, offsets well inside the content.
    id libraryView;
    id directView;
};

// The library's methods on UIScrollView, looked up once.
struct Methods {
    SEL autoScroll, startTovalin, stopTovalin, willBeginDragging, willEndDragging, didMoveToWindow,
        handleTaps;
    void (*tick)(id, SEL);
    void (*beginDragging)(id, SEL);
    unsigned long (*endDragging)(id, SEL, unsigned char);
    void (*moveToWindow)(id, SEL);
    void (*tap)(id, SEL, id);
};

extern Scene scene;
extern Methods methods;

// The step of one tick at the speed the rows use.
inline constexpr double tickStep = 0.5;
// Far beyond where any run scrolls to.
inline constexpr double contentHeight = 1e15;
inline constexpr double startY = 1000;

// Starts auto-scrolling on `view` through the runtime, downwards at the
// slowest speed, with no countdown.
void startScrolling(id view);

// "" when `expected` events named `what` were logged since the log was
// emptied, otherwise why not.
std::string expectEvents(const char* what, std::size_t expected);

// The first of `complaints` that is not "", or "".
std::string firstComplaint(std::initializer_list<std::string> complaints);

}  // namespace bench
