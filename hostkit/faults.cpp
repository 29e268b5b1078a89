// Which calls into hostkit are the library's, and the failures a test asks for.
//
// A call is hostkit's own (or a test's) when it comes through hostkit's send
// helpers, which name the implementation they are about to call in ownCall
// just before calling it; the method consumes the mark on entry. Every other
// call of a method is the library's: a send of its own, a closure of its own
// or a previous implementation it kept. Tail calls leave no trace on the stack,
// so the mark, not the return address, tells them apart.
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "faults.h"
#include "hostkit/hostkit.h"

namespace hk::detail {

IMP ownCall = nullptr;
bool watchingCalls = false;

namespace {

struct Faults {
    std::unordered_set<std::string> implemented;
    std::string failing;     // the selector that is to fail, or ""
    std::size_t toSkip = 0;  // calls of it that still work first
    bool recording = false;
    std::vector<std::string> recorded;
};

Faults& faults() {
    static Faults* const kept = new Faults;
    return *kept;
}

void updateWatching() {
    const Faults& f = faults();
    bool watching = f.recording || !f.failing.empty();
    if (watching && !watchingCalls) ownCall = nullptr;  // a mark from before means nothing
    watchingCalls = watching;
}

}  // namespace

void noteImplemented(const char* selector) { faults().implemented.insert(selector); }

void enterMethod(IMP self, SEL selector) {
    bool own = ownCall == self;
    ownCall = nullptr;
    if (own) return;
    Faults& f = faults();
    const char* name = sel_getName(selector);
    if (f.recording) f.recorded.emplace_back(name);
    if (f.failing.empty() || f.failing != name) return;
    if (f.toSkip > 0) {
        --f.toSkip;
        return;
    }
    f.failing.clear();
    updateWatching();
    throw std::runtime_error(std::string("hostkit: ") + name + " failed, as the test asked");
}

}  // namespace hk::detail

namespace hk {

using detail::faults;

void throwOnNext(const std::string& selectorName, std::size_t skip) {
    if (!faults().implemented.count(selectorName)) {
        throw std::invalid_argument("hostkit: " + selectorName + " is not a method of hostkit's");
    }
    faults().failing = selectorName;
    faults().toSkip = skip;
    detail::updateWatching();
}

bool failurePending() { return !faults().failing.empty(); }

void cancelFailure() {
    faults().failing.clear();
    detail::updateWatching();
}

void recordLibraryCalls(bool on) {
    faults().recording = on;
    if (on) faults().recorded.clear();
    detail::updateWatching();
}

const std::vector<std::string>& libraryCalls() { return faults().recorded; }

}  // namespace hk
