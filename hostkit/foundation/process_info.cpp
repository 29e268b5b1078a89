// NSProcessInfo: the process's arguments and the system's uptime.
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "foundation/values.h"

namespace hk::detail {
namespace {

struct ProcessInfoState : State {
    id arguments = nullptr;
    ~ProcessInfoState() override { releaseObject(arguments); }
};

id shared = nullptr;

id processInfo(id, SEL) { return shared; }
id arguments(id self, SEL) { return stateOf<ProcessInfoState>(self).arguments; }
// Apple's NSProcessInfo systemUptime documentation: "The amount of time the
// system has been awake since the last time it was restarted": the clock of
// the run loop, which stands still while the phone sleeps (hk::sleepPhone).
double systemUptime(id, SEL) { return hk::now(); }

}  // namespace

void registerProcessInfo() {
    Class cls = defineClass("NSProcessInfo", "NSObject", makeState<ProcessInfoState>,
                            {{"arguments", method<hk::detail::arguments>(), "@@:"},
                             {"systemUptime", method<systemUptime>(), "d@:"}},
                            {{"processInfo", method<processInfo>(), "@@:"}});
    shared = newInstance(cls);
}

void setProcessArguments(const std::vector<std::string>& arguments) {
    std::vector<id> strings;
    for (const std::string& argument : arguments) strings.push_back(newString(argument));
    stateOf<ProcessInfoState>(shared).arguments = newList(strings);
    for (id s : strings) releaseObject(s);
}

}  // namespace hk::detail
