#include "record.h"

#include <fstream>
#include <sstream>

namespace probe_tests {

std::string recordPath() { return hk::temporaryDirectory() + "TovalinProbe.jsonl"; }

std::string recordText() {
    std::ifstream in(recordPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<nlohmann::json> recordLines() {
    std::vector<nlohmann::json> lines;
    std::istringstream text(recordText());
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<nlohmann::json> linesOf(const std::string& event) {
    std::vector<nlohmann::json> found;
    for (const auto& line : recordLines()) {
        if (line.value("event", "") == event) found.push_back(line);
    }
    return found;
}

report::Reading readRecord() { return report::read({recordPath()}); }

void playEveryQuestion(tovalin::Scene& scene) {
    hk::drag(scene.list, {0, -900}, 1);
    hk::beginDrag(scene.list, {0, -300});  // the glide is caught
    hk::endDrag(scene.list, 0);
    tovalin::restAfterFlick();
    hk::drag(scene.list, {0, -200}, 0);

    hk::longPress(scene.window);
    hk::pick(hk::topController(), 1);  // the minutes dialog
    hk::runFor(hk::transitionSeconds);
    id dialog = hk::topController();
    hk::type(dialog, 0, "1");
    hk::pick(dialog, "好的");
    hk::runFor(hk::transitionSeconds);
    if (hk::isAlert(hk::topController())) hk::pick(hk::topController(), 0);
    hk::runFor(hk::transitionSeconds);
}

}  // namespace probe_tests
