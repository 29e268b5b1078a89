// Start-up: every class of the toolkit, superclasses first, then the
// singletons that exist from the start; last, what belongs to this process
// alone (its arguments, its app).
#include <stdexcept>
#include <string>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/screen.h"
#include "foundation/values.h"

namespace hk::detail {

void installForwardingHook();
void registerProcessInfo();
void setProcessArguments(const std::vector<std::string>& arguments);
void registerUserDefaults();
void setBundleId(const std::string& bundleId);
void registerTimers();
void registerRunLoop();
void registerViews();
void registerTouches();
void registerScrollViews();
void registerContentTouches();
void registerTableViews();
void registerTableSelection();
void registerIndexPaths();
void registerCollectionViews();
void registerPickerTableViews();
void registerPickerViews();
void registerZooming();
void registerControls();
void registerGestures();
void registerFirstResponder();
void registerControllers();
void registerTabBarControllers();
void registerTextFields();
void registerTextViews();
void registerTextTaps();
void registerAlerts();
void registerApplication();
void registerAppLifeCycle();
void registerKeyboard();
void registerDevice();
void registerNotificationCenter();
void registerAppStateNotifications();
void registerDisplayLinks();
void registerNumbers();
void registerBundle();

}  // namespace hk::detail

namespace hk {
namespace {

bool classesRegistered = false;
bool started = false;

}  // namespace

// Nothing here reads the process's arguments, environment or folder (the
// user defaults find HOME when they are first read), so that a process forked
// after it and one that runs start alone begin alike.
void registerClasses() {
    if (classesRegistered) throw std::logic_error("hostkit: classes registered twice");
    if (started) throw std::logic_error("hostkit: classes registered after start");
    classesRegistered = true;
    detail::installForwardingHook();
    detail::registerRootClass();
    detail::registerStrings();
    detail::registerLists();
    detail::registerIndexPaths();
    detail::registerTimers();
    detail::registerRunLoop();
    detail::registerScreen();
    detail::registerViews();
    detail::registerFirstResponder();
    detail::registerTouches();
    detail::registerScrollViews();
    detail::registerContentTouches();
    detail::registerZooming();
    detail::registerTableViews();
    detail::registerTableSelection();
    detail::registerCollectionViews();
    detail::registerPickerTableViews();
    detail::registerPickerViews();
    detail::registerControls();
    detail::registerGestures();
    detail::registerControllers();
    detail::registerTabBarControllers();
    detail::registerTextFields();
    detail::registerTextViews();
    detail::registerTextTaps();
    detail::registerAlerts();
    detail::registerProcessInfo();
    detail::registerUserDefaults();
    detail::registerApplication();
    detail::registerAppLifeCycle();
    detail::registerKeyboard();
    detail::registerDevice();
    detail::registerNotificationCenter();
    detail::registerAppStateNotifications();
    detail::registerDisplayLinks();
    detail::registerNumbers();
    detail::registerBundle();
}

void start(const std::vector<std::string>& arguments, const std::string& bundleId) {
    if (started) throw std::logic_error("hostkit: start called twice");
    if (!classesRegistered) registerClasses();
    started = true;
    detail::setProcessArguments(arguments);
    detail::setBundleId(bundleId);
}

}  // namespace hk
