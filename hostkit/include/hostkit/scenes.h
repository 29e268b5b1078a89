// hostkit's scenes: the kinds of view people read in, each built from the
// public behaviour of the UIKit classes it stands for, in a key window that
// fills the screen. A scene never knows of the library: what it does is
// UIKit's, or the app's it stands for.
#pragma once

#include <objc/runtime.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/foundation.h"
#include "hostkit/geometry.h"

namespace hk {

class Scene {
public:
    virtual ~Scene();  // closes the window
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scroll view a person reads in: where a flick lands.
    virtual id reading() const = 0;
    // The height of one row of what is read, in points, for drawing it; where
    // row `row` (from 0) starts, and the row at `y`, for rows of one height
    // or of their own.
    virtual double rowHeight() const { return 44; }
    virtual double rowTop(long row) const { return static_cast<double>(row) * rowHeight(); }
    virtual long rowAt(double y) const;

    id window;  // key, filling the screen; the application holds it

protected:
    Scene();  // opens the window
    // Shows `controller` as the window's root and makes the window key.
    void show(id controller);
};

// A list of rows in a scroll view, the view of a controller: under a
// navigation bar (most lists on a phone: the bars are added to its insets and
// it starts at minus its top inset), or bare (no insets, starting at 0).
class ListScene : public Scene {
public:
    enum class Shown { underNavigationBar, bare };
    explicit ListScene(Size content = {390, 10000}, Shown shown = Shown::underNavigationBar);
    id reading() const override { return list; }

    Ref controller;  // the list's
    Ref navigation;  // none for a bare list
    Ref list;
};

// Rows that hold controls, as a settings or shopping list does: each row of a
// list under a navigation bar holds a button and a switch (controls take a
// single tap before the list's tap recognizers).
class ControlRowsScene : public ListScene {
public:
    static constexpr double rowSize = 60;
    explicit ControlRowsScene(int count = 200);
    double rowHeight() const override { return rowSize; }

    std::vector<Ref> rows, buttons, switches;
};

// A vertical list under a navigation bar with a horizontal carousel every few
// rows, as a store's or a streaming app's front page has: each carousel a
// scroll view that scrolls sideways only (nested scroll views of crossed
// directions each take the drags of their own direction).
class CarouselScene : public ListScene {
public:
    static constexpr double rowSize = 44;
    static constexpr double carouselHeight = 180;
    static constexpr int rowsBetween = 6;
    explicit CarouselScene(int carousels = 30);

    std::vector<Ref> carousels;
};

// A web page in an app's web view, under a navigation bar: the web view's
// scroll view holds the page's view, which it zooms (the web view is its
// delegate and names the page for zooming). The page is a desktop one, with
// no viewport of its own: laid out 980 wide and shown at the scale that fits
// that width on the screen (390 / 980), zoomable from 0.25 to 5.
class WebPageScene : public ListScene {
public:
    static constexpr double pageWidth = 980;  // the page's own points (CSS pixels)
    static constexpr double lineHeight = 24;  // a line of its text, in the page's points
    explicit WebPageScene(double pageHeight = 12000);
    // A line of text as the screen shows it now: the line times the zoom.
    double rowHeight() const override;
    static double fittingScale();  // 390 / 980

    // The page lays itself out anew at `size` (its own points), as a page
    // does when its script or late content changes it. The web process
    // commits it at the display's next frame: the content size follows then,
    // and a page laid out at another width asks for the scale that fits that
    // width, unless the person has zoomed: the zoom changes to it and the
    // offset is rewritten, pinned to the top edge (each coordinate's way from
    // its minimum scaled by the change, then bounded to where the content can
    // rest).
    void layOutPage(Size size);
    // How much of what the web view shows now (points on the screen) the web
    // process has not painted yet: it paints what showed as a turn ended, at
    // the display's next frame.
    double unpainted() const;

    Ref webView;  // the scroll view's delegate
    Ref page;     // the page's view, in the scroll view: what zooms
};

// A form with a picker wheel in it, as an alarm's or a booking's page has:
// a list under a navigation bar, and near its top a UIPickerView
// (newPickerView) whose wheel of rows, UIKit's picker table, has its
// selection bar across its middle. The first and the last row can reach the
// bar (insets above and below); a flick's glide ends with a row in the bar, a
// drag released without momentum settles the nearest row into it, a tap on a
// row turns that row into it, and the wheel clicks as each row passes the
// bar. The app is the picker's delegate and keeps the rows it hears picked.
class PickerScene : public ListScene {
public:
    static constexpr double wheelHeight = 216;  // UIPickerView's, in portrait
    static constexpr double rowSize = 32;       // the app's row height
    static constexpr double wheelTop = 120;     // in the form's content
    explicit PickerScene(int rows = 60);
    id reading() const override { return wheel; }
    double rowHeight() const override { return rowSize; }
    // The wheel's offset at which row `row` (from 0) sits in the bar.
    static double offsetOfRow(int row);
    // The row in the bar now, fractional between two rows: 3.5 is halfway
    // from row 3 to row 4.
    double rowInBar() const;
    // The rows the app heard picked, in order (pickerView:didSelectRow:inComponent:).
    const std::vector<long>& picked() const;

