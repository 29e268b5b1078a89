// UIAlertController with its actions and text fields, UIAlertAction, and a
// person's answers to an alert.
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/closures.h"
#include "uikit/controllers.h"
#include "event_log.h"
#include "uikit/first_responder.h"
#include "uikit/key_window.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/presentation.h"
#include "uikit/text_fields.h"
#include "foundation/values.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

struct AlertState : ControllerState {
    id title = nullptr;    // retained
    id message = nullptr;  // retained
    long style = 0;
    std::vector<id> actions;  // retained, in order
    std::vector<id> fields;   // retained, in order
    id keyboardTakenFrom = nullptr;  // retained while the alert shows
    ~AlertState() override {
        releaseObject(keyboardTakenFrom);
        for (id action : actions) releaseObject(action);
        for (id field : fields) releaseObject(field);
        releaseObject(title);
        releaseObject(message);
    }
};

struct ActionState : State {
    id title = nullptr;    // retained
    long style = 0;
    id handler = nullptr;  // a copied closure
    ~ActionState() override {
        releaseObject(title);
        releaseClosure(handler);
    }
};

AlertState& alertIn(id self) { return stateOf<AlertState>(self); }
ActionState& actionIn(id self) { return stateOf<ActionState>(self); }

Class alertClass() {
    static Class cached = objc_getClass("UIAlertController");
    return cached;
}

// An alert a test asks about: anything else is the test's mistake.
AlertState& askedAlert(id alert) {
    if (!isKind(alert, alertClass())) {
        throw std::invalid_argument("hostkit: " + (alert ? described(alert) : "nil") +
                                    " is not an alert");
    }
    return alertIn(alert);
}

id alertWithTitle(id, SEL, id title, id message, long style) {
    id alert = newInstance(alertClass());
    alertIn(alert).title = retainObject(title);
    alertIn(alert).message = retainObject(message);
    alertIn(alert).style = style;
    return hk::autorelease(alert);
}

// An alert's actions and text fields are taken when it is presented. Apple's
// UIAlertAction documentation: "After creating an alert action object, add it
// to a UIAlertController object before displaying the corresponding alert to
// the user"; UIAlertController's: configure it with its actions, then present
// it; addTextFieldWithConfigurationHandler: configures a field "prior to
// displaying the alert". What a phone shows for a later addition is not
// published; the alert here keeps what it had and the log names the error.
bool takenAlready(id self, const char* what, const char* message) {
    if (!controllerIn(self).everPresented) return false;
    record(what, self, 0, message);
    return true;
}

void addAction(id self, SEL, id action) {
    if (takenAlready(self, "addActionAfterPresentation",
                     "add an action to a UIAlertController before displaying the alert")) {
        return;
    }
    if (action) alertIn(self).actions.push_back(retainObject(action));
}

// The configuration runs at once, before the alert can be shown. The field
// lies in the alert's view, and enters a window with it.
void addTextField(id self, SEL, id configuration) {
    if (takenAlready(self, "addTextFieldAfterPresentation",
                     "add a text field to a UIAlertController before displaying the alert")) {
        return;
    }
    id field = newInstance(textFieldClass());
    alertIn(self).fields.push_back(field);
    setAlertOfField(field, self);
    attach(viewOfController(self), field);
    ScopedClosure copy(configuration, ClosureType::objectHandler);
    invokeWithObject(copy.get(), field);
}

// An alert takes the keyboard from the text being edited as it comes up, and
// gives it back once it has gone. Published observations: in Notes on iOS 9,
// the alert that asks whether to undo "dismisses keyboard" (Open Radar
// 22455302, 2015); an alert made to behave as UIAlertController "dismisses
// the keyboard, then brings it back after I dismiss the alert", which its
// maintainer keeps as the platform's way (SDCAlertView issue 119, 2015), as
// another such alert does "as native UIAlertViewController behavior"
// (SwiftAlertView pull request 6, 2016). A responder that will not resign
// keeps the keyboard. UIKit keeps a first responder in each window, so only
// the one in the window the alert comes up in is asked. What an alert does to
// the field of another alert under it is not published: the field keeps the
// keyboard.
void viewWillAppear(id self, SEL, BOOL) {
    id responder = firstResponder();
    id presenter = controllerIn(self).presenting;
    if (!responder || !presenter) return;
    if (windowOfView(responder) != windowOfView(viewOfController(presenter))) return;
    if (isKind(responder, textFieldClass()) && alertOfField(responder)) return;
    assign(alertIn(self).keyboardTakenFrom, responder);
    message<BOOL>(responder, sel<"resignFirstResponder">());
}

void viewDidDisappear(id self, SEL, BOOL) {
    Ref responder(std::exchange(alertIn(self).keyboardTakenFrom, nullptr));
    if (responder) message<BOOL>(responder, sel<"becomeFirstResponder">());
    alertHasGone();
}

