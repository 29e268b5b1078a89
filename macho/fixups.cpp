/*
 * Runs the rebase and bind opcode streams as small state machines that hand one pointer location
 * at a time to a callback. Opcodes move a cursor or change what the next bind says; the "do"
 * opcodes check the cursor and call back. Callbacks run while the stream is still being read, so
 * an error late in a stream comes after earlier pointers were already reported.
 */
#include "fixups.h"

#include "bytes.h"
#include "format.h"

namespace macho {
namespace {

using namespace format;
constexpr uint64_t pointerSize = 8;

// The current position of a stream: a segment and an offset in it.
struct Cursor {
    const Image& image;
    ByteReader& reader;
    // SIZE_MAX marks that no segment opcode has been read yet; here() refuses to give a location
    // until set() has run.
    size_t segment = SIZE_MAX;
    uint64_t offset = 0;

    // The offset is not checked here, because later opcodes may still move it before a pointer is
    // used; here() checks it then.
    void set(uint8_t segmentIndex, uint64_t at) {
        if (segmentIndex >= image.segments.size()) reader.fail("no segment " + std::to_string(segmentIndex));
        segment = segmentIndex;
        offset = at;
    }
    // The pointer at the cursor, checked to lie inside its segment.
    PointerLocation here() const {
        if (segment == SIZE_MAX) reader.fail("a fixup before any segment was set");
        const SegmentInfo& s = image.segments[segment];
        // Testing the offset first keeps the subtraction from wrapping. With a vmSize of 0x4000,
        // offset 0x3ff8 holds the last whole pointer and 0x3ff9 is refused.
        if (offset > s.vmSize || s.vmSize - offset < pointerSize) {
            reader.fail("a fixup outside segment " + s.name);
        }
        return {segment, offset};
    }
};

void checkPointerType(ByteReader& reader, uint8_t type) {
    if (type != fixupTypePointer) reader.fail("fixup type " + std::to_string(type) + " is not handled");
}

}  // namespace

void forEachRebase(const Image& image, const std::function<void(PointerLocation)>& rebase) {
    ByteReader reader(image.rebases, "rebase info");
    Cursor cursor{image, reader};
    while (!reader.atEnd()) {
        uint8_t byte = reader.byte();
        uint8_t immediate = byte & immediateMask;
        // The callback parameter shares its name with the opcode namespace. A name before :: is
        // looked up only among namespaces, types and templates, so the case labels still find the
        // constants.
        switch (byte & opcodeMask) {
            case rebase::done:
                return;
            case rebase::setTypeImmediate:
                checkPointerType(reader, immediate);
                break;
            case rebase::setSegmentAndOffsetUleb:
                cursor.set(immediate, reader.uleb());
                break;
            case rebase::addAddressUleb:
                // The sum wraps at 64 bits, which lets a stream step backwards: adding
                // 0xfffffffffffffff8 moves the cursor back by 8. The result is checked at the next
                // fixup.
                cursor.offset += reader.uleb();
                break;
            case rebase::addAddressImmediateScaled:
                // The immediate counts pointers, not bytes: 3 moves the cursor by 24.
                cursor.offset += immediate * pointerSize;
                break;
            case rebase::doRebaseImmediateTimes:
                for (unsigned i = 0; i < immediate; ++i, cursor.offset += pointerSize) {
                    rebase(cursor.here());
                }
                break;
            case rebase::doRebaseUlebTimes:
                for (uint64_t n = reader.uleb(); n > 0; --n, cursor.offset += pointerSize) {
                    rebase(cursor.here());
                }
                break;
            case rebase::doRebaseAddAddressUleb:
                rebase(cursor.here());
                // The ULEB is the gap after the pointer just rebased, so 0x10 puts the next one 24
                // bytes on.
                cursor.offset += pointerSize + reader.uleb();
                break;
            case rebase::doRebaseUlebTimesSkippingUleb: {
                uint64_t count = reader.uleb();
                // Count comes before skip in the stream, so the two reads must keep this order.
                // Count 3 and skip 8 from offset 0x100 give pointers at 0x100, 0x110 and 0x120.
                uint64_t skip = reader.uleb();
                for (; count > 0; --count) {
                    rebase(cursor.here());
                    cursor.offset += pointerSize + skip;
                }
                break;
            }
            default:
                reader.fail("unknown rebase opcode");
        }
    }
}

void forEachBind(const Image& image, std::span<const uint8_t> stream, bool lazy,
                 const std::function<void(const Bind&)>& bind) {
    ByteReader reader(stream, lazy ? "lazy bind info" : "bind info");
    Cursor cursor{image, reader};
    // Symbol, ordinal and addend stay in force until an opcode replaces them, so a stream can name
    // a symbol once and bind it in several places. An addend set for one symbol also carries over
    // to the next.
    Bind current{{0, 0}, "", 0, 0};
    auto doBind = [&] {
        if (current.symbol.empty()) reader.fail("a bind without a symbol");
        // The location is taken afresh for each bind, since the cursor moves between calls while
        // the rest of the record stays.
        current.location = cursor.here();
        bind(current);
    };
    while (!reader.atEnd()) {
        uint8_t byte = reader.byte();
        uint8_t immediate = byte & immediateMask;
        switch (byte & opcodeMask) {
            case bind::done:
                // In the lazy stream this only separates entries, so reading goes on to the end of
                // the bytes. Zero bytes padding the end read as further "done" opcodes and do
                // nothing.
                if (!lazy) return;
                break;
            case bind::setDylibOrdinalImmediate:
                current.ordinal = immediate;
                break;
            case bind::setDylibOrdinalUleb:
                current.ordinal = static_cast<int64_t>(reader.uleb());
                break;
            case bind::setDylibSpecialImmediate:
                // No break is needed: fail() throws and is declared noreturn.
                reader.fail("binds to the image itself, the executable or a flat lookup are not handled");
            case bind::setSymbolTrailingFlagsImmediate:
                if (immediate & bind::symbolWeakImport) reader.fail("weak imports are not handled");
                current.symbol = reader.cString();
                break;
            case bind::setTypeImmediate:
                checkPointerType(reader, immediate);
                break;
            case bind::setAddendSleb:
                current.addend = reader.sleb();
                break;
            case bind::setSegmentAndOffsetUleb:
                cursor.set(immediate, reader.uleb());
                break;
            case bind::addAddressUleb:
                cursor.offset += reader.uleb();
                break;
            case bind::doBind:
                doBind();
                cursor.offset += pointerSize;
                break;
            case bind::doBindAddAddressUleb:
                doBind();
                cursor.offset += pointerSize + reader.uleb();
                break;
            case bind::doBindAddAddressImmediateScaled:
                doBind();
                // Here the immediate adds to the pointer just bound: 2 moves the cursor by 8 + 16
                // = 24 bytes.
                cursor.offset += pointerSize + immediate * pointerSize;
                break;
            case bind::doBindUlebTimesSkippingUleb: {
                uint64_t count = reader.uleb();
                uint64_t skip = reader.uleb();
                for (; count > 0; --count) {
                    doBind();
                    cursor.offset += pointerSize + skip;
                }
                break;
            }
            case bind::threaded:
                reader.fail("threaded binds are not handled");
            default:
                reader.fail("unknown bind opcode");
        }
    }
}

}  // namespace macho
