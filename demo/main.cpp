// TovalinDemo's start: its options, its identity as a user-installed app, a
// home of its own, the library loaded as the injection framework loads it,
// and the app's window.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo.h"

namespace {

constexpr char appPath[] =
    "/var/containers/Bundle/Application/6F1C2A9E-3B4D-4E5F-8A7B-9C0D1E2F3A4B/TovalinDemo.app/TovalinDemo";
constexpr char bundleId[] = "com.tovalin.demo";

constexpr char usage[] = "usage: tovalin-demo [--interactive | --virtual] [--plain] [--svg PATH] [--help]\n";

constexpr char help[] = R"(
TovalinDemo is a small app on hostkit, the project's stand-in for the phone's
toolkit. It runs as a user-installed app does on a phone (its executable path
lies under /var/containers/Bundle/Application), with a fresh temporary home
folder, so it never touches your files and always starts switched on. It loads
the real libTovalin.so, whose initializer installs the library exactly as the
injection framework makes it do in an app, and shows a list of 400 rows of 44
points in a navigation controller. It touches the list only as a person would.

With no option it plays a scripted session in real time, about 35 seconds:
  - a flick up starts auto-scrolling;
  - a two-finger long press opens the quick menu "Tovalin快捷菜单", whose first
    action cycles the speed: 缓慢, 正常, 中等, 快速 (0.5, 1, 1.5 and 2 points
    every 10 ms);
  - its "自动停止" action opens the minutes dialog; 1 is typed, then "好的",
    and the confirmation "定时已更新" appears;
  - a tap stops auto-scrolling; a flick down scrolls back up;
  - a flick up starts the 1-minute countdown, fast-forwarded on the virtual
    clock until the notice "自动滚动已自动禁用" stops it;
  - the menu switches auto-scrolling off for the app, and a flick does nothing.
On a terminal the visible rows and the alerts are drawn in place; otherwise
each step is told in one line.

  --interactive  drive the app from the keyboard (needs a terminal):
                   u    flick up              d  flick down
                   s    slow drag up: puts the finger down, again lifts it
                   t    tap the list          m  two-finger long press (the menu)
                   1-9  pick the alert's action with that number
                   e    type into the alert's field (Enter or Esc ends typing)
                   q    quit
  --virtual      play the scripted session on the virtual clock, at once, in
                 plain lines, ending with a report (lines starting "report:")
  --plain        plain lines, even on a terminal
  --svg PATH     where to write the picture (default: tovalin-demo.svg next to
                 this program)
  --help         this text

At the end the demo writes an SVG picture of the list's content offset against
time, with every touch and alert marked, and prints where it is.
)";

struct Options {
    bool interactive = false;
    bool virtualClock = false;
    bool plain = false;
    bool help = false;
    std::string svg;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--interactive") options.interactive = true;
        else if (argument == "--virtual") options.virtualClock = true;
        else if (argument == "--plain") options.plain = true;
        else if (argument == "--help" || argument == "-h") options.help = true;
        else if (argument == "--svg" && i + 1 < argc) options.svg = argv[++i];
        else return std::nullopt;
    }
    if (options.interactive && options.virtualClock) return std::nullopt;
    return options;
}

std::string madeHome;

void removeHome() {
    std::error_code error;
    std::filesystem::remove_all(madeHome, error);
}

bool makeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovalin-demo-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("tovalin-demo: mkdtemp");
        return false;
    }
    madeHome = pattern;
    setenv("HOME", madeHome.c_str(), 1);
    std::atexit(removeHome);
    return true;
}

std::string defaultSvgPath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "tovalin-demo.svg";
    return (self.parent_path() / "tovalin-demo.svg").string();
}

std::optional<demo::Library> loadLibrary() {
    void* handle = dlopen(TOVALIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "tovalin-demo: cannot load %s: %s\n", TOVALIN_LIBRARY_PATH, dlerror());
        return std::nullopt;
    }
    bool missing = false;
    auto symbol = [&](const char* name) {
        void* address = dlsym(handle, name);
        if (!address) {
            std::fprintf(stderr, "tovalin-demo: libTovalin.so does not export %s\n", name);
            missing = true;
        }
        return address;
    };
    demo::Library library{
        static_cast<id*>(symbol("timer")),
        static_cast<id*>(symbol("autoDisableTimer")),
        static_cast<bool*>(symbol("verticalDown")),
        static_cast<int32_t*>(symbol("scrollSpeedType")),
        static_cast<int32_t*>(symbol("autoDisableMinutes")),
    };
    if (missing) return std::nullopt;
    return library;
}

