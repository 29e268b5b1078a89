// The inbox's scripted session: the tap that stops auto-scrolling also opens
// the message under the finger, since the app opens what a tap selects; a
// short drag released still stops it without opening anything. What opened is
// read back from the app, not assumed.
#include <string>

#include "demo.h"

namespace demo {
namespace {

std::string opened(const hk::InboxScene& inbox) {
    if (!inbox.openMessage()) return "nothing opened";
    return "message " + std::to_string(*inbox.openMessage() + 1) + " opened";
}

}  // namespace

void playInboxScript(Session& s) {
    auto& inbox = dynamic_cast<hk::InboxScene&>(*s.app().scene);
    s.say("A mail inbox: a tap on a message opens it.");
    s.wait(2.0);
    s.flick(Direction::Up);
    s.say("Flick up: the inbox glides on; Tovalin waits.");
    s.waitForRest();
    s.say("It rests: now it scrolls down by itself.");
    s.wait(3.0);

    s.tap();
    s.say("Tap: it stops, and " + opened(inbox) + ".");
    s.wait(2.0);
    if (id message = inbox.message()) {
        s.flickOn(message, Direction::Up, "flick up the message");
        s.say("Flick up the message: it glides.");
        s.waitForRest();
        s.say("It rests: the message scrolls by itself.");
        s.wait(2.5);
        s.tapOn(message, "tap the message");
        s.say(std::string("Tap it: ") + (s.app().library.scrolling() ? "it scrolls on" : "it stops") +
              ", opening nothing.");
        s.wait(1.5);
    }
    inbox.back();
    s.touched("back");
    s.say(std::string("Back: the inbox as it was left, ") +
          (hk::selectedRow(inbox.table) ? "the row still selected." : "no row selected."));
    s.wait(2.0);

    s.flick(Direction::Up);
    s.say("Flick up again: it glides, then scrolls.");
    s.waitForRest();
    s.wait(2.5);
    s.press(Direction::Up);
    s.wait(0.5);
    s.lift();
    s.say(std::string("Short drag, lift: ") + (s.app().library.scrolling() ? "it goes on" : "it stops") +
          "; " + opened(inbox) + ".");
    s.wait(2.0);
}

}  // namespace demo
