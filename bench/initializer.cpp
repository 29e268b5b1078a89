#include "initializer.h"

#include <substrate.h>

#include "direct.h"
#include "installation.h"

namespace bench {
namespace {

using direct::send;

void standIn() {}
IMP kept[4];

using installation::added;
using installation::replaced;

IMP implementationOf(const char* const (&row)[2]) { return installation::implementationOf(row[0], row[1]); }

bool answers(const char* const (&row)[2]) {
    return class_getInstanceMethod(objc_getClass(row[0]), sel_registerName(row[1])) != nullptr;
}

std::string checkAdded() {
    for (auto& row : added) {
        if (!answers(row)) return std::string(row[0]) + " has no " + row[1];
    }
    return "";
}

}  // namespace

void filterCalls() {
    id info = send<id>(reinterpret_cast<id>(objc_getClass("NSProcessInfo")),
                       sel_registerName("processInfo"));
    id executable =
        send<id>(send<id>(info, sel_registerName("arguments")), sel_registerName("firstObject"));
    id container =
        send<id>(reinterpret_cast<id>(objc_getClass("NSString")),
                 sel_registerName("stringWithUTF8String:"), "/var/containers/Bundle/Application");
    send<unsigned char>(executable, sel_registerName("containsString:"), container);
}

void initializerCalls() {
    filterCalls();

    const IMP implementation = direct::implementationOf(standIn);
    // Each method to replace is looked up first, as the library does.
    auto hook = [&](Class cls, const char* method, IMP* previous) {
        SEL selector = sel_registerName(method);
        if (class_getInstanceMethod(cls, selector)) {
            MSHookMessageEx(cls, selector, implementation, previous);
        }
    };
    Class window = objc_getClass("UIWindow");
    hook(window, "becomeKeyWindow", &kept[0]);
    class_addMethod(window, sel_registerName("handleMenuLongPress:"), implementation, "v@:@");
    Class scrollView = objc_getClass("UIScrollView");
    hook(scrollView, "didMoveToWindow", &kept[1]);
    hook(scrollView, "_scrollViewWillBeginDragging", &kept[2]);
    hook(scrollView, "_scrollViewWillEndDraggingWithDeceleration:", &kept[3]);
    class_addMethod(scrollView, sel_registerName("handleTaps:"), implementation, "v@:@");
    class_addMethod(scrollView, sel_registerName("startTovalin"), implementation, "v@:");
    class_addMethod(scrollView, sel_registerName("stopTovalin"), implementation, "v@:");
    class_addMethod(scrollView, sel_registerName("autoScroll"), implementation, "v@:");
    class_addMethod(scrollView, sel_registerName("autoDisableScrolling"), implementation, "v@:");
}

std::string checkDirectInstallation() {
    for (auto& row : replaced) {
        if (implementationOf(row) != direct::implementationOf(standIn)) {
            return std::string(row[0]) + " " + row[1] + " was not replaced";
        }
    }
    return checkAdded();
}

namespace {

// Whether each replaced method still has the implementation it had before
// anything was installed: "" when every one is as `unchanged` wants it, else
// what differs.
std::string compareWithBefore(bool unchanged) {
    const IMP before[] = {
        direct::implementationOf(direct::previous.becomeKeyWindow),
        direct::implementationOf(direct::previous.didMoveToWindow),
        direct::implementationOf(direct::previous.willBeginDragging),
        direct::implementationOf(direct::previous.willEndDragging),
    };
    for (std::size_t i = 0; i < 4; ++i) {
        if ((implementationOf(replaced[i]) == before[i]) != unchanged) {
            return std::string(replaced[i][0]) + " " + replaced[i][1] +
                   (unchanged ? " was replaced" : " was not replaced");
        }
    }
    return "";
}

}  // namespace

std::string checkNothingInstalled() {
    if (std::string differs = compareWithBefore(true); !differs.empty()) return differs;
    for (auto& row : added) {
        if (answers(row)) return std::string(row[0]) + " has " + row[1];
    }
    return "";
}

std::string checkLibraryInstallation() {
    if (std::string differs = compareWithBefore(false); !differs.empty()) return differs;
    return checkAdded();
}

}  // namespace bench