// The window becomes key after the library is in, as at an app's launch.
demo::App openApp(const demo::Library& library) {
    demo::App app{};
    app.library = library;
    app.window = hk::openWindow(demo::screenFrame);
    app.listController = hk::newViewController();
    app.list = hk::newScrollView(demo::screenFrame, {demo::screenFrame.size.width, demo::rowCount * demo::rowHeight});
    hk::setView(app.listController, app.list);
    app.navigation = hk::newNavigationController(app.listController);
    hk::setRootViewController(app.window, app.navigation);
    hk::makeKey(app.window);
    hk::turn();
    return app;
}

void report(const demo::Session& session, const std::string& svgPath) {
    const demo::Timeline& timeline = session.timeline();
    const demo::Library& library = session.app().library;
    std::printf("report: final-offset %.10g\n", session.app().y());
    std::printf("report: scrolling %s\n", library.scrolling() ? "yes" : "no");
    std::printf("report: auto-stop-minutes %d\n", *library.minutes);
    std::printf("report: speeds");
    for (const demo::SeenSpeed& speed : timeline.speeds) std::printf(" %s=%.10g", speed.name.c_str(), speed.step);
    std::printf("\n");
    for (const hk::AlertInfo& alert : timeline.alerts) {
        std::printf("report: alert %s\n", alert.title.c_str());
        if (alert.hasMessage) std::printf("report:   message %s\n", alert.message.c_str());
        for (const hk::FieldInfo& field : alert.fields) std::printf("report:   field %s\n", field.text.c_str());
        for (const hk::ActionInfo& action : alert.actions) std::printf("report:   action %s\n", action.title.c_str());
    }
    for (const demo::Mark& mark : timeline.marks) {
        std::printf("report: mark %.10g %.10g %s\n", mark.time, mark.y, mark.label.c_str());
    }
    std::printf("report: svg %s\n", svgPath.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    hk::relaunchAsUserApp(argc, argv, appPath);
    std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (options->help) {
        std::printf("%s%s", usage, help);
        return 0;
    }
    if (options->interactive && !(demo::isTerminal(STDIN_FILENO) && demo::isTerminal(STDOUT_FILENO))) {
        std::fputs("tovalin-demo: --interactive needs a terminal; without it the demo plays its scripted session\n",
                   stderr);
        return 2;
    }
    if (!makeHome()) return 1;
    hk::start({argv, argv + argc}, bundleId);
    std::optional<demo::Library> library = loadLibrary();
    if (!library) return 1;

    demo::App app = openApp(*library);
    bool terminal = options->interactive ||
                    (!options->plain && !options->virtualClock && demo::isTerminal(STDOUT_FILENO));
    demo::watchSignals();
    if (terminal) demo::enterTerminal(options->interactive);
    demo::Screen screen(terminal ? demo::Output::Terminal : demo::Output::Plain, app);
    demo::Session session(app, screen, !options->virtualClock);
    int status = 0;
    try {
        if (options->interactive) demo::playInteractive(session, screen);
        else demo::playScript(session);
    } catch (const demo::Interrupted&) {
        status = 130;
    }
    demo::leaveTerminal();
    if (status) std::printf("tovalin-demo: interrupted\n");

    std::string svgPath = options->svg.empty() ? defaultSvgPath() : options->svg;
    if (!demo::writeSvg(session.timeline(), svgPath)) {
        std::fprintf(stderr, "tovalin-demo: cannot write %s\n", svgPath.c_str());
        status = status ? status : 1;
    }
    if (options->virtualClock) report(session, svgPath);
    std::printf("The content offset over time, pictured: %s\n", svgPath.c_str());
    hk::closeWindow(app.window);
    return status;
}
