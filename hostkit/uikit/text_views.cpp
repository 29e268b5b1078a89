// UITextView: "A scrollable, multiline text region" (Apple's UITextView
// documentation), a UIScrollView whose content is its text, editable unless
// told otherwise, and the first responder once a tap lands in it to edit.
//
// The text is laid out as uikit/text_layout.cpp has it (its paragraphs broken
// into lines, laid out where the view has been and estimated elsewhere),
// inside the text container's inset: Apple's textContainerInset documentation
// gives (8, 0, 8, 0) by default. The content size is that height and follows
// the layout: as the text is set, and as the view lays out in the update cycle
// at the end of each turn while in a window (as a table does, table_views.cpp).
// Where laying out changes the height of text above what shows, the view
// moves its offset by as much, so that what shows stays where it was: the
// content size and the offset change as it scrolls (published observations:
// Open Radar 15159094, "the scroll indicators jump"; TextKit 2's unstable
// scrolling, text_layout.cpp).
//
// The caret. A tap that makes the view the first responder puts the caret at
// the start of the line under the finger. UIKit's runtime headers
// (MTACS/iOS-17-Runtime-Headers, UITextView.h) show a text view that overrides
// setContentInset: and adjustedContentInsetDidChange, keeps a flag
// needsScrollToSelectionAfterLayout and has scrollSelectionToVisible:; a text
// view being edited scrolls itself to the caret and changes its content size
// and offset as the keyboard comes and goes (Open Radar 20743459: "Showing or
// hiding the keyboard appears to trigger a superfluous -layoutSubviews which
// unnecessarily change the contentSize and contentOffset"; PSPDFTextView issue
// 12: the view scrolls to the caret's rect, caretRectForPosition:). So: as the
// view becomes the first responder, and as its insets change while it is
// (the app's room for the keyboard), its next layout scrolls the caret's line
// just into what its insets leave showing, pinned to where the content can
// rest. UIKit animates that with the keyboard; hostkit puts it there at once,
// where the animation ends. Without a caret placed by a tap, nothing scrolls.
//
// Taps. Published observations (lxweimin.com/p/23c910607941; koze.hatenablog.jp,
// "UIKit の Private な UIGestureRecognizer", 2015) list the gesture recognizers
// UIKit adds to a text view for its text: among them a UITextTapRecognizer
// whose oneFingerTap: goes to a UITextInteractionAssistant, the tap that places
// the cursor. No source says whether they recognize together with the
// recognizers that others add to the text view, or force them to fail, so
// hostkit builds none of them: the text view takes the tap itself as its touch
// ends (UIKit's runtime headers, nst/iOS-Runtime-Headers, UITextView.h as
// first published, show UITextView overriding touchesEnded:withEvent:). The
// touch reaches it whenever no recognizer that recognized cancels the view's
// touches (touches.cpp). The other answer, a tap recognizer of the text's own
// that recognizes first, is text_taps.cpp's.
#include "uikit/text_views.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "foundation/run_loop.h"
#include "foundation/values.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/first_responder.h"
#include "uikit/hit_testing.h"
#include "uikit/offsets.h"
#include "uikit/scroll_views.h"
#include "uikit/text_layout.h"
#include "uikit/text_taps.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

constexpr Insets textContainerInset{8, 0, 8, 0};

struct TextViewState;
std::vector<TextViewState*> textViews;  // alive, in the order they were made

// Where the caret is: a line of a paragraph.
struct Caret {
    std::size_t paragraph;
    long line;
};

// What a text view keeps beside the scroll view's state, from its birth to its
// dealloc.
struct TextViewState : ScrollViewState {
    bool editable = true;  // Apple's isEditable documentation: true by default
    id text = nullptr;     // retained; none until set
    TextLayout layout;
    std::optional<Caret> caret;
    bool needsScrollToCaret = false;
    TextViewState() { textViews.push_back(this); }
    ~TextViewState() override {
        std::erase(textViews, this);
        releaseObject(text);
    }
};

