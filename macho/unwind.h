// Mach-O compact unwind information (__TEXT,__unwind_info) turned into the
// DWARF call frame records (.eh_frame) that an ELF unwinder reads, so that an
// exception can pass through the dylib's frames.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace macho {

// How to unwind one range of code, in absolute addresses.
struct FrameRange {
    uint64_t begin;
    uint64_t end;
    uint32_t encoding;     // the compact encoding, arm64
    uint64_t personality;  // the personality routine, or 0
    uint64_t lsda;         // the language-specific data area, or 0
};

// Reads the ranges of the section `info`, whose image is loaded at `base`.
// Personalities are read through `pointerAt(imageOffset)`, the value of the
// pointer that the personality array names. Ranges without unwind
// information are left out; DWARF-mode entries are a load error.
std::vector<FrameRange> readCompactUnwind(std::span<const uint8_t> info, uint64_t base,
                                          const std::function<uint64_t(uint64_t)>& pointerAt);

// The .eh_frame records (CIEs and FDEs, closed by a zero terminator) with the
// same unwind rules; pointers are absolute.
std::vector<uint8_t> dwarfFrames(const std::vector<FrameRange>& ranges);

}  // namespace macho
