// The probe's one initializer and its hooks on UIKit. Outside user-installed
// apps it does nothing, as Tovalin does; inside one it puts an observer in
// front of UIKit methods (five here, a text view's and a picker view's in
// text_taps.cpp and pickers.cpp) and of Tovalin's own (auto_scroll.cpp,
// presses.cpp): each
// runs the method's previous implementation first, with the same arguments,
// hands its answer back unchanged, and only then writes a line of what it
// saw. Nothing it sends changes the app's state, and what goes wrong while it
// records stays with it: the app runs on.
#include "platform/process_filter.h"
#include "platform/toolkit.h"
#include "probe/auto_scroll.h"
#include "probe/hooks.h"
#include "probe/line.h"
#include "probe/observe.h"
#include "probe/observer.h"
#include "probe/pickers.h"
#include "probe/presses.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/system.h"
#include "probe/text_taps.h"

namespace probe {
namespace {

using tv::classNamed;
using tv::selector;
using tv::send;

IMP previousDidMoveToWindow = nullptr;
IMP previousWillBeginDragging = nullptr;
IMP previousWillEndDragging = nullptr;
IMP previousBecomeKeyWindow = nullptr;
// UIViewController's presentation, and the keyboard's controller's own where
// it has one (a class whose override does not call UIViewController's).
IMP previousPresent[2] = {};

void describeVelocity(Line& line, id view) {
    const tv::Point velocity = tv::velocityInView(tv::panGestureRecognizer(view), view);
    line.number("vx", velocity.x);
    line.number("vy", velocity.y);
}

// The fingers of the pan's touch: two on a glide that a two-finger press caught.
void describeTouches(Line& line, id view) {
    line.integer("touches",
                 static_cast<int64_t>(send<UInteger>(tv::panGestureRecognizer(view), selector<"numberOfTouches">())));
}

bool decelerating(id view) {
    try {
        return send<Bool>(view, selector<"isDecelerating">()) & 1;
    } catch (...) {
        return false;
    }
}

void didMoveToWindow(id self, SEL sel) {
    tv::callPrevious<void>(previousDidMoveToWindow, self, sel);
    observe([&] {
        Line line("moveToWindow", now());
        describeView(line, self);
        line.boolean("inWindow", send<id>(self, selector<"window">()) != nullptr);
        append(line);
    });
}

// The window the drag's view is in, by class, and whether it is the key
// window as the drag begins: a touch that made it key shows as a keyWindow
// line just before. With the pan's touches: whether Tovalin's menu press
// then recognizes beside a two-finger catch shows as a menuPress line
// before the drag's end (presses.cpp).
void willBeginDragging(id self, SEL sel) {
    const bool wasDecelerating = decelerating(self);
    tv::callPrevious<void>(previousWillBeginDragging, self, sel);
    observe([&] {
        Line line("dragBegin", now());
        describeView(line, self);
        describeVelocity(line, self);
        line.boolean("decelerating", wasDecelerating);
        describeTouches(line, self);
        id window = send<id>(self, selector<"window">());
        line.text("windowClass", window ? object_getClassName(window) : nullptr);
        line.boolean("windowKey", window && tv::isKeyWindow(window));
        append(line);
    });
}

// The answer is handed back at full register width, as it came. The record
// keeps its lowest byte and whether any bit above that was set, not the bits
// themselves: a register a bool was left in may hold part of an address.
UInteger willEndDragging(id self, SEL sel, Bool decelerate) {
    const bool wasDecelerating = decelerating(self);
    const UInteger answer =
        tv::callPrevious<UInteger>(previousWillEndDragging, self, sel, decelerate);
    observe([&] {
        Line line("dragEnd", now());
        describeView(line, self);
        describeVelocity(line, self);
        line.boolean("decelerating", wasDecelerating);
        line.integer("decelerate", decelerate);
        line.integer("answer", static_cast<int64_t>(answer & 0xff));
        line.boolean("answerWide", (answer >> 8) != 0);
        line.integer("answerBit", static_cast<int64_t>(answer & 1));
        append(line);
    });
    return answer;
}

void becomeKeyWindow(id self, SEL sel) {
    tv::callPrevious<void>(previousBecomeKeyWindow, self, sel);
    observe([&] {
        Line line("keyWindow", now());
        line.text("class", object_getClassName(self));
        line.number("level", send<double>(self, selector<"windowLevel">()));
        append(line);
    });
}

// Tovalin's alerts by their fixed titles; any other alert is none of the
// record's business.
const char* tovalinAlert(id controller) {
    if (!tv::isKindOf(controller, classNamed<"UIAlertController">())) return nullptr;
    const char* title = utf8(send<id>(controller, selector<"title">()));
    if (same(title, "Tovalin快捷菜单")) return "menu";
    if (same(title, "设置自动停止定时")) return "minutes";
    if (same(title, "定时已更新")) return "confirmation";
    if (same(title, "Tovalin")) return "notice";
    return nullptr;
}

// The classes of the application's windows, back to front (at most 12): the
// keyboard's among them once it has shown.
constexpr int windowsListed = 12;

void describeWindows(Line& line) {
    const char* classes[windowsListed];
    int count = 0;
    id list = tv::windows(tv::sharedApplication());
    tv::FastEnumerationState state{};
    id buffer[16];
    for (UInteger n; count < windowsListed && (n = tv::enumerate(list, &state, buffer, 16)) != 0;) {
        for (UInteger i = 0; i < n && count < windowsListed; ++i) {
            classes[count++] = object_getClassName(state.itemsPtr[i]);
        }
    }
    line.texts("windows", classes, static_cast<size_t>(count));
}

template <int Slot>
void present(id self, SEL sel, id presented, Bool animated, id completion) {
    tv::callPrevious<void>(previousPresent[Slot], self, sel, presented, animated, completion);
    observe([&] {
        const char* alert = tovalinAlert(presented);
        if (!alert) return;
        Line line("alert", now());
        line.text("alert", alert);
        id key = keyWindow();
        line.text("keyClass", key ? object_getClassName(key) : nullptr);
        if (key) {
            line.number("keyLevel", send<double>(key, selector<"windowLevel">()));
        } else {
            line.null("keyLevel");
        }
        line.boolean("shown", tv::presentedViewController(self) == presented);
        describeWindows(line);
        append(line);
    });
}

// Loaded after Tovalin, where both are installed (the injection framework
// loads DynamicLibraries in the order of their names: TovalinProbe.dylib
// after Tovalin.dylib; ios/build), so each hook here runs in front of
// Tovalin's, and Tovalin's added methods are there to observe. An exception
// from the toolkit while it looks leaves the probe inert.
bool readyToObserve() {
    try {
        // Tovalin's own filter: the probe is inert exactly where Tovalin is.
        if (!tv::isUserApp()) return false;
        tv::registerSelectors();
        makeObserver();
        return true;
    } catch (...) {
        return false;
    }
}

__attribute__((constructor)) void loadProbe() {
    if (!readyToObserve()) return;
    observeMethod("UIScrollView", "didMoveToWindow", implementation(didMoveToWindow),
                  &previousDidMoveToWindow);
    observeMethod("UIScrollView", "_scrollViewWillBeginDragging", implementation(willBeginDragging),
                  &previousWillBeginDragging);
    observeMethod("UIScrollView", "_scrollViewWillEndDraggingWithDeceleration:",
                  implementation(willEndDragging), &previousWillEndDragging);
    observeMethod("UIWindow", "becomeKeyWindow", implementation(becomeKeyWindow),
                  &previousBecomeKeyWindow);
    observeMethod("UIViewController", "presentViewController:animated:completion:",
                  implementation(present<0>), &previousPresent[0]);
    observeMethod("UIInputWindowController", "presentViewController:animated:completion:",
                  implementation(present<1>), &previousPresent[1], Whose::ownOnly);
    observeAutoScrolling();
    observeMenuPresses();
    observeTextTaps();
    observePickers();
}

}  // namespace
}  // namespace probe
