// Running this same program again: as an installed app, or as a child.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"

extern char** environ;

namespace {

// The emulator that runs this program when it is built for another machine,
// which no binfmt handler starts by itself: its words, given separated by "|"
// (for example "/usr/bin/qemu-aarch64|-L|/usr/aarch64-linux-gnu"). Empty when
// the program runs natively.
std::vector<std::string> emulator() {
    std::vector<std::string> words;
#ifdef HOSTKIT_EMULATOR
    std::string list = HOSTKIT_EMULATOR;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) words.push_back(list.substr(start, end - start));
        start = end + 1;
    }
#endif
    return words;
}

}  // namespace

void hk::execThisProgram(const std::vector<std::string>& arguments, char* const* environment) {
    std::vector<std::string> words = emulator();
    std::string program = "/proc/self/exe";
    if (!words.empty()) {
        // Under the emulator /proc/self/exe names this program, not the
        // emulator; the emulator sets argv[0] with -0.
        char self[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            std::perror("hostkit: readlink /proc/self/exe");
            std::exit(127);
        }
        program = words.front();
        words.push_back("-0");
        words.push_back(arguments.empty() ? std::string(self, length) : arguments.front());
        words.push_back(std::string(self, length));
        if (!arguments.empty()) words.insert(words.end(), arguments.begin() + 1, arguments.end());
    } else {
        words = arguments;
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execve(program.c_str(), argv.data(), environment ? environment : environ);
    std::perror(("hostkit: exec " + program).c_str());
    std::exit(127);
}

void hk::relaunchAsUserApp(int argc, char** argv, const std::string& executablePath) {
    if (argc > 0 && std::strstr(argv[0], "/var/containers/Bundle/Application")) return;
    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.empty()) arguments.emplace_back();
    arguments[0] = executablePath;
    execThisProgram(arguments, nullptr);
}
