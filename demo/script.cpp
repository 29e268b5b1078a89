// The scripted session: every speed, the quick menu, the minutes dialog, a
// tap, the countdown's notice and the per-app switch, in about 35 seconds.
// tests/demo/demo_test.cpp works out from these steps where the list must end.
#include <string>

#include "demo.h"

namespace demo {
namespace {

std::string actionTitle(const Session& session, std::size_t action) {
    const std::optional<hk::AlertInfo>& alert = session.alert();
    return alert && action < alert->actions.size() ? alert->actions[action].title : "?";
}

void pick(Session& session, std::size_t action, const std::string& outcome) {
    session.say("Pick \"" + actionTitle(session, action) + "\": " + outcome);
    session.pick(action);
}

void openMenu(Session& session, const std::string& line) {
    session.say(line);
    session.longPress();
    session.wait(1.5);
}

}  // namespace

void playScript(Session& s) {
    s.say("An app with libTovalin.so loaded, as on a phone: a list of 400 rows.");
    s.wait(2.0);

    s.say("Flick up: the list starts scrolling down by itself, at the first speed.");
    s.flick(Direction::Up);
    s.wait(2.5);

    for (int change = 0; change < 3; ++change) {
        openMenu(s, "Two-finger long press on the window: the quick menu opens.");
        pick(s, 0, "the list moves on at the next speed.");
        s.wait(2.5);
    }

    openMenu(s, "Long press again, for the auto-stop countdown this time.");
    pick(s, 1, "the minutes dialog asks for a number.");
    s.wait(1.5);
    s.say("Type 1 into the field.");
    s.type("1");
    s.wait(1.0);
    pick(s, 0, "the dialog confirms the new countdown.");
    s.wait(1.5);
    pick(s, 0, "the countdown starts with the next scroll.");

    s.say("Tap the list: auto-scrolling stops.");
    s.tap();
    s.wait(2.0);

    s.say("Flick down: the list scrolls back up, the way the finger went.");
    s.flick(Direction::Down);
    s.wait(2.0);

    s.say("Flick up: the 1-minute countdown starts. Fast-forwarding 60 s.");
    s.flick(Direction::Up);
    s.fastForward(60);
    s.say("The minute is over: the library stopped scrolling and says so.");
    s.wait(2.0);
    pick(s, 0, "the notice closes.");

    openMenu(s, "Long press: the menu now shows the countdown's minutes.");
    pick(s, 2, "auto-scrolling is switched off for this app.");
    s.wait(1.0);
    s.say("Flick up: nothing happens now.");
    s.flick(Direction::Up);
    s.wait(1.5);
    s.say("That was Tovalin. Try ./tovalin demo --interactive to drive it yourself.");
}

}  // namespace demo
