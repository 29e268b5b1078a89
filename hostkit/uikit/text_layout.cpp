// How a text view lays its text out.
//
// Lines: a paragraph (the text between two newlines) breaks into as many lines
// as its characters need at averageCharacterWidth each, inside the text
// container's line fragment padding (Apple's lineFragmentPadding
// documentation: 5.0 by default) on either side; every line is textLineHeight
// high. Both figures are the scene's choice, not measured ones.
//
// Where: only where the view has been. Published observations: on iOS 7
// UITextView "calculates the contentSize as the user scrolls" (Open Radar
// 15159094), laying its text out as it comes into view; TextKit 2, UITextView's
// layout from iOS 16 (UIKit's runtime headers, MTACS/iOS-17-Runtime-Headers,
// UITextView.h: _textLayoutManagerEnabled beside a fallback to NSLayoutManager),
// lays out a viewport, "the visible area of a text view, along with a small
// overscroll" (Apple Developer Forums thread 797770), "the frames of
// NSTextLayoutFragment and NSTextLineFragment are approximate" elsewhere
// (thread 761364), and "the estimated size (height) of the content exceeds the
// final (correct) height" while the document is not fully laid out (thread
// 797216); its height estimates are unreliable and its scrolling unstable
// (Marcin Krzyżanowski, "TextKit 2 - The Promised Land", 2025). How it
// estimates no source says: hostkit counts each paragraph not yet laid out
// at the mean height of those laid out, so that the estimate lies below the
// final height in some texts and above it in others, as the sources saw. A
// paragraph once laid out keeps its height until the text changes.
#include "uikit/text_layout.h"

#include <algorithm>
#include <cmath>

#include "hostkit/uikit.h"

namespace hk::detail {
namespace {

constexpr double lineFragmentPadding = 5;

// Characters, not bytes: UTF-8 continuation bytes are not counted.
std::size_t charactersIn(const std::string& text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

void TextLayout::reset(const std::string& text, double width) {
    const double room = width - 2 * lineFragmentPadding;
    const double perLine = std::max(1.0, std::floor(room / averageCharacterWidth));
    heights_.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const double characters = static_cast<double>(charactersIn(text, start, end));
        heights_.push_back(std::max(1.0, std::ceil(characters / perLine)) * textLineHeight);
        if (end == text.size()) break;
        start = end + 1;
    }
    laidOut_.assign(heights_.size(), false);
}

double TextLayout::estimate() const {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < heights_.size(); ++i) {
        if (!laidOut_[i]) continue;
        sum += heights_[i];
        ++count;
    }
    return count ? sum / static_cast<double>(count) : textLineHeight;
}

double TextLayout::heightOf(std::size_t paragraph) const {
    return laidOut_[paragraph] ? heights_[paragraph] : estimate();
}

double TextLayout::top(std::size_t paragraph) const {
    const double guess = estimate();
    double y = 0;
    for (std::size_t i = 0; i < paragraph; ++i) y += laidOut_[i] ? heights_[i] : guess;
    return y;
}

double TextLayout::height() const { return top(heights_.size()); }

std::size_t TextLayout::paragraphAt(double y) const {
    const double guess = estimate();
    double at = 0;
    for (std::size_t i = 0; i + 1 < heights_.size(); ++i) {
        at += laidOut_[i] ? heights_[i] : guess;
        if (y < at) return i;
    }
    return heights_.size() - 1;
}

double TextLayout::layOutBetween(double top, double bottom, double anchor) {
    const std::size_t anchored = paragraphAt(anchor);
    const double before = this->top(anchored);
    // What is laid out changes the estimate, and so where the rest lies and
    // where the view will show: until nothing more is left to lay out there.
    double moved = 0;
    for (bool more = true; more;) {
        more = false;
        const std::size_t last = paragraphAt(bottom + moved);
        for (std::size_t i = paragraphAt(std::max(0.0, top + moved)); i <= last; ++i) {
            if (!laidOut_[i]) laidOut_[i] = more = true;
        }
        moved = this->top(anchored) - before;
    }
    return moved;
}

}  // namespace hk::detail
