// Selectors by name for hk::send. GCC's sel_registerName takes the runtime's
// lock and hashes the name at every call; tests and hostkit's helpers send the
// same few names, nearly all string literals, again and again.
#include <cstdint>
#include <cstring>
#include <string>

#include "hostkit/hostkit.h"

namespace hk::detail {

SEL selectorNamed(const char* name) {
    // Kept by the name's address, and good only while the text there is still
    // the name the selector was registered for.
    struct Entry {
        const char* address = nullptr;
        std::string text;
        SEL selector = nullptr;
    };
    constexpr std::size_t entries = 256;
    static Entry* const cache = new Entry[entries];  // never destroyed: sends run until exit
    Entry& entry = cache[(reinterpret_cast<std::uintptr_t>(name) >> 3) % entries];
    if (entry.address != name || std::strcmp(entry.text.c_str(), name) != 0) {
        entry.address = name;
        entry.text = name;
        entry.selector = sel_registerName(name);
    }
    return entry.selector;
}

}  // namespace hk::detail
