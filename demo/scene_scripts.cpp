// Each scene's scripted session, by the scene's name, and the one the app
// plays: its scene's. Each step acts first and then tells what happened, as
// in the list's script.
#include <string>
#include <vector>

#include "demo.h"

namespace demo {
namespace {

// The row in the middle of the screen.
int middleRow(const Session& s, double rowHeight) {
    return static_cast<int>((s.app().y() + 422) / rowHeight);
}

void playControls(Session& s) {
    auto& scene = dynamic_cast<hk::ControlRowsScene&>(*s.app().scene);
    s.say("Rows that each hold a button and a switch.");
    s.wait(2.0);
    s.flick(Direction::Up);
    s.say("Flick up: the list glides on; Tovalin waits.");
    s.waitForRest();
    s.say("It rests: now it scrolls down by itself.");
    s.wait(2.5);
    const int row = middleRow(s, hk::ControlRowsScene::rowSize);
    s.tapOn(scene.buttons[row], "tap a button");
    s.say("Tap a button: it works; the list scrolls on.");
    s.wait(2.0);
    s.tapOn(scene.switches[row + 1], "flip a switch");
    s.say("Flip a switch: the list scrolls on.");
    s.wait(2.0);
    pickNextSpeed(s);
    s.wait(2.5);
    s.tapOn(scene.rows[middleRow(s, hk::ControlRowsScene::rowSize)], "tap a row");
    s.say("Tap a row beside them: it stops.");
    s.wait(2.0);
}

void playCarousel(Session& s) {
    auto& scene = dynamic_cast<hk::CarouselScene&>(*s.app().scene);
    s.say("Rows, and a sideways carousel after every six.");
    s.wait(2.0);
    s.flickOn(scene.carousels[0], Direction::Up, "flick up on a carousel");
    s.say("Flick up on a carousel: the list glides.");
    s.waitForRest();
    s.say("It rests: the list scrolls down by itself.");
    s.wait(3.0);
    for (const hk::Ref& carousel : scene.carousels) {
        if (!hk::tapPoint(carousel)) continue;
        s.swipeOn(carousel, "swipe a carousel");
        s.say("Swipe a carousel: the list waits as it glides.");
        break;
    }
    s.wait(2.0);
    pickNextSpeed(s);
    s.wait(2.0);
    s.fastForward(140);
    s.say("It has stopped at the end, past every carousel.");
    s.wait(1.0);
}

}  // namespace

const std::vector<SceneScript>& sceneScripts() {
    static const std::vector<SceneScript> all = {
        {"list", playListScript},
        {"controls", playControls},
        {"carousel", playCarousel},
        {"web", playWebScript},
        {"picker", playPickerScript},
        {"text", playTextScript},
        {"feed", playFeedScript},
        {"inbox", playInboxScript},
        {"tabs", playTabsScript},
    };
    return all;
}

void playScript(Session& session) {
    for (const SceneScript& script : sceneScripts()) {
        if (session.app().sceneName == script.scene) return script.play(session);
    }
}

}  // namespace demo
