#include "probe/text_taps.h"

#include "platform/toolkit.h"
#include "probe/hooks.h"
#include "probe/line.h"
#include "probe/observe.h"
#include "probe/observer.h"
#include "probe/reads.h"
#include "probe/record.h"
#include "probe/system.h"
#include "probe/views.h"

namespace probe {
namespace {

using tv::classNamed;
using tv::selector;
using tv::send;

constexpr double halfASecond = 0.5;
constexpr int recognizersListed = 16;

// NSRange.
struct Range {
    UInteger location, length;
};

struct TextTap {
    bool waiting = false;
    id view = nullptr;  // not retained; none once gone
    int64_t number = 0;
    const char* className = nullptr;
    const char* by = nullptr;  // the class of the recognizer that began first
    bool handled = false;
    bool firstResponderAtTap = false;
    bool hasSelection = false;
    Range selectionAtTap{};
    const char* recognizers[recognizersListed] = {};
    int recognizerCount = 0;
    double time = 0;
};

TextTap tap;
IMP previousShouldBegin = nullptr;

bool isSingleTap(id recognizer) {
    return tv::isKindOf(recognizer, classNamed<"UITapGestureRecognizer">()) &&
           send<UInteger>(recognizer, selector<"numberOfTapsRequired">()) == 1 &&
           send<UInteger>(recognizer, selector<"numberOfTouchesRequired">()) == 1;
}

bool firstResponder(id view) { return send<Bool>(view, selector<"isFirstResponder">()) & 1; }

bool answersSelection(id view) {
    return send<Bool>(view, selector<"respondsToSelector:">(), selector<"selectedRange">()) & 1;
}

Range selection(id view) { return send<Range>(view, selector<"selectedRange">()); }

// The classes of the view's recognizers, each once, in the order it holds them.
void listRecognizers(id view) {
    tap.recognizerCount = 0;
    id list = send<id>(view, selector<"gestureRecognizers">());
    tv::FastEnumerationState state{};
    id buffer[16];
    for (UInteger n; (n = tv::enumerate(list, &state, buffer, 16)) != 0;) {
        for (UInteger i = 0; i < n && tap.recognizerCount < recognizersListed; ++i) {
            const char* name = object_getClassName(state.itemsPtr[i]);
            bool listed = false;
            for (int k = 0; k < tap.recognizerCount; ++k) listed = listed || same(tap.recognizers[k], name);
            if (!listed) tap.recognizers[tap.recognizerCount++] = name;
        }
    }
}

// `time`: now, on the clock of the tap's.
void writeTap(double time) {
    tap.waiting = false;
    const bool there = tap.view != nullptr;
    Line line("textTap", tap.time);
    line.integer("view", tap.number);
    line.text("class", tap.className);
    line.text("by", tap.by);
    line.boolean("handled", tap.handled);
    line.boolean("firstResponderAtTap", tap.firstResponderAtTap);
    if (there) {
        line.boolean("firstResponder", firstResponder(tap.view));
    } else {
        line.null("firstResponder");
    }
    if (there && tap.hasSelection) {
        const Range now = selection(tap.view);
        line.boolean("selectionMoved", now.location != tap.selectionAtTap.location ||
                                           now.length != tap.selectionAtTap.length);
    } else {
        line.null("selectionMoved");
    }
    line.texts("recognizers", tap.recognizers, static_cast<size_t>(tap.recognizerCount));
    line.number("after", time - tap.time);
    append(line);
}

void tapBegins(id view, id recognizer) {
    if (!isSingleTap(recognizer)) return;
    if (!(send<Bool>(view, selector<"isEditable">()) & 1)) return;
    const double time = now();
    if (tap.waiting && tap.view == view && time < tap.time + halfASecond) return;  // the same tap
    if (tap.waiting) writeTap(time);
    tap = TextTap{};
    tap.view = view;
    tap.number = numberOf(view);
    tap.className = object_getClassName(view);
    tap.by = object_getClassName(recognizer);
    tap.firstResponderAtTap = firstResponder(view);
    tap.hasSelection = answersSelection(view);
    if (tap.hasSelection) tap.selectionAtTap = selection(view);
    listRecognizers(view);
    tap.time = time;
    tap.waiting = true;
    frameWantsChanged();
}

// The answer is handed back at full register width, as it came.
UInteger shouldBegin(id self, SEL sel, id recognizer) {
    const UInteger answer = tv::callPrevious<UInteger>(previousShouldBegin, self, sel, recognizer);
    observe([&] {
        if (answer & 1) tapBegins(self, recognizer);
    });
    return answer;
}

}  // namespace

void observeTextTaps() {
    observeMethod("UITextView", "gestureRecognizerShouldBegin:", implementation(shouldBegin), &previousShouldBegin);
}

void textTapHandled(id view) {
    if (tap.waiting && tap.view == view) tap.handled = true;
}

void readTextTapsDue(double timestamp) {
    if (tap.waiting && timestamp >= tap.time + halfASecond) writeTap(timestamp);
}

bool textTapsWaiting() { return tap.waiting; }

void textViewGone(id view) {
    if (tap.waiting && tap.view == view) tap.view = nullptr;
}

}  // namespace probe
