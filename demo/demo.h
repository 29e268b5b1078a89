// TovalinDemo: a host app on hostkit that loads libTovalin.so as the
// injection framework loads it into a user-installed app, and shows a person
// what the library does. It reaches the library only as a user would: through
// touches, picks and typing; the library's exported variables are read for
// display only.
#pragma once

#include <hostkit/hostkit.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace demo {


// The library's exported state, found by name in the loaded library.
struct Library {
    id* timer;
    id* autoDisableTimer;
    bool* verticalDown;
    int32_t* speed;
    int32_t* minutes;

    bool scrolling() const { return *timer != nullptr; }
    bool countingDown() const { return *autoDisableTimer != nullptr; }
};

// The speed the menu names for the library's speed index, as the quick menu shows it.
std::string speedName(int32_t index);

// The app's one key window, showing a scene: by default a navigation
// controller with the long list.
struct App {
    Library library;
    std::string sceneName;
    std::unique_ptr<hk::Scene> scene;
    id window = nullptr;  // the scene's
    id list = nullptr;    // what the scene's person reads in

    double y() const { return hk::contentOffset(list).y; }
    double rowHeight() const { return scene->rowHeight(); }
    // The rows in the content, the last one reaching its end (rows of a feed
    // each as high as its post).
    int rowCount() const {
        return static_cast<int>(scene->rowAt(std::nextafter(hk::contentSize(list).height, 0.0)) + 1);
    }
    // The offset at which the end of the content reaches the frame's bottom.
    double lastOffset() const { return hk::contentSize(list).height - hk::frame(list).size.height; }
};

// What the session did, for the picture and the report.
struct Sample {
    double time, y;
};
// What a mark on the picture stands for: a person's touch (typing included),
// a pick of an alert's action, an alert appearing, or the list coming to rest
// after a flick's glide.
enum class MarkKind { Touch, Pick, Alert, Rest };
struct Mark {
    double time, y;
    std::string label;  // "flick up", "pick <action's title>", "alert <title>", "rests"
    MarkKind kind;
    std::string detail = "";  // a pick: what it changed; an alert: its message
};
// A stretch of auto-scrolling at one speed: its first tick and its last, and
// how many ticks it took.
struct SeenSpeed {
    std::string name;
    double fromY, toY;
    long ticks;
    // The points one tick moved the list, read back from the screen: within
    // a pixel over the whole stretch.
    double step() const { return ticks > 1 ? std::abs(toY - fromY) / static_cast<double>(ticks - 1) : 0; }
};
// What the phone's screen shows at one moment, as hostkit has it then: the
// screen, its bars, the list and its rows, the alert on top and the keyboard.
struct PhoneScreen {
    std::string name;  // the picture's: "scrolling", "menu"...
    hk::Size screen;
    hk::Insets safeArea;    // the status bar, the home indicator
    hk::Rect listFrame;     // in the window
    hk::Insets listInsets;  // adjusted: the bars above the list, the home indicator below
    double offset = 0;      // the list's content offset's y
    double contentHeight = 0;
    double rowHeight = 0;
    std::optional<hk::AlertInfo> alert;
    std::optional<hk::Rect> keyboard;  // in the window
    long keyboardType = 0;            // of the field that has it
};
struct Timeline {
    double lastOffset = 0;  // the content's end, as last seen
    std::vector<Sample> samples;
    std::vector<Mark> marks;
    std::vector<std::pair<double, double>> fastForwards;  // from, to
    std::vector<hk::AlertInfo> alerts;                      // as each first appeared
    std::vector<SeenSpeed> speeds;                          // each stretch, in order
    std::vector<PhoneScreen> screens;                       // as pictured, in order
};

// ---- terminal.cpp: the terminal's modes, restored at exit and on signals ----

bool isTerminal(int fd);
// From now on SIGINT, SIGTERM and SIGHUP set interrupted(); a second one
// leaves at once.
void watchSignals();
// Hides the cursor; with `raw`, also reads keys one by one without echo.
void enterTerminal(bool raw);
void leaveTerminal();
int terminalRows();
int terminalColumns();
bool interrupted();
struct Interrupted {};

// ---- screen.cpp: drawing what a person would see ----

enum class Output { Terminal, Plain };

// Plain lines fit this many columns.
inline constexpr int plainColumns = 80;

// Terminal columns of UTF-8 text: CJK characters and most emoji take two.
int columns(const std::string& text);

class Screen {
public:
    Screen(Output output, const App& app);

    Output output() const { return output_; }
    // One short line about what just happened. Plain: the line starts with
    // the clock and the list's state at this moment, and the alert that came
    // up since the last line follows it.
    void narrate(const std::string& line);
    // A note in the header while it lasts, e.g. a fast-forward.
    void setBanner(const std::string& banner);
    void setLegend(std::vector<std::string> legend);
    // The alert on top, if any: shown each time it appears or its field changes.
    void setAlert(const std::optional<hk::AlertInfo>& alert);
    // Terminal: a redraw; plain: nothing.
    void draw();
    // After each run-loop turn: redraws at most 30 times a second.
    void turned();

private:
    std::string plainPrefix() const;

    Output output_;
    const App& app_;
    std::string banner_;
    std::vector<std::string> legend_;
    std::vector<std::string> log_;
    std::optional<hk::AlertInfo> alert_;
    bool alertUntold_ = false;
    double lastDraw_ = -1;
};

// ---- session.cpp: a person's hands, and time ----

enum class Direction { Up, Down };  // the way the finger moves

