/*
 * One process, in a single poll loop, turns each connection on an abstract Unix socket into a
 * forked child and reports how that child ended. A request is read whole before the fork, so the
 * child already holds its arguments, environment, folder and streams when it calls processMain.
 * The map from pid to connection joins the two sides: SIGCHLD wakes the loop through a pipe, the
 * loop reaps the child and answers on the connection stored for it. Handler and pipe are set up
 * before the first fork, so that no child's end goes unseen.
 */
#include "process_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "process_protocol.h"

namespace harness {
namespace {

// How long the server waits for the next request once no test process runs.
constexpr int idleMilliseconds = 2000;

// A pipe because poll waits on descriptors: the handler writes to index 1 and the loop watches
// index 0.
int childEnded[2] = {-1, -1};  // written to on SIGCHLD

void onChildEnded(int) {
    const int saved = errno;
    const char mark = 0;
    // The pipe does not block, so when it is full the mark is dropped instead of hanging the
    // handler. Nothing is lost: the marks already there wake the loop, which reaps all ended
    // children at once.
    ssize_t written = write(childEnded[1], &mark, 1);
    (void)written;
    // The interrupted code may be about to test errno for EINTR, and write can change it.
    errno = saved;
}

void answer(int connection, const void* data, std::size_t size) {
    // A launcher that went away must not end the server with SIGPIPE.
    ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
    (void)sent;
}

struct Request {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string folder;
    // A value of -1 means not received or already closed; readRequest and closeStreams both rely
    // on it.
    int streams[3] = {-1, -1, -1};
};

// The strings of a request's bytes, in order; false when they stop short.
class Reader {
public:
    // Only a reference is kept, so the bytes must outlive the reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool number(std::uint32_t& value) {
        if (bytes_.size() - at_ < sizeof value) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool text(std::string& value) {
        std::uint32_t length = 0;
        // Comparing with what is left avoids a sum, and at_ never passes the end, so the
        // subtraction cannot wrap. With 10 bytes and a length of 6, at_ is 4 after the number and
        // 6 bytes remain, which is enough; a length of 7 fails.
        if (!number(length) || bytes_.size() - at_ < length) return false;
        value.assign(bytes_, at_, length);
        at_ += length;
        return true;
    }
    bool texts(std::vector<std::string>& values) {
        std::uint32_t count = 0;
        if (!number(count)) return false;
        values.resize(count);
        for (std::string& value : values) {
            if (!text(value)) return false;
        }
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// The descriptors come with the first bytes, so the first read has to be recvmsg; a plain read
// would lose them. On false the streams may already be filled in, and the caller must close them.
bool readRequest(int connection, Request& request) {
    std::uint32_t length = 0;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof request.streams)];
    iovec part{&length, sizeof length};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do {
        got = recvmsg(connection, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS &&
            c->cmsg_len == CMSG_LEN(sizeof request.streams)) {
            std::memcpy(request.streams, CMSG_DATA(c), sizeof request.streams);
        }
    }
    if (request.streams[0] < 0) return false;
    const auto done = static_cast<std::size_t>(got);
    // A stream socket may deliver part of the length: if 1 byte came, the other 3 are read in
    // behind it.
    if (done < sizeof length &&
        !process_protocol::readAll(connection, reinterpret_cast<char*>(&length) + done,
                                   sizeof length - done)) {
        return false;
    }
    // Checked before the buffer is allocated, since the length comes from the other side.
    if (length > process_protocol::longestRequest) return false;
    std::string bytes(length, '\0');
    if (!process_protocol::readAll(connection, bytes.data(), bytes.size())) return false;
    Reader reader(bytes);
    return reader.texts(request.arguments) && !request.arguments.empty() &&
           reader.texts(request.environment) && reader.text(request.folder);
}

void closeStreams(Request& request) {
    for (int& fd : request.streams) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// In the forked process: becomes the process the request asks for, and runs
// the test program from the top of main.
[[noreturn]] void becomeTestProcess(Request& request, ProcessMain processMain) {
    // The inherited handler would write to a pipe descriptor that is closed in this process and
    // whose number another file may have taken.
    signal(SIGCHLD, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int i = 0; i < 3; ++i) {
        // The received descriptors are close-on-exec but the copies made by dup2 are not, so the
        // standard streams survive an exec. Done before chdir, this also sends that step's error
        // message to the launcher's own stderr.
        if (dup2(request.streams[i], i) < 0) _exit(127);
    }
    closeStreams(request);
    if (chdir(request.folder.c_str()) != 0) {
        std::perror(("harness: chdir " + request.folder).c_str());
        _exit(127);
    }
    // The process's own environment and arguments, for as long as it runs.
    clearenv();
    static std::vector<std::string> environment;
    static std::vector<std::string> arguments;
    static std::vector<char*> argv;
    environment = std::move(request.environment);
    arguments = std::move(request.arguments);
    // putenv keeps the pointer itself, so the static vector must not be changed after this.
    for (std::string& entry : environment) putenv(entry.data());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::exit(processMain(static_cast<int>(arguments.size()), argv.data()));
}

}  // namespace

int serveTestProcesses(const char* name, ProcessMain processMain) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(std::strlen(name), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name, length);  // sun_path[0] = 0: the abstract namespace
    // An abstract name ends where the length says, not at a NUL, so unused bytes of sun_path must
    // not be counted. The launcher computes the same length, or it would look for a different
    // name.
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Another server that took the name first serves in this one's place.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), addressLength) != 0 ||
        listen(listener, 64) != 0) {
        return 0;
    }
    if (pipe2(childEnded, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction onChild {};
    onChild.sa_handler = onChildEnded;
    // Interrupted reads resume by themselves; poll is not restarted, which is why the loop tests
    // for EINTR.
    onChild.sa_flags = SA_RESTART;
    sigemptyset(&onChild.sa_mask);
    sigaction(SIGCHLD, &onChild, nullptr);

    // A connection of -1 marks a process that was killed because its launcher left, and that is
    // not reaped yet.
    std::map<pid_t, int> running;  // each test process, and its launcher's connection
    for (;;) {
        // Rebuilt on each pass: the listener is at 0, the pipe at 1 and the launchers from 2 on.
        std::vector<pollfd> watched{{listener, POLLIN, 0}, {childEnded[0], POLLIN, 0}};
        for (const auto& [pid, connection] : running) {
            if (connection >= 0) watched.push_back({connection, POLLIN, 0});
        }
        const int ready =
            poll(watched.data(), watched.size(), running.empty() ? idleMilliseconds : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;  // idle: a launcher that comes now starts a new server

        if (watched[1].revents) {
            char marks[64];
            // Drained before reaping: a child that ends after this leaves a new mark for the next
            // pass. In the other order its mark could be swallowed and the child left waiting.
            while (read(childEnded[0], marks, sizeof marks) > 0) {
            }
            int status = 0;
            // Several ends can merge into one SIGCHLD, so it reaps until none is left.
            for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) {
                auto found = running.find(pid);
                if (found == running.end()) continue;
                if (found->second >= 0) {
                    // An exit with code 3 gives {0, 3}; a SIGKILL gives {1, 9}.
                    const std::int32_t ended[2] = {
                        WIFSIGNALED(status) ? process_protocol::signaled : process_protocol::exited,
                        WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status)};
                    answer(found->second, ended, sizeof ended);
                    close(found->second);
                }
                running.erase(found);
            }
        }
        // A launcher that went away (ctest's timeout ends it) takes its test
        // process with it.
        for (std::size_t i = 2; i < watched.size(); ++i) {
            // The launcher sends nothing after its request, so an event here means that it closed.
            // Accepting comes after this loop, so a new connection cannot yet have reused the
            // number of one closed while reaping.
            if (!watched[i].revents) continue;
            for (auto& [pid, connection] : running) {
                if (connection != watched[i].fd) continue;
                // The pid is still in the map and so not reaped, which means it cannot belong to
                // another process.
                kill(pid, SIGKILL);
                close(connection);
                connection = -1;
            }
        }
        if (watched[0].revents) {
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            Request request;
            if (!readRequest(connection, request)) {
                closeStreams(request);
                close(connection);
                continue;
            }
            // Output still buffered would otherwise be written by both processes.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(listener);
                close(connection);
                close(childEnded[0]);
                close(childEnded[1]);
                // Copies kept here would hide the server's end from the other launchers, which
                // wait for their connections to close.
                for (const auto& [other, otherConnection] : running) {
                    if (otherConnection >= 0) close(otherConnection);
                }
                becomeTestProcess(request, processMain);
            }
            // While the server held these, a reader of the test's output would not see end of file
            // when the test ends.
            closeStreams(request);
            if (pid < 0) {
                close(connection);
                continue;
            }
            // A child that has already ended is reaped on a later pass, so its entry is there by
            // then and `accepted` goes out before the result.
            running[pid] = connection;
            answer(connection, &process_protocol::accepted, 1);
        }
    }
    close(listener);
    return 0;
}

}  // namespace harness
