// Reading a web page with the library while the web process does its part:
// it paints what the offset brings into view a frame late, and its commits
// change the page's size, or refit a page laid out anew to the screen, with
// the offset rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tovalin.h"

using namespace tovalin;

namespace {

class WebCommitsJourney : public LibraryTest {
protected:
    void open(double pageHeight = 12000) { shown.emplace(pageHeight); }
    bool scrolling() const { return *lib->timer != nullptr; }
    id list() const { return shown->list; }
    double y() const { return hk::contentOffset(list()).y; }
    void pickSpeed(int speed) {
        for (int i = 0; i < speed; ++i) {
            hk::longPress(shown->window);
            hk::pick(hk::topController(), 0);
        }
    }
    void flickUp() {
        hk::drag(list(), {0, -1500}, 1);
        restAfterFlick();
    }
    void TearDown() override {
        shown.reset();
        LibraryTest::TearDown();
    }

    std::optional<hk::WebPageScene> shown;
};

struct PaintCase {
    const char* name;
    hk::Screen screen;
    bool keySet;
    double mostBlank;  // points: the ticks of one frame at the fastest speed
};

class LatePaint : public WebCommitsJourney, public testing::WithParamInterface<PaintCase> {};

// Each tick brings two more points of the page into view, and the web process
// paints them at the display's next frame: at most a frame's ticks of it are
// blank at any moment, in hostkit, which paints nothing ahead of what shows.
TEST_P(LatePaint, AutoScrollingIsPaintedAFrameBehindAtMost) {
    hk::useScreen(GetParam().screen);
    hk::useInfoPlist(hk::InfoPlist{GetParam().keySet});
    open();
    pickSpeed(3);
    flickUp();
    ASSERT_TRUE(scrolling());
    hk::runFor(0.1);  // past the glide's last steps, which it paints late too
    double most = 0;
    int blank = 0;
    for (int millisecond = 0; millisecond < 2000; ++millisecond) {
        hk::runFor(0.001);
        most = std::max(most, shown->unpainted());
        if (shown->unpainted() > 0) ++blank;
    }
    // From each tick to the next frame, a few milliseconds in every ten.
    EXPECT_GT(blank, 400) << "the web process paints after the ticks";
    EXPECT_LE(most, GetParam().mostBlank + 1.0 / 3);
    hk::tap(list());
    EXPECT_FALSE(scrolling());
    hk::runFor(0.05);
    EXPECT_EQ(shown->unpainted(), 0) << "once it stops, all of it is painted";
}

INSTANTIATE_TEST_SUITE_P(Displays, LatePaint,
                         testing::Values(PaintCase{"phone", hk::Screen::phone, false, 4},
                                         PaintCase{"proMotionWithTheKey", hk::Screen::proMotion,
                                                   true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page that grows as its content arrives: auto-scrolling goes on into what
// arrived before it got there; a page that reached its end first has stopped
// and stays stopped when the rest arrives, until a flick.
TEST_F(WebCommitsJourney, APageThatGrowsCarriesItOnOnlyIfItGrowsInTime) {
    open(6000);
    pickSpeed(3);
    flickUp();
    ASSERT_TRUE(scrolling());
    shown->layOutPage({980, 9000});  // while the end is far
    hk::runFor(60);
    ASSERT_FALSE(scrolling()) << "at the end, grown";
    // Where the bottom of the screen meets the end, its last points behind the
    // home indicator, as in any list.
    const double end = 9000 * hk::WebPageScene::fittingScale() - 844;
    EXPECT_NEAR(y(), end, 2 + 1.0 / 3) << "past the first end, at the grown one";

    shown->layOutPage({980, 12000});  // too late
    hk::runFor(5);
    EXPECT_FALSE(scrolling());
    EXPECT_NEAR(y(), end, 2 + 1.0 / 3) << "where it stopped";
    flickUp();
    EXPECT_TRUE(scrolling()) << "a flick goes on";
}

// A page laid out anew wider (its late content) refits the screen: the zoom
// changes at the commit and the offset is rewritten, pinned to the top edge.
// The library goes on from the offset it reads, at its speed on the screen,
// from the same place of the page.
TEST_F(WebCommitsJourney, APageThatRefitsWhileItScrollsGoesOnFromTheSamePlace) {
    open();
    flickUp();
    ASSERT_TRUE(scrolling());
    hk::runFor(3);
    const double top = -hk::adjustedContentInset(list()).top;
    const double fit = hk::WebPageScene::fittingScale();
    const double pageAtTop = (y() - top) / fit;
    shown->layOutPage({1400, 12000});
    hk::runFor(1.0 / 60);
    const double refit = 390.0 / 1400;
    ASSERT_DOUBLE_EQ(hk::zoomScale(list()), refit);
    EXPECT_NEAR((y() - top) / refit, pageAtTop, 3 / refit) << "the same place of the page";
    EXPECT_TRUE(scrolling());
    EXPECT_NEAR(speedOver(list()), 50, 0.5) << "the same speed on the screen";
    EXPECT_EQ(namedErrors(), "");
}

}  // namespace
