#include "probe/record.h"

#include "platform/send.h"
#include "probe/system.h"

namespace probe {
namespace {

constexpr size_t pathCapacity = 1024;

char path[pathCapacity];
char trimmedPath[pathCapacity];
ProbeFile* file = nullptr;
long size = 0;
bool fallen = false;

bool appendTo(char* into, size_t& at, const char* text) {
    while (*text) {
        if (at + 1 >= pathCapacity) return false;
        into[at++] = *text++;
    }
    into[at] = 0;
    return true;
}

// The record's path and its trimmed copy's, from NSTemporaryDirectory().
bool findPaths() {
    if (!isBound(NSTemporaryDirectory)) return false;
    const char* folder =
        tv::send<const char*>(NSTemporaryDirectory(), tv::selector<"UTF8String">());
    if (!folder || !*folder) return false;
    size_t at = 0;
    if (!appendTo(path, at, folder)) return false;
    if (path[at - 1] != '/' && !appendTo(path, at, "/")) return false;
    if (!appendTo(path, at, recordName)) return false;
    size_t copyAt = 0;
    return appendTo(trimmedPath, copyAt, path) && appendTo(trimmedPath, copyAt, ".new");
}

bool open() {
    if (!findPaths()) return false;
    file = fopen(path, "ab");
    if (!file) return false;
    if (fseek(file, 0, seekEnd) != 0) return false;
    size = ftell(file);
    return size >= 0;
}

// Copies the newest whole lines of the record, at most `keep` bytes of them,
// into the trimmed copy, which then takes the record's place.
bool trimTo(long keep) {
    fclose(file);
    file = nullptr;
    ProbeFile* old = fopen(path, "rb");
    if (!old) return false;
    ProbeFile* copy = fopen(trimmedPath, "wb");
    bool done = copy != nullptr;
    char buffer[4096];
    // The first line kept starts after the newline at or past `from - 1`.
    const long from = size - keep;
    done = done && fseek(old, from > 0 ? from - 1 : 0, seekSet) == 0;
    bool atLineStart = from <= 0;
    long kept = 0;
    while (done) {
        const size_t read = fread(buffer, 1, sizeof buffer, old);
        if (read == 0) break;
        size_t start = 0;
        while (!atLineStart && start < read) {
            if (buffer[start++] == '\n') atLineStart = true;
        }
        if (start < read) {
            done = fwrite(buffer + start, 1, read - start, copy) == read - start;
            kept += static_cast<long>(read - start);
        }
    }
    fclose(old);
    if (copy) done = fclose(copy) == 0 && done;
    if (!done || rename(trimmedPath, path) != 0) return false;
    file = fopen(path, "ab");
    size = kept;
    return file != nullptr;
}

void fallSilent() {
    if (file) fclose(file);
    file = nullptr;
    fallen = true;
}

}  // namespace

void append(Line& line) {
    if (fallen) return;
    size_t length = 0;
    const char* text = line.finished(&length);
    if (!text) return;  // a line too long for its buffer is left out
    if (!file && !open()) return fallSilent();
    if (size + static_cast<long>(length) > recordCap &&
        !trimTo(recordCap - recordCap / 4 - static_cast<long>(length))) {
        return fallSilent();
    }
    if (fwrite(text, 1, length, file) != length || fflush(file) != 0) return fallSilent();
    size += static_cast<long>(length);
}

bool silent() { return fallen; }

}  // namespace probe