class Session {
public:
    Session(App& app, Screen& screen, bool realTime);

    void say(const std::string& line) { screen_.narrate(line); }
    void flick(Direction direction);  // a drag with momentum
    void press(Direction direction);  // a slow drag, the finger stays down
    void lift();                      // the finger leaves without momentum
    bool pressed() const { return pressed_; }
    void tap();
    void longPress();  // two fingers, on the window
    // A finger on anything the scene shows, marked with `label`: a flick, a
    // sideways swipe with momentum, a tap.
    void flickOn(id view, Direction direction, const std::string& label);
    void swipeOn(id view, const std::string& label);
    void tapOn(id view, const std::string& label);
    // A touch the script made itself (a bar's button, which hostkit draws
    // no view for), marked with `label`.
    void touched(const std::string& label);
    // The content the person reads in is zoomed to `scale`, as a pinch
    // leaves it (hostkit plays no pinch's fingers).
    void zoomTo(double scale, const std::string& label);
    // The app goes to the background for `seconds`, fast-forwarded on the
    // virtual clock, and the person comes back to it.
    void leave(double seconds);
    // Picks the alert's action (0 = first): its title, or none without an alert.
    std::optional<std::string> pick(std::size_t action);
    // Into the alert's first field, as one action: false without a field.
    bool type(const std::string& text);
    // One keystroke's worth: the field's text becomes `text`, unmarked, for
    // typing that ends with typed().
    bool edit(const std::string& text);
    void typed(const std::string& text);
    const std::optional<hk::AlertInfo>& alert() const { return alert_; }

    // Lets `seconds` pass on the session's clock, redrawing as the list moves.
    void wait(double seconds);
    // Lets `seconds` pass on the virtual clock (quickly shown in real time).
    void fastForward(double seconds);
    // Lets time pass until the list no longer glides after a flick.
    void waitForRest();
    // Keeps what the phone's screen shows now, for a picture named `name`.
    void pictureScreen(const std::string& name);

    const Timeline& timeline() const { return timeline_; }
    const App& app() const { return app_; }

private:
    void after(MarkKind kind, const std::string& label, const std::string& detail = "");
    void turned();
    void sample(bool always);
    void observeAlert();

    App& app_;
    Screen& screen_;
    bool realTime_;
    bool pressed_ = false;
    Timeline timeline_;
    std::optional<hk::AlertInfo> alert_;
    id alertId_ = nullptr;
    std::size_t presents_ = 0;
    double lastY_ = 0;
    bool gliding_ = false;
};

// ---- outlines.cpp: text as glyph outlines, from one font file ----

class Font {
public:
    explicit Font(const std::string& path);
    ~Font();
    // Why the font cannot be used; empty when it can.
    const std::string& problem() const { return problem_; }
    // How far `text` advances at `size` pixels to the em.
    double width(const std::string& text, double size) const;
    // <use> elements that draw `text` from x along the baseline y.
    std::string draw(const std::string& text, double x, double y, double size) const;
    // A <path> for every glyph drawn so far, for the picture's <defs>.
    std::string definitions() const;

    struct Face;

private:
    std::unique_ptr<Face> face_;
    std::string problem_;
};

// Where a line of text stands against its x: starting there, centred on it,
// or ending there.
enum class Anchor { Start, Middle, End };
// The x a line `width` wide starts from to stand against x as `anchor` says.
double lineStart(double x, double width, Anchor anchor);
// Text as an SVG attribute's value holds it.
std::string escaped(const std::string& text);

// ---- script.cpp, interactive.cpp, svg.cpp ----

// Steps the scripts share: picks the alert's action and tells what it was and
// what followed; opens the quick menu, telling it with `line`.
void pick(Session& session, std::size_t action, const std::string& outcome);
void openMenu(Session& session, const std::string& line);
// Opens the quick menu and picks its first action, the next speed.
void pickNextSpeed(Session& session);
// The scripted session of the app's scene.
void playScript(Session& session);
// Each scene's own (script.cpp: the list's; scene_scripts.cpp: the others).
void playListScript(Session& session);
void playWebScript(Session& session);     // script_web.cpp
void playPickerScript(Session& session);  // script_picker.cpp
void playTextScript(Session& session);  // script_text.cpp
void playFeedScript(Session& session);    // script_feed.cpp
void playTabsScript(Session& session);    // script_tabs.cpp
void playInboxScript(Session& session);   // script_inbox.cpp
struct SceneScript {
    const char* scene;
    void (*play)(Session& session);
};
const std::vector<SceneScript>& sceneScripts();
void playInteractive(Session& session, Screen& screen);
// The picture as SVG text, its text drawn in `font`, the same for the same
// timeline on every run.
std::string svgPicture(const Timeline& timeline, const Font& font);
// ---- phone.cpp: the phone's screen as a person sees it ----

PhoneScreen phoneScreen(const App& app, const std::string& name);
enum class Appearance { Light, Dark };
// The screen as SVG text in that appearance, its text drawn in `font` (a
// font of its own, whose definitions are this picture's alone); the same for
// the same screen on every run.
std::string phonePicture(const PhoneScreen& screen, Appearance appearance, const Font& font);

// Writes the text to `path`; on failure answers why.
std::optional<std::string> writeFile(const std::string& path, const std::string& text);

// Plays hostkit's options as the probe's record `file` answered them, saying
// which; false (having said why) when the file cannot be read.
bool playPhone(const std::string& file);

}  // namespace demo
