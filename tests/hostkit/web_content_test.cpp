// What the web process does to a web view's scroll view: it paints what
// showed at the display's next frame, and its commits set the content size and,
// for a scale the page asks for itself, the zoom and an offset pinned to the
// top edge.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/hostkit.h"

namespace {

constexpr double fit = 390.0 / 980;
constexpr double frame = 1.0 / 60;

struct StepCase {
    const char* name;
    double by;          // points, as code moves the offset
    double unpainted;   // right after
};

class LatePainting : public testing::TestWithParam<StepCase> {};

TEST_P(LatePainting, WhatCodeScrollsIntoViewIsBlankUntilTheNextFrame) {
    hk::WebPageScene shown(12000);
    EXPECT_EQ(shown.unpainted(), 0) << "loaded and painted";
    hk::runFor(0.0042);  // between two frames
    const hk::Point at = hk::contentOffset(shown.list);
    hk::setContentOffset(shown.list, {at.x, at.y + GetParam().by});
    hk::turn();
    EXPECT_NEAR(shown.unpainted(), GetParam().unpainted, 1e-9);
    hk::runFor(frame - 0.0042 - 0.0001);
    EXPECT_NEAR(shown.unpainted(), GetParam().unpainted, 1e-9) << "still, just before the frame";
    hk::runFor(0.0002);
    EXPECT_EQ(shown.unpainted(), 0) << "painted at the frame";
}

INSTANTIATE_TEST_SUITE_P(Steps, LatePainting,
                         testing::Values(StepCase{"aTick", 2, 2}, StepCase{"aScreenful", 300, 300},
                                         StepCase{"pastWhatShowed", 2000, 844},
                                         StepCase{"backUp", -40, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebCommits, APageThatGrowsHasItsSizeAtTheNextFrameAndKeepsTheOffset) {
    hk::WebPageScene shown(12000);
    hk::setContentOffset(shown.list, {0, 3000});
    shown.layOutPage({980, 20000});
    EXPECT_EQ(hk::contentSize(shown.list).height, 12000 * fit) << "not before the commit";
    hk::runFor(frame);
    EXPECT_EQ(hk::contentSize(shown.list).height, 20000 * fit);
    EXPECT_EQ(hk::contentOffset(shown.list).y, 3000);
    EXPECT_EQ(hk::zoomScale(shown.list), fit);
}

// Laid out wider, the page asks for the scale that fits: the zoom follows and
// the offset is pinned to the top edge, so the page's point at the top of the
// view stays there.
TEST(WebCommits, APageLaidOutWiderRefitsWithItsTopWhereItWas) {
    hk::WebPageScene shown(12000);
    hk::setContentOffset(shown.list, {0, 3000});
    const double top = -hk::adjustedContentInset(shown.list).top;
    const double pageAtTop = (3000 - top) / fit;
    shown.layOutPage({1200, 12000});
    hk::runFor(frame);
    const double refit = 390.0 / 1200;
    EXPECT_DOUBLE_EQ(hk::zoomScale(shown.list), refit);
    EXPECT_DOUBLE_EQ(hk::contentSize(shown.list).width, 390);
    EXPECT_DOUBLE_EQ(hk::contentSize(shown.list).height, 12000 * refit);
    EXPECT_NEAR((hk::contentOffset(shown.list).y - top) / refit, pageAtTop, 1.0 / 3 / refit)
        << "rewritten, pinned to the top edge, on the pixel grid";
}

// Near the end, refitting to a smaller scale leaves the offset past where the
// content can rest: it is bounded there.
TEST(WebCommits, ARewrittenOffsetStaysWhereTheContentCanRest) {
    hk::WebPageScene shown(12000);
    const double end = 12000 * fit + hk::adjustedContentInset(shown.list).bottom - 844;
    hk::setContentOffset(shown.list, {0, end});
    shown.layOutPage({1200, 3000});
    hk::runFor(frame);
    const double refitEnd = 3000 * 390.0 / 1200 + hk::adjustedContentInset(shown.list).bottom - 844;
    EXPECT_NEAR(hk::contentOffset(shown.list).y, refitEnd, 1.0 / 3);
}

// Once the person has zoomed, the page keeps the scale the person chose.
TEST(WebCommits, APageTheReaderZoomedKeepsTheirScale) {
    hk::WebPageScene shown(12000);
    hk::setZoomScale(shown.list, 1);
    hk::turn();
    hk::runFor(frame);
    const hk::Point at = hk::contentOffset(shown.list);
    shown.layOutPage({1200, 12000});
    hk::runFor(frame);
    EXPECT_EQ(hk::zoomScale(shown.list), 1);
    EXPECT_EQ(hk::contentSize(shown.list).width, 1200) << "the wider page, at the reader's scale";
    EXPECT_EQ(hk::contentOffset(shown.list).y, at.y);
}

}  // namespace
