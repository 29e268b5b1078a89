// The terminal's modes: cursor, raw keys, and putting them back however the
// demo ends.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "demo.h"

namespace demo {
namespace {

volatile std::sig_atomic_t signalled = 0;
volatile std::sig_atomic_t entered = 0;
volatile std::sig_atomic_t rawMode = 0;
termios saved{};

constexpr char showCursor[] = "\x1b[?25h\x1b[0m\n";

// Async-signal-safe: only write and tcsetattr.
void restore() {
    if (!entered) return;
    if (rawMode) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, showCursor, sizeof showCursor - 1);
    entered = 0;
    rawMode = 0;
}

void onSignal(int number) {
    if (signalled) {
        restore();
        _exit(128 + number);
    }
    signalled = number;
}

}  // namespace

void watchSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

void enterTerminal(bool raw) {
    if (raw && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios keys = saved;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keys.c_cc[VMIN] = 0;
        keys.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
        rawMode = 1;
    }
    entered = 1;
    std::atexit(restore);
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, "\x1b[?25l\x1b[2J", 10);
}

void leaveTerminal() { restore(); }

namespace {

winsize terminalSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
    return size;
}

}  // namespace

int terminalRows() {
    int rows = terminalSize().ws_row;
    return rows > 0 ? rows : 40;
}

int terminalColumns() {
    int columns = terminalSize().ws_col;
    return columns > 0 ? columns : 80;
}

bool interrupted() { return signalled != 0; }

}  // namespace demo
