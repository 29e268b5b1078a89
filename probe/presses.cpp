#include "probe/presses.h"

#include "platform/send.h"
#include "probe/hooks.h"
#include "probe/line.h"
#include "probe/observe.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/system.h"

namespace probe {
namespace {

using tv::selector;
using tv::send;

IMP previousMenuPress = nullptr;

// UIGestureRecognizerStateBegan: the press has recognized. Tovalin's action
// runs at every state after that too; one line a press is enough.
constexpr Integer began = 1;

void handleMenuLongPress(id self, SEL sel, id recognizer) {
    tv::callPrevious<void>(previousMenuPress, self, sel, recognizer);
    observe([&] {
        if (send<Integer>(recognizer, selector<"state">()) != began) return;
        Line line("menuPress", now());
        line.text("class", object_getClassName(self));
        line.integer("touches", static_cast<int64_t>(send<UInteger>(recognizer, selector<"numberOfTouches">())));
        append(line);
    });
}

}  // namespace

void observeMenuPresses() {
    observeMethod("UIWindow", "handleMenuLongPress:", implementation(handleMenuLongPress), &previousMenuPress);
}

}  // namespace probe
