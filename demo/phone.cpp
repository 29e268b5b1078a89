// Pictures of the phone's screen at moments of the session, as a person
// holding the phone sees it: the status bar, the list under its navigation
// bar where its content offset puts it, the alert on top with its fields and
// actions, and the keyboard, each read from hostkit at that moment and laid
// out as UIKit lays it out. Light and dark, as the phone's appearance has it.
// All text is drawn as glyph outlines (outlines.cpp); the same moment gives
// the same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "demo.h"

namespace demo {
namespace {

// Colours. Apple's Human Interface Guidelines, "Color", give the system
// colours' default values in light and dark: systemBackground white and
// black, label black and white, systemBlue (0, 122, 255) and (10, 132, 255),
// the opaque separator (198, 198, 200) and (56, 56, 58), secondaryLabel at 60 %
// of (60, 60, 67) and (235, 235, 245). The bars, the alert, the keyboard and the
// dimming behind an alert are translucent materials in UIKit; their opaque
// colours here are this picture's own approximations, not published values.
struct Palette {
    const char* background;
    const char* label;
    const char* secondaryLabel;
    const char* separator;
    const char* tint;
    const char* bar;
    const char* alert;
    const char* alertSeparator;
    const char* field;
    const char* fieldBorder;
    const char* keyboard;
    const char* key;
    const char* keyShadow;
    const char* dim;
    double dimOpacity;
};
constexpr Palette lightPalette{"#ffffff", "#000000", "#8a8a8e", "#c6c6c8", "#007aff", "#f7f7f7", "#ededed",
                               "#c9c9cc", "#ffffff", "#c7c7cc", "#d1d3d9", "#ffffff", "#898a8d", "#000000", 0.2};
constexpr Palette darkPalette{"#000000", "#ffffff", "#98989f", "#38383a", "#0a84ff", "#161616", "#2c2c2e",
                              "#48484a", "#1c1c1e", "#48484a", "#2b2b2d", "#5c5c60", "#000000", "#000000", 0.48};

// Type sizes: the Human Interface Guidelines' "Typography" table at the
// default size: Headline 17 points semibold (a bar's title, an alert's
// title), Body 17 (a row, an alert's action), Footnote 13 (an alert's
// message and field). WenQuanYi Micro Hei has one weight: semibold is its
// outlines stroked in their own colour.
constexpr double headline = 17, body = 17, footnote = 13;
constexpr double semiboldStroke = 64;  // font units

// The alert: Marpies, "Coding Auto Layout by Example: Custom UIAlert" (2022),
// rebuilding UIKit's: "The alert's width is limited at 270 points", and its
// actions stand side by side when they fit, stacked otherwise. Jiyong Eom
// (enebin), "Brief informations about Apple's alert window policy" (Medium),
// observes where UIKit puts the cancel action: the left one of two, the last
// of more. Each action is a row of 44 points, the Human Interface
// Guidelines' least size for a control a finger taps. Its margins and corner
// radius are this picture's own.
constexpr double alertWidth = 270;
constexpr double actionHeight = 44;
constexpr double alertMargin = 16;
constexpr double alertCorner = 14;
constexpr long cancelStyle = 1;
constexpr long numberPad = 4;  // UIKeyboardTypeNumberPad

// The navigation bar's title: the demo's list, as its terminal picture
// names it.
constexpr char barTitle[] = "Rows";
// The time the status bar shows, as Apple's own product pictures show it.
constexpr char statusTime[] = "9:41";

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

// The UTF-8 text cut into its characters.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0) == 0x80) ++next;
        out.push_back(text.substr(i, next - i));
        i = next;
    }
    return out;
}

struct Picture {
    const Font& font;
    const Palette& colours;
    std::ostringstream svg;

    // A line of text from x along the baseline y; every line carries its
    // words as its label, for a reader without the font.
    double text(double x, double y, double size, Anchor anchor, const std::string& words, const char* fill,
                bool semibold = false) {
        const double w = font.width(words, size);
        x = lineStart(x, w, anchor);
        svg << "<g aria-label=\"" << escaped(words) << "\" fill=\"" << fill << '"';
        if (semibold) svg << " stroke=\"" << fill << "\" stroke-width=\"" << semiboldStroke << '"';
        svg << '>' << font.draw(words, x, y, size) << "</g>\n";
        return w;
    }
    void rect(double x, double y, double w, double h, const char* fill, double radius = 0, double opacity = 1) {
        svg << "<rect x=\"" << fixed(x) << "\" y=\"" << fixed(y) << "\" width=\"" << fixed(w) << "\" height=\""
            << fixed(h) << '"';
        if (radius > 0) svg << " rx=\"" << fixed(radius) << '"';
        if (opacity < 1) svg << " fill-opacity=\"" << fixed(opacity) << '"';
        svg << " fill=\"" << fill << "\"/>\n";
    }
    // A hairline: one pixel of the 3x screen.
    void line(double x1, double y1, double x2, double y2, const char* stroke) {
        svg << "<line x1=\"" << fixed(x1) << "\" y1=\"" << fixed(y1) << "\" x2=\"" << fixed(x2) << "\" y2=\""
            << fixed(y2) << "\" stroke=\"" << stroke << "\" stroke-width=\"0.33\"/>\n";
    }
};