TextViewState& textIn(id self) { return stateOf<TextViewState>(self); }

Class textViewClass() {
    static Class cached = objc_getClass("UITextView");
    return cached;
}

IMP inherited(SEL selector) {
    return class_getMethodImplementation(objc_getClass("UIScrollView"), selector);
}

// How far above and below what shows the view lays its text out: hostkit's
// choice for "a small overscroll", half the view's height.
double overscroll(id self) { return viewIn(self).frame.size.height / 2; }

std::optional<Rect> caretIn(const TextViewState& view) {
    if (!view.caret || view.caret->paragraph >= view.layout.paragraphs()) return std::nullopt;
    const double top = textContainerInset.top + view.layout.top(view.caret->paragraph) +
                       static_cast<double>(view.caret->line) * textLineHeight;
    return Rect{{0, top}, {2, textLineHeight}};
}

// The caret's line just into what the insets leave showing.
void scrollToCaret(id self) {
    TextViewState& view = textIn(self);
    const std::optional<Rect> caret = caretIn(view);
    if (!caret) return;
    const Rect bounds = boundsOf(self);
    const Insets insets = adjustedInsets(self);
    double y = bounds.origin.y;
    const double caretBottom = caret->origin.y + caret->size.height;
    if (caretBottom > y + bounds.size.height - insets.bottom) {
        y = caretBottom - bounds.size.height + insets.bottom;
    }
    if (caret->origin.y < y + insets.top) y = caret->origin.y - insets.top;
    y = pinnedBetween(y, verticalEdges(self));
    if (y != bounds.origin.y) writeContentOffset(self, {bounds.origin.x, y});
}

// Lays the text out around what shows, the content size following; once more
// after scrolling to the caret, where the view then is.
void layOut(id self) {
    TextViewState& view = textIn(self);
    for (int pass = 0; pass < 2; ++pass) {
        const Point offset = offsetOf(self);
        const double shownTop = offset.y - textContainerInset.top;
        const double anchor = std::max(0.0, shownTop);
        const double moved = view.layout.layOutBetween(
            std::max(0.0, shownTop - overscroll(self)),
            shownTop + viewIn(self).frame.size.height + overscroll(self), anchor);
        const Size size{viewIn(self).frame.size.width,
                        textContainerInset.top + view.layout.height() + textContainerInset.bottom};
        message<void>(self, sel<"setContentSize:">(), size);
        if (moved != 0) writeContentOffset(self, {offset.x, offset.y + moved});
        if (pass > 0 || !view.needsScrollToCaret) return;
        view.needsScrollToCaret = false;
        if (firstResponder() != self) return;
        scrollToCaret(self);
    }
}

void layOutAfresh(id self) {
    textIn(self).layout.reset(textOf(textIn(self).text), viewIn(self).frame.size.width);
    layOut(self);
}

// The update cycle's part for text views: each in a window lays out.
void layOutTextViews() {
    if (textViews.empty()) return;
    std::vector<Ref> inWindows;
    for (TextViewState* view : textViews) {
        if (windowOfView(view->self)) inWindows.emplace_back(retainObject(view->self));
    }
    for (const Ref& view : inWindows) layOut(view);
}

id initWithFrame(id self, SEL selector, Rect frame) {
    self = messageThrough<id>(inherited(selector), self, selector, frame);
    layOutAfresh(self);
    addOwnTextTap(self);
    return self;
}

id text(id self, SEL) { return textIn(self).text; }
void setText(id self, SEL, id text) {
    assign(textIn(self).text, text);
    textIn(self).caret.reset();
    layOutAfresh(self);
}

void setContentInset(id self, SEL selector, Insets insets) {
    messageThrough<void>(inherited(selector), self, selector, insets);
    if (firstResponder() == self) textIn(self).needsScrollToCaret = true;
}

