// The options by name: each row names the typed setter that changes the rule
// it stands for, in the file of that rule, where its source is told.
#include "hostkit/options.h"

#include <cstddef>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/uikit.h"
#include "uikit/background_time.h"
#include "uikit/drags.h"
#include "uikit/key_window.h"
#include "foundation/timer_tolerance.h"
#include "quartzcore/display_links.h"
#include "uikit/display.h"
#include "uikit/frame_rates.h"
#include "uikit/keyboard.h"
#include "uikit/keyboard_windows.h"
#include "uikit/picker_views.h"
#include "uikit/press_on_catch.h"
#include "uikit/scroll_views.h"
#include "uikit/table_views.h"
#include "uikit/text_taps.h"

namespace hk {
namespace {

struct Row {
    OpenQuestion question;
    std::function<std::size_t()> played;   // the index of the answer played now
    std::function<void(std::size_t)> play;  // plays the answer of that index
};

template <typename Enum>
Row row(OpenQuestion question, Enum (*current)(), void (*use)(Enum)) {
    return Row{std::move(question), [current] { return static_cast<std::size_t>(current()); },
               [use](std::size_t i) { use(static_cast<Enum>(i)); }};
}

// The answers of each question are listed in the order of its enum's values.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        row(OpenQuestion{"keyboardWindow",
                         "whether the keyboard's window is left key after an alert whose field had it",
                         {"neverKey", "keyAfterAlertAsInAlrtIssue17"},
                         "neverKey: no source shows the app's window losing key to the keyboard's on "
                         "iOS 14 and later; ALRT issue 17 (iPadOS 13.4.1) saw it after such an alert"},
            detail::keyboardWindowRule, useKeyboardWindow),
        row(OpenQuestion{"backgroundGrace",
                         "how long an app that has left runs on before it is suspended",
                         {"fiveSecondsAsApple", "atOnce", "thirtySecondsOfABackgroundTask"},
                         "fiveSecondsAsApple: Apple's \"Extending your app's background execution "
                         "time\" gives applicationDidEnterBackground: five seconds and suspends the "
                         "app \"shortly after that method returns\"; atOnce: hostkit's earlier "
                         "reading of \"shortly\"; thirtySecondsOfABackgroundTask: an app that asks "
                         "for background time (about 30 s left, transistorsoft/"
                         "cordova-background-geolocation-lt issue 1303)"},
            detail::backgroundGraceRule, useBackgroundGrace),
        row(OpenQuestion{"backgroundMode",
                         "whether the app keeps running in the background, as an app playing "
                         "audio does",
                         {"none", "audioAsUIBackgroundModes"},
                         "none: Apple's \"Configuring background execution modes\", \"Typically, "
                         "an app is in a suspended state when it's in the background\"; "
                         "audioAsUIBackgroundModes: the same page's modes that \"enable it to run "
                         "when in the background, such as playing audio\""},
            detail::backgroundModeRule, useBackgroundMode),
        row(OpenQuestion{"keyboardWindows", "which windows the keyboard shows in",
                         {"iOS14And15", "iOS16AsInQmuiPR1446", "iOS16TwoAsInEverxLabsPR1551"},
                         "iOS14And15: a UITextEffectsWindow and a UIRemoteKeyboardWindow in the "
                         "window list (takasek on Qiita, harrisonxi, ALRT issue 17); iOS 16 and "
                         "later: no UIRemoteKeyboardWindow in it, the keys in a UITextEffectsWindow "
                         "(QMUI/LookinServer PR 116, Tencent/QMUI_iOS PR 1446, dotnet/macios issue "
                         "17797), sometimes two of them (everx-labs/UIKit PR 1551)"},
            detail::keyboardWindowsRule, useKeyboardWindows),
        row(OpenQuestion{"touchMakesWindowKey", "whether a touch makes its window the key window",
                         {"noAsOnIOS14_1", "yesAsInDeveloperForums667958"},
                         "Apple Developer Forums thread 667958: not up to iOS 14.1, from iOS 14.2 on "
                         "it does (also dev.mo4tech.com, on iOS 14.5); nothing published for iOS 15 "
                         "and later"},
            detail::touchMakesWindowKeyRule, useTouchMakesWindowKey),
        row(OpenQuestion{"topmostKeyAfterAlert",
                         "whether an alert's dismissal makes the topmost window key",
                         {"keyStays", "topmostAsInOpenRadar30064691"},
                         "Open Radar 30064691 (iOS 3 to 10): \"when a UIAlert is dismissed, UIKit "
                         "will look for the topmost window, and make it key\"; wimagguc/"
                         "ios-custom-alertview PR 90: keyWindow may be \"anything that covers the "
                         "application's window (like a keyboard)\"; nothing published for iOS 14 "
                         "and later"},
            detail::topmostKeyAfterAlertRule, useTopmostKeyAfterAlert),
        row(OpenQuestion{"slowReleaseAnswer",
                         "what _scrollViewWillEndDraggingWithDeceleration: answers, by its lowest bit, "
                         "on a release without momentum",
                         {"falseLikeDecelerate", "trueOnSlowRelease"},
                         "falseLikeDecelerate: UIKit's runtime headers (nst/iOS-Runtime-Headers, "
                         "UIScrollView.h) give a BOOL and no public source its value; false is the "
                         "argument it is told; trueOnSlowRelease: the other value, for a phone whose "
                         "record shows it"},
            detail::slowReleaseAnswerRule, useSlowReleaseAnswer),
        row(OpenQuestion{"catchVelocity",
                         "what a scroll view's pan reports as a finger catches its glide, before "
                         "the finger has moved",
                         {"zeroAtTouchDown", "lastDragsVelocity"},
                         "zeroAtTouchDown: the pan begins at touch-down on gliding content "
                         "(UIScrollView.h, tracksImmediatelyWhileDecelerating) and measures the "
                         "finger's movement (Apple, velocityInView:), of which there is none yet; "
                         "no source says it is not the velocity it last reported"},
            detail::catchVelocityRule, useCatchVelocity),
        row(OpenQuestion{"longPressOnCatch",
                         "whether a long press whose fingers catch a glide recognizes beside the "
                         "scroll view's pan",
                         {"panAloneAsTapsInRxGestureIssue75", "pressBesideTheCatch"},
                         "panAloneAsTapsInRxGestureIssue75: one gesture at a time (Apple, "
                         "\"Coordinating multiple gesture recognizers\"), and a tap on a caught "
                         "scroll view does not fire (RxSwiftCommunity/RxGesture issue 75); "
                         "pressBesideTheCatch: UIKit's iOS 14 runtime headers show the scroll "
                         "view's pan and the scroll view deciding what the pan prevents "
                         "(canBePreventedByGestureRecognizer:, gestureRecognizer:"
                         "canPreventGestureRecognizer:), their answers unpublished"},
            detail::longPressOnCatchRule, useLongPressOnCatch),
        row(OpenQuestion{"textTap",
                         "whether a single tap in editable text is the text view's own before the "
                         "recognizers others add to the view",
                         {"bothAsInSimplenotePR282", "textTapFirstAsInLockbookPR2306"},
                         "bothAsInSimplenotePR282: an app's own tap recognizer on its editable text "
                         "view fires, and taps still place the cursor (Automattic/simplenote-ios "
                         "pull request 282); textTapFirstAsInLockbookPR2306: the tap recognizers of "
                         "UIKit's text interaction took single taps (lockbook/lockbook pull request "
                         "2306); whether the text's own lets others recognize beside it is not "
                         "published"},
            detail::textTapRule, useTextTap),
        row(OpenQuestion{"pickerSelection",
                         "when a picker's delegate hears the row in its wheel's bar, for a wheel "
                         "turned by writes of its offset",
                         {"whenTheWheelSettles", "asEachRowPasses"},
                         "whenTheWheelSettles: UIKit's iOS 14 runtime headers (UIPickerTableView.h, "
                         "UIPickerView.h: _scrollingFinished, _noteScrollingFinishedForComponent:) "
                         "and a published observation that the delegate hears nothing while the "
                         "wheel turns (ja.stackoverflow.org.cn question 14326733); asEachRowPasses: "
                         "the same headers' _notifyContentOffsetChange from setContentOffset: and "
                         "skipRowChangeNotifications"},
            detail::pickerSelectionRule, usePickerSelection),
        row(OpenQuestion{"tableDidMoveToWindow",
                         "whether UITableView's and UICollectionView's own didMoveToWindow call UIView's",
                         {"callsSuper", "skipsSuper"},
                         "no published source: UIKit's iOS 14 and 17 runtime headers show each class's "
                         "own didMoveToWindow and not what it calls; callsSuper is how overrides "
                         "usually go"},
            detail::tableDidMoveToWindowRule, useTableDidMoveToWindow),
        row(OpenQuestion{"scrollingFrameRate",
                         "the frames a second of UIKit's own scrolling (a glide) on a ProMotion iPhone",
                         {"screenMaximumAsSinceIos15", "sixtyInLowPowerMode"},
                         "screenMaximumAsSinceIos15: ProMotion on for scrolling in third-party apps "
                         "since iOS 15 (9to5Mac, 2021; the cap on their other animations a fault "
                         "fixed in iOS 15.4, MacRumors, 2022); Low Power Mode and Limit Frame Rate "
                         "hold the display to 60 (Apple Wiki, \"Low Power Mode\")"},
            detail::scrollingFrameRateRule, useScrollingFrameRate),
        row(OpenQuestion{"timerFrameRate",
                         "the frames a second at which a 10 ms timer's offsets show on a ProMotion iPhone",
                         {"screenMaximumWithTheKey", "sixtyWhateverTheKey", "scrollingRateWhateverTheKey"},
                         "screenMaximumWithTheKey: Apple's CADisableMinimumFrameDurationOnPhone "
                         "documentation (above 60 only with the key); the system \"takes into account "
                         "various factors\" (Apple Developer Forums thread 761616): 60 or the "
                         "scrolling rate for content only a timer moves"},
            detail::timerFrameRateRule, useTimerFrameRate),
        row(OpenQuestion{"timerTolerance",
                         "how late the system lets a repeating timer fire when it sets no tolerance",
                         {"onTimeAsTheDefault", "upToATenthOfARepeatingInterval"},
                         "onTimeAsTheDefault: Apple's NSTimer tolerance documentation (default zero), "
                         "which also reserves \"a small amount of tolerance to certain timers\"; a "
                         "tenth of the interval is its rule of thumb"},
            detail::timerToleranceRule, useTimerTolerance),
        row(OpenQuestion{"commitDelay",
                         "whether a timer's change shows in the next frame or the one after",
                         {"nextFrame", "aFrameLaterOutsideTheUpdate"},
                         "nextFrame: committed as the run loop turns (Apple's CATransaction "
                         "documentation), which promises no frame; the render server renders a commit "
                         "in a later frame (Apple, \"Understanding hitches in your app\")"},
            detail::commitDelayRule, useCommitDelay),
        row(OpenQuestion{"displayLinkFrames",
                         "which of a ProMotion display's frames a display link that declares no "
                         "frame rate range is told of",
                         {"everyFrameAsAppleDocuments", "sixtyWithoutARangeAsInMSDisplayLink"},
                         "everyFrameAsAppleDocuments: Apple's CADisplayLink documentation (it lets "
                         "an app \"synchronize its drawing to the refresh rate of the display\"); "
                         "Lakr233/MSDisplayLink release 2.2.0 saw one that \"never declared a "
                         "preferredFrameRateRange\" run \"at the system's 60 fps default while "
                         "native scrolling ran at 120\""},
            detail::displayLinkFramesRule, useDisplayLinkFrames),
    };
    return all;
}

