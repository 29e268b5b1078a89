#include "library.h"

#include <fstream>
#include <set>

#include "bytes.h"
#include "exports.h"
#include "fixups.h"
#include "format.h"

namespace macho {
namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError("cannot open " + path);
    // In large reads: under the emulator a loop over each byte costs more
    // than all the rest of the loading.
    std::vector<uint8_t> bytes;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    return bytes;
}

uint64_t addressOf(const Image& image, PointerLocation location) {
    return image.segments[location.segment].vmAddress + location.offset;
}

// Writes every bind of both streams, or throws naming every import that has
// no binding.
void bindImports(const Image& image, const Mapping& mapping, const Resolver& resolve) {
    std::set<std::string> missing;
    auto bind = [&](const Bind& b) {
        if (b.ordinal < 1 || static_cast<size_t>(b.ordinal) > image.dylibs.size()) {
            throw LoadError("symbol " + b.symbol + " names no loaded dylib");
        }
        void* target = resolve(b.symbol);
        if (!target) {
            missing.insert(b.symbol + " (from " + image.dylibs[b.ordinal - 1] + ")");
            return;
        }
        mapping.pointerAt(addressOf(image, b.location)) =
            reinterpret_cast<uint64_t>(target) + static_cast<uint64_t>(b.addend);
    };
    forEachBind(image, image.binds, false, bind);
    // Lazy pointers are bound now, so the stub helper and dyld_stub_binder
    // are never reached.
    forEachBind(image, image.lazyBinds, true, bind);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        throw LoadError("no binding for " + names);
    }
}

}  // namespace

Library::Library(const std::string& path, const Resolver& resolve) : file_(readFile(path)) {
    try {
        image_ = parseImage(file_);
        mapping_ = std::make_unique<Mapping>(image_, file_);
        forEachRebase(image_, [&](PointerLocation location) {
            mapping_->pointerAt(addressOf(image_, location)) += mapping_->slide();
        });
        bindImports(image_, *mapping_, resolve);
        if (const SectionInfo* info = image_.section("__TEXT", "__unwind_info")) {
            frames_ = readCompactUnwind(mapping_->at(info->address, info->size), mapping_->base(),
                                        [&](uint64_t offset) {
                                            return mapping_->pointerAt(image_.lowestAddress() + offset);
                                        });
        }
        for (const auto& [name, offset] : readExports(image_.exports)) {
            exports_[name] = mapping_->base() + offset;
        }
        mapping_->protect(image_);
    } catch (const LoadError& error) {
        throw LoadError(path + ": " + error.what());
    }
}

void* Library::symbol(const std::string& name) const {
    auto found = exports_.find(name);
    return found == exports_.end() ? nullptr : reinterpret_cast<void*>(found->second);
}

void Library::runInitializers() {
    if (initialized_) return;
    initialized_ = true;
    // dyld passes argc, argv, envp, apple and the program's variables; an
    // initializer that takes none ignores them.
    using Initializer = void (*)(int, const char**, const char**, const char**, const void*);
    for (const SegmentInfo& segment : image_.segments) {
        for (const SectionInfo& section : segment.sections) {
            if (section.type != format::section::initializerPointers) continue;
            for (uint64_t at = 0; at + 8 <= section.size; at += 8) {
                auto initializer = reinterpret_cast<Initializer>(mapping_->pointerAt(section.address + at));
                initializer(0, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }
}

}  // namespace macho
