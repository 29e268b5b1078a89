// Compact unwind encodings, translated into DWARF records: read back with a
// small reader of the records, each must say where the caller's frame and
// every saved register lie, as the encoding means them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "macho/bytes.h"
#include "macho/unwind.h"

namespace {

// What one FDE says about its range.
struct Rules {
    std::string augmentation;
    uint64_t personality = 0;
    uint64_t begin = 0, length = 0, lsda = 0;
    unsigned cfaRegister = 0;
    uint64_t cfaOffset = 0;
    std::map<unsigned, int64_t> saved;  // DWARF register: offset from the CFA
};

// Reads the CIE and the first FDE of `frames` (both with absolute pointers).
Rules readFirst(const std::vector<uint8_t>& frames) {
    Rules rules;
    macho::ByteReader r(frames, "frames");
    auto u32 = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{r.byte()} << (8 * i);
        return v;
    };
    auto u64 = [&] {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t{r.byte()} << (8 * i);
        return v;
    };
    int64_t dataAlignment = 0;
    auto instructions = [&](size_t end) {
        while (r.position() < end) {
            uint8_t op = r.byte();
            if (op == 0x0c) {
                rules.cfaRegister = static_cast<unsigned>(r.uleb());
                rules.cfaOffset = r.uleb();
            } else if ((op & 0xc0) == 0x80) {
                rules.saved[op & 0x3f] = static_cast<int64_t>(r.uleb()) * dataAlignment;
            } else if (op == 0x05) {
                unsigned reg = static_cast<unsigned>(r.uleb());
                rules.saved[reg] = static_cast<int64_t>(r.uleb()) * dataAlignment;
            } else if (op != 0) {
                ADD_FAILURE() << "unexpected call frame opcode " << int(op);
                return;
            }
        }
    };

    size_t cieEnd = u32() + 4;
    EXPECT_EQ(u32(), 0u) << "a CIE comes first";
    EXPECT_EQ(r.byte(), 1);
    rules.augmentation = r.cString();
    EXPECT_EQ(r.uleb(), 4u);
    dataAlignment = r.sleb();
    EXPECT_EQ(r.byte(), 30) << "the return address is in x30";
    size_t augmentationEnd = r.uleb();
    augmentationEnd += r.position();
    if (rules.augmentation == "zPLR") {
        EXPECT_EQ(r.byte(), 0);
        rules.personality = u64();
    }
    r.seek(augmentationEnd);
    instructions(cieEnd);
    rules.cfaRegister = 99;  // the FDE must set its own

    size_t fdeStart = r.position();
    size_t fdeEnd = fdeStart + u32() + 4;
    EXPECT_EQ(u32(), fdeStart + 4) << "the FDE points back to the CIE";
    rules.begin = u64();
    rules.length = u64();
    size_t data = r.uleb();
    if (data == 8) rules.lsda = u64();
    instructions(fdeEnd);
    return rules;
}

struct EncodingCase {
    const char* name;
    uint32_t encoding;
    unsigned cfaRegister;
    uint64_t cfaOffset;
    std::map<unsigned, int64_t> saved;
};

class Translation : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Translation, PlacesTheCallersFrameAndTheSavedRegisters) {
    const EncodingCase& c = GetParam();
    Rules rules = readFirst(macho::dwarfFrames({{0x4000, 0x4100, c.encoding, 0, 0}}));
    EXPECT_EQ(rules.augmentation, "zR");
    EXPECT_EQ(rules.begin, 0x4000u);
    EXPECT_EQ(rules.length, 0x100u);
    EXPECT_EQ(rules.cfaRegister, c.cfaRegister);
    EXPECT_EQ(rules.cfaOffset, c.cfaOffset);
    EXPECT_EQ(rules.saved, c.saved);
}

