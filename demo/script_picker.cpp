// The picker's scripted session: a flick sets the wheel turning by itself
// once its glide has put a row in the bar; turning, the bar shows parts of
// two rows; a tap stops it and turns the tapped row in; at the end of the
// rows it stops between two of them, and a slow drag settles it on one.
#include "demo.h"

namespace demo {

void playPickerScript(Session& s) {
    s.say("A form with a wheel of 60 rows to pick from.");
    s.wait(2.0);
    s.flick(Direction::Up);
    s.say("Flick the wheel: it spins on; Tovalin waits.");
    s.waitForRest();
    s.say("A row rests in the bar; then it turns on.");
    s.wait(3.0);
    s.say("Turning, the bar shows parts of two rows.");
    s.wait(1.0);
    s.tap();
    s.say("Tap it: it stops; the tapped row turns in.");
    s.wait(2.0);
    pickNextSpeed(s);
    s.wait(1.0);
    s.flick(Direction::Up);
    s.say("Flick it again: it spins on, near the end.");
    s.waitForRest();
    s.say("A row rests in the bar; it turns on, faster.");
    s.wait(2.5);
    s.say("At the last rows it stops between two.");
    s.wait(1.0);
    s.press(Direction::Up);
    s.lift();
    s.say("A slow drag, let go: a whole row settles in.");
    s.wait(1.0);
}

}  // namespace demo
