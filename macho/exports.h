// The export trie: every symbol the dylib exports and where it lies.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace macho {

// Each exported name (as the file spells it: "_timer", "__Z14openSimpleMenuv")
// with its offset from the image's start. Re-exports, resolvers and
// thread-local or absolute symbols are load errors.
std::map<std::string, uint64_t> readExports(std::span<const uint8_t> trie);

}  // namespace macho
