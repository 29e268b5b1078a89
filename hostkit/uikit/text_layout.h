// The layout of a text view's text: paragraphs broken into lines to fit the
// width, laid out only where the view has been, estimated elsewhere.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hk::detail {

class TextLayout {
public:
    // The text, laid out afresh for `width` (the view's), nothing laid out yet.
    void reset(const std::string& text, double width);

    // Lays out every paragraph that lies, even in part, between `top` and
    // `bottom` (points from the text's top, estimates counted) and answers
    // how far that moved the paragraph at `anchor`: where it starts now less
    // where it started before. Both bounds move with it, as the view that
    // keeps that paragraph in place does, until all between them is laid out.
    double layOutBetween(double top, double bottom, double anchor);

    // The text's height: the paragraphs laid out at theirs, the others at the
    // estimate.
    double height() const;
    // The paragraph at `y` points from the text's top (the last one below it,
    // the first above it), and where a paragraph starts and how high it is now.
    std::size_t paragraphAt(double y) const;
    double top(std::size_t paragraph) const;
    double heightOf(std::size_t paragraph) const;
    std::size_t paragraphs() const { return heights_.size(); }
    bool laidOut(std::size_t paragraph) const { return laidOut_[paragraph]; }

private:
    double estimate() const;

    std::vector<double> heights_;  // each paragraph's, once laid out
    std::vector<bool> laidOut_;
};

}  // namespace hk::detail
