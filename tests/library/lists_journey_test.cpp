// Lists with the real library, as their apps and UIKit make them: the tap
// that stops auto-scrolling is also a tap on the row under the finger; a
// finger held on a control keeps the list from scrolling; a short table
// takes a drag; a finger on a gliding list catches it as its delegate hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tovalin.h"

using namespace tovalin;

namespace {

template <typename F>
IMP asIMP(F* function) {
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

// An app's table delegate that notes what it hears, and whether
// auto-scrolling ran as it heard it ("…/running" or "…/idle").
std::vector<std::string> heard;
std::vector<long> selected;
id* libraryTimer = nullptr;

std::string state(id scrollView) {
    std::string s = (hk::send<BOOL>(scrollView, "isDecelerating") & 1) ? " decelerating" : "";
    return s + (*libraryTimer ? "/running" : "/idle");
}
void willBegin(id, SEL, id s) { heard.push_back("willBeginDragging" + state(s)); }
void didEnd(id, SEL, id s, BOOL decelerate) {
    heard.push_back(std::string("didEndDragging ") + ((decelerate & 1) ? "YES" : "NO") + state(s));
}
void didEndDecelerating(id, SEL, id s) { heard.push_back("didEndDecelerating" + state(s)); }
void didSelect(id, SEL, id, id path) { selected.push_back(hk::send<long>(path, "row")); }

Class appDelegateClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(objc_getClass("NSObject"), "JourneyTableDelegate", 0);
        class_addMethod(c, sel_registerName("scrollViewWillBeginDragging:"), asIMP(willBegin), "v@:@");
        class_addMethod(c, sel_registerName("scrollViewDidEndDragging:willDecelerate:"), asIMP(didEnd),
                        "v@:@C");
        class_addMethod(c, sel_registerName("scrollViewDidEndDecelerating:"), asIMP(didEndDecelerating),
                        "v@:@");
        class_addMethod(c, sel_registerName("tableView:didSelectRowAtIndexPath:"), asIMP(didSelect),
                        "v@:@@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class ListsJourney : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        heard.clear();
        selected.clear();
        libraryTimer = lib->timer;
    }
    bool scrolling() const { return *lib->timer != nullptr; }
    static double y(id view) { return hk::contentOffset(view).y; }
    // A flick up and its glide to rest: auto-scrolling then runs, down the content.
    void flickAndRest(id view) {
        hk::drag(view, {0, -1500}, 1);
        restAfterFlick();
        ASSERT_TRUE(scrolling());
    }
    hk::Ref appDelegate{hk::send<id>(hk::send<id>(reinterpret_cast<id>(appDelegateClass()), "alloc"), "init")};
    using Heard = std::vector<std::string>;
};

// The feed's posts are rows: the tap that stops auto-scrolling lands on the
// post under the finger, which the table selects, once.
TEST_F(ListsJourney, AStopTapOnTheFeedSelectsThePostUnderTheFingerOnce) {
    hk::FeedScene feed;
    hk::setScrollViewDelegate(feed.table, appDelegate);
    flickAndRest(feed.table);
    hk::runFor(2);
    const hk::Point finger{195, 422};
    const long under = feed.rowAt(y(feed.table) + finger.y);
    hk::tapAt(feed.window, finger);
    EXPECT_FALSE(scrolling()) << "the tap stopped auto-scrolling";
    EXPECT_EQ(selected, std::vector<long>{under}) << "and selected the post under the finger, once";
    EXPECT_EQ(hk::selectedRow(feed.table), under);
    const double stopped = y(feed.table);
    hk::runFor(2);
    EXPECT_EQ(y(feed.table), stopped);
}

// In the inbox the app opens what a tap selects: the stop-tap opens the
// message under the finger. A short drag lifted still stops it too, and opens
// nothing; a finger held on a row, then moved, opens nothing and starts
// auto-scrolling as a drag does.
TEST_F(ListsJourney, InTheInboxTheStopTapOpensTheMessageAndAShortDragStopsWithoutOpening) {
    hk::InboxScene inbox;
    id table = inbox.table;
    flickAndRest(table);
    hk::runFor(2);
    const double top = hk::adjustedContentInset(table).top;
    const long under = static_cast<long>((y(table) + top + 200) / hk::InboxScene::rowSize);
    hk::tapAt(inbox.window, {195, top + 200});
    EXPECT_FALSE(scrolling());
    EXPECT_EQ(inbox.opened(), std::vector<long>{under});
    ASSERT_TRUE(inbox.message());

    // The message scrolls by itself like any list, and a tap stops it there.
    flickAndRest(inbox.message());
    EXPECT_NEAR(speedOver(inbox.message()), 50, 0.5);
    hk::tap(inbox.message());
    EXPECT_FALSE(scrolling());
    inbox.back();
    const double left = y(table);

    flickAndRest(table);
    EXPECT_GT(y(table), left) << "the inbox scrolls on from where it was left";
    hk::beginDrag(table, {0, -60});
    hk::runFor(0.3);
    hk::endDrag(table, 0);
    EXPECT_FALSE(scrolling()) << "a short drag released still stops it";
    hk::runFor(1);
    EXPECT_EQ(inbox.opened().size(), 1u) << "and opens nothing";

    EXPECT_EQ(hk::holdThenDrag(table, 0.5, {0, -600}), table);
    EXPECT_TRUE(scrolling()) << "a finger held on a row, then moved, is a drag";
    hk::endDrag(table, 1);
    EXPECT_EQ(inbox.opened().size(), 1u) << "the row's touch was cancelled";
    EXPECT_FALSE(hk::selectedRow(table));
}

// A finger held on a button past the content touch delay, then moved: the
// button keeps the touch and the list does not scroll, so nothing starts.
// Held on the row beside it, or moved at once, it is the list's drag.
struct HeldCase {
    const char* name;
    bool onTheButton;
    double held;
    bool starts;
};

class HeldThenMoved : public ListsJourney, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldThenMoved, StartsAutoScrollingOnlyWhereTheListTakesTheDrag) {
    const HeldCase& c = GetParam();
    hk::ControlRowsScene shown(200);
    const int row = 6;
    id button = shown.buttons[row];
    hk::Ref beside = hk::newView({{0, 0}, {200, hk::ControlRowsScene::rowSize}});
    hk::addSubview(shown.rows[row], beside);
    hk::clearEvents();

