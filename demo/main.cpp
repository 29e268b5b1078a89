// TovalinDemo's start: its options, its identity as a user-installed app, a
// home of its own, the library loaded as the injection framework loads it,
// and the app's window.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo.h"
#include "demo_help.h"

namespace {

constexpr char appPath[] =
    "/var/containers/Bundle/Application/6F1C2A9E-3B4D-4E5F-8A7B-9C0D1E2F3A4B/TovalinDemo.app/TovalinDemo";
constexpr char bundleId[] = "com.tovalin.demo";

constexpr char usage[] =
    "usage: tovalin-demo [--scene NAME] [--interactive | --virtual] [--plain] [--svg PATH] [--screens DIR] [--help]\n";

struct Options {
    bool interactive = false;
    bool virtualClock = false;
    bool plain = false;
    bool help = false;
    std::string svg;
    std::string screens;
    std::string scene = "list";
};

bool knownScene(const std::string& name) {
    for (const hk::SceneEntry& entry : hk::scenes()) {
        if (name == entry.name) return true;
    }
    return false;
}

// The options, or why they cannot be taken.
struct Parsed {
    Options options;
    std::string problem;
};

Parsed parse(int argc, char** argv) {
    Parsed parsed;
    Options& options = parsed.options;
    for (int i = 1; i < argc && parsed.problem.empty(); ++i) {
        std::string argument = argv[i];
        if (argument == "--interactive") options.interactive = true;
        else if (argument == "--virtual") options.virtualClock = true;
        else if (argument == "--plain") options.plain = true;
        else if (argument == "--help" || argument == "-h") options.help = true;
        else if (argument == "--svg" && i + 1 < argc) options.svg = argv[++i];
        else if (argument == "--svg") parsed.problem = "--svg needs a PATH";
        else if (argument == "--screens" && i + 1 < argc) options.screens = argv[++i];
        else if (argument == "--screens") parsed.problem = "--screens needs a DIR";
        else if (argument == "--scene" && i + 1 < argc) options.scene = argv[++i];
        else if (argument == "--scene") parsed.problem = "--scene needs a NAME";
        else parsed.problem = "unknown option " + argument;
    }
    if (parsed.problem.empty() && options.interactive && options.virtualClock) {
        parsed.problem = "--interactive and --virtual do not go together";
    }
    if (parsed.problem.empty() && !options.help && !knownScene(options.scene)) {
        parsed.problem = "unknown scene " + options.scene;
    }
    return parsed;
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

// The scene's window becomes key after the library is in, as at an app's launch.
demo::App openApp(const demo::Library& library, const std::string& sceneName) {
    demo::App app{};
    app.library = library;
    app.sceneName = sceneName;
    app.scene = hk::openScene(sceneName);
    app.window = app.scene->window;
    app.list = app.scene->reading();
    return app;
}

// The phone's screen at each moment the session pictured, light and dark, as
// <folder>/<name>-light.svg and -dark.svg: the paths written, or why not.
struct Written {
    struct Picture {
        std::string path;
        double offset;  // the list's, as the picture shows it
    };
    std::vector<Picture> paths;
    std::optional<std::string> failure;
};

Written writeScreens(const demo::Timeline& timeline, const std::string& folder) {
    Written written;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        written.failure = "cannot make " + folder + ": " + error.message();
        return written;
    }
    const std::pair<demo::Appearance, const char*> appearances[] = {{demo::Appearance::Light, "light"},
                                                                    {demo::Appearance::Dark, "dark"}};
    for (const demo::PhoneScreen& screen : timeline.screens) {
        for (auto [appearance, name] : appearances) {
            demo::Font font(TOVALIN_DEMO_FONT);
            std::string path = (std::filesystem::path(folder) / (screen.name + "-" + name + ".svg")).string();
            std::optional<std::string> failure =
                font.problem().empty() ? demo::writeFile(path, demo::phonePicture(screen, appearance, font))
                                       : font.problem();
            if (failure) {
                written.failure = "cannot write " + path + ": " + *failure;
                return written;
            }
            written.paths.push_back({path, screen.offset});
        }
    }
    return written;
}

void report(const demo::Session& session, const std::string& svgPath, const std::vector<Written::Picture>& screens) {
    const demo::Timeline& timeline = session.timeline();
    const demo::Library& library = session.app().library;
    std::printf("report: scene %s\n", session.app().sceneName.c_str());
    std::printf("report: final-offset %.10g\n", session.app().y());
    std::printf("report: scrolling %s\n", library.scrolling() ? "yes" : "no");
    std::printf("report: auto-stop-minutes %d\n", *library.minutes);
    std::printf("report: speeds (points a tick)");
    for (const demo::SeenSpeed& speed : timeline.speeds) {
        if (speed.ticks > 1) std::printf(" %s=%.2g", speed.name.c_str(), speed.step());
    }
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
    if (!svgPath.empty()) std::printf("report: svg %s\n", svgPath.c_str());
    for (const Written::Picture& screen : screens) {
        std::printf("report: screen %.10g %s\n", screen.offset, screen.path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    hk::relaunchAsUserApp(argc, argv, appPath);
    Parsed parsed = parse(argc, argv);
    if (!parsed.problem.empty()) {
        std::fprintf(stderr, "tovalin-demo: %s\n%s", parsed.problem.c_str(), usage);
        return 2;
    }
    const Options* options = &parsed.options;
    if (options->help) {
        std::printf("%s%s", usage, demo::helpText);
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

    demo::App app = openApp(*library, options->scene);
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
    demo::Font font(TOVALIN_DEMO_FONT);
    std::optional<std::string> failure =
        font.problem().empty() ? demo::writeFile(svgPath, demo::svgPicture(session.timeline(), font)) : font.problem();
    Written screens = options->screens.empty() ? Written{} : writeScreens(session.timeline(), options->screens);
    if (options->virtualClock) report(session, failure ? "" : svgPath, screens.paths);
    // Each on a line of its own where it would not fit 100 columns after its words.
    auto tell = [](const char* said, const std::string& path) {
        std::printf(std::strlen(said) + 1 + path.size() <= 100 ? "%s %s\n" : "%s\n  %s\n", said, path.c_str());
    };
    if (failure) {
        std::fprintf(stderr, "tovalin-demo: cannot write the picture to %s: %s\n", svgPath.c_str(), failure->c_str());
        status = status ? status : 1;
    } else {
        tell("The content offset over time, pictured:", svgPath);
    }
    if (screens.failure) {
        std::fprintf(stderr, "tovalin-demo: %s\n", screens.failure->c_str());
        status = status ? status : 1;
    } else if (!options->screens.empty()) {
        tell(screens.paths.empty() ? "This scene's session pictures no phone screen; none in"
                                   : "The phone's screen, pictured light and dark, in:",
             options->screens);
    }
    app.scene.reset();
    return status;
}
