// The real thing: the app of a shape built on hostkit with the library
// loaded, events played on it, and what it shows compared with the model.
#pragma once

#include <hostkit/hostkit.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "events.h"
#include "model.h"

namespace model {

// Puts the library back as a fresh process has it, as outside code may
// through its exported variables, and stops any timer still running.
void resetLibrary();

class World {
public:
    explicit World(const Shape& shape);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Plays a normalized event on hostkit, and on the model; answers what
    // differs afterwards ("" when nothing does).
    std::string play(const Event& event, Model& m);
    std::string compare(const Model& m);
    // Every recognizer the library added, with its settings.
    std::string compareRecognizers();

private:
    void tally(const Event* event, std::string& differences);

    std::vector<id> windows_;
    std::vector<hk::Ref> controllers_;  // per window: its root controller
    std::vector<id> shown_;             // per window: the controller on top of the root
    std::vector<hk::Ref> navigationChildren_;
    std::vector<hk::Ref> views_;
    std::unordered_map<id, int> viewNumbers_, windowNumbers_;
    std::vector<id> alerts_;  // by the model's alert number, once seen

    // The toolkit's own runs under the replacements, counted from its log.
    std::size_t logged_ = 0;
    std::vector<int> didMoveToWindow_, beganDragging_, endedDragging_, becameKey_;
    std::vector<id> presenters_;  // of the current event
    std::vector<hk::TimerInfo> running_;  // as compare last saw them, kept for their room
};

}  // namespace model
