// A table view bounces vertically however few its rows: a vertical drag on a
// short table begins, as on no other short scroll view; the app's settings
// turn it off.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/hostkit.h"
#include "on_screen.h"

namespace {

struct BounceCase {
    const char* name;
    bool table;
    void (*configure)(id view);
    hk::Point velocity;
    bool drags;
};

void asMade(id) {}
void noAlwaysBounce(id view) { hk::send<void>(view, "setAlwaysBounceVertical:", BOOL{0}); }
void noBounces(id view) { hk::send<void>(view, "setBounces:", BOOL{0}); }

class ShortContent : public testing::TestWithParam<BounceCase> {};

TEST_P(ShortContent, ADragBeginsOnlyWhereTheViewBouncesThatWay) {
    const BounceCase& c = GetParam();
    OnScreen screen;
    const hk::Rect frame{{0, 0}, {390, 844}};
    hk::Ref view = c.table ? hk::newTableView(frame, 44, {[] { return 3L; }, {}})
                           : hk::newScrollView(frame, {390, 132});
    screen.show(hk::Ref(hk::retain(view)));
    c.configure(view);
    EXPECT_EQ(hk::send<BOOL>(view, "alwaysBounceVertical") & 1,
              c.table && c.configure != noAlwaysBounce) << "what the view answers";
    EXPECT_EQ(hk::beginDrag(view, c.velocity), c.drags ? view.get() : nullptr);
    hk::endDrag(view, 1);
    hk::runFor(1);
    EXPECT_EQ(hk::contentOffset(view).y, 0) << "a flick on it rests at its top";
}

INSTANTIATE_TEST_SUITE_P(
    Views, ShortContent,
    testing::Values(BounceCase{"aTable", true, asMade, {0, -900}, true},
                    BounceCase{"aTableDraggedDown", true, asMade, {0, 900}, true},
                    BounceCase{"aTableSideways", true, asMade, {900, 0}, false},
                    BounceCase{"aTableThatNeverBouncesAlways", true, noAlwaysBounce, {0, -900}, false},
                    BounceCase{"aTableThatDoesNotBounce", true, noBounces, {0, -900}, false},
                    BounceCase{"aScrollView", false, asMade, {0, -900}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
