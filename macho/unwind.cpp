#include "unwind.h"

#include <map>
#include <string>

#include "bytes.h"

namespace macho {
namespace {

// The compact encoding of arm64, as the linker writes it.
namespace compact {
constexpr uint32_t hasLsda = 0x40000000;
constexpr uint32_t personalityMask = 0x30000000;
constexpr unsigned personalityShift = 28;
constexpr uint32_t modeMask = 0x0f000000;
constexpr uint32_t modeFrameless = 0x02000000;
constexpr uint32_t modeDwarf = 0x03000000;
constexpr uint32_t modeFrame = 0x04000000;
constexpr uint32_t framelessStackMask = 0x00fff000;
constexpr unsigned framelessStackShift = 12;
// Callee-saved pairs, in the order they lie below the frame.
constexpr uint32_t pairX19X20 = 0x001, pairX21X22 = 0x002, pairX23X24 = 0x004,
                   pairX25X26 = 0x008, pairX27X28 = 0x010, pairD8D9 = 0x100,
                   pairD10D11 = 0x200, pairD12D13 = 0x400, pairD14D15 = 0x800;

constexpr uint32_t pageRegular = 2;
constexpr uint32_t pageCompressed = 3;
}  // namespace compact

uint32_t u32(std::span<const uint8_t> info, uint64_t offset) {
    return readAt<uint32_t>(info, offset, "unwind info");
}
uint16_t u16(std::span<const uint8_t> info, uint64_t offset) {
    return readAt<uint16_t>(info, offset, "unwind info");
}

struct Entry {
    uint32_t function;  // image offset
    uint32_t encoding;
};

// The entries of one second-level page, each with its start.
std::vector<Entry> pageEntries(std::span<const uint8_t> info, uint32_t page, uint32_t firstFunction,
                               uint32_t commonOffset, uint32_t commonCount) {
    std::vector<Entry> entries;
    uint32_t kind = u32(info, page);
    uint16_t entryOffset = u16(info, page + 4);
    uint16_t entryCount = u16(info, page + 6);
    if (kind == compact::pageRegular) {
        for (uint16_t i = 0; i < entryCount; ++i) {
            uint64_t at = uint64_t{page} + entryOffset + i * 8u;
            entries.push_back({u32(info, at), u32(info, at + 4)});
        }
    } else if (kind == compact::pageCompressed) {
        uint16_t encodingsOffset = u16(info, page + 8);
        uint16_t encodingsCount = u16(info, page + 10);
        for (uint16_t i = 0; i < entryCount; ++i) {
            uint32_t word = u32(info, uint64_t{page} + entryOffset + i * 4u);
            uint32_t index = word >> 24;
            uint32_t encoding;
            if (index < commonCount) {
                encoding = u32(info, commonOffset + index * 4ull);
            } else if (index - commonCount < encodingsCount) {
                encoding = u32(info, uint64_t{page} + encodingsOffset + (index - commonCount) * 4ull);
            } else {
                throw LoadError("unwind info: encoding index " + std::to_string(index) + " out of range");
            }
            entries.push_back({firstFunction + (word & 0x00ffffff), encoding});
        }
    } else {
        throw LoadError("unwind info: unknown page kind " + std::to_string(kind));
    }
    return entries;
}

// .eh_frame bytes, little-endian.
class Writer {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void uleb(uint64_t v) {
        do {
            uint8_t b = v & 0x7f;
            v >>= 7;
            u8(v ? b | 0x80 : b);
        } while (v);
    }
    void sleb(int64_t v) {
        for (bool more = true; more;) {
            uint8_t b = v & 0x7f;
            v >>= 7;
            more = !((v == 0 && !(b & 0x40)) || (v == -1 && (b & 0x40)));
            u8(more ? b | 0x80 : b);
        }
    }
    void text(const char* s) {
        while (*s) u8(static_cast<uint8_t>(*s++));
        u8(0);
    }
    // A record: a length word, then `body`, padded with no-ops to 8 bytes.
    template <typename Body>
    size_t record(Body body) {
        size_t start = bytes.size();
        u32(0);
        body();
        while ((bytes.size() - start) % 8) u8(0);  // DW_CFA_nop
        uint32_t length = static_cast<uint32_t>(bytes.size() - start - 4);
        for (int i = 0; i < 4; ++i) bytes[start + i] = static_cast<uint8_t>(length >> (8 * i));
        return start;
    }

