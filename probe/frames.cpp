#include "probe/frames.h"

#include <stdint.h>

#include "platform/toolkit.h"
#include "probe/line.h"
#include "probe/observer.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/views.h"

namespace probe {
namespace {

using tv::selector;
using tv::send;

constexpr int frameCapacity = 1024;
constexpr int tickCapacity = 1024;
// What a line holds of each list, well within its 1024 bytes.
constexpr int framesPerLine = 20;
constexpr int ticksPerLine = 80;
constexpr double stillSeconds = 1;
constexpr double longestSeconds = 8;

// How UIKit moved the view at a frame: its own glide, or the finger on it.
constexpr int64_t gliding = 1;
constexpr int64_t fingerDown = 2;

struct Window {
    bool open = false;
    id view = nullptr;  // not retained: Tovalin's timer holds it, viewGone tells
    int64_t viewNumber = 0;
    int64_t number = 0;  // the launch's windows, from 1
    double start = 0;
    double lastMotion = 0;
    int frames = 0;
    int ticks = 0;
};

Window window;
int64_t frameAt[frameCapacity];       // microseconds after the start
int64_t frameDuration[frameCapacity]; // to the next frame, microseconds
double frameY[frameCapacity];
int64_t frameMotion[frameCapacity];
int64_t tickAt[tickCapacity];
int64_t windowsOpened = 0;

void header(Line& line) {
    line.integer("view", window.viewNumber);
    line.integer("window", window.number);
}

void writeFrames() {
    for (int first = 0; first < window.frames; first += framesPerLine) {
        const int count = window.frames - first < framesPerLine ? window.frames - first : framesPerLine;
        Line line("frames", window.start);
        header(line);
        line.integer("first", first);
        line.integers("at", frameAt + first, count);
        line.integers("duration", frameDuration + first, count);
        line.numbers("y", frameY + first, count);
        line.integers("motion", frameMotion + first, count);
        append(line);
    }
}

void writeTicks() {
    for (int first = 0; first < window.ticks; first += ticksPerLine) {
        const int count = window.ticks - first < ticksPerLine ? window.ticks - first : ticksPerLine;
        Line line("ticks", window.start);
        header(line);
        line.integer("first", first);
        line.integers("at", tickAt + first, count);
        append(line);
    }
}

}  // namespace

void openWindow(id view, double time) {
    closeWindow("stop");
    window = Window{true, view, numberOf(view), ++windowsOpened, time, time, 0, 0};
    frameWantsChanged();
}

void closeWindow(const char* why) {
    if (!window.open) return;
    window.open = false;
    window.view = nullptr;
    writeFrames();
    writeTicks();
    Line line("window", window.start);
    header(line);
    line.integer("frames", window.frames);
    line.integer("ticks", window.ticks);
    line.text("ended", why);
    append(line);
    frameWantsChanged();
}

void recordTick(id view, double time) {
    if (!window.open || view != window.view || window.ticks == tickCapacity) return;
    tickAt[window.ticks++] = microseconds(time - window.start);
}

void recordFrame(double timestamp, double next) {
    if (!window.open) return;
    id view = window.view;
    int64_t motion = 0;
    if (send<Bool>(view, selector<"isDecelerating">()) & 1) motion |= gliding;
    if (send<Bool>(view, selector<"isTracking">()) & 1) motion |= fingerDown;
    const int i = window.frames++;
    frameAt[i] = microseconds(timestamp - window.start);
    frameDuration[i] = microseconds(next - timestamp);
    frameY[i] = tv::contentOffset(view).y;
    frameMotion[i] = motion;
    if (motion) window.lastMotion = timestamp;
    if (window.frames == frameCapacity) {
        closeWindow("full");
    } else if (timestamp - window.start >= longestSeconds) {
        closeWindow("long");
    } else if (timestamp - window.lastMotion >= stillSeconds) {
        closeWindow("still");
    }
}

void viewGone(id view) {
    if (window.open && view == window.view) closeWindow("gone");
}

bool framesWanted() { return window.open; }

}  // namespace probe
