// openSimpleMenu: the quick menu built and presented on the controller on top.
#include "direct.h"
#include "host.h"
#include "rows.h"
#include "scene.h"

namespace bench {

using namespace direct;

void (*directMenu)();

namespace {

struct EnumerationState {
    unsigned long state;
    id* itemsPtr;
    unsigned long* mutationsPtr;
    unsigned long extra[5];
};

id text(const char* utf8) { return send<id>(cls.string, sel.stringWithUTF8String, utf8); }

id format(id pattern, id argument) {
    auto method =
        functionOf<id (*)(id, SEL, id, ...)>(objc_msg_lookup(cls.string, sel.stringWithFormat));
    return method(cls.string, sel.stringWithFormat, pattern, argument);
}

id action(id title, long style, Closure* handler) {
    return send<id>(cls.alertAction, sel.alertAction, title, style, reinterpret_cast<id>(handler));
}

// The walk to the controller on top: the first key window's root controller,
// its presented chain, a navigation controller's visible controller.
id topController() {
    id list = send<id>(send<id>(cls.application, sel.sharedApplication), sel.windows);
    EnumerationState state{};
    id buffer[16];
    id key = nullptr;
    while (!key) {
        unsigned long count =
            send<unsigned long>(list, sel.countByEnumerating, &state, buffer, 16ul);
        if (!count) break;
        for (unsigned long i = 0; i < count && !key; ++i) {
            if (send<unsigned char>(state.itemsPtr[i], sel.isKeyWindow) & 1)
                key = state.itemsPtr[i];
        }
    }
    id controller = send<id>(key, sel.rootViewController);
    while (id presented = send<id>(controller, sel.presentedViewController)) controller = presented;
    if (send<unsigned char>(controller, sel.isKindOfClass, cls.navigationController) & 1) {
        if (id visible = send<id>(controller, sel.visibleViewController)) controller = visible;
    }
    return controller;
}

void menuCalls() {
    send<unsigned char>(topController(), sel.isKindOfClass, cls.alertController);
    id defaults = send<id>(cls.userDefaults, sel.standardUserDefaults);
    const unsigned char disabled = send<unsigned char>(defaults, sel.boolForKey, disabledKey()) & 1;

    id menu = send<id>(cls.alertController, sel.alertController, text("Tovalin快捷菜单"),
                       id{nullptr}, 1l);
    Closure cycle = closure(0);
    Closure minutes = closure(0);
    Closure toggle = closure(disabled);
    id speed = action(format(text("滚动速度: %@"), text("缓慢")), 0, &cycle);
    id autoStop = action(format(text("自动停止: %@"), text("关闭")), 0, &minutes);
    id onOff = action(format(text("此程序上%@"), text(disabled ? "启用" : "禁用")), 0, &toggle);
    id cancel = action(text("取消"), 1, nullptr);
    send<void>(menu, sel.addAction, speed);
    send<void>(menu, sel.addAction, autoStop);
    send<void>(menu, sel.addAction, onOff);
    send<void>(menu, sel.addAction, cancel);
    send<void>(topController(), sel.presentAnimated, menu, static_cast<unsigned char>(1),
               id{nullptr});
}

void libraryMenu() { library().openSimpleMenu(); }
void directMenuOnce() { directMenu(); }

void takeDownMenu() {
    if (id shown = hk::presentedController(scene.controller)) hk::pick(shown, "取消");
}

void beginMenus() {
    takeDownMenu();
    hk::clearEvents();
}

std::string checkMenus(long menus) {
    std::string complaint = expectEvents("present", menus);
    if (!complaint.empty()) return complaint;
    id shown = hk::presentedController(scene.controller);
    if (!shown || !hk::isAlert(shown)) return "no menu is shown";
    const hk::AlertInfo menu = hk::describeAlert(shown);
    if (menu.title != "Tovalin快捷菜单" || menu.actions.size() != 4 ||
        menu.actions[0].title != "滚动速度: 缓慢" || menu.actions[2].title != "此程序上禁用") {
        return "the alert shown is not the quick menu";
    }
    return "";
}

void tidyMenus() {
    takeDownMenu();
    hk::turn();
    hk::clearEvents();
}

}  // namespace

Row menuRow() {
    directMenu = menuCalls;
    return {"openSimpleMenu",
            {libraryMenu, takeDownMenu, beginMenus, checkMenus},
            {directMenuOnce, takeDownMenu, beginMenus, checkMenus},
            100,
            tidyMenus};
}

}  // namespace bench
