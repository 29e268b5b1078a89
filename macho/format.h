// The parts of the Mach-O file format the loader reads, declared from the
// published format: the header, the load commands, the dyld-info opcodes and
// the export trie's flags. Everything is little-endian, 64-bit.
#pragma once

#include <cstdint>

namespace macho::format {

// Compared after a little-endian read, so a 64-bit file begins with the bytes cf fa ed fe.
constexpr uint32_t magic64 = 0xfeedfacf;
constexpr uint32_t magic32 = 0xfeedface;
// Universal ("fat") files start with this, in big-endian order.
constexpr uint32_t fatMagic = 0xcafebabe;
constexpr uint32_t fatMagic64 = 0xcafebabf;

constexpr uint32_t cpuTypeArm64 = 0x0100000c;
// The subtype's top byte holds capability bits and must be masked off before comparing: 0x80000002
// becomes 2, which is arm64e.
constexpr uint32_t cpuSubtypeMask = 0x00ffffff;
constexpr uint32_t cpuSubtypeArm64e = 2;
constexpr uint32_t fileTypeDylib = 6;

// The structures here are copied straight from the file's bytes, so field order and widths are the
// file's layout and must not change. This one is eight 32-bit words, 32 bytes, and the load
// commands follow it directly.
struct Header {
    uint32_t magic;
    uint32_t cpuType;
    uint32_t cpuSubtype;
    uint32_t fileType;
    uint32_t commandCount;
    uint32_t commandsSize;
    uint32_t flags;
    uint32_t reserved;
};

// The first two words of every load command. The size includes these 8 bytes and whatever follows
// them, so adding it to a command's offset gives the next command.
struct LoadCommand {
    uint32_t command;
    uint32_t size;
};

// Load commands with this bit must be understood, or the file not loaded.
constexpr uint32_t requiredByLoader = 0x80000000;

namespace command {
constexpr uint32_t symbolTable = 0x2;
constexpr uint32_t dynamicSymbolTable = 0xb;
constexpr uint32_t loadDylib = 0xc;
constexpr uint32_t idDylib = 0xd;
constexpr uint32_t segment64 = 0x19;
constexpr uint32_t uuid = 0x1b;
constexpr uint32_t codeSignature = 0x1d;
constexpr uint32_t encryptionInfo = 0x21;
constexpr uint32_t dyldInfo = 0x22;
constexpr uint32_t versionMinIphoneos = 0x25;
constexpr uint32_t functionStarts = 0x26;
constexpr uint32_t dataInCode = 0x29;
constexpr uint32_t sourceVersion = 0x2a;
constexpr uint32_t encryptionInfo64 = 0x2c;
constexpr uint32_t buildVersion = 0x32;
constexpr uint32_t loadWeakDylib = 0x18 | requiredByLoader;
constexpr uint32_t runPath = 0x1c | requiredByLoader;
constexpr uint32_t reexportDylib = 0x1f | requiredByLoader;
// The same layout as dyldInfo; the two differ only in the must-understand bit, 0x80000022 against
// 0x22.
constexpr uint32_t dyldInfoOnly = 0x22 | requiredByLoader;
constexpr uint32_t loadUpwardDylib = 0x23 | requiredByLoader;
constexpr uint32_t dyldExportsTrie = 0x33 | requiredByLoader;
constexpr uint32_t dyldChainedFixups = 0x34 | requiredByLoader;
}  // namespace command

// 72 bytes, followed within the same command by sectionCount section headers. The command's size
// therefore covers both.
struct Segment64 {
    uint32_t command;
    uint32_t size;
    // Padded with zeros when short, but a name of the full 16 characters has no terminator.
    char name[16];
    uint64_t vmAddress;
    uint64_t vmSize;
    uint64_t fileOffset;
    uint64_t fileSize;
    uint32_t maxProtection;
    uint32_t initialProtection;
    uint32_t sectionCount;
    uint32_t flags;
};

// 80 bytes each, laid end to end after the segment command, so header i starts at 72 + 80 * i from
// the command's start.
struct Section64 {
    char name[16];
    char segmentName[16];
    uint64_t address;
    uint64_t size;
    uint32_t offset;
    uint32_t alignment;
    uint32_t relocationOffset;
    uint32_t relocationCount;
    uint32_t flags;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
};

// The type is the low byte of a section's flags; the bits above it are attributes. Flags of
// 0x80000400 give type 0, a regular section.
constexpr uint32_t sectionTypeMask = 0xff;
namespace section {
// Zero-fill sections take up memory but have no bytes in the file.
constexpr uint32_t zeroFill = 0x1;
constexpr uint32_t initializerPointers = 0x9;
constexpr uint32_t gigabyteZeroFill = 0xc;
constexpr uint32_t threadLocalZeroFill = 0x12;
constexpr uint32_t initializerOffsets = 0x16;
}  // namespace section

// Segment protections.
constexpr uint32_t protectRead = 1;
// Protections are single bits that combine: read and execute together are 5.
constexpr uint32_t protectWrite = 2;
constexpr uint32_t protectExecute = 4;

// Offsets count from the start of the file, not from this command. A size of zero means the stream
// is absent.
struct DyldInfo {
    uint32_t command;
    uint32_t size;
    uint32_t rebaseOffset, rebaseSize;
    uint32_t bindOffset, bindSize;
    uint32_t weakBindOffset, weakBindSize;
    uint32_t lazyBindOffset, lazyBindSize;
    uint32_t exportOffset, exportSize;
};

// The 64-bit form of the command only adds padding at its end, so this structure reads both. A
// cryptId of zero means the contents are not encrypted.
struct EncryptionInfo {
    uint32_t command;
    uint32_t size;
    uint32_t cryptOffset;
    uint32_t cryptSize;
    uint32_t cryptId;
};

struct Dylib {
    uint32_t command;
    uint32_t size;
    // Counts from the start of the command; the name's text lies inside the command, after these
    // fields.
    uint32_t nameOffset;
    uint32_t timestamp;
    uint32_t currentVersion;
    uint32_t compatibilityVersion;
};

// Opcodes of the rebase stream: the high nibble, with an immediate below.
constexpr uint8_t opcodeMask = 0xf0;
// The byte 0x52 splits into opcode 0x50 and immediate 2.
constexpr uint8_t immediateMask = 0x0f;

namespace rebase {
constexpr uint8_t done = 0x00;
constexpr uint8_t setTypeImmediate = 0x10;
constexpr uint8_t setSegmentAndOffsetUleb = 0x20;
constexpr uint8_t addAddressUleb = 0x30;
constexpr uint8_t addAddressImmediateScaled = 0x40;
constexpr uint8_t doRebaseImmediateTimes = 0x50;
constexpr uint8_t doRebaseUlebTimes = 0x60;
constexpr uint8_t doRebaseAddAddressUleb = 0x70;
constexpr uint8_t doRebaseUlebTimesSkippingUleb = 0x80;
}  // namespace rebase

namespace bind {
// The bind stream has its own numbering: 0x50 sets the fixup type here but rebases several
// pointers in the rebase stream. The two sets of constants must not be mixed.
constexpr uint8_t done = 0x00;
constexpr uint8_t setDylibOrdinalImmediate = 0x10;
constexpr uint8_t setDylibOrdinalUleb = 0x20;
constexpr uint8_t setDylibSpecialImmediate = 0x30;
constexpr uint8_t setSymbolTrailingFlagsImmediate = 0x40;
constexpr uint8_t setTypeImmediate = 0x50;
constexpr uint8_t setAddendSleb = 0x60;
constexpr uint8_t setSegmentAndOffsetUleb = 0x70;
constexpr uint8_t addAddressUleb = 0x80;
constexpr uint8_t doBind = 0x90;
constexpr uint8_t doBindAddAddressUleb = 0xa0;
constexpr uint8_t doBindAddAddressImmediateScaled = 0xb0;
constexpr uint8_t doBindUlebTimesSkippingUleb = 0xc0;
constexpr uint8_t threaded = 0xd0;

// A flag in the immediate of the symbol opcode, not an opcode of its own.
constexpr uint8_t symbolWeakImport = 0x1;
}  // namespace bind

// Both streams know one kind of fixup here: a 64-bit pointer.
constexpr uint8_t fixupTypePointer = 1;

namespace exports {
// The low two bits form one number, the symbol's kind; the constants from 0x04 upwards are
// separate flags that may accompany it.
constexpr uint64_t kindMask = 0x03;
constexpr uint64_t kindRegular = 0x00;
constexpr uint64_t weakDefinition = 0x04;
constexpr uint64_t reexport = 0x08;
constexpr uint64_t stubAndResolver = 0x10;
}  // namespace exports

}  // namespace macho::format