// Text broken into lines no wider than `width`: between any two Chinese
// characters, else at a space.
std::vector<std::string> wrapped(const Font& font, const std::string& text, double size, double width) {
    std::vector<std::string> lines{""};
    std::size_t lastSpace = std::string::npos;
    for (const std::string& c : characters(text)) {
        std::string& line = lines.back();
        if (!line.empty() && font.width(line + c, size) > width) {
            if (c != " " && lastSpace != std::string::npos && c.size() == 1) {
                std::string rest = line.substr(lastSpace + 1);
                line.erase(lastSpace);
                lines.push_back(rest);
            } else {
                lines.emplace_back();
            }
            lastSpace = std::string::npos;
            if (c == " ") continue;
        }
        if (c == " ") lastSpace = lines.back().size();
        lines.back() += c;
    }
    return lines;
}

// The list's rows where the offset puts them, under the bars that cover them.
void drawList(Picture& p, const PhoneScreen& s) {
    const double top = s.listFrame.origin.y, bottom = top + s.listFrame.size.height;
    p.rect(0, 0, s.screen.width, s.screen.height, p.colours.background);
    const long first = std::max(0L, static_cast<long>(std::floor((s.offset) / s.rowHeight)));
    for (long row = first;; ++row) {
        const double y = top + static_cast<double>(row) * s.rowHeight - s.offset;
        if (y >= bottom || static_cast<double>(row) * s.rowHeight >= s.contentHeight) break;
        p.text(16, y + s.rowHeight / 2 + body * 0.35, body, Anchor::Start, "Row " + std::to_string(row + 1),
               p.colours.label);
        p.line(16, y + s.rowHeight, s.screen.width, y + s.rowHeight, p.colours.separator);
    }
}

// The status bar and the navigation bar: one bar over the content, as a
// navigation controller shows it over a list that has scrolled under it.
// Their heights are hostkit's (the screen's safe area, the list's adjusted
// inset); the places and sizes of what the status bar shows are this
// picture's own, not measured.
void drawBars(Picture& p, const PhoneScreen& s) {
    const double statusBar = s.safeArea.top, bars = s.listInsets.top;
    p.rect(0, 0, s.screen.width, bars, p.colours.bar);
    p.line(0, bars, s.screen.width, bars, p.colours.separator);
    // The time in the bar's left part, the signal, Wi-Fi and battery in its
    // right part.
    const double middle = statusBar / 2 + 4;
    p.text(s.screen.width * 0.17, middle + 6, headline, Anchor::Middle, statusTime, p.colours.label, true);
    const double right = s.screen.width - 28;
    p.rect(right - 25, middle - 6, 25, 12, p.colours.label, 3.5, 0.35);
    p.rect(right - 23, middle - 4, 21, 8, p.colours.label, 2);
    p.rect(right + 1, middle - 2, 1.5, 4, p.colours.label, 0.75, 0.4);
    for (int bar = 0; bar < 4; ++bar) {
        const double h = 4 + 2.5 * bar;
        p.rect(right - 68 + 4.5 * bar, middle + 5 - h, 3, h, p.colours.label, 1);
    }
    p.svg << "<path d=\"M" << fixed(right - 41) << ' ' << fixed(middle + 5) << " l-6 -6.5 a8.8 8.8 0 0 1 12 0 z\" fill=\""
          << p.colours.label << "\"/>\n";
    p.text(s.screen.width / 2, statusBar + (bars - statusBar) / 2 + headline * 0.35, headline, Anchor::Middle, barTitle,
           p.colours.label, true);
}

// The home indicator, over whatever shows at the screen's bottom.
void drawHomeIndicator(Picture& p, const PhoneScreen& s) {
    if (s.safeArea.bottom <= 0) return;
    p.rect((s.screen.width - 134) / 2, s.screen.height - 8 - 5, 134, 5, p.colours.label, 2.5);
}

