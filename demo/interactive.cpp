// The app driven from the keyboard, one key a touch, in real time.
#include <unistd.h>

#include <string>

#include "demo.h"

namespace demo {
namespace {

constexpr char escape = 0x1b;

// Touches reach the list only when no alert covers it and no finger is down.
bool canTouch(Session& s) {
    if (s.pressed()) {
        s.say("Your finger is still down: press s to lift it.");
        return false;
    }
    if (s.alert()) {
        s.say("An alert is in the way: pick one of its actions by number.");
        return false;
    }
    return true;
}

// Keys while typing into the field: digits and letters go in, Backspace
// takes one out, Enter or Esc ends typing. Answers whether typing goes on.
bool typeKey(Session& s, std::string& typed, char key) {
    if (key == '\n' || key == '\r' || key == escape) {
        s.say("Done typing.");
        return false;
    }
    if (key == 0x7f || key == '\b') {
        if (!typed.empty()) typed.pop_back();
    } else if (key >= 0x20 && key < 0x7f) {
        typed += key;
    } else {
        return true;
    }
    if (!s.type(typed)) {
        s.say("The field has gone.");
        return false;
    }
    return true;
}

}  // namespace

void playInteractive(Session& s, Screen& screen) {
    screen.setLegend({
        "u/d flick up/down  s slow drag (again: lift)  t tap  m two-finger long press",
        "1-9 pick an alert's action  e type into its field (Enter ends)  q quit",
    });
    s.say("Your turn: a list of 400 rows with libTovalin.so loaded. The keys are below.");
    bool typing = false;
    std::string typed;
    for (;;) {
        s.wait(0.02);
        char keys[64];
        ssize_t count = read(STDIN_FILENO, keys, sizeof keys);
        for (ssize_t i = 0; i < count; ++i) {
            char key = keys[i];
            if (typing) {
                typing = typeKey(s, typed, key);
                continue;
            }
            switch (key) {
            case 'q':
                return;
            case 'u':
                if (!canTouch(s)) break;
                s.say("Flick up: the list scrolls down by itself.");
                s.flick(Direction::Up);
                break;
            case 'd':
                if (!canTouch(s)) break;
                s.say("Flick down: the list scrolls up by itself.");
                s.flick(Direction::Down);
                break;
            case 's':
                if (s.pressed()) {
                    s.say("The finger lifts without momentum.");
                    s.lift();
                } else if (canTouch(s)) {
                    s.say("Finger down, dragging slowly up.");
                    s.press(Direction::Up);
                }
                break;
            case 't':
                if (!canTouch(s)) break;
                s.say("Tap on the list.");
                s.tap();
                break;
            case 'm':
                if (!canTouch(s)) break;
                s.say("Two-finger long press on the window.");
                s.longPress();
                break;
            case 'e':
                if (!s.alert() || s.alert()->fields.empty()) {
                    s.say("There is no field to type into.");
                } else {
                    typing = true;
                    typed.clear();
                    s.say("Typing into the field: Enter ends.");
                }
                break;
            default:
                if (key >= '1' && key <= '9') {
                    std::size_t action = static_cast<std::size_t>(key - '1');
                    if (!s.alert()) {
                        s.say("There is no alert to pick from.");
                    } else if (action >= s.alert()->actions.size()) {
                        s.say("The alert has no action " + std::string(1, key) + ".");
                    } else {
                        s.say("Pick \"" + s.alert()->actions[action].title + "\".");
                        s.pick(action);
                    }
                }
                break;
            }
        }
    }
}

}  // namespace demo
