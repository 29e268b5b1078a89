// The event log, the setContentOffset:animated: counters and throwOnNext.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "event_log.h"
#include "hostkit/hostkit.h"

namespace hk {
namespace {

std::vector<Event> log;
std::string failingSelector;
unsigned long epoch = 0;
unsigned long offsetWritesTotal = 0;

constexpr const char* offsetWriteName = "setContentOffset:animated:";

// The methods that honour throwOnNext.
constexpr const char* failableSelectors[] = {
    "addGestureRecognizer:",
    "presentViewController:animated:completion:",
    "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:",
    "setContentOffset:animated:",
    "initWithTarget:action:",
    "alertControllerWithTitle:message:preferredStyle:",
    "actionWithTitle:style:handler:",
    "addAction:",
    "addTextFieldWithConfigurationHandler:",
    "setBool:forKey:",
};

}  // namespace

namespace detail {

void record(const char* what, id receiver, long argument) {
    log.push_back(Event{what, receiver, argument});
}

void failIfAsked(const char* selector) {
    if (failingSelector.empty() || failingSelector != selector) return;
    failingSelector.clear();
    throw std::runtime_error(std::string("hostkit: ") + selector + " failed, as the test asked");
}

void countOffsetWrite(OffsetWrites& writes) {
    if (writes.epoch != epoch) writes = OffsetWrites{epoch, 0};
    ++writes.count;
    ++offsetWritesTotal;
}

unsigned long offsetWritesOf(const OffsetWrites& writes) {
    return writes.epoch == epoch ? writes.count : 0;
}

}  // namespace detail

const std::vector<Event>& events() { return log; }

void clearEvents() {
    log.clear();
    ++epoch;
    offsetWritesTotal = 0;
}

std::size_t count(const std::string& what, id receiver) {
    if (what == offsetWriteName) {
        if (!receiver) return offsetWritesTotal;
        const detail::OffsetWrites* writes = detail::offsetWritesOfView(receiver);
        return writes ? detail::offsetWritesOf(*writes) : 0;
    }
    return std::count_if(log.begin(), log.end(), [&](const Event& e) {
        return e.what == what && (!receiver || e.receiver == receiver);
    });
}

void throwOnNext(const std::string& selectorName) {
    auto known = std::find_if(std::begin(failableSelectors), std::end(failableSelectors),
                              [&](const char* s) { return selectorName == s; });
    if (known == std::end(failableSelectors)) {
        throw std::invalid_argument("hostkit: " + selectorName + " cannot be made to fail");
    }
    failingSelector = selectorName;
}

}  // namespace hk