// The keyboard in hostkit's frame for it: a number pad's twelve keys, or
// letters. The keys' sizes and gaps are this picture's own.
void drawKeyboard(Picture& p, const PhoneScreen& s) {
    const hk::Rect& k = *s.keyboard;
    p.rect(k.origin.x, k.origin.y, k.size.width, k.size.height, p.colours.keyboard);
    const double keysBottom = k.origin.y + k.size.height - s.safeArea.bottom - 4;
    const double gap = 6, top = k.origin.y + gap;
    if (s.keyboardType == numberPad) {
        static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""};
        static const char* const letters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ", "", "", ""};
        const double w = (k.size.width - 4 * gap) / 3, h = (keysBottom - top - 3 * gap) / 4;
        for (int i = 0; i < 12; ++i) {
            const double x = k.origin.x + gap + (w + gap) * (i % 3), y = top + (h + gap) * (i / 3);
            if (i == 9) continue;
            if (i == 11) {  // delete: a key outline pointing left, a cross in it
                const double cx = x + w / 2, cy = y + h / 2;
                p.svg << "<path d=\"M" << fixed(cx - 14) << ' ' << fixed(cy) << " l8 -9 h18 a2 2 0 0 1 2 2 v14 a2 2 0 0 1 -2 2"
                      << " h-18 z M" << fixed(cx - 1) << ' ' << fixed(cy - 4) << " l8 8 m0 -8 l-8 8\" fill=\"none\" stroke=\""
                      << p.colours.label << "\" stroke-width=\"1.6\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
                continue;
            }
            p.rect(x, y + 1, w, h, p.colours.keyShadow, 5);
            p.rect(x, y, w, h, p.colours.key, 5);
            const bool lettered = *letters[i] != '\0';
            p.text(x + w / 2, y + h / 2 + (lettered ? 4 : 9), 25, Anchor::Middle, digits[i], p.colours.label);
            if (lettered) p.text(x + w / 2, y + h - 6, 10, Anchor::Middle, letters[i], p.colours.label);
        }
        return;
    }
    static const char* const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const double w = (k.size.width - 11 * 4) / 10, h = (keysBottom - top - 3 * 11) / 4;
    for (int r = 0; r < 3; ++r) {
        const std::string row = rows[r];
        const double width = static_cast<double>(row.size()) * (w + 4) - 4;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const double x = k.origin.x + (k.size.width - width) / 2 + static_cast<double>(i) * (w + 4);
            const double y = top + r * (h + 11);
            p.rect(x, y + 1, w, h, p.colours.keyShadow, 5);
            p.rect(x, y, w, h, p.colours.key, 5);
            p.text(x + w / 2, y + h / 2 + 8, 22, Anchor::Middle, row.substr(i, 1), p.colours.label);
        }
    }
    const double y = top + 3 * (h + 11);
    p.rect(k.origin.x + k.size.width * 0.25, y + 1, k.size.width * 0.5, h, p.colours.keyShadow, 5);
    p.rect(k.origin.x + k.size.width * 0.25, y, k.size.width * 0.5, h, p.colours.key, 5);
    p.text(k.origin.x + k.size.width / 2, y + h / 2 + 6, body, Anchor::Middle, "space", p.colours.label);
}

// The actions in the order UIKit shows them: with two, the cancel one on the
// left; with more, the cancel one last.
std::vector<hk::ActionInfo> shownActions(const std::vector<hk::ActionInfo>& actions) {
    std::vector<hk::ActionInfo> shown;
    for (const hk::ActionInfo& a : actions) {
        if (a.style != cancelStyle) shown.push_back(a);
    }
    for (const hk::ActionInfo& a : actions) {
        if (a.style == cancelStyle) {
            if (actions.size() == 2) shown.insert(shown.begin(), a);
            else shown.push_back(a);
        }
    }
    return shown;
}

