// A text view's layout: paragraphs broken into lines to fit its width, laid
// out where it has shown them and estimated elsewhere; the estimate refined as
// it scrolls, what shows staying put.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

// 390 points wide, less 5 each side, at 8 a character: 47 characters a line.
constexpr std::size_t perLine = 47;
constexpr double inset = 16;  // 8 above, 8 below

std::string paragraphs(int count, std::size_t characters) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += '\n';
        text += std::string(characters, 'a');
    }
    return text;
}

struct LinesCase {
    const char* name;
    std::string text;
    double height;  // of the content, all of it shown
};

class ParagraphLines : public testing::TestWithParam<LinesCase> {};

TEST_P(ParagraphLines, BreakToFitTheWidth) {
    hk::Ref view = hk::newTextView({{0, 0}, {390, 844}}, GetParam().text);
    EXPECT_EQ(hk::contentSize(view).height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParagraphLines,
    testing::Values(LinesCase{"empty", "", inset + 22},
                    LinesCase{"aFullLine", std::string(perLine, 'a'), inset + 22},
                    LinesCase{"aCharacterMore", std::string(perLine + 1, 'a'), inset + 2 * 22},
                    LinesCase{"threeLinesAndABlankOne", std::string(3 * perLine, 'a') + "\n",
                              inset + 4 * 22},
                    // 47 two-byte characters are one line, not two.
                    LinesCase{"charactersNotBytes",
                              [] {
                                  std::string s;
                                  for (std::size_t i = 0; i < perLine; ++i) s += "\xc3\xa9";
                                  return s;
                              }(),
                              inset + 22}),
    [](const auto& info) { return std::string(info.param.name); });

// A text whose first screen's paragraphs are of one height and the rest of
// another: the estimate from the first screen is off, and each turn that shows
// more refines it, until the end shows the text's own height.
struct EstimateCase {
    const char* name;
    std::size_t firstCharacters, restCharacters;  // a paragraph's
};

class Estimate : public testing::TestWithParam<EstimateCase> {
protected:
    OnScreen screen;
};

std::string twoKinds(const EstimateCase& c) {
    return paragraphs(60, c.firstCharacters) + "\n" + paragraphs(400, c.restCharacters);
}

double linesOf(std::size_t characters) {
    return static_cast<double>(std::max<std::size_t>(1, (characters + perLine - 1) / perLine));
}

double height(id view) { return hk::contentSize(view).height; }
double y(id view) { return hk::contentOffset(view).y; }

TEST_P(Estimate, IsRefinedAsTheViewScrollsDown) {
    const EstimateCase& c = GetParam();
    const double final = inset + (60 * linesOf(c.firstCharacters) + 400 * linesOf(c.restCharacters)) * 22;
    hk::Ref view = screen.show(hk::newTextView({{0, 0}, {390, 844}}, twoKinds(c)));
    hk::turn();
    EXPECT_NE(height(view), final) << "estimated from the first screen";

    int changes = 0;
    for (int steps = 0; y(view) + 844 < height(view) - 0.5; ++steps) {
        ASSERT_LT(steps, 1000);
        hk::setContentOffset(view, {0, std::min(y(view) + 400, height(view) - 844)});
        const double set = y(view);
        const double before = height(view);
        hk::turn();
        EXPECT_EQ(y(view), set) << "what lies above was laid out already: the offset stays";
        if (height(view) != before) ++changes;
    }
    EXPECT_GT(changes, 1) << "refined step by step";
    EXPECT_DOUBLE_EQ(height(view), final) << "all of it shown, all of it laid out";
}

// Jumping to the end and reading back up: the text above what shows is laid
// out as it comes near, and the offset moves by what that changes, so that
// what shows keeps its distance from the end, which is all laid out.
TEST_P(Estimate, KeepsWhatShowsWhereItWasAsTheTextAboveIsLaidOut) {
    hk::Ref view = screen.show(hk::newTextView({{0, 0}, {390, 844}}, twoKinds(GetParam())));
    hk::turn();
    for (int i = 0; i < 10 && y(view) + 844 < height(view) - 0.5; ++i) {
        hk::setContentOffset(view, {0, height(view) - 844});
        hk::turn();
    }
    int moves = 0;
    while (y(view) > 400) {
        const double toTheEnd = height(view) - y(view);
        hk::setContentOffset(view, {0, y(view) - 300});
        const double set = y(view);
        hk::turn();
        if (y(view) != set) ++moves;
        EXPECT_NEAR(height(view) - y(view), toTheEnd + 300, 0.34) << "from " << set;
    }
    EXPECT_GT(moves, 1) << "the text above was estimated";
}

INSTANTIATE_TEST_SUITE_P(Texts, Estimate,
                         testing::Values(EstimateCase{"shortFirstThenLong", 20, 200},
                                         EstimateCase{"longFirstThenShort", 200, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
