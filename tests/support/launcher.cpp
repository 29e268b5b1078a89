// tests/support/launcher <argv0> [emulator...] -- <program> [arguments...]:
// runs one test process of a test program, as ctest asks: under the emulator
// when one is given, and with <argv0>, the app path, as its argv[0].
//
// The process is forked from a server of that program (process_server.h),
// which this starts when none serves yet: the program then starts, its
// libraries load and its static initialization runs (under the emulator,
// translated), once rather than for every test. The launcher hands over its
// arguments, environment, working folder and standard streams, and ends as
// the test process ended: with its exit code, or by its signal. Ended itself
// (ctest's timeout), it takes the test process with it. Where no server can be
// had, it runs the program itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "process_protocol.h"

extern char** environ;

namespace {

// How the program starts: the file to run and its argv.
struct Start {
    std::string file;
    std::vector<std::string> argv;
};

// Under the emulator, which sets argv[0] with -0; else with argv0 as argv[0].
Start startOf(const std::vector<std::string>& emulator, const std::string& argv0,
              const std::string& program) {
    if (emulator.empty()) return {program, {argv0}};
    std::vector<std::string> words = emulator;
    words.insert(words.end(), {"-0", argv0, program});
    return {emulator.front(), words};
}

[[noreturn]] void execute(Start start) {
    std::vector<char*> argv;
    for (std::string& word : start.argv) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(start.file.c_str(), argv.data());
    std::perror(("launcher: exec " + start.file).c_str());
    _exit(127);
}

// The server's name: one per build of the program (its path, inode, size and
// time), way of starting it, and user.
std::string serverName(const std::string& program, const Start& start) {
    struct stat file {};
    if (stat(program.c_str(), &file) != 0) return "";
    std::string key = std::to_string(file.st_ino) + ' ' + std::to_string(file.st_size) + ' ' +
                      std::to_string(file.st_mtim.tv_sec) + '.' +
                      std::to_string(file.st_mtim.tv_nsec) + '\n';
    for (const std::string& word : start.argv) key += word + '\n';
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "tovalin-tests-%u-%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(hash));
    return name;
}

int connectTo(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
    close(fd);
    return -1;
}

// Starts a server, detached from this process and its session, its output
// thrown away.
void startServer(const Start& start, const std::string& name) {
    const pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
        setsid();
        if (fork() != 0) _exit(0);
        const int nothing = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) dup2(nothing, fd);
        setenv(process_protocol::serverVariable, name.c_str(), 1);
        // Every symbol bound once, in the server, rather than looked up
        // lazily again in each test process (under the emulator, the
        // dynamic linker's lookups translated anew each time).
        setenv("LD_BIND_NOW", "1", 1);
        execute(start);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// A connection to the program's server, starting one when none answers.
int server(const Start& start, const std::string& name) {
    int fd = connectTo(name);
    if (fd >= 0) return fd;
    startServer(start, name);
    // A server needs a fraction of a second to listen; on a machine under
    // load, longer.
    const timespec pause{0, 2'000'000};
    for (int tries = 0; tries < 15'000; ++tries) {
        fd = connectTo(name);
        if (fd >= 0) return fd;
        nanosleep(&pause, nullptr);
    }
    return -1;
}

void addNumber(std::string& bytes, std::uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void addText(std::string& bytes, const std::string& text) {
    addNumber(bytes, static_cast<std::uint32_t>(text.size()));
    bytes += text;
}

void addTexts(std::string& bytes, const std::vector<std::string>& texts) {
    addNumber(bytes, static_cast<std::uint32_t>(texts.size()));
    for (const std::string& text : texts) addText(bytes, text);
}

bool sendRequest(int fd, const std::vector<std::string>& arguments) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return false;
    std::string bytes;
    addNumber(bytes, 0);  // the length, filled in below
    addTexts(bytes, arguments);
    addTexts(bytes, environment);
    addText(bytes, folder);
    const auto length = static_cast<std::uint32_t>(bytes.size() - sizeof(std::uint32_t));
    std::memcpy(bytes.data(), &length, sizeof length);

    const int streams[3] = {0, 1, 2};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof streams)] = {};
    iovec part{bytes.data(), bytes.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof streams);
    std::memcpy(CMSG_DATA(c), streams, sizeof streams);
    ssize_t sent;
    do {
        sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) return false;
    for (auto done = static_cast<std::size_t>(sent); done < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether an argument sets a flag that gtest reads only as it starts: a
// server has started gtest before it forks (tests/support/main.cpp), so a test
// process with one of these runs the program itself.
bool setsAStartFlag(std::string argument) {
    if (argument.empty() || argument[0] != '-') return false;
    std::replace(argument.begin(), argument.end(), '-', '_');
    for (const char* flag : {"gtest_output", "gtest_brief", "gtest_stream_result_to",
                             "gtest_internal_run_death_test"}) {
        if (argument.find(flag) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    auto separator = std::find(words.begin(), words.end(), "--");
    if (words.empty() || separator == words.begin() || separator == words.end() ||
        separator + 1 == words.end()) {
        std::fprintf(stderr, "usage: launcher <argv0> [emulator...] -- <program> [arguments...]\n");
        return 2;
    }
    const std::string argv0 = words.front();
    const std::string program = *(separator + 1);
    const Start start = startOf({words.begin() + 1, separator}, argv0, program);
    std::vector<std::string> arguments{argv0};
    arguments.insert(arguments.end(), separator + 2, words.end());

    const bool served = std::none_of(arguments.begin() + 1, arguments.end(), setsAStartFlag);
    const std::string name = served ? serverName(program, start) : "";
    // A server that ends as it is asked (it had been idle) closes before it
    // accepts: then a new one is asked.
    for (int attempt = 0; !name.empty() && attempt < 5; ++attempt) {
        const int fd = server(start, name);
        if (fd < 0) break;
        char accepted = 0;
        if (!sendRequest(fd, arguments) || !process_protocol::readAll(fd, &accepted, 1) ||
            accepted != process_protocol::accepted) {
            close(fd);
            continue;
        }
        std::int32_t ended[2];
        if (!process_protocol::readAll(fd, ended, sizeof ended)) {
            std::fprintf(stderr, "launcher: the server of %s ended before its test process\n",
                         program.c_str());
            return 125;
        }
        if (ended[0] == process_protocol::signaled) {
            signal(ended[1], SIG_DFL);
            raise(ended[1]);
            return 128 + ended[1];
        }
        return ended[1];
    }
    Start direct = start;
    direct.argv.insert(direct.argv.end(), arguments.begin() + 1, arguments.end());
    execute(direct);
}
