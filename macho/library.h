// A Mach-O dylib loaded into this process the way dyld loads one: segments
// mapped, pointers rebased, every import bound by name (the lazy ones too, at
// once), exports read from the trie, initializers run on request.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bytes.h"
#include "image.h"
#include "mapping.h"
#include "unwind.h"

namespace macho {

// The address this host gives an imported symbol (by its Mach-O name, e.g.
// "_objc_getClass"), or none when it has no binding for it.
using Resolver = std::function<void*(const std::string& symbol)>;

class Library {
public:
    // Throws LoadError naming what is wrong: the file, a part of it that is
    // not handled, or every import without a binding.
    Library(const std::string& path, const Resolver& resolve);

    // The exported symbol's address, by its Mach-O name; none if not exported.
    void* symbol(const std::string& name) const;
    const std::map<std::string, uint64_t>& exports() const { return exports_; }

    // How to unwind the dylib's code, read from its compact unwind info.
    const std::vector<FrameRange>& frameRanges() const { return frames_; }

    // Runs the initializers of __mod_init_func, in order, once.
    void runInitializers();

    uint64_t base() const { return mapping_->base(); }
    const Image& image() const { return image_; }

private:
    std::vector<uint8_t> file_;
    Image image_;
    std::unique_ptr<Mapping> mapping_;
    std::map<std::string, uint64_t> exports_;
    std::vector<FrameRange> frames_;
    bool initialized_ = false;
};

}  // namespace macho