// An alert with text fields comes up with the keyboard up for its first one.
// Published observations: ALRT issue 17 (iPadOS 13.4.1) reports as a fault an
// alert whose text field "gets no focus, and the keyboard is not shown
// automatically" (in Japanese there); SDCAlertView, an alert made to behave as
// UIAlertController, makes its first field the first responder as it lays the
// alert out, which its maintainer calls "the expected behavior" (issue 108,
// 2015).
void viewDidAppear(id self, SEL, BOOL) {
    const std::vector<id>& fields = alertIn(self).fields;
    if (!fields.empty()) message<BOOL>(fields.front(), sel<"becomeFirstResponder">());
}

id actions(id self, SEL) { return makeList(alertIn(self).actions); }
id textFields(id self, SEL) { return makeList(alertIn(self).fields); }
id alertTitle(id self, SEL) { return alertIn(self).title; }
id alertMessage(id self, SEL) { return alertIn(self).message; }
long preferredStyle(id self, SEL) { return alertIn(self).style; }

id actionWithTitle(id, SEL, id title, long style, id handler) {
    id action = newInstance("UIAlertAction");
    actionIn(action).title = retainObject(title);
    actionIn(action).style = style;
    actionIn(action).handler = copyClosure(handler, ClosureType::objectHandler);
    return hk::autorelease(action);
}

id actionTitle(id self, SEL) { return actionIn(self).title; }
long actionStyle(id self, SEL) { return actionIn(self).style; }

}  // namespace

void registerAlerts() {
    defineClass("UIAlertController", "UIViewController", makeState<AlertState>,
                {
                    {"addAction:", method<addAction>(), "v@:@"},
                    {"actions", method<actions>(), "@@:"},
                    {"addTextFieldWithConfigurationHandler:", method<addTextField>(), "v@:@?"},
                    {"textFields", method<textFields>(), "@@:"},
                    {"title", method<alertTitle>(), "@@:"},
                    {"message", method<alertMessage>(), "@@:"},
                    {"preferredStyle", method<preferredStyle>(), "q@:"},
                    {"viewWillAppear:", method<viewWillAppear>(), "v@:C"},
                    {"viewDidAppear:", method<viewDidAppear>(), "v@:C"},
                    {"viewDidDisappear:", method<viewDidDisappear>(), "v@:C"},
                },
                {{"alertControllerWithTitle:message:preferredStyle:", method<alertWithTitle>(),
                  "@@:@@q"}});
    defineClass("UIAlertAction", "NSObject", makeState<ActionState>,
                {
                    {"title", method<actionTitle>(), "@@:"},
                    {"style", method<actionStyle>(), "q@:"},
                },
                {{"actionWithTitle:style:handler:", method<actionWithTitle>(), "@@:@q@?"}});
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

bool isAlert(id controller) { return isKind(controller, alertClass()); }

AlertInfo describeAlert(id alert) {
    AlertInfo info;
    describeAlert(alert, info);
    return info;
}

void describeAlert(id alert, AlertInfo& out) {
    const AlertState& a = askedAlert(alert);
    out.title = textOf(a.title);
    out.hasMessage = a.message != nullptr;
    out.message = textOf(a.message);
    out.style = a.style;
    out.actions.resize(a.actions.size());
    for (std::size_t i = 0; i < a.actions.size(); ++i) {
        const ActionState& s = actionIn(a.actions[i]);
        out.actions[i].title = textOf(s.title);
        out.actions[i].style = s.style;
        out.actions[i].hasHandler = s.handler != nullptr;
    }
    out.fields.resize(a.fields.size());
    for (std::size_t i = 0; i < a.fields.size(); ++i) describeField(a.fields[i], out.fields[i]);
}

std::vector<id> alertActions(id alert) { return askedAlert(alert).actions; }
std::vector<id> alertFields(id alert) { return askedAlert(alert).fields; }

void type(id alert, std::size_t field, const std::string& text) {
    send<void>(askedAlert(alert).fields.at(field), "setText:", string(text));
}

// A person taps an action once nothing moves on the alert's screen; the alert
// then dismisses itself, animated, and runs the action's handler once it has
// gone: published observation (material-components-ios issue 1885, 2017):
// UIAlertController "invokes its action block after dismissal", so that the
// handler can present at once. A dismissal UIKit refuses runs no handler.
void pick(id alert, std::size_t index) {
    {
        Ref keepAlert(retain(alert));
        Ref keepAction(retain(askedAlert(alert).actions.at(index)));
        if (!controllerIn(alert).presenting) {
            throw std::invalid_argument("hostkit: the alert is not on screen");
        }
        runUntilStill(alert);
        id presenter = controllerIn(alert).presenting;
        if (!presenter) return;
        send<void>(presenter, "dismissViewControllerAnimated:completion:", BOOL{1}, id{nullptr});
        runUntilStill(presenter);
        if (controllerIn(alert).presenting) return;
        invokeWithObject(actionIn(keepAction).handler, keepAction);
    }
    turn();
}

void pick(id alert, const std::string& actionTitle) {
    const std::vector<id>& actions = askedAlert(alert).actions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (utf8(actionIn(actions[i]).title) == actionTitle) return pick(alert, i);
    }
    throw std::invalid_argument("hostkit: the alert has no action \"" + actionTitle + "\"");
}

}  // namespace hk