BOOL becomeFirstResponder(id self, SEL selector) {
    const bool was = firstResponder() == self;
    const BOOL became = messageThrough<BOOL>(inherited(selector), self, selector);
    if ((became & 1) && !was) textIn(self).needsScrollToCaret = true;
    return became;
}
BOOL isEditable(id self, SEL) { return textIn(self).editable; }
void setEditable(id self, SEL, BOOL editable) { textIn(self).editable = editable & 1; }
Insets containerInset(id, SEL) { return textContainerInset; }

// Apple's canBecomeFirstResponder documentation: a responder that can be one
// overrides it to answer true, and a text view is one (its documentation:
// tapped while editable, "it becomes the first responder").
BOOL canBecomeFirstResponder(id, SEL) { return true; }

// Apple's UITextView documentation: "When someone taps in an editable text
// view, it becomes the first responder and the system displays the keyboard."
// A read-only one keeps the tap: the keyboard does not come up for it
// (published observation, Open Radar 36241680, 2017, of a text view with
// editable false: "The keyboard does not appear").
void touchesEnded(id self, SEL selector, id touches, id event) {
    messageThrough<void>(inherited(selector), self, selector, touches, event);
    const std::vector<id>& fingers = itemsOf(touches);
    if (fingers.size() != 1 || !textIn(self).editable) return;
    placeCaretAt(self, message<Point>(fingers.front(), sel<"locationInView:">(), self));
}

}  // namespace

void placeCaretAt(id self, Point at) {
    TextViewState& view = textIn(self);
    const double y = std::max(0.0, at.y - textContainerInset.top);
    const std::size_t paragraph = view.layout.paragraphAt(y);
    const long lines = std::lround(view.layout.heightOf(paragraph) / textLineHeight);
    const long line = std::clamp(static_cast<long>(std::floor((y - view.layout.top(paragraph)) / textLineHeight)),
                                 0L, std::max(0L, lines - 1));
    view.caret = Caret{paragraph, line};
    message<BOOL>(self, sel<"becomeFirstResponder">());
}

bool isEditableTextView(id responder) {
    return responder && isKind(responder, textViewClass()) && textIn(responder).editable;
}

void registerTextViews() {
    defineClass("UITextView", "UIScrollView", makeState<TextViewState>,
                {
                    {"initWithFrame:", method<initWithFrame>(), "@@:{CGRect={CGPoint=dd}{CGSize=dd}}"},
                    {"text", method<text>(), "@@:"},
                    {"setText:", method<setText>(), "v@:@"},
                    {"isEditable", method<isEditable>(), "C@:"},
                    {"setEditable:", method<setEditable>(), "v@:C"},
                    {"textContainerInset", method<containerInset>(), "{UIEdgeInsets=dddd}@:"},
                    {"canBecomeFirstResponder", method<canBecomeFirstResponder>(), "C@:"},
                    {"touchesEnded:withEvent:", method<touchesEnded>(), "v@:@@"},
                    {"setContentInset:", method<setContentInset>(), "v@:{UIEdgeInsets=dddd}"},
                    {"becomeFirstResponder", method<becomeFirstResponder>(), "C@:"},
                });
    observeTurnEnds(layOutTextViews);
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

Ref newTextView(Rect frame, const std::string& text) {
    id view = send<id>(reinterpret_cast<id>(textViewClass()), "alloc");
    Ref textView(send<id>(view, "initWithFrame:", frame));
    send<void>(textView, "setText:", string(text));
    return textView;
}

std::optional<Rect> caretRect(id textView) {
    if (!textView || !isKind(textView, textViewClass())) return std::nullopt;
    return caretIn(textIn(textView));
}

bool isEditable(id textView) { return send<BOOL>(textView, "isEditable") & 1; }
void setEditable(id textView, bool editable) { send<void>(textView, "setEditable:", BOOL{editable}); }

}  // namespace hk
