/*
 * Turns a dylib's bytes into an Image: segments with their sections, the dyld-info streams, and
 * the names of the libraries it needs. The header is checked first, then the load commands are
 * walked once in file order, and whatever the loader cannot handle is refused with a LoadError.
 * Sizes and offsets are checked before use, so code that works on the Image can rely on segments
 * inside the file and sections inside their segments. Nothing is mapped or changed here.
 */
#include "image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "format.h"

namespace macho {
namespace {

using namespace format;

// strnlen stops at 16 because a full-length name such as __objc_classlist has no terminator;
// reading it as a plain C string would run into the next field.
std::string fixedName(const char (&name)[16]) { return std::string(name, strnlen(name, 16)); }

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// The caller must have checked for four bytes. Widening before the shift keeps a first byte of
// 0x80 or more from overflowing a signed int.
uint32_t bigEndian32(std::span<const uint8_t> file) {
    return uint32_t{file[0]} << 24 | uint32_t{file[1]} << 16 | uint32_t{file[2]} << 8 | file[3];
}

// The tests go from the outermost format inwards, so the message names the real reason. Universal
// files come first: their magic is big-endian, and the little-endian test below would call them no
// Mach-O file at all.
void checkHeader(std::span<const uint8_t> file) {
    if (file.size() < 4) throw LoadError("not a Mach-O file: too short");
    uint32_t big = bigEndian32(file);
    if (big == fatMagic || big == fatMagic64) {
        throw LoadError("a universal (fat) file is not handled: extract its arm64 slice");
    }
    auto header = readAt<Header>(file, 0, "the Mach-O header");
    if (header.magic == magic32) throw LoadError("a 32-bit Mach-O file is not handled");
    if (header.magic != magic64) throw LoadError("not a Mach-O file");
    if (header.cpuType != cpuTypeArm64) {
        throw LoadError("not an arm64 file (CPU type " + hex(header.cpuType) + ")");
    }
    if ((header.cpuSubtype & cpuSubtypeMask) == cpuSubtypeArm64e) {
        throw LoadError("arm64e (pointer authentication) is not handled");
    }
    if (header.fileType != fileTypeDylib) {
        throw LoadError("not a dylib (file type " + std::to_string(header.fileType) + ")");
    }
}

// Gives a view into the file's bytes, not a copy, so it is usable only while those bytes live. An
// empty stream passes if its offset is within the file.
std::span<const uint8_t> stream(std::span<const uint8_t> file, uint32_t offset, uint32_t size,
                                const char* what) {
    if (offset > file.size() || file.size() - offset < size) {
        throw LoadError(std::string(what) + " lies outside the file");
    }
    return file.subspan(offset, size);
}

SegmentInfo readSegment(std::span<const uint8_t> file, std::span<const uint8_t> command) {
    auto segment = readAt<Segment64>(command, 0, "a segment command");
    SegmentInfo info{fixedName(segment.name), segment.vmAddress, segment.vmSize,
                     segment.fileOffset, segment.fileSize, segment.initialProtection, {}};
    if (segment.fileOffset > file.size() || file.size() - segment.fileOffset < segment.fileSize) {
        throw LoadError("segment " + info.name + " lies outside the file");
    }
    // A segment may be larger in memory than in the file, but not the reverse. The second test
    // catches an end address that wraps past 64 bits, which highestAddress() relies on when it
    // adds the same two numbers.
    if (segment.fileSize > segment.vmSize || segment.vmAddress + segment.vmSize < segment.vmAddress) {
        throw LoadError("segment " + info.name + " has impossible sizes");
    }
    for (uint32_t i = 0; i < segment.sectionCount; ++i) {
        // Read from the command's own bytes, so a section count too large for the command ends in
        // an error rather than reading the next command. The index is widened so the product
        // cannot wrap at 32 bits.
        auto s = readAt<Section64>(command, sizeof(Segment64) + uint64_t{i} * sizeof(Section64),
                                   "a section header");
        SectionInfo section{fixedName(s.segmentName), fixedName(s.name), s.address, s.size,
                            s.flags & sectionTypeMask};
        // Written with subtractions so that no sum can wrap. For a segment at 0x4000 of size
        // 0x1000, a section at 0x4f00 may be 0x100 long (0xf00 against 0xf00), while 0x101 is
        // refused (0xf00 against 0xeff).
        if (s.address < segment.vmAddress || s.size > segment.vmSize ||
            s.address - segment.vmAddress > segment.vmSize - s.size) {
            throw LoadError("section " + section.name + " lies outside its segment");
        }
        if (section.type == section::threadLocalZeroFill) {
            throw LoadError("thread-local variables are not handled");
        }
        if (section.type == section::initializerOffsets) {
            throw LoadError("initializer offsets are not handled");
        }
        info.sections.push_back(section);
    }
    return info;
}

std::string dylibName(std::span<const uint8_t> command) {
    auto dylib = readAt<Dylib>(command, 0, "a dylib command");
    // The reader covers this command alone, so a name that runs past the command's end is an
    // error.
    ByteReader reader(command, "a dylib command");
    reader.seek(dylib.nameOffset);
    return reader.cString();
}

}  // namespace

// Compares the segment name stored in the section header, not that of the segment holding it, and
// returns the first match. The pointer refers into this image's vectors and is lost when they
// change or the image goes away.
const SectionInfo* Image::section(const std::string& segment, const std::string& name) const {
    for (const SegmentInfo& s : segments) {
        for (const SectionInfo& section : s.sections) {
            if (section.segment == segment && section.name == name) return &section;
        }
    }
    return nullptr;
}

// Without segments this gives UINT64_MAX; parseImage refuses such a file.
uint64_t Image::lowestAddress() const {
    uint64_t lowest = UINT64_MAX;
    for (const SegmentInfo& s : segments) lowest = std::min(lowest, s.vmAddress);
    return lowest;
}

// One past the last byte, so subtracting lowestAddress() gives the size of the whole address
// range.
uint64_t Image::highestAddress() const {
    uint64_t highest = 0;
    for (const SegmentInfo& s : segments) highest = std::max(highest, s.vmAddress + s.vmSize);
    return highest;
}

Image parseImage(std::span<const uint8_t> file) {
    checkHeader(file);
    auto header = readAt<Header>(file, 0, "the Mach-O header");
    Image image;
    bool haveDyldInfo = false;
    uint64_t offset = sizeof(Header);
    // The sum is made in 64 bits, so a huge commandsSize cannot wrap and pass the test below.
    const uint64_t end = offset + header.commandsSize;
    if (end > file.size()) throw LoadError("load commands lie outside the file");

    for (uint32_t i = 0; i < header.commandCount; ++i) {
        auto command = readAt<LoadCommand>(file, offset, "a load command");
        // A size of at least 8 makes every step move forward. Keeping each command within what is
        // left holds offset at or below end, so end - offset cannot wrap; a command count too high
        // for the area fails here or at the read above.
        if (command.size < sizeof(LoadCommand) || command.size % 8 || end - offset < command.size) {
            throw LoadError("load command " + std::to_string(i) + " has a bad size");
        }
        std::span<const uint8_t> bytes = file.subspan(offset, command.size);
        switch (command.command) {
            case command::segment64:
                image.segments.push_back(readSegment(file, bytes));
                break;
            case command::dyldInfo:
            case command::dyldInfoOnly: {
                auto info = readAt<DyldInfo>(bytes, 0, "the dyld info command");
                // Refused outright, because only the other four streams are kept and weak binds
                // would otherwise go unapplied without notice.
                if (info.weakBindSize) throw LoadError("weak binds are not handled");
                image.rebases = stream(file, info.rebaseOffset, info.rebaseSize, "rebase info");
                image.binds = stream(file, info.bindOffset, info.bindSize, "bind info");
                image.lazyBinds = stream(file, info.lazyBindOffset, info.lazyBindSize, "lazy bind info");
                image.exports = stream(file, info.exportOffset, info.exportSize, "export info");
                haveDyldInfo = true;
                break;
            }
            case command::dyldChainedFixups:
            case command::dyldExportsTrie:
                throw LoadError("chained fixups are not handled");
            case command::encryptionInfo:
            case command::encryptionInfo64:
                if (readAt<EncryptionInfo>(bytes, 0, "the encryption command").cryptId != 0) {
                    throw LoadError("an encrypted file is not handled");
                }
                break;
            // Binds name a library by its position in this list, counted from 1, so all four kinds
            // must be added in file order. Leaving one kind out would shift the ordinals of those
            // after it.
            case command::loadDylib:
            case command::loadWeakDylib:
            case command::reexportDylib:
            case command::loadUpwardDylib:
                image.dylibs.push_back(dylibName(bytes));
                break;
            case command::idDylib:
                image.installName = dylibName(bytes);
                break;
            case command::runPath: {
                ByteReader reader(bytes, "a run path command");
                reader.seek(readAt<Dylib>(bytes, 0, "a run path command").nameOffset);
                image.runPaths.push_back(reader.cString());
                break;
            }
            default:
                // As the system's loader does: an unknown command may be skipped
                // unless it says it must be understood.
                if (command.command & requiredByLoader) {
                    throw LoadError("unknown load command " + hex(command.command) +
                                    " must be understood");
                }
        }
        offset += command.size;
    }
    // Checked after the loop because load commands may come in any order.
    if (!haveDyldInfo) throw LoadError("no dyld info: only LC_DYLD_INFO_ONLY fixups are handled");
    if (image.segments.empty()) throw LoadError("no segments");
    return image;
}

}  // namespace macho
