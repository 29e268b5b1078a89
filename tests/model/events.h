// What happens to the app in a random sequence, drawn from a seed: touches,
// time, geometry, windows, menus and dialogs, relaunches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model.h"

namespace model {

// splitmix64: the same numbers from the same seed on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    double uniform(double low, double high);

private:
    std::uint64_t state_;
};

enum class EventKind {
    BeginDrag,
    EndDrag,
    Tap,
    Advance,
    ContentSize,
    Frame,
    MakeKey,
    ForceKey,
    Move,
    LongPress,
    Pick,
    Type,
    Relaunch,
    Away,
    Cover,
};

// One event; which fields count depends on the kind. Alerts are named by
// window and depth below the top, so that an event still means something
// when events before it are left out (it does nothing when there is no such
// alert).
struct Event {
    EventKind kind;
    int view = 0;
    int window = 0;  // Move: -1 takes the view out of its window
    std::size_t depth = 0;
    std::size_t action = 0;
    Point velocity{};
    std::uint64_t answer = 0;
    unsigned char decelerate = 0;
    unsigned long touches = 2;
    int changes = 0;
    std::int64_t nanoseconds = 0;  // Away: of the phone awake; Cover: how long
    std::int64_t asleep = 0;       // Away: of the phone asleep
    Size size{};
    bool key = false;
    std::string text;
    Shape shape;  // Relaunch: the app as it starts again
};

struct Sequence {
    Shape shape;
    std::vector<Event> events;
};

// The sequence of `seed`: a shape and events drawn one by one, each from the
// state the model is in after the ones before.
Sequence sequenceOf(std::uint64_t seed);

// The event with its view and window numbers brought into the app the model
// has now (events left out before a relaunch may change how many there are).
Event normalized(const Event& event, const Model& m);
// Plays a normalized event on the model; for the end of a drag, answers what
// the toolkit's caller gets back.
std::optional<std::uint64_t> apply(Model& m, const Event& event);

// A line that says what the event does, with every number in full.
std::string describe(const Event& event);
std::string describe(const Shape& shape);

}  // namespace model
