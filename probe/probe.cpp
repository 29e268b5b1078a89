// The probe's one initializer and its hooks. Outside user-installed apps it
// does nothing, as Tovalin does; inside one it puts an observer in front of
// five UIKit methods: each runs the method's previous implementation first,
// with the same arguments, hands its answer back unchanged, and only then
// writes a line of what it saw. Nothing it sends changes the app's state, and
// what goes wrong while it records stays with it: the app runs on.
#include "platform/strings.h"
#include "platform/toolkit.h"
#include "probe/line.h"
#include "probe/record.h"
#include "probe/system.h"
#include "probe/views.h"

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

double now() { return send<double>(tv::processInfo(), selector<"systemUptime">()); }

const char* utf8(id string) { return send<const char*>(string, selector<"UTF8String">()); }

bool same(const char* a, const char* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// The UIKit class a scroll view is, or descends from: what a report groups by.
const char* kindOf(id view) {
    if (tv::isKindOf(view, classNamed<"UITableView">())) return "UITableView";
    if (tv::isKindOf(view, classNamed<"UICollectionView">())) return "UICollectionView";
    if (tv::isKindOf(view, classNamed<"UITextView">())) return "UITextView";
    return "UIScrollView";
}

const char* lastPathComponent(const char* path) {
    const char* last = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '/') last = c + 1;
    }
    return last;
}

// Once per launch, before the first line of anything else, when UIKit is up:
// what the phone is, and what answers MSHookMessageEx.
bool launchWritten = false;

void writeLaunch() {
    if (launchWritten) return;
    launchWritten = true;
    Line line("launch", now());
    char machine[64] = {};
    size_t length = sizeof machine - 1;
    const bool known = isBound(sysctlbyname) && sysctlbyname("hw.machine", machine, &length, nullptr, 0) == 0;
    line.text("machine", known ? machine : nullptr);
    id device = send<id>(classNamed<"UIDevice">(), selector<"currentDevice">());
    line.text("system", utf8(send<id>(device, selector<"systemName">())));
    line.text("version", utf8(send<id>(device, selector<"systemVersion">())));
    id screen = send<id>(classNamed<"UIScreen">(), selector<"mainScreen">());
    line.number("scale", send<double>(screen, selector<"scale">()));
    line.integer("maxFps", send<Integer>(screen, selector<"maximumFramesPerSecond">()));
    // The image that defines the function, not the framework that was linked:
    // a framework that stands in for Substrate's answers from its own file.
    ProbeImageInfo image{};
    const bool found = dladdr(reinterpret_cast<const void*>(&MSHookMessageEx), &image) && image.fileName;
    line.text("hooking", found ? lastPathComponent(image.fileName) : nullptr);
    line.boolean("tovalin", class_getInstanceMethod(objc_getClass("UIScrollView"),
                                                    selector<"startTovalin">()) != nullptr);
    append(line);
}

// Runs `write` to record what a hook saw; a toolkit call that throws ends the
// record's line there, and nothing of it reaches the app.
template <typename Write>
void observe(Write write) {
    try {
        writeLaunch();
        write();
    } catch (...) {
    }
}

void describeView(Line& line, id view) {
    line.integer("view", numberOf(view));
    line.text("class", object_getClassName(view));
    line.text("kind", kindOf(view));
}

void describeVelocity(Line& line, id view) {
    const tv::Point velocity = tv::velocityInView(tv::panGestureRecognizer(view), view);
    line.number("vx", velocity.x);
    line.number("vy", velocity.y);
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

void willBeginDragging(id self, SEL sel) {
    const bool wasDecelerating = decelerating(self);
    tv::callPrevious<void>(previousWillBeginDragging, self, sel);
    observe([&] {
        Line line("dragBegin", now());
        describeView(line, self);
        describeVelocity(line, self);
        line.boolean("decelerating", wasDecelerating);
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

id keyWindow() {
    id list = tv::windows(tv::sharedApplication());
    tv::FastEnumerationState state{};
    id buffer[16];
    for (UInteger count; (count = tv::enumerate(list, &state, buffer, 16)) != 0;) {
        for (UInteger i = 0; i < count; ++i) {
            if (tv::isKeyWindow(state.itemsPtr[i])) return state.itemsPtr[i];
        }
    }
    return nullptr;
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
        append(line);
    });
}

// The same test as Tovalin's initializer: the executable lies in the folder
// of the apps the user installed.
bool isUserApp() {
    id executable = tv::firstObject(tv::arguments(tv::processInfo()));
    return tv::containsString(executable, tv::string("/var/containers/Bundle/Application"));
}

template <typename F>
IMP implementation(F function) {
    return reinterpret_cast<IMP>(function);
}

enum class Whose { anyAnswer, ownOnly };

// Only a method the class answers is hooked: hooking frameworks differ on one
// it lacks, and the probe adds nothing to a class. With ownOnly, only a method
// the class implements itself rather than inherits.
void observeMethod(const char* className, const char* method, IMP replacement, IMP* previous,
                   Whose whose = Whose::anyAnswer) {
    Class cls = objc_getClass(className);
    SEL sel = sel_registerName(method);
    objc_method* found = cls ? class_getInstanceMethod(cls, sel) : nullptr;
    if (!found) return;
    if (whose == Whose::ownOnly && found == class_getInstanceMethod(class_getSuperclass(cls), sel)) return;
    MSHookMessageEx(cls, sel, replacement, previous);
}

// Loaded after Tovalin, where both are installed (the injection framework
// loads DynamicLibraries in the order of their names: TovalinProbe.dylib
// after Tovalin.dylib; ios/build), so each hook here runs in front of
// Tovalin's. An exception from the toolkit while it looks leaves the probe
// inert.
bool readyToObserve() {
    try {
        if (!isUserApp()) return false;
        tv::registerSelectors();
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
}

}  // namespace
}  // namespace probe
