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
// does; none where the picker or its wheel lacks what is asked.
struct Wheel {
    bool known = false;
    int64_t number = 0;
    Integer row = 0;
    bool tracking = false, decelerating = false, animating = false, animatingKnown = false;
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
            w.number = numberOf(wheel);
            w.tracking = send<Bool>(wheel, selector<"isTracking">()) & 1;
            w.decelerating = send<Bool>(wheel, selector<"isDecelerating">()) & 1;
            w.animatingKnown = answers(wheel, selector<"_isAnimatingScroll">());
            w.animating = w.animatingKnown && (send<Bool>(wheel, selector<"_isAnimatingScroll">()) & 1);
        }
        w.known = true;
        if (!wheel) w.number = -1;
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
        const bool hasWheel = wheel.number >= 0;
        Line line("pickerSelect", now());
        if (hasWheel) {
            line.integer("view", wheel.number);
        } else {
            line.null("view");
        }
        line.integer("component", component);
        line.integer("row", wheel.row);
        optional(line, "tracking", hasWheel, wheel.tracking);
        optional(line, "decelerating", hasWheel, wheel.decelerating);
        optional(line, "animating", hasWheel && wheel.animatingKnown, wheel.animating);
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
