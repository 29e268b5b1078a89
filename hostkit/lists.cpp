// NSArray: an immutable list that retains its elements.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "values.h"

namespace hk::detail {
namespace {

struct ListState : State {
    std::vector<id> items;
    // Never changes: the list cannot be mutated.
    unsigned long mutations = 0;
    ~ListState() override {
        for (id item : items) releaseObject(item);
    }
};

struct FastEnumerationState {
    unsigned long state;
    id* itemsPtr;
    unsigned long* mutationsPtr;
    unsigned long extra[5];
};

Class listClass() {
    static Class cached = objc_getClass("NSArray");
    return cached;
}

ListState& listIn(id self) { return stateOf<ListState>(self); }

unsigned long count(id self, SEL) { return listIn(self).items.size(); }

id objectAtIndex(id self, SEL selector, unsigned long index) {
    const std::vector<id>& items = listIn(self).items;
    if (index >= items.size()) {
        std::fprintf(stderr, "hostkit: -[NSArray %s]: index %lu beyond bounds (count %zu)\n",
                     sel_getName(selector), index, items.size());
        std::abort();
    }
    return items[index];
}

id firstObject(id self, SEL) {
    const std::vector<id>& items = listIn(self).items;
    return items.empty() ? nullptr : items.front();
}

// Hands the elements out through the caller's buffer, `length` at a time;
// `state->state` is how many have been handed out.
unsigned long countByEnumerating(id self, SEL, FastEnumerationState* state, id* buffer,
                                 unsigned long length) {
    ListState& list = listIn(self);
    unsigned long start = state->state;
    if (start >= list.items.size() || length == 0) return 0;
    unsigned long n = list.items.size() - start;
    if (n > length) n = length;
    for (unsigned long i = 0; i < n; ++i) buffer[i] = list.items[start + i];
    state->state = start + n;
    state->itemsPtr = buffer;
    state->mutationsPtr = &list.mutations;
    return n;
}

}  // namespace

id newList(const std::vector<id>& items) {
    id list = newInstance(listClass());
    for (id item : items) listIn(list).items.push_back(retainObject(item));
    return list;
}

id makeList(const std::vector<id>& items) { return hk::autorelease(newList(items)); }

const std::vector<id>& itemsOf(id list) {
    static const std::vector<id> none;
    if (!list || !isKind(list, listClass())) return none;
    return listIn(list).items;
}

void registerLists() {
    defineClass("NSArray", "NSObject", makeState<ListState>,
                {
                    {"count", method<count>(), "Q@:"},
                    {"objectAtIndexedSubscript:", method<objectAtIndex>(), "@@:Q"},
                    {"objectAtIndex:", method<objectAtIndex>(), "@@:Q"},
                    {"firstObject", method<firstObject>(), "@@:"},
                    {"countByEnumeratingWithState:objects:count:",
                     method<countByEnumerating>(), "Q@:^v^@Q"},
                });
}

}  // namespace hk::detail

namespace hk {

std::vector<id> items(id nsArray) { return detail::itemsOf(nsArray); }

}  // namespace hk
