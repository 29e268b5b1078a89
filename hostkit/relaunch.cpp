#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"

void hk::relaunchAsUserApp(int argc, char** argv, const std::string& executablePath) {
    if (argc > 0 && std::strstr(argv[0], "/var/containers/Bundle/Application")) return;
    std::vector<char*> arguments(argv, argv + argc);
    std::string app = executablePath;
    if (arguments.empty()) arguments.push_back(nullptr);
    arguments[0] = app.data();
    arguments.push_back(nullptr);
    execv("/proc/self/exe", arguments.data());
    std::perror("hostkit: exec");
    std::exit(127);
}
