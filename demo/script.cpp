// The scripted session: every speed, the quick menu, the minutes dialog, a
// tap, the countdown's notice and the per-app switch, in about 45 seconds,
// with the phone's screen pictured while it auto-scrolls, with the menu, with
// the dialog and with the notice.
// Each step acts first and then tells what happened, so that a plain line
// shows the state the step left. As on a phone, a flick's glide comes first
// and auto-scrolling takes over once the list rests. tests/demo/demo_test.cpp
// checks from the marks these steps leave how the list moved between them.
#include <string>

#include "demo.h"

namespace demo {

void pick(Session& session, std::size_t action, const std::string& outcome) {
    std::optional<std::string> title = session.pick(action);
    session.say("Pick \"" + title.value_or("?") + "\": " + outcome);
}

void openMenu(Session& session, const std::string& line) {
    session.longPress();
    session.say(line);
    session.wait(1.5);
}

void pickNextSpeed(Session& session) {
    openMenu(session, "Two-finger long press: the quick menu.");
    pick(session, 0, "the next speed.");
}

void playListScript(Session& s) {
    s.say("An app with libTovalin.so: 400 rows under a bar.");
    s.wait(2.0);

    s.flick(Direction::Up);
    s.say("Flick up: the list glides on; Tovalin waits.");
    s.waitForRest();
    s.say("It rests: now it scrolls down by itself.");
    s.wait(2.5);
    s.pictureScreen("scrolling");

    for (int change = 0; change < 3; ++change) {
        openMenu(s, "Two-finger long press: the quick menu.");
        if (change == 0) s.pictureScreen("menu");
        pick(s, 0, "the next speed.");
        s.wait(2.5);
    }

    openMenu(s, "Long press again, for the auto-stop.");
    pick(s, 1, "the minutes dialog.");
    s.wait(1.5);
    s.type("1");
    s.say("Type 1 into the field.");
    s.wait(1.0);
    s.pictureScreen("minutes");
    pick(s, 0, "the dialog confirms.");
    s.wait(1.5);
    pick(s, 0, "it counts from the next start.");
    s.wait(1.0);

    s.tap();
    s.say("Tap the list: auto-scrolling stops.");
    s.wait(2.0);

    s.flick(Direction::Down);
    s.say("Flick down: the list glides back.");
    s.waitForRest();
    s.say("It rests: now it scrolls up by itself.");
    s.wait(2.0);

    const double started = hk::now();
    s.flick(Direction::Up);
    s.say("Flick up: the 1-minute countdown starts.");
    s.waitForRest();
    s.say("It rests and scrolls down; the minute runs on.");
    s.fastForward(started + 60 - hk::now());
    s.say("The minute is up: the library stopped the list.");
    s.wait(2.0);
    s.pictureScreen("notice");
    pick(s, 0, "the notice closes.");
    s.wait(1.0);

    openMenu(s, "Long press: the menu shows the countdown.");
    pick(s, 2, "switched off for this app.");
    s.wait(1.0);
    s.flick(Direction::Up);
    s.say("Flick up: the list only glides now.");
    s.waitForRest();
    s.say("It rests, and stays where it rests.");
    s.wait(1.5);
    s.say("Your turn: ./tovalin demo --interactive");
}

}  // namespace demo
