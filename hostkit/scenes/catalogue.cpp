// The scenes a person can ask the demo for, by name.
#include <memory>
#include <vector>

#include "hostkit/hostkit.h"

namespace hk {

const std::vector<SceneEntry>& scenes() {
    static const std::vector<SceneEntry> all = {
        {"list", "400 rows of 44 points under a navigation bar",
         []() -> std::unique_ptr<Scene> { return std::make_unique<ListScene>(Size{390, 400 * 44}); }},
        {"controls", "rows of 60 points, each with a button and a switch",
         []() -> std::unique_ptr<Scene> { return std::make_unique<ControlRowsScene>(); }},
        {"carousel", "a list with a sideways carousel after every six rows",
         []() -> std::unique_ptr<Scene> { return std::make_unique<CarouselScene>(); }},
        {"web", "a desktop web page, zoomed to fit the screen's width",
         []() -> std::unique_ptr<Scene> { return std::make_unique<WebPageScene>(); }},
        {"picker", "a form with a picker wheel of 60 rows",
         []() -> std::unique_ptr<Scene> { return std::make_unique<PickerScene>(); }},
        {"text", "1000 lines of 22 points in an editable text view",
         []() -> std::unique_ptr<Scene> { return std::make_unique<TextScene>(); }},
        {"feed", "self-sizing posts, 25 a page, more near the end",
         []() -> std::unique_ptr<Scene> { return std::make_unique<FeedScene>(); }},
        {"inbox", "a mail inbox of 300 messages; a tap on one opens it",
         []() -> std::unique_ptr<Scene> { return std::make_unique<InboxScene>(); }},
        {"tabs", "two tabs, each a list under a navigation bar",
         []() -> std::unique_ptr<Scene> { return std::make_unique<TabsScene>(); }},
    };
    return all;
}

}  // namespace hk
