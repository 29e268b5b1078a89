// A text view's own tap. Published observations (lxweimin.com/p/23c910607941;
// koze.hatenablog.jp, "UIKit の Private な UIGestureRecognizer", 2015) list
// the gesture recognizers UIKit adds to a text view for its text, among them
// a UITextTapRecognizer whose one-finger tap places the cursor. Whether it
// lets the recognizers that others add to the view recognize a single tap
// too, no source says:
// - an app's own UITapGestureRecognizer (cancelsTouchesInView false) on its
//   editor's text view fires, and tapping there "to change cursor location
//   should work everywhere" (Automattic/simplenote-ios pull request 282, iOS
//   10 and later): the default, in which hostkit builds none of the text's
//   recognizers and the view places the caret as its touch ends
//   (text_views.cpp);
// - two tap recognizers of UIKit's text interaction "were consuming single tap
//   events" and cancelling the touches of the view they were on
//   (lockbook/lockbook pull request 2306, 2024): the other answer, in which
//   the view's own UITextTapRecognizer, added as the view is made and so the
//   first of its recognizers, recognizes a single tap in editable text and the
//   others fail unless their delegates let them recognize together
//   (recognition.cpp); it cancels the view's touches, as a recognizer does by
//   default, and places the caret where the finger was.
// In a read-only text view it does not begin (the view's
// gestureRecognizerShouldBegin: answers false for it): there is no caret to
// place (text_views.cpp).
#include "uikit/text_taps.h"

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/gestures.h"
#include "uikit/text_views.h"

namespace hk::detail {
namespace {

TextTap rule = TextTap::bothAsInSimplenotePR282;

Class textTapClass() {
    static Class cached = objc_getClass("UITextTapRecognizer");
    return cached;
}

void oneFingerTap(id self, SEL, id recognizer) {
    placeCaretAt(self, message<Point>(recognizer, sel<"locationInView:">(), self));
}

BOOL shouldBegin(id self, SEL selector, id recognizer) {
    if (isKind(recognizer, textTapClass()) && recognizerView(recognizer) == self &&
        !isEditableTextView(self)) {
        return false;
    }
    return messageThrough<BOOL>(class_getMethodImplementation(objc_getClass("UIScrollView"), selector),
                                self, selector, recognizer);
}

}  // namespace

TextTap textTapRule() { return rule; }

void addOwnTextTap(id textView) {
    if (rule != TextTap::textTapFirstAsInLockbookPR2306) return;
    Ref tap(message<id>(newInstance(textTapClass()), sel<"initWithTarget:action:">(), textView,
                        sel<"oneFingerTap:">()));
    message<void>(textView, sel<"addGestureRecognizer:">(), tap.get());
}

void registerTextTaps() {
    defineClass("UITextTapRecognizer", "UITapGestureRecognizer", nullptr, {});
    addMethods(objc_getClass("UITextView"),
               {{"oneFingerTap:", method<oneFingerTap>(), "v@:@"},
                {"gestureRecognizerShouldBegin:", method<shouldBegin>(), "C@:@"}});
}

}  // namespace hk::detail

namespace hk {

void useTextTap(TextTap chosen) { detail::rule = chosen; }

}  // namespace hk
