// UIControl and the controls that take a single tap: UIButton, UISwitch and
// UISegmentedControl, with their targets and actions.
//
// Apple's "Attaching gesture recognizers to UIKit controls": "Events occurring
// within the bounds of a control are handled by the control first, giving the
// control a chance to call its action method", among them "A single finger
// single tap" on a UIButton, UISwitch, UIStepper, UISegmentedControl or
// UIPageControl; "To handle any of the preceding gestures before the control
// calls its action method, install your gesture recognizer on the control
// itself." The control keeps the tap from the recognizers of the views around
// it through gestureRecognizerShouldBegin:, which UIKit asks of the views a
// touch passes through (recognition.cpp).
#include <cmath>
#include <vector>

#include "event_log.h"
#include "foundation/values.h"
#include "hostkit/hostkit.h"
#include "method_types.h"
#include "object_model.h"
#include "uikit/gestures.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

// UIControl.Event (Apple's documentation): touchUpInside is 1 << 6,
// touchUpOutside 1 << 7, valueChanged 1 << 12.
constexpr unsigned long touchUpInside = 1ul << 6;
constexpr unsigned long touchUpOutside = 1ul << 7;
constexpr unsigned long valueChanged = 1ul << 12;

struct TargetAction {
    id target;  // not retained: Apple's addTarget:action:forControlEvents: "The
                // control does not retain the object in the target parameter."
    SEL action;
    unsigned long events;
};

struct ControlState : ViewState {
    std::vector<TargetAction> targets;
    bool on = false;               // a switch
    long segments = 0;             // a segmented control
    long selectedSegment = -1;     // UISegmentedControlNoSegment
};

ControlState& controlIn(id self) { return stateOf<ControlState>(self); }

void addTarget(id self, SEL, id target, SEL action, unsigned long events) {
    controlIn(self).targets.push_back(TargetAction{target, action, events});
}

// Each action registered for one of the events goes to its target with the
// control as the sender, in the order they were added.
void sendActions(id self, SEL, unsigned long events) {
    record("sendActionsForControlEvents:", self, static_cast<long>(events));
    const std::vector<TargetAction> targets = controlIn(self).targets;
    for (const TargetAction& t : targets) {
        if (!(t.events & events) || !t.target || !t.action) continue;
        const IMP action = checkTargetAction(t.target, t.action, "UIControl");
        messageThrough<void>(action, t.target, t.action, self);
    }
}

// A single-finger single tap of a recognizer on another view does not begin
// over the control: the control takes the tap.
BOOL shouldBegin(id self, SEL, id recognizer) {
    const bool singleTap =
        isKind(recognizer, "UITapGestureRecognizer") &&
        message<unsigned long>(recognizer, sel<"numberOfTapsRequired">()) == 1 &&
        message<unsigned long>(recognizer, sel<"numberOfTouchesRequired">()) == 1;
    return !(singleTap && recognizerView(recognizer) != self);
}

Point locationOf(id touches, id self) {
    const std::vector<id>& list = itemsOf(touches);
    if (list.empty()) return Point{};
    return message<Point>(list[0], sel<"locationInView:">(), self);
}

// The finger lifts: inside the control, what the control does with it, then
// its events; outside (a finger held on it that has moved away), only
// touchUpOutside (Apple's UIControl.Event: touchUpInside "where the finger is
// inside the bounds of the control", touchUpOutside "where the finger is
// outside the bounds of the control"). A control follows one finger (UIView's
// multipleTouchEnabled is false by default): a gesture of more fingers does
// nothing here.
void touchesEnded(id self, SEL, id touches, id) {
    const long fingers = static_cast<long>(itemsOf(touches).size());
    record("touchesEnded:withEvent:", self, fingers);
    if (fingers != 1) return;
    if (!(message<BOOL>(self, sel<"pointInside:withEvent:">(), locationOf(touches, self), id{nullptr}) & 1)) {
        message<void>(self, sel<"sendActionsForControlEvents:">(), touchUpOutside);
        return;
    }
    ControlState& control = controlIn(self);
    unsigned long events = touchUpInside;
    if (isKind(self, "UISwitch")) {
        // Apple's UISwitch documentation: flipping it generates valueChanged.
        control.on = !control.on;
        events = valueChanged;
    } else if (isKind(self, "UISegmentedControl") && control.segments > 0) {
        // Segments of equal width; Apple's UISegmentedControl documentation:
        // selecting a segment generates valueChanged.
        const double width = viewIn(self).frame.size.width / static_cast<double>(control.segments);
        const double x = locationOf(touches, self).x;
        long segment = width > 0 ? static_cast<long>(std::floor(x / width)) : 0;
        if (segment < 0) segment = 0;
        if (segment >= control.segments) segment = control.segments - 1;
        if (segment == control.selectedSegment) return;
        control.selectedSegment = segment;
        events = valueChanged;
    }
    message<void>(self, sel<"sendActionsForControlEvents:">(), events);
}

BOOL isOn(id self, SEL) { return controlIn(self).on; }
void setOn(id self, SEL, BOOL on) { controlIn(self).on = on & 1; }
long selectedSegmentIndex(id self, SEL) { return controlIn(self).selectedSegment; }
void setSelectedSegmentIndex(id self, SEL, long index) { controlIn(self).selectedSegment = index; }
long numberOfSegments(id self, SEL) { return controlIn(self).segments; }

}  // namespace

void registerControls() {
    defineClass("UIControl", "UIView", makeState<ControlState>,
                {
                    {"addTarget:action:forControlEvents:", method<addTarget>(), "v@:@:Q"},
                    {"sendActionsForControlEvents:", method<sendActions>(), "v@:Q"},
                    {"touchesEnded:withEvent:", method<touchesEnded>(), "v@:@@"},
                });
    for (const char* tapped : {"UIButton", "UISwitch", "UISegmentedControl"}) {
        defineClass(tapped, "UIControl", nullptr,
                    {{"gestureRecognizerShouldBegin:", method<shouldBegin>(), "C@:@"}});
    }
    addMethods(objc_getClass("UISwitch"), {{"isOn", method<isOn>(), "C@:"},
                                           {"setOn:", method<setOn>(), "v@:C"}});
    addMethods(objc_getClass("UISegmentedControl"),
               {
                   {"selectedSegmentIndex", method<selectedSegmentIndex>(), "q@:"},
                   {"setSelectedSegmentIndex:", method<setSelectedSegmentIndex>(), "v@:q"},
                   {"numberOfSegments", method<numberOfSegments>(), "Q@:"},
               });
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

namespace {

Ref newControl(const char* className, Rect frame) {
    id control = send<id>(reinterpret_cast<id>(objc_getClass(className)), "alloc");
    return Ref(send<id>(control, "initWithFrame:", frame));
}

}  // namespace

Ref newButton(Rect frame) { return newControl("UIButton", frame); }
Ref newSwitch(Rect frame) { return newControl("UISwitch", frame); }

Ref newSegmentedControl(Rect frame, long segments) {
    Ref control = newControl("UISegmentedControl", frame);
    controlIn(control).segments = segments < 0 ? 0 : segments;
    return control;
}

bool isOn(id control) { return send<BOOL>(control, "isOn") & 1; }
long selectedSegment(id control) { return send<long>(control, "selectedSegmentIndex"); }

}  // namespace hk
