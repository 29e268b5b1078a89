#include "direct.h"

extern "C" void* _NSConcreteStackBlock[];

namespace bench::direct {

Selectors sel;
Classes cls;
Previous previous;

namespace {

id keptKey = nullptr;

template <typename F>
F implementation(const char* className, SEL selector) {
    return functionOf<F>(class_getMethodImplementation(objc_getClass(className), selector));
}

id classNamed(const char* name) { return reinterpret_cast<id>(objc_getClass(name)); }

struct Descriptor {
    unsigned long reserved;
    unsigned long size;
    const char* signature;
};
constexpr int hasSignature = 1 << 30;
constexpr Descriptor descriptor{0, sizeof(Closure), "v16@?0@8"};

void nothing(Closure*, id) {}

}  // namespace

void prepare() {
    sel = Selectors{
        sel_registerName("contentOffset"),
        sel_registerName("contentSize"),
        sel_registerName("frame"),
        sel_registerName("setContentOffset:animated:"),
        sel_registerName("panGestureRecognizer"),
        sel_registerName("velocityInView:"),
        sel_registerName("standardUserDefaults"),
        sel_registerName("boolForKey:"),
        sel_registerName("scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:"),
        sel_registerName("invalidate"),
        sel_registerName("retain"),
        sel_registerName("release"),
        sel_registerName("alloc"),
        sel_registerName("initWithTarget:action:"),
        sel_registerName("setNumberOfTapsRequired:"),
        sel_registerName("setCancelsTouchesInView:"),
        sel_registerName("addGestureRecognizer:"),
        sel_registerName("sharedApplication"),
        sel_registerName("windows"),
        sel_registerName("countByEnumeratingWithState:objects:count:"),
        sel_registerName("isKeyWindow"),
        sel_registerName("rootViewController"),
        sel_registerName("presentedViewController"),
        sel_registerName("isKindOfClass:"),
        sel_registerName("visibleViewController"),
        sel_registerName("stringWithUTF8String:"),
        sel_registerName("stringWithFormat:"),
        sel_registerName("alertControllerWithTitle:message:preferredStyle:"),
        sel_registerName("actionWithTitle:style:handler:"),
        sel_registerName("addAction:"),
        sel_registerName("presentViewController:animated:completion:"),
        sel_registerName("processInfo"),
        sel_registerName("arguments"),
        sel_registerName("firstObject"),
        sel_registerName("containsString:"),
        sel_registerName("autoScroll"),
        sel_registerName("handleTaps:"),
    };
    cls = Classes{
        classNamed("UIApplication"),
        classNamed("NSUserDefaults"),
        classNamed("NSTimer"),
        classNamed("UITapGestureRecognizer"),
        classNamed("UINavigationController"),
        classNamed("UIAlertController"),
        classNamed("UIAlertAction"),
        classNamed("NSString"),
        classNamed("NSProcessInfo"),
    };
    previous = Previous{
        implementation<void (*)(id, SEL)>("UIWindow", sel_registerName("becomeKeyWindow")),
        implementation<void (*)(id, SEL)>("UIScrollView", sel_registerName("didMoveToWindow")),
        implementation<void (*)(id, SEL)>("UIScrollView",
                                          sel_registerName("_scrollViewWillBeginDragging")),
        implementation<unsigned long (*)(id, SEL, unsigned char)>(
            "UIScrollView", sel_registerName("_scrollViewWillEndDraggingWithDeceleration:")),
    };
    keptKey =
        send<id>(send<id>(cls.string, sel.stringWithUTF8String, "tovalin_disabled"), sel.retain);
}

id disabledKey() { return keptKey; }

Closure closure(unsigned char captured) {
    return Closure{_NSConcreteStackBlock, hasSignature, 0, nothing, &descriptor, captured};
}

}  // namespace bench::direct
