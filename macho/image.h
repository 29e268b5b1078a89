// A Mach-O dylib as its load commands describe it, checked for everything
// the loader does not handle.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace macho {

struct SectionInfo {
    std::string segment;
    std::string name;
    uint64_t address;
    uint64_t size;
    uint32_t type;
};

struct SegmentInfo {
    std::string name;
    uint64_t vmAddress;
    uint64_t vmSize;
    uint64_t fileOffset;
    uint64_t fileSize;
    uint32_t protection;  // the initial one: read, write, execute bits
    std::vector<SectionInfo> sections;
};

struct Image {
    std::vector<SegmentInfo> segments;
    std::vector<std::string> dylibs;  // dylib ordinal n is dylibs[n - 1]
    std::string installName;
    std::vector<std::string> runPaths;
    // The dyld-info streams, inside the file's bytes.
    std::span<const uint8_t> rebases;
    std::span<const uint8_t> binds;
    std::span<const uint8_t> lazyBinds;
    std::span<const uint8_t> exports;

    // The section, or none.
    const SectionInfo* section(const std::string& segment, const std::string& name) const;
    // Lowest and highest addresses the segments take.
    uint64_t lowestAddress() const;
    uint64_t highestAddress() const;
};

// Reads the header and load commands of `file`, which must stay alive as long
// as the answer. Throws LoadError for anything that is not a thin arm64 dylib
// with classic dyld info: fat files, arm64e, encrypted files, chained fixups,
// weak binds, thread-local variables, unknown required load commands.
Image parseImage(std::span<const uint8_t> file);

}  // namespace macho