// The alert over the dimmed screen, in the middle of what the keyboard leaves.
void drawAlert(Picture& p, const PhoneScreen& s) {
    const hk::AlertInfo& alert = *s.alert;
    const Font& font = p.font;
    const double inner = alertWidth - 2 * alertMargin;
    const std::vector<std::string> title = wrapped(font, alert.title, headline, inner);
    const std::vector<std::string> message =
        alert.hasMessage ? wrapped(font, alert.message, footnote, inner) : std::vector<std::string>{};
    const std::vector<hk::ActionInfo> actions = shownActions(alert.actions);
    const bool sideBySide = [&] {
        if (actions.size() != 2) return false;
        for (const hk::ActionInfo& a : actions) {
            if (font.width(a.title, body) > alertWidth / 2 - 16) return false;
        }
        return true;
    }();
    const double fieldHeight = 26;
    double textHeight = 20 + 22 * static_cast<double>(title.size()) + 17 * static_cast<double>(message.size()) +
                        (alert.fields.empty() ? 18 : 14 + (fieldHeight + 8) * static_cast<double>(alert.fields.size()) + 10);
    const double actionsHeight =
        actionHeight * static_cast<double>(sideBySide ? 1 : actions.size());
    const double height = textHeight + actionsHeight;
    const double above = s.safeArea.top;
    const double below = s.keyboard ? s.keyboard->origin.y : s.screen.height;
    const double x = (s.screen.width - alertWidth) / 2, y = std::round(above + (below - above - height) / 2);

    p.rect(0, 0, s.screen.width, s.screen.height, p.colours.dim, 0, p.colours.dimOpacity);
    p.rect(x, y, alertWidth, height, p.colours.alert, alertCorner);
    double at = y + 20;
    for (const std::string& line : title) {
        at += 17;
        p.text(x + alertWidth / 2, at, headline, Anchor::Middle, line, p.colours.label, true);
        at += 5;
    }
    for (const std::string& line : message) {
        at += 15;
        p.text(x + alertWidth / 2, at, footnote, Anchor::Middle, line, p.colours.label);
        at += 2;
    }
    if (!alert.fields.empty()) at += 14;
    for (const hk::FieldInfo& field : alert.fields) {
        p.rect(x + alertMargin, at, inner, fieldHeight, p.colours.fieldBorder, 6);
        p.rect(x + alertMargin + 0.5, at + 0.5, inner - 1, fieldHeight - 1, p.colours.field, 5.5);
        const bool empty = field.text.empty();
        const double w = p.text(x + alertMargin + 6, at + fieldHeight / 2 + 4.5, footnote, Anchor::Start,
                                empty ? field.placeholder : field.text,
                                empty ? p.colours.secondaryLabel : p.colours.label);
        // The caret after the text, the field having the keyboard.
        if (s.keyboard) p.rect(x + alertMargin + 7 + (empty ? 0 : w), at + 5, 2, fieldHeight - 10, p.colours.tint, 1);
        at += fieldHeight + 8;
    }
    double row = y + textHeight;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const hk::ActionInfo& action = actions[i];
        const bool cancel = action.style == cancelStyle;
        double left = x, width = alertWidth;
        if (sideBySide) {
            width = alertWidth / 2;
            left = x + width * static_cast<double>(i);
            if (i == 1) p.line(left, row, left, row + actionHeight, p.colours.alertSeparator);
        }
        if (!sideBySide || i == 0) p.line(x, row, x + alertWidth, row, p.colours.alertSeparator);
        p.text(left + width / 2, row + actionHeight / 2 + body * 0.35, body, Anchor::Middle, action.title,
               p.colours.tint, cancel);
        if (!sideBySide) row += actionHeight;
    }
}

}  // namespace

PhoneScreen phoneScreen(const App& app, const std::string& name) {
    PhoneScreen s;
    s.name = name;
    s.screen = hk::screenBounds().size;
    s.safeArea = hk::safeAreaInsets();
    s.listFrame = hk::frame(app.list);
    s.listInsets = hk::adjustedContentInset(app.list);
    s.offset = app.y();
    s.contentHeight = hk::contentSize(app.list).height;
    s.rowHeight = app.rowHeight();
    id top = hk::topController();
    if (hk::isAlert(top)) s.alert = hk::describeAlert(top);
    s.keyboard = hk::keyboardFrame(app.window);
    if (s.alert && !s.alert->fields.empty()) s.keyboardType = s.alert->fields.front().keyboardType;
    return s;
}

std::string phonePicture(const PhoneScreen& s, Appearance appearance, const Font& font) {
    Picture p{font, appearance == Appearance::Light ? lightPalette : darkPalette, {}};
    drawList(p, s);
    drawBars(p, s);
    if (s.alert) drawAlert(p, s);
    if (s.keyboard) drawKeyboard(p, s);
    drawHomeIndicator(p, s);

    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        << fixed(s.screen.width) << "\" height=\"" << fixed(s.screen.height) << "\" viewBox=\"0 0 "
        << fixed(s.screen.width) << ' ' << fixed(s.screen.height) << "\">\n";
    out << "<title>TovalinDemo on a phone: " << escaped(s.name) << "</title>\n";
    out << "<defs>\n" << font.definitions() << "</defs>\n" << p.svg.str() << "</svg>\n";
    return out.str();
}

}  // namespace demo
