// tovalin-probe-report FILE... [--answers PATH]: what the probe's records
// answer, question by question, beside hostkit's rules and options; with
// --answers, hostkit's options as they answered them, written to PATH.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "report.h"

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string answersPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--answers") {
            if (++i == argc) {
                std::cerr << "probe-report: --answers needs a PATH\n";
                return 2;
            }
            answersPath = argv[i];
        } else if (argument.starts_with("--")) {
            std::cerr << "probe-report: unknown option " << argument << "\n";
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::cerr << "usage: probe-report FILE... [--answers PATH]\n";
        return 2;
    }
    const report::Reading reading = report::read(files);
    const auto found = report::findings(reading);
    std::cout << report::describe(reading, found);
    if (!answersPath.empty()) {
        std::ofstream out(answersPath);
        out << "# hostkit's options as " << files.size() << " probe record(s) answered them\n"
            << report::answers(found);
        if (!out) {
            std::cerr << "probe-report: cannot write " << answersPath << "\n";
            return 2;
        }
    }
    return report::exitStatus(reading);
}
