// Reading a Mach-O file's bytes: every read is bounds-checked, and a read
// past the end is a load error, never a guess.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

namespace macho {

// Why a file was not loaded, in words that name what was wrong.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ByteReader {
public:
    ByteReader(std::span<const uint8_t> bytes, std::string what)
        : bytes_(bytes), what_(std::move(what)) {}

    bool atEnd() const { return position_ >= bytes_.size(); }
    size_t position() const { return position_; }
    void seek(size_t position) {
        if (position > bytes_.size()) fail("offset beyond its end");
        position_ = position;
    }

    uint8_t byte() {
        need(1);
        return bytes_[position_++];
    }

    uint64_t uleb() {
        uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            uint8_t b = byte();
            if (shift >= 64 || (shift == 63 && (b & 0x7e))) fail("ULEB128 too large");
            value |= uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) return value;
        }
    }

    int64_t sleb() {
        int64_t value = 0;
        unsigned shift = 0;
        uint8_t b;
        do {
            b = byte();
            if (shift >= 64) fail("SLEB128 too large");
            value |= static_cast<int64_t>(uint64_t{b & 0x7fu} << shift);
            shift += 7;
        } while (b & 0x80);
        if (shift < 64 && (b & 0x40)) value |= static_cast<int64_t>(~uint64_t{0} << shift);
        return value;
    }

    // A zero-terminated string; its terminator must lie inside the bytes.
    std::string cString() {
        const void* end = std::memchr(bytes_.data() + position_, 0, bytes_.size() - position_);
        if (position_ >= bytes_.size() || !end) fail("string without its terminator");
        std::string text(reinterpret_cast<const char*>(bytes_.data() + position_));
        position_ += text.size() + 1;
        return text;
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw LoadError(what_ + ": " + why + " at offset " + std::to_string(position_));
    }

private:
    void need(size_t count) {
        if (position_ > bytes_.size() || bytes_.size() - position_ < count) fail("truncated");
    }

    std::span<const uint8_t> bytes_;
    std::string what_;
    size_t position_ = 0;
};

// A plain structure at `offset` in `bytes`; the whole of it must be there.
template <typename T>
T readAt(std::span<const uint8_t> bytes, uint64_t offset, const char* what) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        throw LoadError(std::string(what) + " lies outside the file");
    }
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

}  // namespace macho
