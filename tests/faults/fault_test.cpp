// Faults at every toolkit call: on each path through the library, every call
// it makes into the toolkit is made to throw in turn. The exception reaches
// whoever started the path, nothing the library made or holds stays alive,
// and its state stays coherent: a timer runs only while the library holds it,
// and what it holds is alive and running. Each step of the path that comes
// before the failing call was done, and none after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/installation.h"
#include "tovalin.h"

namespace {

// Answered by the runtime's root class, as on a phone, where libobjc owns
// them: the object model, not operations of the toolkit.
const std::set<std::string> objectModel = {"alloc", "retain", "release", "autorelease",
                                           "isKindOfClass:"};

const tovalin::Exports& lib() { return tovalin::load(); }

// Drops whatever the library holds, as outside code may through its exported
// variables, and puts its settings back to those of a fresh process.
void resetLibrary() {
    for (id* slot : {lib().timer, lib().autoDisableTimer}) {
        if (*slot && hk::isLive(*slot)) {
            hk::send<void>(*slot, "invalidate");
            hk::release(*slot);
        }
        *slot = nullptr;
    }
    *lib().verticalDown = false;
    *lib().scrollSpeedType = 0;
    *lib().autoDisableMinutes = 0;
    if (hk::defaultsBool("tovalin_disabled")) hk::setDefaultsBool("tovalin_disabled", false);
}

// What a path starts from: a key window showing a long list with a second,
// smaller list in front of it, and whatever the path prepares on top.
struct World {
    World()
        : scene(hk::Size{390, 100000}),
          side(hk::newScrollView({{0, 0}, {390, 200}}, {390, 900})),
          ticking(scene.list) {
        hk::addSubview(scene.window, side);  // in front of the list, where a finger reaches it
        // Well inside the list: under the bar it starts above 0, where a tick stops.
        hk::setContentOffset(scene.list, {0, 5000});
        hk::turn();
    }
    ~World() {
        resetLibrary();
        if (second) hk::closeWindow(second);
        if (hk::appState() == hk::AppState::background) hk::enterForeground();
        hk::useTouchMakesWindowKey(hk::TouchMakesWindowKey::noAsOnIOS14_1);
        hk::useTopmostKeyAfterAlert(hk::TopmostKeyAfterAlert::keyStays);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void startScrolling(id view) {
        *lib().verticalDown = true;
        hk::send<void>(view, "startTovalin");
    }
    void openMenu() {
        hk::longPress(scene.window);
        menu = hk::topController();
        if (!hk::isAlert(menu)) throw std::logic_error("no menu opened");
    }
    void openDialog() {
        openMenu();
        hk::pick(menu, 1);
        dialog = hk::topController();
        if (!hk::isAlert(dialog)) throw std::logic_error("no dialog opened");
    }

    void showNavigation() {
        pushed = hk::newViewController();
        navigation = hk::newNavigationController(pushed);
        hk::setRootViewController(scene.window, navigation);
    }

    // What the path starts from, once prepared: the timers the library holds
    // (kept alive here, so that no timer made later takes their address) and
    // where the ticking list stands.
    void notePrepared() {
        timerBefore = hk::Ref(hk::retain(*lib().timer));
        countdownBefore = hk::Ref(hk::retain(*lib().autoDisableTimer));
        yBefore = hk::contentOffset(ticking).y;
    }

    tovalin::Scene scene;
    hk::Ref side;
    hk::Ref pushed, navigation;
    hk::Ref own;  // a list with a stopTovalin of its own
    id second = nullptr;  // a second window, closed with the world
    id menu = nullptr;
    id dialog = nullptr;
    id ticking;  // the list the path makes tick, or whose tick it looks at
    hk::Ref timerBefore, countdownBefore;
    double yBefore = 0;
};

// A list of an app that answers stopTovalin with a method of its own, which
// reads the list's frame and leaves the library's state alone. It sends
// through the runtime, as an app's code does, so the toolkit takes its call
// for one of the library's (the library made it, through this method) and
// makes it fail in turn.
hk::Ref newListWithAStopOfItsOwn() {
    static Class cls = [] {
        Class c =
            objc_allocateClassPair(objc_getClass("UIScrollView"), "ListWhoseStopReadsItsFrame", 0);
        IMP stop = reinterpret_cast<IMP>(+[](id self, SEL) {
            SEL frame = sel_registerName("frame");
            reinterpret_cast<hk::Rect (*)(id, SEL)>(objc_msg_lookup(self, frame))(self, frame);
        });
        class_addMethod(c, sel_registerName("stopTovalin"), stop, "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    hk::Ref list(hk::send<id>(hk::send<id>(reinterpret_cast<id>(cls), "alloc"), "initWithFrame:",
                              hk::screenBounds()));
    hk::setContentSize(list, {390, 100000});
    return list;
}

// What a step is seen by, once the path has run or thrown: looked at once,
// the ticking list's next tick last, as it moves the list.
struct Seen {
    id timer;
    id countdown;
    std::vector<hk::TimerInfo> running;
    bool verticalDown;
    int32_t minutes;
    double y;  // the ticking list's
    id top;
    // Whether the next tick goes on from a y that the library carried over
    // from the tick before, rather than from the y it reads: the y a tick
    // writes lies off the screen's pixel grid at the slowest speed, and the
    // tick after it goes on from there when it reads it back within half a
    // point.
    bool carriesAY;
};

Seen look(World& w) {
    Seen seen{*lib().timer,
              *lib().autoDisableTimer,
              hk::timers(),
              *lib().verticalDown,
              *lib().autoDisableMinutes,
              hk::contentOffset(w.ticking).y,
              hk::topController(),
              false};
    const double step = seen.verticalDown ? 0.5 : -0.5;  // the slowest speed's, the table's
    hk::send<void>(w.ticking, "autoScroll");
    seen.carriesAY = hk::contentOffset(w.ticking).y != tovalin::onGrid(seen.y + step);
    return seen;
}

const hk::TimerInfo* runningTimer(const Seen& seen, id timer) {
    for (const hk::TimerInfo& t : seen.running) {
        if (timer && t.timer == timer) return &t;
    }
    return nullptr;
}

bool showing(const Seen& seen, const std::string& title, const std::string& message = "") {
    if (!hk::isAlert(seen.top)) return false;
    const hk::AlertInfo alert = hk::describeAlert(seen.top);
    return alert.title == title && (message.empty() || alert.message == message);
}

// What each step leaves, to be seen.
using Check = bool (*)(const World&, const Seen&);

bool stopped(const World& w, const Seen& seen) {
    return !runningTimer(seen, w.timerBefore) && seen.timer != w.timerBefore.get();
}
bool ticksAnew(const World& w, const Seen& seen) {
    const hk::TimerInfo* t = runningTimer(seen, seen.timer);
    return t && seen.timer != w.timerBefore.get() && t->target == w.ticking &&
           t->action == "autoScroll";
}
bool countdownCleared(const World& w, const Seen& seen) {
    return !runningTimer(seen, w.countdownBefore) && seen.countdown != w.countdownBefore.get();
}
bool countdownArmedAnew(const World& w, const Seen& seen) {
    const hk::TimerInfo* t = runningTimer(seen, seen.countdown);
    return t && seen.countdown != w.countdownBefore.get() && t->action == "autoDisableScrolling";
}
bool offsetWritten(const World& w, const Seen& seen) { return seen.y != w.yBefore; }
bool keepsTheY(const World&, const Seen& seen) { return seen.carriesAY; }
bool dropsTheY(const World&, const Seen& seen) { return !seen.carriesAY; }
// The drags of the table move the finger down the screen: the content follows it.
bool directionSet(const World&, const Seen& seen) { return !seen.verticalDown; }
bool minutesStored(const World&, const Seen& seen) { return seen.minutes == 30; }
bool showsTheMenu(const World&, const Seen& seen) { return showing(seen, "Tovalin快捷菜单"); }
bool showsTheConfirmation(const World&, const Seen& seen) { return showing(seen, "定时已更新"); }
bool showsTheNotice(const World&, const Seen& seen) {
    return showing(seen, "Tovalin", "自动滚动已自动禁用");
}
// The keyboard's last window, once made.
id keyboardsLast() {
    const std::vector<id> windows = hk::items(hk::send<id>(hk::application(), "windows"));
    return windows.size() > 1 && hk::isKindOf(windows.back(), "UITextEffectsWindow") ? windows.back()
                                                                                     : nullptr;
}
bool keyboardWindowHasTheLongPress(const World&, const Seen&) {
    return keyboardsLast() && hk::gestureRecognizerCount(keyboardsLast()) == 1;
}
bool secondWindowHasTheLongPress(const World& w, const Seen&) {
    return hk::gestureRecognizerCount(w.second) == 1;
}
// Refused on the keyboard's window since it became key.
bool confirmationRefusedOnTheKeyboard(const World&, const Seen&) {
    const std::vector<hk::Event>& log = hk::events();
    std::size_t since = log.size();
    for (std::size_t i = log.size(); i-- > 0 && since == log.size();) {
        if (log[i].what == "becomeKeyWindow" && log[i].receiver == keyboardsLast()) since = i;
    }
    std::size_t refused = 0;
    for (std::size_t i = since; i < log.size(); ++i) {
        if (log[i].what == "presentOnKeyboardWindow") ++refused;
    }
    return refused == 1;
}

// Where a step lies among the library's calls on its path: just after the
// call `occurrence` (from 0) of `selector`, or just before it.
struct Place {
    const char* selector;
    std::size_t occurrence;
    bool after;
};
Place after(const char* selector, std::size_t occurrence = 0) {
    return {selector, occurrence, true};
}
Place before(const char* selector, std::size_t occurrence = 0) {
    return {selector, occurrence, false};
}

// A step of a path, listed in the order the path takes them. One without a
// check is a call, done by its place alone: it takes part in the order only.
struct Step {
    const char* what;
    Place place;
    Check done = nullptr;
};

std::vector<Step> steps(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const std::vector<Step>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const char* const scheduleTimer =
    "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:";
const char* const present = "presentViewController:animated:completion:";
const char* const writeOffset = "setContentOffset:animated:";
const char* const makeAlert = "alertControllerWithTitle:message:preferredStyle:";

const std::vector<Step> tickReads = {
    {"the tick reads the offset", after("contentOffset")},
    {"reads the frame's height", after("frame")},
    {"reads the offset again", after("contentOffset", 1)},
    {"reads the content's height", after("contentSize")},
};
const std::vector<Step> stop = {
    {"the stop drops the y carried from tick to tick", before("invalidate"), dropsTheY},
    {"invalidates the tick timer and lets go of it", after("invalidate"), stopped},
};
// A start after something else ran, while a countdown is armed.
const std::vector<Step> start = {
    {"the start's stop ends what ran", after("invalidate"), stopped},
    {"it schedules a tick timer on its list and keeps it", after("retain"), ticksAnew},
    {"invalidates the countdown and lets go of it", after("invalidate", 1), countdownCleared},
    {"schedules a new countdown and keeps it", after("retain", 1), countdownArmedAnew},
};
// The first isKindOfClass: is topViewController()'s own, the test for a
// navigation controller.
const std::vector<Step> menu = {
    {"the menu tests the controller on top for an alert", after("isKindOfClass:", 1)},
    {"reads the switch", after("boolForKey:")},
    {"makes the menu", after(makeAlert)},
    {"makes its four actions", after("actionWithTitle:style:handler:", 3)},
    {"adds them", after("addAction:", 3)},
    {"shows it", after(present), showsTheMenu},
};
const std::vector<Step> dragBeginReads = {
    {"the toolkit's own drag begin runs", after("_scrollViewWillBeginDragging")},
    {"the pan's velocity is read", after("velocityInView:")},
    {"the switch is read", after("boolForKey:")},
};

struct PathCase {
    const char* name;
    void (*prepare)(World&);  // runs as usual
    void (*path)(World&);     // each of the library's calls in here fails in turn
    // The replaced method the path runs, whose previous implementation runs
    // first: the toolkit's own logs an event of that name.
    const char* replaced = nullptr;
    std::vector<Step> steps = {};
};

// Where each step of the path lies among its calls: the index of the first
// call after it. Fails when a step's call is not made or the steps come in
// another order.
std::vector<std::size_t> placesOfTheSteps(const PathCase& c,
                                          const std::vector<std::string>& calls) {
    std::vector<std::size_t> places;
    for (const Step& step : c.steps) {
        std::optional<std::size_t> at;
        std::size_t seen = 0;
        for (std::size_t i = 0; i < calls.size() && !at; ++i) {
            if (calls[i] == step.place.selector && seen++ == step.place.occurrence) {
                at = step.place.after ? i + 1 : i;
            }
        }
        if (!at) {
            ADD_FAILURE() << "\"" << step.what << "\": the path makes no call "
                          << step.place.occurrence + 1 << " of " << step.place.selector;
            return {};
        }
        if (!places.empty() && *at < places.back()) {
            ADD_FAILURE() << "\"" << step.what << "\" comes before the step listed above it";
        }
        places.push_back(*at);
    }
    return places;
}

// Each step placed before the call at `failing` was done, and none after it.
void expectStepsDoneUpTo(std::size_t failing, const PathCase& c,
                         const std::vector<std::size_t>& places, World& w) {
    bool looked = false;
    Seen seen{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!c.steps[i].done) continue;
        if (!looked) seen = look(w);
        looked = true;
        const bool due = places[i] <= failing;
        EXPECT_EQ(c.steps[i].done(w, seen), due)
            << "\"" << c.steps[i].what << "\" " << (due ? "was not done" : "was done already");
    }
}

// The state the library keeps is coherent with the toolkit's: each timer that
// runs is one the library holds; each timer it holds is alive and runs as its
// slot says.
void expectCoherent() {
    const std::vector<hk::TimerInfo> running = hk::timers();
    for (const hk::TimerInfo& t : running) {
        EXPECT_TRUE(t.timer == *lib().timer || t.timer == *lib().autoDisableTimer)
            << "a timer with action " << t.action << " runs that the library does not hold";
    }
    struct Slot {
        const char* name;
        id timer;
        const char* action;
        bool repeats;
    };
    for (const Slot& slot :
         {Slot{"timer", *lib().timer, "autoScroll", true},
          Slot{"autoDisableTimer", *lib().autoDisableTimer, "autoDisableScrolling", false}}) {
        if (!slot.timer) continue;
        ASSERT_TRUE(hk::isLive(slot.timer)) << slot.name << " holds a released timer";
        const hk::TimerInfo* found = nullptr;
        for (const hk::TimerInfo& t : running) {
            if (t.timer == slot.timer) found = &t;
        }
        ASSERT_NE(found, nullptr) << slot.name << " holds a timer that no longer runs";
        EXPECT_EQ(found->action, slot.action) << slot.name;
        EXPECT_EQ(found->repeats, slot.repeats) << slot.name;
    }
}

// Every recognizer the library has put on a view carries all its settings:
// none is added before it is set up.
void expectWholeRecognizers(const World& w) {
    for (id view : {w.scene.window, w.scene.list.get(), w.side.get(), w.second}) {
        if (!view) continue;
        for (id recognizer : hk::gestureRecognizers(view)) {
            const hk::RecognizerInfo r = hk::describeRecognizer(recognizer);
            EXPECT_EQ(r.target, view) << r.action;
            if (r.action == "handleTaps:") {
                EXPECT_EQ(r.className, "UITapGestureRecognizer");
                EXPECT_EQ(r.tapsRequired, 1u);
                EXPECT_FALSE(r.cancelsTouchesInView) << "a tap recognizer added half set";
            } else {
                EXPECT_EQ(r.action, "handleMenuLongPress:");
                EXPECT_EQ(r.className, "UILongPressGestureRecognizer");
                EXPECT_EQ(r.touchesRequired, 2u) << "a long press added half set";
            }
        }
    }
}

// Ends the timers that run without the library holding them, so that one
// fault found does not spill into the next.
void stopStrayTimers() {
    for (const hk::TimerInfo& t : hk::timers()) {
        if (t.timer != *lib().timer && t.timer != *lib().autoDisableTimer) {
            hk::send<void>(t.timer, "invalidate");
        }
    }
}

// The library's calls into the toolkit along the path, from a run without faults.
std::vector<std::string> callsAlong(const PathCase& c) {
    World world;
    c.prepare(world);
    hk::turn();
    world.notePrepared();
    hk::recordLibraryCalls(true);
    c.path(world);
    hk::recordLibraryCalls(false);
    return hk::libraryCalls();
}

class FaultAtEveryCall : public testing::TestWithParam<PathCase> {};

TEST_P(FaultAtEveryCall, PassesTheExceptionOnAndKeepsNothingAndTheStateCoherent) {
    const PathCase& c = GetParam();
    lib();
    resetLibrary();
    hk::turn();
    const long baseline = hk::liveObjects();

    const std::vector<std::string> calls = callsAlong(c);
    hk::turn();
    ASSERT_EQ(hk::liveObjects(), baseline) << "the path keeps objects even without faults";
    ASSERT_FALSE(calls.empty()) << "the path does not reach the library";
    const std::vector<std::size_t> places = placesOfTheSteps(c, calls);
    ASSERT_EQ(places.size(), c.steps.size());
    {
        World world;
        c.prepare(world);
        hk::turn();
        world.notePrepared();
        c.path(world);
        SCOPED_TRACE("without a fault");
        expectStepsDoneUpTo(calls.size(), c, places, world);
    }
    hk::turn();

    std::map<std::string, std::size_t> earlier;
    int injected = 0;
    for (std::size_t index = 0; index < calls.size(); ++index) {
        const std::string& call = calls[index];
        const std::size_t occurrence = earlier[call]++;
        if (objectModel.count(call)) continue;
        SCOPED_TRACE("the library's call " + std::to_string(occurrence + 1) + " of " + call);
        const long before = hk::liveObjects();
        {
            World world;
            c.prepare(world);
            hk::turn();
            world.notePrepared();
            hk::clearEvents();
            hk::throwOnNext(call, occurrence);
            EXPECT_THROW(c.path(world), std::runtime_error);
            EXPECT_FALSE(hk::failurePending());
            hk::cancelFailure();
            if (c.replaced && call != c.replaced) {
                EXPECT_EQ(hk::count(c.replaced), 1u)
                    << "the previous implementation did not run before the call that failed";
            }
            expectWholeRecognizers(world);
            expectCoherent();
            expectStepsDoneUpTo(index, c, places, world);
            stopStrayTimers();
        }
        hk::turn();
        EXPECT_EQ(hk::liveObjects(), before) << "objects left alive";
        ++injected;
    }
    EXPECT_EQ(callsAlong(c), calls) << "after the faults the path no longer runs as before";
    hk::turn();
    std::printf("%s: %d faults injected along %zu calls\n", c.name, injected, calls.size());
}

void nothing(World&) {}

// Scrolling the list, a tick done: the y it wrote is carried to the next.
void scrollingForATick(World& w) {
    w.startScrolling(w.scene.list);
    hk::runFor(0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FaultAtEveryCall,
    testing::Values(
        PathCase{"tick", [](World& w) { w.startScrolling(w.scene.list); },
                 [](World&) { hk::runFor(0.01); }, nullptr,
                 steps({tickReads,
                        {{"writes the offset", after(writeOffset), offsetWritten},
                         {"keeps the y it wrote for the next tick", after(writeOffset),
                          keepsTheY}}})},
        PathCase{"tickAtTheEnd",
                 [](World& w) {
                     hk::setContentSize(w.scene.list, {390, 900});
                     hk::setContentOffset(w.scene.list, {0, 56});
                     w.startScrolling(w.scene.list);
                 },
                 [](World&) { hk::runFor(0.01); }, nullptr,
                 steps({tickReads,
                        {{"stops", after("invalidate"), stopped},
                         {"writes the offset", after(writeOffset), offsetWritten}}})},
        PathCase{"start",
                 [](World& w) {
                     *lib().autoDisableMinutes = 1;
                     w.startScrolling(w.side);
                 },
                 [](World& w) { hk::send<void>(w.scene.list, "startTovalin"); }, nullptr, start},
        // The list's own stopTovalin leaves the library's state alone: the
        // start itself drops the y carried over from the list's last tick.
        // The tick timer that stop would leave running is ended first, as
        // outside code may.
        PathCase{"startOnAListWithAStopOfItsOwn",
                 [](World& w) {
                     w.own = newListWithAStopOfItsOwn();
                     w.ticking = w.own;
                     hk::setContentOffset(w.own, {0, 5000});
                     w.startScrolling(w.own);
                     hk::runFor(0.01);
                     hk::send<void>(*lib().timer, "invalidate");
                     hk::release(*lib().timer);
                     *lib().timer = nullptr;
                 },
                 [](World& w) { hk::send<void>(w.own, "startTovalin"); }, nullptr,
                 {{"the start sends stopTovalin, which the list answers itself", after("frame")},
                  {"drops the y carried from tick to tick", before(scheduleTimer), dropsTheY},
                  {"schedules a tick timer on the list and keeps it", after("retain"), ticksAnew}}},
        PathCase{"stop", scrollingForATick,
                 [](World& w) { hk::send<void>(w.side, "stopTovalin"); }, nullptr, stop},
        PathCase{"tap", scrollingForATick, [](World& w) { hk::tap(w.side); }, nullptr, stop},
        PathCase{"dragBegins",
                 [](World& w) {
                     *lib().autoDisableMinutes = 1;
                     w.startScrolling(w.side);
                 },
                 [](World& w) { hk::beginDrag(w.scene.list, {0, 900}); },
                 "_scrollViewWillBeginDragging",
                 steps({dragBeginReads,
                        {{"the direction is set", before("invalidate"), directionSet}},
                        start})},
        // As much across as down, which counts as across: the switch is read
        // before the direction is tested.
        PathCase{"dragBeginsDiagonally", [](World& w) { w.startScrolling(w.side); },
                 [](World& w) { hk::beginDrag(w.scene.list, {900, 900}); },
                 "_scrollViewWillBeginDragging", dragBeginReads},
        PathCase{"dragEnds",
                 [](World& w) {
                     scrollingForATick(w);
                     hk::beginDrag(w.scene.list, {0, 0});  // a finger at rest
                 },
                 [](World& w) { hk::endDrag(w.scene.list, 0); },
                 "_scrollViewWillEndDraggingWithDeceleration:",
                 steps({{{"the toolkit's own drag end runs",
                          after("_scrollViewWillEndDraggingWithDeceleration:")}},
                        stop})},
        PathCase{"windowChange", nothing, [](World& w) { hk::removeFromSuperview(w.side); },
                 "didMoveToWindow"},
        PathCase{"becomingKey", [](World& w) { w.second = hk::openWindow(); },
                 [](World& w) { hk::makeKey(w.second); }, "becomeKeyWindow"},
        PathCase{"menu", nothing, [](World& w) { hk::longPress(w.scene.window); }, nullptr, menu},
        PathCase{"menuOnANavigationController", [](World& w) { w.showNavigation(); },
                 [](World& w) { hk::longPress(w.scene.window); }, nullptr, menu},
        PathCase{"menuMinutes", [](World& w) { w.openMenu(); },
                 [](World& w) { hk::pick(w.menu, 1); }},
        PathCase{"menuSwitch", [](World& w) { w.openMenu(); },
                 [](World& w) { hk::pick(w.menu, 2); }},
        PathCase{"dialogOk",
                 [](World& w) {
                     *lib().autoDisableMinutes = 1;
                     w.startScrolling(w.scene.list);
                     w.openDialog();
                     hk::type(w.dialog, 0, "30");
                 },
                 [](World& w) { hk::pick(w.dialog, 0); }, nullptr,
                 {{"the OK handler takes the typed text", after("text")},
                  {"reads it as a number", after("intValue")},
                  {"stores the minutes", after("intValue"), minutesStored},
                  {"invalidates the countdown and lets go of it", after("invalidate"),
                   countdownCleared},
                  // Its format, the handler's first string (the aarch64 host
                  // formats with other calls of the toolkit's than this one).
                  {"forms the confirmation's message", after("stringWithUTF8String:")},
                  {"shows the confirmation", after(present), showsTheConfirmation}}},
        // The app has left and runs on for its last seconds: the tick moves
        // the list out of sight as it would in front.
        PathCase{"tickAfterTheAppLeft",
                 [](World& w) {
                     w.startScrolling(w.scene.list);
                     hk::enterBackground();
                 },
                 [](World&) { hk::runFor(0.01); }, nullptr,
                 steps({tickReads, {{"writes the offset", after(writeOffset), offsetWritten}}})},
        // A touch on a window that is not key makes it key, as reported from
        // iOS 14.2: the window gets the menu's long press before the touch
        // goes on.
        PathCase{"becomingKeyByATouch",
                 [](World& w) {
                     hk::useTouchMakesWindowKey(
                         hk::TouchMakesWindowKey::yesAsInDeveloperForums667958);
                     w.second = hk::openWindow();
                 },
                 [](World& w) { hk::tapAt(w.second, {100, 100}); }, "becomeKeyWindow",
                 {{"adds the menu's long press to the window", after("addGestureRecognizer:"),
                   secondWindowHasTheLongPress}}},
        // The dialog's going makes the keyboard's last window key, as Open
        // Radar 30064691 has it: that window gets the menu's long press, then
        // the OK handler stores the minutes and presents the confirmation on
        // the keyboard's window, where UIKit refuses it.
        PathCase{"dialogOkWithTheTopmostWindowMadeKey",
                 [](World& w) {
                     hk::useTopmostKeyAfterAlert(
                         hk::TopmostKeyAfterAlert::topmostAsInOpenRadar30064691);
                     *lib().autoDisableMinutes = 1;
                     w.startScrolling(w.scene.list);
                     w.openDialog();
                     hk::type(w.dialog, 0, "30");
                 },
                 [](World& w) { hk::pick(w.dialog, 0); }, nullptr,
                 {{"adds the menu's long press to the keyboard's window",
                   after("addGestureRecognizer:"), keyboardWindowHasTheLongPress},
                  {"the OK handler takes the typed text", after("text")},
                  {"stores the minutes", after("intValue"), minutesStored},
                  {"invalidates the countdown and lets go of it", after("invalidate"),
                   countdownCleared},
                  {"tries to show the confirmation", after(present),
                   confirmationRefusedOnTheKeyboard}}},
        // The countdown falls due with the last tick before it, after the
        // app has left, in its last seconds: the notice is shown out of sight.
        PathCase{"expiryAfterTheAppLeft",
                 [](World& w) {
                     *lib().autoDisableMinutes = 1;
                     w.startScrolling(w.scene.list);
                     hk::runFor(59.99);
                     hk::enterBackground();
                 },
                 [](World&) { hk::runFor(0.01); }, nullptr,
                 steps({stop,
                        {{"the countdown is invalidated and let go of", after("invalidate", 1),
                          countdownCleared},
                         {"the notice is made", after(makeAlert)},
                         {"and shown", after(present), showsTheNotice}}})},
        // The countdown falls due with the last tick before it.
        PathCase{"expiry",
                 [](World& w) {
                     *lib().autoDisableMinutes = 1;
                     w.startScrolling(w.scene.list);
                     hk::runFor(59.99);
                 },
                 [](World&) { hk::runFor(0.01); }, nullptr,
                 steps({stop,
                        {{"the countdown is invalidated and let go of", after("invalidate", 1),
                          countdownCleared},
                         {"the notice is made", after(makeAlert)},
                         {"and shown", after(present), showsTheNotice}}})}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// ---- the initializer, in a process of its own for each fault ------------------

using installation::implementationOf;

// Without TOVALIN_FAULT: loads the library and prints the initializer's
// calls, one "call <selector>" a line.
// With TOVALIN_FAULT="<selector> <earlier calls>": loads it with that call
// failing; exits 0 when the load came back (the dynamic loader cannot pass an
// exception on: the initializer ends it), nothing was installed and nothing
// stays alive.
HARNESS_SCENARIO(loadWithAFault) {
    const char* fault = std::getenv("TOVALIN_FAULT");
    if (!fault) {
        hk::recordLibraryCalls(true);
        harness::loadLibrary();
        hk::recordLibraryCalls(false);
        for (const std::string& call : hk::libraryCalls()) std::printf("call %s\n", call.c_str());
        return 0;
    }
    std::istringstream words(fault);
    std::string selector;
    std::size_t occurrence = 0;
    words >> selector >> occurrence;

    std::vector<IMP> before;
    for (auto& row : installation::replaced) before.push_back(implementationOf(row[0], row[1]));
    hk::turn();
    const long baseline = hk::liveObjects();
    hk::throwOnNext(selector, occurrence);
    harness::loadLibrary();
    hk::turn();
    int installed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        installed += implementationOf(installation::replaced[i][0], installation::replaced[i][1]) != before[i];
    }
    for (auto& row : installation::added) {
        installed +=
            class_getInstanceMethod(objc_getClass(row[0]), sel_registerName(row[1])) != nullptr;
    }
    const long kept = hk::liveObjects() - baseline;
    std::printf("loaded; failure still pending %d, installed %d, kept %ld\n", hk::failurePending(),
                installed, kept);
    return !hk::failurePending() && installed == 0 && kept == 0 ? 0 : 1;
}

TEST(FaultInTheInitializer, EndsThereAndLeavesTheProcessUntouched) {
    const harness::ChildResult record =
        harness::runChild(harness::appExecutablePath(), "loadWithAFault");
    ASSERT_EQ(record.status, 0) << record.output;
    std::vector<std::string> calls;
    std::istringstream lines(record.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("call ", 0) == 0) calls.push_back(line.substr(5));
    }
    ASSERT_FALSE(calls.empty()) << "the initializer makes no call";

    std::map<std::string, std::size_t> earlier;
    int injected = 0;
    for (const std::string& call : calls) {
        const std::size_t occurrence = earlier[call]++;
        if (objectModel.count(call)) continue;
        const harness::ChildResult child =
            harness::runChild(harness::appExecutablePath(), "loadWithAFault",
                              {{"TOVALIN_FAULT", call + " " + std::to_string(occurrence)}});
        EXPECT_EQ(child.status, 0) << "the initializer's call " << occurrence + 1 << " of " << call
                                   << ": " << child.output;
        ++injected;
    }
    std::printf("initializer: %d faults injected along %zu calls\n", injected, calls.size());
}

}  // namespace
