// What tests/support/launcher.cpp and the process server in
// tests/support/process_server.cpp say to each other over a Unix socket.
//
// The launcher sends one request: a 32-bit length, then as many bytes, with
// its standard input, output and error attached (SCM_RIGHTS) to the first
// message. The bytes are strings, each a 32-bit length and its bytes: the
// count of arguments, the arguments (the first is argv[0]), the count of
// environment entries, the entries, and the working folder.
//
// The server answers `accepted` once the test process runs, and when it has
// ended a 32-bit kind (`exited` or `signaled`) and a 32-bit value (the exit
// code or the signal). An answer that stops short means no test process ran
// to its end: before `accepted` the launcher may ask again.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace process_protocol {

// The server's environment variable: the socket's name in the abstract
// namespace (without the leading NUL).
inline constexpr const char* serverVariable = "TOVALIN_PROCESS_SERVER";

inline constexpr char accepted = 'A';
inline constexpr std::int32_t exited = 0;
inline constexpr std::int32_t signaled = 1;

// No request is that long; a longer length is a damaged one.
inline constexpr std::uint32_t longestRequest = 1u << 24;

// Reads `size` bytes, as many reads as it takes; false when the other side
// closes or fails first.
inline bool readAll(int fd, void* data, std::size_t size) {
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace process_protocol