// DWARF numbers: x19-x28 are 19-28, x29 (fp) 29, x30 (lr) 30, sp 31, d8-d15 72-79.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Translation,
    ::testing::Values(
        EncodingCase{"frameOnly", 0x04000000, 29, 16, {{30, -8}, {29, -16}}},
        EncodingCase{"frameWithX19X20", 0x04000001, 29, 16,
                     {{30, -8}, {29, -16}, {19, -24}, {20, -32}}},
        EncodingCase{"frameWithX21X22AndD8D9", 0x04000102, 29, 16,
                     {{30, -8}, {29, -16}, {21, -24}, {22, -32}, {72, -40}, {73, -48}}},
        EncodingCase{"frameWithEveryPair", 0x04000f1f, 29, 16,
                     {{30, -8},  {29, -16},  {19, -24},  {20, -32},  {21, -40},  {22, -48},
                      {23, -56}, {24, -64},  {25, -72},  {26, -80},  {27, -88},  {28, -96},
                      {72, -104}, {73, -112}, {74, -120}, {75, -128}, {76, -136}, {77, -144},
                      {78, -152}, {79, -160}}},
        EncodingCase{"framelessLeaf", 0x02000000, 31, 0, {}},
        EncodingCase{"framelessWith48Bytes", 0x02003000, 31, 48, {}},
        EncodingCase{"framelessSavingX19X20", 0x02002001, 31, 32, {{19, -8}, {20, -16}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranslationWithPersonality, CarriesThePersonalityAndTheLsda) {
    Rules rules = readFirst(macho::dwarfFrames({{0x8000, 0x8040, 0x44000000, 0xabcdef0, 0x9100}}));
    EXPECT_EQ(rules.augmentation, "zPLR");
    EXPECT_EQ(rules.personality, 0xabcdef0u);
    EXPECT_EQ(rules.lsda, 0x9100u);
}

// A minimal __unwind_info: one index entry with a regular page of two
// functions, the closing index entry, one personality, one LSDA.
std::vector<uint8_t> unwindInfo() {
    std::vector<uint8_t> bytes(96, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    put(0, 1);                        // version
    put(4, 28), put(8, 0);            // no common encodings
    put(12, 28), put(16, 1);          // one personality, at 28
    put(20, 32), put(24, 2);          // two index entries, at 32
    put(28, 0x3000);                  // the personality's pointer lies at image offset 0x3000
    put(32, 0x1000), put(36, 56), put(40, 88);  // code from 0x1000: page at 56, LSDAs at 88
    put(44, 0x1100), put(48, 0), put(52, 96);   // the code ends at 0x1100
    put(56, 2), put(60, 16u | (2u << 16));      // a regular page: entries at +16, two of them
    put(88, 0x1000), put(92, 0x2000);           // the first function's LSDA
    put(56 + 16, 0x1000), put(56 + 20, 0x54000001);  // frame, x19/x20, LSDA, personality 1
    put(56 + 24, 0x1080), put(56 + 28, 0x02001000);  // frameless, 16 bytes of stack
    return bytes;
}

TEST(CompactUnwind, ReadsRangesPersonalityAndLsdaOfARegularPage) {
    std::vector<uint8_t> info = unwindInfo();
    std::vector<macho::FrameRange> ranges =
        macho::readCompactUnwind(info, 0x10000, [](uint64_t at) { return at == 0x3000 ? 0x777u : 0u; });
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].begin, 0x11000u);
    EXPECT_EQ(ranges[0].end, 0x11080u);
    EXPECT_EQ(ranges[0].personality, 0x777u);
    EXPECT_EQ(ranges[0].lsda, 0x12000u);
    EXPECT_EQ(ranges[1].begin, 0x11080u);
    EXPECT_EQ(ranges[1].end, 0x11100u);
    EXPECT_EQ(ranges[1].personality, 0u);
    EXPECT_EQ(ranges[1].lsda, 0u);
}

TEST(CompactUnwind, RefusesDwarfModeEntries) {
    std::vector<uint8_t> info = unwindInfo();
    uint32_t dwarf = 0x03000010;
    std::memcpy(info.data() + 56 + 28, &dwarf, 4);
    EXPECT_THROW(macho::readCompactUnwind(info, 0, [](uint64_t) { return 0u; }), macho::LoadError);
}

}  // namespace