    id began = hk::holdThenDrag(c.onTheButton ? button : beside.get(), c.held, {0, -900});
    EXPECT_EQ(began, c.starts ? shown.list.get() : nullptr);
    EXPECT_EQ(scrolling(), c.starts);
    hk::endDrag(c.onTheButton ? button : beside.get(), 1);
    restAfterFlick();
    EXPECT_EQ(scrolling(), c.starts) << "and it goes on after the lift only if it began";
    if (c.onTheButton) {
        EXPECT_EQ(hk::count("sendActionsForControlEvents:", button), c.starts ? 0u : 1u)
            << "the button that kept the finger takes it where it lifted";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, HeldThenMoved,
    testing::Values(HeldCase{"heldOnAButton", true, 0.5, false},
                    HeldCase{"movedAtOnceFromAButton", true, 0, true},
                    HeldCase{"heldBesideTheButton", false, 0.5, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A table shorter than the screen still takes a vertical drag: auto-scrolling
// starts, and its first tick, at the edge, ends it one step on. A short plain
// scroll view takes none.
TEST_F(ListsJourney, AShortTablesDragStartsAutoScrollingThatItsFirstTickEnds) {
    id window = hk::openWindow();
    hk::makeKey(window);
    hk::Ref controller = hk::newViewController();
    hk::Ref table = hk::newTableView(hk::screenBounds(), 44, {[] { return 5L; }, {}});
    hk::setView(controller, table);
    hk::Ref navigation = hk::newNavigationController(controller);
    hk::setRootViewController(window, navigation);
    hk::turn();
    const double rest = y(table);

    EXPECT_EQ(hk::beginDrag(table, {0, -900}), table.get());
    EXPECT_TRUE(scrolling());
    hk::endDrag(table, 1);
    restAfterFlick();
    EXPECT_FALSE(scrolling()) << "the first tick found the edge";
    EXPECT_EQ(y(table), onGrid(rest + 0.5)) << "and still moved one step";
    hk::runFor(1);
    EXPECT_EQ(y(table), onGrid(rest + 0.5));

    hk::Ref plain = hk::newScrollView(hk::screenBounds(), {390, 5 * 44});
    hk::addSubview(window, plain);
    EXPECT_EQ(hk::beginDrag(plain, {0, -900}), nullptr);
    EXPECT_FALSE(scrolling());
    hk::closeWindow(window);
}

// A finger on the gliding list, as the app's delegate hears it: the drag
// begins at touch-down, and at the lift the drag ends without momentum while
// the list still decelerates, the library stops auto-scrolling, and the
// deceleration ends. From a pan that has not moved the library starts
// nothing; from the last drag's velocity it starts auto-scrolling again, a
// new tick timer, until the lift.
struct CatchCase {
    const char* name;
    hk::CatchVelocity velocity;
    bool restarts;
};

class CatchHeard : public ListsJourney, public testing::WithParamInterface<CatchCase> {};

TEST_P(CatchHeard, InTheDelegatesOrder) {
    hk::useCatchVelocity(GetParam().velocity);
    *lib->autoDisableMinutes = 1;  // as the minutes dialog sets them
    scene.emplace(hk::Size{390, 40000});
    id list = scene->list;
    hk::setScrollViewDelegate(list, appDelegate);
    flickAndRest(list);
    hk::drag(list, {0, -2000}, 1);
    hk::runFor(0.3);
    ASSERT_TRUE(hk::isDecelerating(list));
    heard.clear();
    const double caught = y(list);
    hk::Ref before(hk::retain(*lib->timer));
    hk::Ref countdown(hk::retain(*lib->autoDisableTimer));

    hk::beginDrag(list, {0, -10});
    EXPECT_EQ(*lib->timer != before.get(), GetParam().restarts);
    EXPECT_EQ(*lib->autoDisableTimer != countdown.get(), GetParam().restarts)
        << "a start arms the countdown again";
    hk::runFor(0.5);
    EXPECT_EQ(y(list), caught) << "held, the caught list stays";
    hk::endDrag(list, 0);
    EXPECT_EQ(heard, (Heard{"willBeginDragging decelerating/running",
                            "didEndDragging NO decelerating/idle", "didEndDecelerating/idle"}));
    EXPECT_FALSE(scrolling());
    hk::runFor(1);
    EXPECT_EQ(y(list), caught);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CatchHeard,
    testing::Values(CatchCase{"zeroAtTouchDown", hk::CatchVelocity::zeroAtTouchDown, false},
                    CatchCase{"lastDragsVelocity", hk::CatchVelocity::lastDragsVelocity, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A flick on the gliding list the other way: the catch's drag begins with the
// pan's velocity at touch-down, so the direction auto-scrolling takes after
// the new glide is the one that velocity gives. With none, the drag starts
// nothing and the old direction goes on; with the last drag's, it restarts
// the old direction too: either way not the way of the new flick.
class CatchFlick : public ListsJourney, public testing::WithParamInterface<hk::CatchVelocity> {};

TEST_P(CatchFlick, KeepsTheFirstFlicksDirection) {
    hk::useCatchVelocity(GetParam());
    scene.emplace(hk::Size{390, 40000});
    id list = scene->list;
    hk::setContentOffset(list, {0, 20000});
    flickAndRest(list);
    ASSERT_TRUE(*lib->verticalDown);
    hk::drag(list, {0, -2000}, 1);
    hk::runFor(0.3);
    hk::drag(list, {0, 2000}, 1);  // down the screen, on the glide
    EXPECT_TRUE(scrolling());
    restAfterFlick();
    EXPECT_TRUE(*lib->verticalDown);
    EXPECT_NEAR(speedOver(list), 50, 0.5) << "down the content, as the first flick went";
}

INSTANTIATE_TEST_SUITE_P(Answers, CatchFlick,
                         testing::Values(hk::CatchVelocity::zeroAtTouchDown,
                                         hk::CatchVelocity::lastDragsVelocity),
                         [](const auto& info) {
                             return std::string(info.param == hk::CatchVelocity::zeroAtTouchDown
                                                    ? "zeroAtTouchDown"
                                                    : "lastDragsVelocity");
                         });

}  // namespace
