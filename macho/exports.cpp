/*
 * Walks the export trie depth first with its own stack rather than recursion, so a deep trie
 * cannot exhaust the call stack. A node's name is the text of the edges leading to it, carried
 * along in its pending entry. One reader is shared by the whole walk and moved by seeking, so
 * child offsets count from the trie's start.
 */
#include "exports.h"

#include <set>
#include <vector>

#include "bytes.h"
#include "format.h"

namespace macho {
namespace {

using namespace format;

struct Pending {
    uint64_t node;
    std::string prefix;
};

}  // namespace

std::map<std::string, uint64_t> readExports(std::span<const uint8_t> trie) {
    std::map<std::string, uint64_t> exported;
    if (trie.empty()) return exported;
    ByteReader reader(trie, "export info");
    std::vector<Pending> pending{{0, ""}};
    std::set<uint64_t> visited;  // a node reached twice would make the walk endless
    while (!pending.empty()) {
        Pending at = std::move(pending.back());
        pending.pop_back();
        if (!visited.insert(at.node).second) reader.fail("a node reached twice");
        reader.seek(at.node);
        uint64_t terminalSize = reader.uleb();
        // The terminal size steps over the node's own data: read at offset 10 with value 3, it
        // leaves the reader at 11 and puts the child count at 14.
        size_t children = reader.position() + terminalSize;
        if (terminalSize) {
            uint64_t flags = reader.uleb();
            if (flags & exports::reexport) reader.fail("re-exported symbol " + at.prefix + " is not handled");
            if (flags & exports::stubAndResolver) reader.fail("resolver of " + at.prefix + " is not handled");
            if ((flags & exports::kindMask) != exports::kindRegular) {
                reader.fail("symbol " + at.prefix + " is thread-local or absolute");
            }
            // A weak definition passes the checks above and is kept like a regular one.
            exported[at.prefix] = reader.uleb();
        }
        reader.seek(children);
        uint8_t count = reader.byte();
        for (uint8_t i = 0; i < count; ++i) {
            std::string edge = reader.cString();
            pending.push_back({reader.uleb(), at.prefix + edge});
        }
    }
    return exported;
}

}  // namespace macho
