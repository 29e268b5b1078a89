#include "scene.h"

#include "direct.h"
#include "host.h"
#include "rows.h"

namespace bench {

Scene scene;
Methods methods;

namespace {

template <typename F>
F methodOf(id object, SEL selector) {
    return direct::functionOf<F>(objc_msg_lookup(object, selector));
}

// An app's scroll view delegate that hears every scroll, as most lists have:
// each tick's offset write tells it, on both sides alike.
id newScrollingDelegate() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "BenchScrollDelegate", 0);
        void (*heardIt)(id, SEL, id) = [](id, SEL, id) {};
        IMP heard = reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(heardIt));
        class_addMethod(c, sel_registerName("scrollViewDidScroll:"), heard, "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "init");
}

}  // namespace

void makeScene() {
    static hk::Ref controller = hk::newViewController();
    // Wider than the screen, so that drags of every direction begin on them;
    // both in the window, where a finger reaches them.
    static hk::Ref list = hk::newScrollView({{0, 0}, {390, 844}}, {1170, contentHeight});
    static hk::Ref other = hk::newScrollView({{0, 0}, {390, 844}}, {1170, contentHeight});
    scene.window = hk::openWindow();
    hk::addSubview(scene.window, other);
    scene.controller = controller;
    scene.libraryView = list;
    scene.directView = other;
    hk::setView(controller, list);
    hk::setRootViewController(scene.window, controller);
    hk::makeKey(scene.window);
    hk::setContentOffset(list, {0, startY});
    hk::setContentOffset(other, {0, startY});
    static hk::Ref delegate(newScrollingDelegate());
    hk::setScrollViewDelegate(list, delegate);
    hk::setScrollViewDelegate(other, delegate);
    hk::turn();

    methods.autoScroll = sel_registerName("autoScroll");
    methods.startTovalin = sel_registerName("startTovalin");
    methods.stopTovalin = sel_registerName("stopTovalin");
    methods.willBeginDragging = sel_registerName("_scrollViewWillBeginDragging");
    methods.willEndDragging = sel_registerName("_scrollViewWillEndDraggingWithDeceleration:");
    methods.didMoveToWindow = sel_registerName("didMoveToWindow");
    methods.handleTaps = sel_registerName("handleTaps:");
    methods.tick = methodOf<void (*)(id, SEL)>(list, methods.autoScroll);
    methods.beginDragging = methodOf<void (*)(id, SEL)>(list, methods.willBeginDragging);
    methods.endDragging =
        methodOf<unsigned long (*)(id, SEL, unsigned char)>(list, methods.willEndDragging);
    methods.moveToWindow = methodOf<void (*)(id, SEL)>(list, methods.didMoveToWindow);
    methods.tap = methodOf<void (*)(id, SEL, id)>(list, methods.handleTaps);
}

void startScrolling(id view) {
    const Exports& lib = library();
    *lib.scrollSpeedType = 0;
    *lib.autoDisableMinutes = 0;
    direct::send<void>(view, methods.startTovalin);
    *lib.verticalDown = true;
}

std::string expectEvents(const char* what, std::size_t expected) {
    std::size_t logged = hk::count(what);
    if (logged == expected) return "";
    return std::to_string(logged) + " \"" + what + "\" events, not " + std::to_string(expected);
}

std::string firstComplaint(std::initializer_list<std::string> complaints) {
    for (const std::string& complaint : complaints) {
        if (!complaint.empty()) return complaint;
    }
    return "";
}

}  // namespace bench
