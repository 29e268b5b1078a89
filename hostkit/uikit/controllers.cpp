// UIViewController with its presentation chain, and UINavigationController.
#include <vector>

#include "uikit/controllers.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/presentation.h"
#include "uikit/offsets.h"
#include "uikit/screen.h"
#include "foundation/values.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

void showTop(id self, id oldTop);

struct NavigationState : ControllerState {
    std::vector<id> stack;  // retained, root first
    void viewLoaded() override { showTop(self, nullptr); }
    ~NavigationState() override {
        for (id controller : stack) {
            controllerIn(controller).parent = nullptr;
            releaseObject(controller);
        }
    }
};

Class navigationClass() {
    static Class cached = objc_getClass("UINavigationController");
    return cached;
}

NavigationState& navigationIn(id self) { return stateOf<NavigationState>(self); }

id view(id self, SEL) { return viewOfController(self); }

// The new view takes the old one's place and frame in the hierarchy.
void setView(id self, SEL, id newView) {
    ControllerState& c = controllerIn(self);
    if (newView == c.view) return;
    Ref old(c.view);
    c.view = retainObject(newView);
    id parent = old ? viewIn(old).superview : nullptr;
    if (!parent || !newView) return;
    viewIn(newView).frame = viewIn(old).frame;
    detach(old);
    attach(parent, newView);
    if (c.parent && isKind(c.parent, navigationClass())) showUnderNavigationBar(newView);
}

// What this controller or the ancestor presenting for it presents.
id presentedViewController(id self, SEL) { return controllerIn(presentationContext(self)).presented; }
id presentingViewController(id self, SEL) { return controllerIn(self).presenting; }
BOOL definesPresentationContext(id self, SEL) { return controllerIn(self).definesPresentationContext; }
void setDefinesPresentationContext(id self, SEL, BOOL defines) {
    controllerIn(self).definesPresentationContext = defines & 1;
}

// The visible controller's view is the one shown inside the navigation view.
void showTop(id self, id oldTop) {
    NavigationState& nav = navigationIn(self);
    if (!nav.view) return;
    if (oldTop && controllerIn(oldTop).view) detach(controllerIn(oldTop).view);
    if (nav.stack.empty()) return;
    id shown = viewOfController(nav.stack.back());
    viewIn(shown).frame = Rect{{0, 0}, viewIn(nav.view).frame.size};
    attach(nav.view, shown);
    showUnderNavigationBar(shown);
}

void adopt(id self, id child) {
    navigationIn(self).stack.push_back(retainObject(child));
    controllerIn(child).parent = self;
}

id initWithRootViewController(id self, SEL, id root) {
    if (root) adopt(self, root);
    return self;
}

void pushViewController(id self, SEL, id controller, BOOL) {
    if (!controller) return;
    NavigationState& nav = navigationIn(self);
    id oldTop = nav.stack.empty() ? nullptr : nav.stack.back();
    adopt(self, controller);
    showTop(self, oldTop);
}

// Apple's popViewControllerAnimated: documentation: "Pops the top view
// controller from the navigation stack and updates the display", answering
// "The view controller that was popped from the stack"; the root stays. The
// controller shown again keeps its view as it was, its scroll view's place
// included: its insets were set as it was first shown.
id popViewController(id self, SEL, BOOL) {
    NavigationState& nav = navigationIn(self);
    if (nav.stack.size() < 2) return nullptr;
    id popped = nav.stack.back();
    nav.stack.pop_back();
    controllerIn(popped).parent = nullptr;
    if (nav.view) {
        if (controllerIn(popped).view) detach(controllerIn(popped).view);
        id shown = viewOfController(nav.stack.back());
        viewIn(shown).frame = Rect{{0, 0}, viewIn(nav.view).frame.size};
        attach(nav.view, shown);
    }
    addToPool(popped);  // the stack's reference, handed back autoreleased
    return popped;
}

id topViewController(id self, SEL) {
    const NavigationState& nav = navigationIn(self);
    return nav.stack.empty() ? nullptr : nav.stack.back();
}