    int rows;
    Ref picker;
    Ref wheel;

private:
    std::shared_ptr<std::vector<long>> picked_;
    Ref delegate_;  // the picker's delegate (which the picker does not hold)
};

// A long text in a text view, as a notes or a reading app shows it: the view
// of a controller under a navigation bar, editable unless read only. Its text
// is `count` short lines, each a paragraph of its own, or an article of
// `count` paragraphs: a heading and a lead of a line each, then paragraphs of
// one to thirteen lines, whose height the view estimates until it has shown
// them. The app keeps the text clear of the keyboard as Apple's guide to the
// keyboard has it: while the keyboard is up, as much of it as lies over the
// text view is the text view's bottom content inset.
class TextScene : public Scene {
public:
    enum class Editing { editable, readOnly };
    enum class Text { lines, article };
    explicit TextScene(int count = 1000, Editing editing = Editing::editable, Text text = Text::lines);
    ~TextScene() override;
    id reading() const override { return textView; }
    double rowHeight() const override;  // a line's

    Ref controller;
    Ref navigation;
    Ref textView;

private:
    std::size_t keyboardObserver_ = 0;
};

// A feed, as a news or social app shows one: a table under a navigation bar
// whose rows (posts) come in pages. The app asks for the next page when a row
// near the end of those loaded is about to show (its table delegate's
// willDisplay), one request at a time, and the reply comes on the main queue
// a moment later and is appended (reloadData); after the last page the app
// asks for nothing more. The first page is there when the feed opens. Its
// posts size themselves, as a feed's text and pictures make them: each as
// high as postHeight says once the table lays it out, counted at the app's
// estimate until then. Page size, how near the end it asks, how long a reply
// takes, the posts' heights and the estimate are the app's and its network's,
// not UIKit's: the figures below are this scene's.
class FeedScene : public Scene {
public:
    static constexpr double estimatedPost = 100;  // the app's estimatedRowHeight
    static constexpr long pageSize = 25;
    static constexpr long nearEnd = 5;      // rows before the end that ask for more
    static constexpr long pagesInAll = 4;
    static constexpr double usualReply = 0.8;  // seconds, a phone's network on a good day
    // Post `row`'s height, from 64 to 236 points, in a round of twelve.
    static double postHeight(long row);
    explicit FeedScene(double replySeconds = usualReply);
    ~FeedScene() override;
    id reading() const override { return table; }
    double rowHeight() const override { return estimatedPost; }
    double rowTop(long row) const override;
    long rowAt(double y) const override;

    // What the app has done, for telling it.
    struct Page {
        double askedAt, arrivedAt;  // arrivedAt < 0 while on its way
    };
    long rowsLoaded() const;
    bool allLoaded() const;  // the last page is in
    const std::vector<Page>& pages() const;  // the ones asked for, the first excluded

    Ref controller, navigation, table;

private:
    struct App;
    std::shared_ptr<App> app_;
};

// A mail inbox, as Mail or a settings list shows its rows: a table of
// messages under a navigation bar whose rows open what they stand for. A tap
// on a row selects it (UIKit's rule for tables), and the app, told of the
// selection by the table's delegate, pushes the message's screen on the
// navigation controller: a controller whose scroll view holds the message's
// text. Back, the inbox shows again where it was left, and the app clears
// the row's selection as the list reappears, as a table view controller does.
class InboxScene : public Scene {
public:
    static constexpr double rowSize = 90;        // sender, subject, two lines of preview
    static constexpr long messages = 300;
    static constexpr double messageHeight = 3000;  // an opened message's text, in points
    InboxScene();
    ~InboxScene() override;
    // The inbox, where a person reads the list.
    id reading() const override { return table; }
    double rowHeight() const override { return rowSize; }

    // The message open now (its row), none while the inbox shows; each one
    // opened, in order.
    std::optional<long> openMessage() const;
    const std::vector<long>& opened() const;
    // The message's scroll view, none while the inbox shows.
    id message() const;
    // The navigation bar's back button: the message closes. Nothing while
    // the inbox shows.
    void back();

    Ref controller, navigation, table;

    struct App;

private:
    std::shared_ptr<App> app_;
    Ref delegate_;  // the table's delegate (which the table does not hold)
};

// Tabs, as most apps have them: a tab bar controller whose two tabs each show
// a list under a navigation bar (the first 400 rows, the second 200). A tap on
// a tab's button switches to it, taking the list shown out of the window and
// putting the other in.
class TabsScene : public Scene {
public:
    static constexpr double rowSize = 44;
    TabsScene();
    // The first tab's list, where a person starts.
    id reading() const override { return lists[0]; }

    Ref tabBarController;
    std::vector<Ref> controllers, navigations, lists;
    std::vector<id> buttons;  // the tab bar's, a tab each
};

// The scenes by name, for the demo: "list" first, the default.
struct SceneEntry {
    const char* name;
    const char* summary;  // one line
    std::unique_ptr<Scene> (*open)();
};
const std::vector<SceneEntry>& scenes();
// None for a name that is not among them.
std::unique_ptr<Scene> openScene(const std::string& name);

}  // namespace hk
