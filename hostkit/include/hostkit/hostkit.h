// hostkit: a small stand-in for the host toolkit (UIKit and Foundation) on
// GCC's Objective-C runtime. It registers the toolkit's classes by name, so
// that a library loaded into the process finds them as it would on a phone,
// and gives tests and the demo a C++ view of the screen, touches and time.
// Its header splits as the frameworks do: foundation.h, uikit.h (with
// geometry.h) and scenes.h, with options.h for what the sources leave open;
// this one adds start-up, the event log and faults.
#pragma once

#include <string>
#include <vector>

#include "hostkit/foundation.h"
#include "hostkit/geometry.h"
#include "hostkit/options.h"
#include "hostkit/scenes.h"
#include "hostkit/uikit.h"

namespace hk {

// ---- start-up -------------------------------------------------------------

// Registers every class of the toolkit and installs the forwarding hook that
// aborts, naming class and selector, on any message the toolkit lacks.
// `arguments` become NSProcessInfo's arguments (element 0: the executable's
// path); `bundleId` names the app whose user defaults are kept in
// $HOME/Library/Preferences/<bundleId>.plist. Call once, before anything else.
void start(const std::vector<std::string>& arguments, const std::string& bundleId);

// The part of start that depends on nothing of the process (its arguments,
// environment or folder): every class registered, the forwarding hook
// installed. A process that forks the processes that call start may call it
// once first; start then does only the rest, and each forked process begins
// as one that called start alone.
void registerClasses();

// Makes this process look like an app the user installed, as it would be on a
// phone: unless argv[0] already lies in the user-app container, runs this same
// program again with argv[0] = `executablePath` and every other argument kept.
// Returns only when argv[0] was already such a path.
void relaunchAsUserApp(int argc, char** argv, const std::string& executablePath);

// Replaces this process with this same program, run with `arguments`
// (argv[0] first) and `environment` (none: this process's). Where the program
// runs under an emulator, the emulator is started with it, as no system
// handler would start it. Should exec fail, says why and exits with 127.
[[noreturn]] void execThisProgram(const std::vector<std::string>& arguments,
                                  char* const* environment);

// ---- the toolkit's event log -----------------------------------------------

// Notable messages the toolkit received or sent, in order: "becomeKeyWindow",
// "didMoveToWindow", "_scrollViewWillBeginDragging",
// "_scrollViewWillEndDraggingWithDeceleration:" (argument: decelerate),
// "addGestureRecognizer:", "scheduleTimer", "invalidate", "present",
// "dismiss", "setContentOffset:animated:", and the touches a view receives:
// "touchesBegan:withEvent:", "touchesMoved:withEvent:",
// "touchesEnded:withEvent:", "touchesCancelled:withEvent:" (argument: the
// number of touches). "present" and "dismiss" are logged as received, also
// when refused; their argument is the animated flag as it was passed.
// setContentOffset:animated: runs on every scroller tick and must cost no
// allocation, so it is counted rather than logged: count() answers it (per
// scroll view, or all together), events() does not hold it.
// "scheduleTimer" and "invalidate" name the timer as receiver; the argument
// of "scheduleTimer" is 1 for a repeating timer.
// "applicationState" is logged at each change of the app's state (receiver:
// the application; argument: the new state, as UIKit numbers it).
// An animated setContentOffset:animated: is logged besides, as
// "animatedOffsetWrite" (receiver: the scroll view). A picker wheel's click
// as a row comes under its bar is "click" (receiver: the wheel; argument: the
// row).
// Where the platform would warn, crash or misbehave, hostkit logs a named
// error instead: `what` names it and `message` says what the platform says.
// Presentations: "presentWhileTransitioning", "presentNotInWindowHierarchy",
// "presentWhileAlreadyPresenting", "dismissWhileTransitioning" (receiver: the
// controller sent the message; nothing is shown or dismissed); alerts:
// "addActionAfterPresentation", "addTextFieldAfterPresentation" (receiver:
// the alert, which keeps what it had). The keyboard: "presentOnKeyboardWindow"
// (receiver: the keyboard window's controller; nothing is shown),
// "resignRefusedOnRemoval" (receiver: the first responder that refused to
// resign as it left its window, which then is no longer first responder).
// Target-action: "actionSignatureMismatch" (receiver: the target, whose
// method a recognizer or timer sends). Closures: "blockIsaUnknown",
// "blockDescriptorTooSmall", "blockHelpersMissing" (the closure is not
// kept), "blockSignatureMissing", "blockSignatureMismatch" (receiver: the
// closure as handed over). Lists: "fastEnumerationBufferOverlapsState",
// "fastEnumerationStateChanged" (the enumeration ends), and
// "collectionMutatedWhileEnumerated", logged by the enumeration-mutation
// handler, which then throws std::runtime_error (receiver: the list).
struct Event {
    std::string what;
    id receiver;
    long argument;
    std::string message = {};
};
const std::vector<Event>& events();
void clearEvents();
// Events named `what` sent to `receiver` (any receiver when none).
std::size_t count(const std::string& what, id receiver = nullptr);

// ---- faults ----------------------------------------------------------------

// Any method hostkit implements can be made to fail when the library calls it:
// by a send, from one of its closures, or as a previous implementation it
// kept. Messages that hostkit sends itself, or a test through hk::send, never
// fail, so the toolkit stays whole.
//
// Makes the library's next call of `selectorName` (after `skip` more calls of
// it that still work) throw std::runtime_error from inside the toolkit, before
// the method does anything. std::invalid_argument for a selector that hostkit
// does not implement.
void throwOnNext(const std::string& selectorName, std::size_t skip = 0);
// Whether the failure asked for is still to come; cancelFailure drops it.
bool failurePending();
void cancelFailure();
// From now on (until off), the selector of every call the library makes into
// hostkit, in order.
void recordLibraryCalls(bool on);
const std::vector<std::string>& libraryCalls();

}  // namespace hk
