// NSNumber, as far as a Boolean goes: what a property list's <true/> and
// <false/> are (Apple's Property List Programming Guide, "About Property
// Lists": NSNumber, boolValue YES or NO).
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "foundation/values.h"

namespace hk::detail {
namespace {

struct NumberState : State {
    bool value = false;
};

BOOL boolValue(id self, SEL) { return stateOf<NumberState>(self).value; }

}  // namespace

id newBoolean(bool value) {
    id number = newInstance("NSNumber");
    stateOf<NumberState>(number).value = value;
    return number;
}

void registerNumbers() {
    defineClass("NSNumber", "NSObject", makeState<NumberState>, {{"boolValue", method<boolValue>(), "C@:"}});
}

}  // namespace hk::detail
