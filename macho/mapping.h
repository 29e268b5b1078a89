// The dylib's segments in this process's memory.
#pragma once

#include <cstdint>
#include <span>

#include "image.h"

namespace macho {

class Mapping {
public:
    // Reserves room for every segment and copies in their file contents;
    // everything else (zero-fill sections included) reads as zero. All of it
    // is writable until protect().
    Mapping(const Image& image, std::span<const uint8_t> file);
    ~Mapping();
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    // Where the image's lowest address landed.
    uint64_t base() const { return base_; }
    // How far every address moved from the one in the file.
    uint64_t slide() const { return base_ - lowest_; }
    // The mapped bytes of an address range of the file's address space.
    std::span<uint8_t> at(uint64_t address, uint64_t size) const;
    uint64_t& pointerAt(uint64_t address) const;

    // Gives each segment its protection, once the fixups are written.
    void protect(const Image& image);

private:
    void* reservation_ = nullptr;
    size_t reservationSize_ = 0;
    uint64_t base_ = 0;
    uint64_t lowest_ = 0;
    uint64_t size_ = 0;
};

}  // namespace macho
