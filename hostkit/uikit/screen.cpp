// UIScreen: the one main screen, chosen by name before the windows are made,
// and the pixel grid that content offsets are kept on.
#include <cmath>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/screen.h"

namespace hk::detail {
namespace {

struct ScreenModel {
    double scale;
    Size size;             // points, portrait
    double statusBar;      // the top of the safe area
    double homeIndicator;  // the bottom of the safe area
    bool pixelGrid;
    long maximumFramesPerSecond;
};

// Scales: Apple's UIScreen.scale documentation: 3.0 or 2.0 on Retina
// displays, one point nine or four pixels; 1.0 on standard-resolution ones.
// Points: Geoff Hackworth, "How iOS Apps Adapt to the various iPhone 12
// Screen Sizes" (2020) and the iPhone 14 one (2022): the iPhone 12, 13 and 14
// show 390 x 844 points on 1170 x 2532 pixels; Sheldon Wang's iOS device
// table (a GitHub gist) gives the 4.7 inch iPhones 375 x 667 points at 2x, as
// the iPhone 8 and SE (2nd and 3rd generation) have them, and the iPhone 3GS
// 320 x 480 at 1x.
// Safe areas: Use Your Loaf, "Supporting iPhone X" (2017): a 20 point status
// bar on a phone with a home button, a 34 point bottom inset for the home
// indicator, and a status bar that grew to 44 points on the iPhone X to make
// room for the notch. The iPhone 12, 13 and 14 have a taller one: 47 points
// is the top safe-area inset they are commonly reported to have in portrait,
// which no public page this project could read states outright; it is the
// one figure here still to be checked on a device.
// Frames: Apple's UIScreen maximumFramesPerSecond documentation: "In iOS, the
// value of this property can be up to 120 for devices with ProMotion
// displays"; Apple's "Optimizing iPhone and iPad apps to support ProMotion
// displays" lists those devices: the iPhone 13 Pro and 13 Pro Max and the Pro
// models after them, the iPhone 17 and later, and the iPhone Air, which leaves
// the iPhone 12, 13 and 14 and the older phones at 60. What the app's content
// gets of the 120 is uikit/frame_rates.cpp's. The ProMotion phone here is the
// iPhone 13 Pro: Geoff Hackworth's iPhone 14
// article gives it the iPhone 12's and 13's 1170 x 2532 pixels (390 x 844
// points), and it has their notch. (Apple's own specifications page for it
// could not be read here.)
constexpr ScreenModel models[] = {
    {3, {390, 844}, 47, 34, true, 60},   // Screen::phone
    {2, {375, 667}, 20, 0, true, 60},    // Screen::phone2x
    {1, {320, 480}, 20, 0, true, 60},    // Screen::phone1x
    {3, {390, 844}, 47, 34, false, 60},  // Screen::exact
    {3, {390, 844}, 47, 34, true, 120},  // Screen::proMotion
};

// Use Your Loaf, "Supporting iPhone X": the navigation bar is 44 points high
// in portrait.
constexpr double navigationBar = 44;
// Published observation (wap.easck.com, 2020, an article on
// UITabBarController that prints the tab bar's frame: its height is 49
// points); Use Your Loaf, "Supporting iPhone X": the 34 point bottom inset is
// "more if we add a tab bar", which stands above the home indicator.
constexpr double tabBar = 49;

const ScreenModel* current = &models[0];
id mainScreenObject = nullptr;

// Published observations: on a 3x iPhone 12 mini a content offset set to
// -187.5 reads back as -187.33333333333334 (Stack Overflow, "UIScrollView
// contentOffset value marginally wrong", 2021), and an offset set to 3.8
// reads back as 4.0, a pixel being the smallest step the content can move
// (Andrew Marinov, "UIScrollView's contentOffset precision"). floor(v x scale
// + 0.5) / scale gives both. NaN and the infinities stay as they are; so does
// every value of 2^52 and beyond, each a whole number and on every grid
// already, where v x scale could overflow.
double onGrid(double points, double scale) {
    if (!(std::fabs(points) < 0x1p52)) return points;
    return std::floor(points * scale + 0.5) / scale;
}

id mainScreen(id, SEL) { return mainScreenObject; }
double scale(id, SEL) { return mainScreenScale(); }
Rect bounds(id, SEL) { return mainScreenBounds(); }
long maximumFramesPerSecond(id, SEL) { return mainScreenMaximumFramesPerSecond(); }

}  // namespace

Rect mainScreenBounds() { return Rect{{0, 0}, current->size}; }
double mainScreenScale() { return current->scale; }
long mainScreenMaximumFramesPerSecond() { return current->maximumFramesPerSecond; }

Point onPixelGrid(Point offset) {
    if (!current->pixelGrid) return offset;
    return Point{onGrid(offset.x, current->scale), onGrid(offset.y, current->scale)};
}

Insets navigationBarsAndSafeArea() {
    return Insets{current->statusBar + navigationBar, 0, current->homeIndicator, 0};
}

Insets tabBarAndSafeArea() { return Insets{current->statusBar, 0, tabBar + current->homeIndicator, 0}; }

double tabBarHeight() { return tabBar; }

void registerScreen() {
    Class cls = defineClass("UIScreen", "NSObject", nullptr,
                            {
                                {"scale", method<scale>(), "d@:"},
                                {"bounds", method<bounds>(), "{CGRect={CGPoint=dd}{CGSize=dd}}@:"},
                                {"maximumFramesPerSecond", method<maximumFramesPerSecond>(), "q@:"},
                            },
                            {{"mainScreen", method<mainScreen>(), "@@:"}});
    mainScreenObject = newInstance(cls);
}

}  // namespace hk::detail

namespace hk {

void useScreen(Screen screen) { detail::current = &detail::models[static_cast<int>(screen)]; }

double screenScale() {
    id screen = send<id>(reinterpret_cast<id>(objc_getClass("UIScreen")), "mainScreen");
    return send<double>(screen, "scale");
}

Rect screenBounds() {
    id screen = send<id>(reinterpret_cast<id>(objc_getClass("UIScreen")), "mainScreen");
    return send<Rect>(screen, "bounds");
}

long maximumFramesPerSecond() {
    id screen = send<id>(reinterpret_cast<id>(objc_getClass("UIScreen")), "mainScreen");
    return send<long>(screen, "maximumFramesPerSecond");
}

Insets safeAreaInsets() { return Insets{detail::current->statusBar, 0, detail::current->homeIndicator, 0}; }

}  // namespace hk
