// --phone FILE: hostkit's options as the phone of a probe's record answered
// them (report/), played before the app is made.
#include <cstdio>
#include <string>

#include "demo.h"
#include "report.h"

namespace demo {

// False when the record cannot be read; lines it skips are told.
bool playPhone(const std::string& file) {
    const report::Reading reading = report::read({file});
    for (const std::string& unreadable : reading.unreadable) {
        std::fprintf(stderr, "tovalin-demo: --phone: %s\n", unreadable.c_str());
    }
    if (!reading.unreadable.empty()) return false;
    for (const report::Skipped& s : reading.skipped) {
        std::printf("tovalin-demo: %s line %d %s, skipped\n", s.file.c_str(), s.line, s.why.c_str());
    }
    const std::string answers = report::answers(report::findings(reading));
    hk::playAnswers(answers);
    if (answers.empty()) {
        std::printf("tovalin-demo: %s answers none of hostkit's options: hostkit's own answers play\n",
                    file.c_str());
    } else {
        std::printf("tovalin-demo: as the phone of %s answered:\n", file.c_str());
        for (std::size_t at = 0, end; (end = answers.find('\n', at)) != std::string::npos; at = end + 1) {
            std::printf("  %s\n", answers.substr(at, end - at).c_str());
        }
    }
    return true;
}

}  // namespace demo
