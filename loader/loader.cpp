// The library's one initializer. Outside user-installed apps it does nothing;
// inside one it wires the library into UIWindow and UIScrollView.

#include "menu/menu.h"
#include "platform/process_filter.h"
#include "platform/toolkit.h"
#include "scroller/engine.h"
#include "scroller/state.h"
#include "scroller/touch.h"

namespace tv {
namespace {

// A method to replace (keeping its previous implementation in `previous`) or,
// without a slot, to add with `types`.
struct Installation {
    const char* method;
    IMP implementation;
    IMP* previous;
    const char* types;
};

template <typename F>
IMP implementation(F function) {
    return reinterpret_cast<IMP>(function);
}

void install(const char* className, const Installation* rows, size_t count) {
    Class cls = objc_getClass(className);
    if (!cls) return;
    for (size_t i = 0; i < count; ++i) {
        SEL method = sel_registerName(rows[i].method);
        if (rows[i].previous) {
            // A release of the toolkit without the method must not end the
            // app: Substitute's MSHookMessageEx aborts on a method the class
            // lacks (comex/substitute, lib/darwin/substrate-compat.c), so a
            // missing one is skipped, and the library does without it. An
            // inherited one is there to hook: MSHookMessageEx overrides it.
            if (hasInstanceMethod(cls, method)) {
                MSHookMessageEx(cls, method, rows[i].implementation, rows[i].previous);
            }
        } else {
            class_addMethod(cls, method, rows[i].implementation, rows[i].types);
        }
    }
}

// Whether to install, with the selectors of the tick and the touches
// registered and the defaults key made first, so that no drag ever has to make
// it. Outside a user app only the filter runs. The dynamic loader that runs the
// initializer cannot take an exception (one that reached it would end the
// app): one from the toolkit ends here, and the library stays inert, as outside
// a user app. Nothing is installed before the toolkit's last call, so nothing
// is left half done.
bool readyToInstall() {
    try {
        if (!isUserApp()) return false;
        registerSelectors();
        disabledKey();
        return true;
    } catch (...) {
        return false;
    }
}

__attribute__((constructor)) void loadTovalin() {
    if (!readyToInstall()) return;

    const Installation window[] = {
        {"becomeKeyWindow", implementation(becomeKeyWindow), &previousBecomeKeyWindow, nullptr},
        {"handleMenuLongPress:", implementation(handleMenuLongPress), nullptr, "v@:@"},
    };
    const Installation scrollView[] = {
        {"didMoveToWindow", implementation(didMoveToWindow), &previousDidMoveToWindow, nullptr},
        {"_scrollViewWillBeginDragging", implementation(scrollViewWillBeginDragging),
         &previousWillBeginDragging, nullptr},
        {"_scrollViewWillEndDraggingWithDeceleration:", implementation(scrollViewWillEndDragging),
         &previousWillEndDragging, nullptr},
        {"handleTaps:", implementation(handleTaps), nullptr, "v@:@"},
        {"startTovalin", implementation(startTovalin), nullptr, "v@:"},
        {"stopTovalin", implementation(stopTovalin), nullptr, "v@:"},
        {"autoScroll", implementation(autoScroll), nullptr, "v@:"},
        {"autoDisableScrolling", implementation(autoDisableScrolling), nullptr, "v@:"},
    };
    install("UIWindow", window, sizeof window / sizeof window[0]);
    install("UIScrollView", scrollView, sizeof scrollView / sizeof scrollView[0]);
}

}  // namespace
}  // namespace tv