    std::vector<uint8_t> bytes;
};

// DWARF numbers of the registers (AArch64), and the call frame opcodes used.
constexpr unsigned regX19 = 19, regFp = 29, regLr = 30, regSp = 31, regD8 = 72;
constexpr uint8_t cfaDefCfa = 0x0c, cfaOffset = 0x80, cfaOffsetExtended = 0x05;
constexpr int dataAlignment = -8;
constexpr uint8_t pointerAbsolute = 0x00;

// The saved-register pairs of `encoding`, each as the DWARF numbers of its
// two registers, in the order they lie below the frame.
std::vector<unsigned> savedRegisters(uint32_t encoding) {
    const std::pair<uint32_t, unsigned> pairs[] = {
        {compact::pairX19X20, regX19},     {compact::pairX21X22, regX19 + 2},
        {compact::pairX23X24, regX19 + 4}, {compact::pairX25X26, regX19 + 6},
        {compact::pairX27X28, regX19 + 8}, {compact::pairD8D9, regD8},
        {compact::pairD10D11, regD8 + 2},  {compact::pairD12D13, regD8 + 4},
        {compact::pairD14D15, regD8 + 6},
    };
    std::vector<unsigned> registers;
    for (auto [bit, first] : pairs) {
        if (encoding & bit) {
            registers.push_back(first);
            registers.push_back(first + 1);
        }
    }
    return registers;
}

void savedAt(Writer& w, unsigned reg, int64_t cfaOffsetBytes) {
    uint64_t factored = static_cast<uint64_t>(cfaOffsetBytes / dataAlignment);
    if (reg < 64) {
        w.u8(static_cast<uint8_t>(cfaOffset | reg));
    } else {
        w.u8(cfaOffsetExtended);
        w.uleb(reg);
    }
    w.uleb(factored);
}

// The rules that hold in the function's body, past its prologue: the only
// places from which a call, and so an exception, leaves it.
void bodyRules(Writer& w, uint32_t encoding) {
    int64_t next;
    if ((encoding & compact::modeMask) == compact::modeFrame) {
        // x29 points at the saved x29 and x30, just below the caller's sp.
        w.u8(cfaDefCfa);
        w.uleb(regFp);
        w.uleb(16);
        savedAt(w, regLr, -8);
        savedAt(w, regFp, -16);
        next = -24;
    } else {
        // No frame: sp moved by a fixed size; the return address stays in x30.
        uint64_t stack = 16 * ((encoding & compact::framelessStackMask) >> compact::framelessStackShift);
        w.u8(cfaDefCfa);
        w.uleb(regSp);
        w.uleb(stack);
        next = -8;
    }
    for (unsigned reg : savedRegisters(encoding)) {
        savedAt(w, reg, next);
        next -= 8;
    }
}

}  // namespace

std::vector<FrameRange> readCompactUnwind(std::span<const uint8_t> info, uint64_t base,
                                          const std::function<uint64_t(uint64_t)>& pointerAt) {
    if (u32(info, 0) != 1) throw LoadError("unwind info: unknown version");
    uint32_t commonOffset = u32(info, 4), commonCount = u32(info, 8);
    uint32_t personalityOffset = u32(info, 12), personalityCount = u32(info, 16);
    uint32_t indexOffset = u32(info, 20), indexCount = u32(info, 24);

    std::vector<FrameRange> ranges;
    // The last index entry only marks where the code ends.
    for (uint32_t i = 0; i + 1 < indexCount; ++i) {
        uint64_t at = indexOffset + uint64_t{i} * 12;
        uint32_t first = u32(info, at), page = u32(info, at + 4), lsdaStart = u32(info, at + 8);
        uint32_t last = u32(info, at + 12), lsdaEnd = u32(info, at + 20);
        std::map<uint32_t, uint32_t> lsdas;
        for (uint64_t l = lsdaStart; l + 8 <= lsdaEnd; l += 8) lsdas[u32(info, l)] = u32(info, l + 4);

        std::vector<Entry> entries = pageEntries(info, page, first, commonOffset, commonCount);
        for (size_t e = 0; e < entries.size(); ++e) {
            const Entry& entry = entries[e];
            uint32_t end = e + 1 < entries.size() ? entries[e + 1].function : last;
            if (entry.encoding == 0 || end <= entry.function) continue;
            uint32_t mode = entry.encoding & compact::modeMask;
            if (mode == compact::modeDwarf) throw LoadError("unwind info: DWARF-mode entries are not handled");
            if (mode != compact::modeFrame && mode != compact::modeFrameless) {
                throw LoadError("unwind info: unknown mode in encoding " + std::to_string(entry.encoding));
            }
            FrameRange range{base + entry.function, base + end, entry.encoding, 0, 0};
            if (uint32_t p = (entry.encoding & compact::personalityMask) >> compact::personalityShift) {
                if (p > personalityCount) throw LoadError("unwind info: no personality " + std::to_string(p));
                range.personality = pointerAt(u32(info, personalityOffset + (p - 1) * 4ull));
            }
            if (entry.encoding & compact::hasLsda) {
                auto found = lsdas.find(entry.function);
                if (found == lsdas.end()) throw LoadError("unwind info: a function without its LSDA");
                range.lsda = base + found->second;
            }
            ranges.push_back(range);
        }
    }
    return ranges;
}

std::vector<uint8_t> dwarfFrames(const std::vector<FrameRange>& ranges) {
    Writer w;
    // One CIE for code without a personality, one per personality routine.
    std::map<uint64_t, size_t> cies;
    auto cieFor = [&](uint64_t personality) {
        auto found = cies.find(personality);
        if (found != cies.end()) return found->second;
        size_t start = w.record([&] {
            w.u32(0);  // a CIE
            w.u8(1);   // version
            w.text(personality ? "zPLR" : "zR");
            w.uleb(4);  // code alignment
            w.sleb(dataAlignment);
            w.u8(regLr);  // the return address column
            if (personality) {
                w.uleb(1 + 8 + 1 + 1);
                w.u8(pointerAbsolute);
                w.u64(personality);
                w.u8(pointerAbsolute);  // the LSDA's encoding
            } else {
                w.uleb(1);
            }
            w.u8(pointerAbsolute);  // the FDEs' encoding
            w.u8(cfaDefCfa);
            w.uleb(regSp);
            w.uleb(0);
        });
        cies[personality] = start;
        return start;
    };

    for (const FrameRange& range : ranges) {
        size_t cie = cieFor(range.personality);
        w.record([&] {
            w.u32(static_cast<uint32_t>(w.bytes.size() - cie));  // back to the CIE
            w.u64(range.begin);
            w.u64(range.end - range.begin);
            if (range.personality) {
                w.uleb(8);
                w.u64(range.lsda);
            } else {
                w.uleb(0);
            }
            bodyRules(w, range.encoding);
        });
    }
    w.u32(0);
    return w.bytes;
}

}  // namespace macho