// A controller presented by the navigation controller itself is what shows.
id visibleViewController(id self, SEL) {
    if (id presented = navigationIn(self).presented) return presented;
    return topViewController(self, nullptr);
}

id viewControllers(id self, SEL) { return makeList(navigationIn(self).stack); }

// Apple's viewWillAppear:, viewDidAppear: and viewDidDisappear:
// documentation: they notify the view controller that its view is about to
// be added to a view hierarchy, was added, and was removed; the defaults do
// nothing.
void viewWillAppear(id, SEL, BOOL) {}
void viewDidAppear(id, SEL, BOOL) {}
void viewDidDisappear(id, SEL, BOOL) {}

}  // namespace

// A child presents through its container, up to the first controller that
// defines a presentation context or has no container, as the toolkit does.
id presentationContext(id controller) {
    while (!controllerIn(controller).definesPresentationContext && controllerIn(controller).parent) {
        controller = controllerIn(controller).parent;
    }
    return controller;
}

ControllerState::~ControllerState() {
    dropTransition(*this);
    if (presented) {
        controllerIn(presented).presenting = nullptr;
        releaseObject(presented);
    }
    releaseObject(view);
}

id viewOfController(id controller) {
    ControllerState& c = controllerIn(controller);
    if (c.view) return c.view;
    c.view = newInstance("UIView");
    viewIn(c.view).frame = mainScreenBounds();
    c.viewLoaded();
    return c.view;
}

void registerControllers() {
    defineClass("UIViewController", "UIResponder", makeState<ControllerState>,
                {
                    {"view", method<view>(), "@@:"},
                    {"setView:", method<setView>(), "v@:@"},
                    {"presentedViewController", method<presentedViewController>(), "@@:"},
                    {"presentingViewController", method<presentingViewController>(), "@@:"},
                    {"presentViewController:animated:completion:",
                     method<presentViewController>(), "v@:@C@?"},
                    {"dismissViewControllerAnimated:completion:", method<dismissViewController>(),
                     "v@:C@?"},
                    {"isBeingPresented", method<isBeingPresented>(), "C@:"},
                    {"isBeingDismissed", method<isBeingDismissed>(), "C@:"},
                    {"definesPresentationContext", method<definesPresentationContext>(), "C@:"},
                    {"setDefinesPresentationContext:", method<setDefinesPresentationContext>(),
                     "v@:C"},
                    {"viewWillAppear:", method<viewWillAppear>(), "v@:C"},
                    {"viewDidAppear:", method<viewDidAppear>(), "v@:C"},
                    {"viewDidDisappear:", method<viewDidDisappear>(), "v@:C"},
                });
    defineClass("UINavigationController", "UIViewController", makeState<NavigationState>,
                {
                    {"initWithRootViewController:", method<initWithRootViewController>(),
                     "@@:@"},
                    {"pushViewController:animated:", method<pushViewController>(), "v@:@C"},
                    {"popViewControllerAnimated:", method<popViewController>(), "@@:C"},
                    {"topViewController", method<topViewController>(), "@@:"},
                    {"visibleViewController", method<visibleViewController>(), "@@:"},
                    {"viewControllers", method<viewControllers>(), "@@:"},
                });
}

}  // namespace hk::detail

namespace hk {

Ref newViewController() {
    id controller = send<id>(reinterpret_cast<id>(objc_getClass("UIViewController")), "alloc");
    return Ref(send<id>(controller, "init"));
}

Ref newNavigationController(id rootController) {
    id navigation = send<id>(reinterpret_cast<id>(objc_getClass("UINavigationController")), "alloc");
    if (!rootController) return Ref(send<id>(navigation, "init"));
    return Ref(send<id>(navigation, "initWithRootViewController:", rootController));
}

void pushViewController(id navigation, id controller) {
    send<void>(navigation, "pushViewController:animated:", controller, BOOL{1});
}

id popViewController(id navigation) {
    return send<id>(navigation, "popViewControllerAnimated:", BOOL{1});
}

void setView(id controller, id view) { send<void>(controller, "setView:", view); }

id presentedController(id controller) { return send<id>(controller, "presentedViewController"); }

}  // namespace hk
