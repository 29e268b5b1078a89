// The web page's scripted session: a desktop page shown small enough to fit
// the screen scrolls at the table's speed on the screen, its text passing by
// faster than a list's; zoomed in while it scrolls, it goes on at the same
// speed on the screen, to the end of the page.
#include "demo.h"

namespace demo {

void playWebScript(Session& s) {
    s.say("A desktop web page, shrunk to fit the screen.");
    s.wait(2.0);
    s.flick(Direction::Up);
    s.say("Flick up: the page glides on; Tovalin waits.");
    s.waitForRest();
    s.say("It rests: it scrolls by itself, 50 pt/s.");
    s.wait(3.0);
    s.say("At this zoom that is 126 of the page's px/s.");
    s.wait(2.0);
    pickNextSpeed(s);
    s.wait(2.5);
    s.zoomTo(1, "zoom to 100%");
    s.say("Zoom to 100%: the same line, the same speed.");
    s.wait(3.0);
    s.say("The text is bigger: fewer lines go by.");
    s.fastForward(85);
    s.say("It has stopped at the end of the page.");
    s.wait(1.0);
}

}  // namespace demo
