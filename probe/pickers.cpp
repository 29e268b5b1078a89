#include "probe/pickers.h"

#include "platform/send.h"
#include "probe/auto_scroll.h"
#include "probe/hooks.h"
#include "probe/line.h"
#include "probe/observe.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/views.h"

namespace probe {
namespace {

using tv::selector;
using tv::send;

IMP previousSend = nullptr;

// What the wheel was doing as the picker sent the selection, read before it
// does: none where the toolkit threw, no wheel where the picker has no
// tableViewForColumn:, animating unknown where the wheel has no
// _isAnimatingScroll.
struct Wheel {
    bool known = false;
    bool found = false;
    int64_t number = 0;
    Integer row = 0;
    bool tracking = false, decelerating = false;
    bool animatingKnown = false, animating = false;
};

bool answers(id object, const SEL& sel) {
    return send<Bool>(object, selector<"respondsToSelector:">(), sel) & 1;
}

Wheel wheelOf(id picker, Integer component) {
    Wheel w;
    try {
        w.row = send<Integer>(picker, selector<"selectedRowInComponent:">(), component);
        id wheel = answers(picker, selector<"tableViewForColumn:">())
                       ? send<id>(picker, selector<"tableViewForColumn:">(), component)
                       : nullptr;
        if (wheel) {
            w.found = true;
            w.number = numberOf(wheel);
            w.tracking = send<Bool>(wheel, selector<"isTracking">()) & 1;
            w.decelerating = send<Bool>(wheel, selector<"isDecelerating">()) & 1;
            w.animatingKnown = answers(wheel, selector<"_isAnimatingScroll">());
            w.animating = w.animatingKnown && (send<Bool>(wheel, selector<"_isAnimatingScroll">()) & 1);
        }
        w.known = true;
    } catch (...) {
    }
    return w;
}

void optional(Line& line, const char* name, bool known, bool value) {
    if (known) {
        line.boolean(name, value);
    } else {
        line.null(name);
    }
}

void sendSelectionChanged(id self, SEL sel, Integer component, Bool notify) {
    const bool fromTick = inTovalinsTick();
    const Wheel wheel = wheelOf(self, component);
    tv::callPrevious<void>(previousSend, self, sel, component, notify);
    observe([&] {
        if (!(notify & 1) || !wheel.known) return;
        id delegate = send<id>(self, selector<"delegate">());
        if (!delegate || !answers(delegate, selector<"pickerView:didSelectRow:inComponent:">())) return;
        Line line("pickerSelect", now());
        if (wheel.found) {
            line.integer("view", wheel.number);
        } else {
            line.null("view");
        }
        line.integer("component", component);
        line.integer("row", wheel.row);
        optional(line, "tracking", wheel.found, wheel.tracking);
        optional(line, "decelerating", wheel.found, wheel.decelerating);
        optional(line, "animating", wheel.found && wheel.animatingKnown, wheel.animating);
        line.boolean("inTick", fromTick);
        line.boolean("scrolling", scrollingView() != nullptr);
        append(line);
    });
}

}  // namespace

void observePickers() {
    observeMethod("UIPickerView", "_sendSelectionChangedForComponent:notify:", implementation(sendSelectionChanged),
                  &previousSend);
}

}  // namespace probe