const Row& rowNamed(const std::string& name) {
    for (const Row& r : rows()) {
        if (r.question.name == name) return r;
    }
    throw std::invalid_argument("hostkit: no option named \"" + name + "\"");
}

std::size_t indexOf(const Row& r, const std::string& answer) {
    const auto& answers = r.question.answers;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (answers[i] == answer) return i;
    }
    throw std::invalid_argument("hostkit: the option " + r.question.name + " has no answer \"" +
                                answer + "\"");
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

const std::vector<OpenQuestion>& openQuestions() {
    static const std::vector<OpenQuestion> all = [] {
        std::vector<OpenQuestion> questions;
        for (const Row& r : rows()) questions.push_back(r.question);
        return questions;
    }();
    return all;
}

std::string answerOf(const std::string& name) {
    const Row& r = rowNamed(name);
    return r.question.answers.at(r.played());
}

void answer(const std::string& name, const std::string& answer) {
    const Row& r = rowNamed(name);
    r.play(indexOf(r, answer));
}

void answerDefaults() {
    for (const Row& r : rows()) r.play(0);
}

void playAnswers(const std::string& text) {
    std::vector<std::pair<const Row*, std::size_t>> chosen;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') continue;
        const auto equals = content.find('=');
        try {
            if (equals == std::string::npos) throw std::invalid_argument("no \"name = answer\"");
            const Row& r = rowNamed(trimmed(content.substr(0, equals)));
            chosen.emplace_back(&r, indexOf(r, trimmed(content.substr(equals + 1))));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("line " + std::to_string(number) + ": " + e.what());
        }
    }
    for (const auto& [r, i] : chosen) r->play(i);
}

std::string writeAnswers() {
    std::string text;
    for (const Row& r : rows()) text += r.question.name + " = " + r.question.answers.at(r.played()) + "\n";
    return text;
}

}  // namespace hk
