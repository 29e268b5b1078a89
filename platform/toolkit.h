// The toolkit operations the library uses, each with the exact types of the
// host's method. Every function answers zero, false or none for a receiver of
// none, as the host's object model does.
#pragma once

#include "platform/owned.h"
#include "platform/send.h"

namespace tv {

struct Point {
    double x, y;
};
struct Size {
    double width, height;
};
struct Rect {
    Point origin;
    Size size;
};

// Styles of alerts and their actions, and the number-pad keyboard.
inline constexpr Integer alertStyle = 1;
inline constexpr Integer actionDefault = 0;
inline constexpr Integer actionCancel = 1;
inline constexpr Integer numberPadKeyboard = 4;

// Application and windows
inline id sharedApplication() {
    return send<id>(classNamed<"UIApplication">(), selector<"sharedApplication">());
}
inline id windows(id application) { return send<id>(application, selector<"windows">()); }
inline bool isKeyWindow(id window) { return send<Bool>(window, selector<"isKeyWindow">()) & 1; }
inline id rootViewController(id window) {
    return send<id>(window, selector<"rootViewController">());
}
inline void addGestureRecognizer(id view, id recognizer) {
    send<void>(view, selector<"addGestureRecognizer:">(), recognizer);
}

// View controllers
inline id presentedViewController(id controller) {
    return send<id>(controller, selector<"presentedViewController">());
}
inline void presentAnimated(id controller, id presented) {
    send<void>(controller, selector<"presentViewController:animated:completion:">(), presented,
               Bool{1}, id{nullptr});
}
inline id visibleViewController(id navigation) {
    return send<id>(navigation, selector<"visibleViewController">());
}

// Scroll views
inline Point contentOffset(id view) { return send<Point>(view, selector<"contentOffset">()); }
inline Size contentSize(id view) { return send<Size>(view, selector<"contentSize">()); }
inline Rect frame(id view) { return send<Rect>(view, selector<"frame">()); }
inline void setContentOffset(id view, Point offset) {
    send<void>(view, selector<"setContentOffset:animated:">(), offset, Bool{0});
}
inline id panGestureRecognizer(id view) {
    return send<id>(view, selector<"panGestureRecognizer">());
}

// Gesture recognizers; the answer of newRecognizer is owned by the caller.
// init takes over the allocated object; should it throw, the object is
// released here.
inline id newRecognizer(id cls, id target, SEL action) {
    Owned allocated(send<id>(cls, selector<"alloc">()));
    id recognizer =
        send<id>(allocated.get(), selector<"initWithTarget:action:">(), target, action);
    allocated.take();
    return recognizer;
}
inline void setNumberOfTapsRequired(id recognizer, UInteger taps) {
    send<void>(recognizer, selector<"setNumberOfTapsRequired:">(), taps);
}
inline void setCancelsTouchesInView(id recognizer, bool cancels) {
    send<void>(recognizer, selector<"setCancelsTouchesInView:">(), Bool{cancels});
}
inline void setNumberOfTouchesRequired(id recognizer, UInteger touches) {
    send<void>(recognizer, selector<"setNumberOfTouchesRequired:">(), touches);
}
inline Point velocityInView(id recognizer, id view) {
    return send<Point>(recognizer, selector<"velocityInView:">(), view);
}

// Alerts; both constructors answer autoreleased objects.
inline id alertController(id title, id message) {
    return send<id>(classNamed<"UIAlertController">(),
                    selector<"alertControllerWithTitle:message:preferredStyle:">(), title,
                    message, alertStyle);
}
inline id alertAction(id title, Integer style, id handler) {
    return send<id>(classNamed<"UIAlertAction">(), selector<"actionWithTitle:style:handler:">(),
                    title, style, handler);
}
inline void addAction(id alert, id action) {
    send<void>(alert, selector<"addAction:">(), action);
}
inline void addTextField(id alert, id configurationHandler) {
    send<void>(alert, selector<"addTextFieldWithConfigurationHandler:">(), configurationHandler);
}
inline id textFields(id alert) { return send<id>(alert, selector<"textFields">()); }

// Text fields
inline void setKeyboardType(id field, Integer type) {
    send<void>(field, selector<"setKeyboardType:">(), type);
}
inline void setPlaceholder(id field, id text) {
    send<void>(field, selector<"setPlaceholder:">(), text);
}
inline void setText(id field, id text) { send<void>(field, selector<"setText:">(), text); }
inline id text(id field) { return send<id>(field, selector<"text">()); }

// Timers, scheduled on the current run loop; the answer is autoreleased.
inline id scheduledTimer(double seconds, id target, SEL action, bool repeats) {
    return send<id>(classNamed<"NSTimer">(),
                    selector<"scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:">(),
                    seconds, target, action, id{nullptr}, Bool{repeats});
}
inline void invalidate(id timer) { send<void>(timer, selector<"invalidate">()); }

// User defaults
inline id standardUserDefaults() {
    return send<id>(classNamed<"NSUserDefaults">(), selector<"standardUserDefaults">());
}
inline bool boolForKey(id defaults, id key) {
    return send<Bool>(defaults, selector<"boolForKey:">(), key) & 1;
}
inline void setBoolForKey(id defaults, bool value, id key) {
    send<void>(defaults, selector<"setBool:forKey:">(), Bool{value}, key);
}

// Process information and strings
inline id processInfo() {
    return send<id>(classNamed<"NSProcessInfo">(), selector<"processInfo">());
}
inline id arguments(id info) { return send<id>(info, selector<"arguments">()); }
inline bool containsString(id string, id part) {
    return send<Bool>(string, selector<"containsString:">(), part) & 1;
}
inline int32_t intValue(id string) { return send<int>(string, selector<"intValue">()); }

// Lists
struct FastEnumerationState {
    unsigned long state;
    id* itemsPtr;
    unsigned long* mutationsPtr;
    unsigned long extra[5];
};

inline id objectAtIndex(id list, UInteger index) {
    return send<id>(list, selector<"objectAtIndexedSubscript:">(), index);
}
inline id firstObject(id list) { return send<id>(list, selector<"firstObject">()); }
inline UInteger enumerate(id list, FastEnumerationState* state, id* buffer, UInteger length) {
    return send<UInteger>(list, selector<"countByEnumeratingWithState:objects:count:">(), state,
                          buffer, length);
}

}  // namespace tv
