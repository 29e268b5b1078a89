// The rebase, bind and lazy-bind opcode streams of the dyld info, read into
// the pointers they name. Only 64-bit pointer fixups exist here; any other
// kind, and any opcode not known, is a load error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "image.h"

namespace macho {

struct PointerLocation {
    size_t segment;   // index into Image::segments
    uint64_t offset;  // from the segment's start
};

struct Bind {
    PointerLocation location;
    std::string symbol;  // as the file spells it, leading underscore included
    int64_t ordinal;     // the dylib it comes from (1: the first one loaded)
    int64_t addend;
};

// Every pointer the rebase stream says must move with the image.
void forEachRebase(const Image& image, const std::function<void(PointerLocation)>& rebase);

// Every pointer the stream binds to an imported symbol. The lazy stream is a
// series of entries each closed by "done"; the plain one ends at its first.
void forEachBind(const Image& image, std::span<const uint8_t> stream, bool lazy,
                 const std::function<void(const Bind&)>& bind);

}  // namespace macho
