// A long text in a text view, the view of a controller shown by a navigation
// controller (the bars are added to its insets as to any scroll view there,
// see setView), and the app's answer to the keyboard.
//
// UIKit leaves a text view under the keyboard as it is: Apple's UITextView
// documentation, "Manage the keyboard": "Because the keyboard can obscure parts
// of your interface, reposition any views that would otherwise be hidden. Some
// system views, like table views, scroll the first responder into view
// automatically" (a published observation dates it: what iOS 6 did by itself
// "is now manual in iOS 7", gist bcapps/7931226, 2013). The app does it as
// Apple's Text Programming Guide for iOS, "Managing the Keyboard", shows: as
// the keyboard shows, the keyboard's height becomes the scroll view's bottom
// content inset; as it hides, the inset is zero again. Of the keyboard only
// what lies over the text view counts (published: the height of the
// intersection of the keyboard's frame and the scroll view's, gist
// ahmattox/5873156, 2013). The bars' insets are UIKit's, beside it
// (adjustedContentInset).
#include <algorithm>
#include <optional>
#include <string>

#include "hostkit/hostkit.h"

namespace hk {

namespace {

std::string linesOfText(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        if (i > 1) text += '\n';
        text += "Line " + std::to_string(i) + " of a long text.";
    }
    return text;
}

// A short heading and lead, then paragraphs of one to thirteen lines: the
// scene's own text, of no source.
std::string article(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i) {
        if (i) text += '\n';
        std::string paragraph = "Paragraph " + std::to_string(i + 1) + ".";
        const std::size_t length = i < 10 ? 24 : 60 + static_cast<std::size_t>(i) * 137 % 540;
        while (paragraph.size() < length) paragraph += " words";
        text += paragraph;
    }
    return text;
}

// The view's frame in its window's coordinates.
Rect frameInWindow(id view) {
    Rect frame = hk::frame(view);
    for (id up = send<id>(view, "superview"); up && up != windowOf(view);
         up = send<id>(up, "superview")) {
        const Rect outer = hk::frame(up), bounds = send<Rect>(up, "bounds");
        frame.origin.x += outer.origin.x - bounds.origin.x;
        frame.origin.y += outer.origin.y - bounds.origin.y;
    }
    return frame;
}

double overlap(double from, double length, double otherFrom, double otherLength) {
    const double top = std::max(from, otherFrom);
    const double bottom = std::min(from + length, otherFrom + otherLength);
    return bottom > top ? bottom - top : 0;
}

}  // namespace

TextScene::TextScene(int count, Editing editing, Text text)
    : controller(newViewController()),
      textView(newTextView(screenBounds(), text == Text::article ? article(count) : linesOfText(count))) {
    if (editing == Editing::readOnly) setEditable(textView, false);
    setView(controller, textView);
    navigation = newNavigationController(controller);
    Scene::show(navigation);
    keyboardObserver_ = observeKeyboard([this](std::optional<Rect> shown) {
        Insets inset = contentInset(textView);
        inset.bottom = 0;
        if (shown) {
            const Rect window = frame(this->window);
            const Rect text = frameInWindow(textView);
            inset.bottom = overlap(shown->origin.y - window.origin.y, shown->size.height,
                                   text.origin.y, text.size.height);
        }
        setContentInset(textView, inset);
    });
}

TextScene::~TextScene() { stopObservingKeyboard(keyboardObserver_); }

double TextScene::rowHeight() const { return textLineHeight; }

}  // namespace hk
