// What a person would see: the visible rows of the list, the alert on top,
// and a line on what just happened. On a terminal the picture is redrawn in
// place; otherwise it is told in plain lines.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "demo.h"

namespace demo {
namespace {

constexpr int innerWidth = 44;  // columns between the phone's borders
constexpr int rowsOnScreen = 20;  // 844 points hold parts of 20 rows of 44
constexpr std::size_t logLines = 4;
constexpr long numberPad = 4;
constexpr long cancelStyle = 1;

const char* const speedNames[] = {"缓慢", "正常", "中等", "快速"};

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) ||
           (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
           (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1faff) ||
           (c >= 0x20000 && c <= 0x3fffd);
}

}  // namespace

int columns(const std::string& text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        i += static_cast<std::size_t>(length);
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

namespace {

// The text cut to at most `width` columns.
std::string clipped(const std::string& text, int width) {
    std::size_t end = 0;
    int used = 0;
    while (end < text.size()) {
        std::size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0) == 0x80) ++next;
        used += columns(text.substr(end, next - end));
        if (used > width) break;
        end = next;
    }
    return text.substr(0, end);
}

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }
std::string padded(const std::string& text, int width) { return text + spaces(width - columns(text)); }

std::string repeated(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double clock() { return hk::now(); }

double realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Rows 1-based, as the list names them.
int firstRow(const App& app, double y) {
    return std::clamp(static_cast<int>(app.scene->rowAt(y)) + 1, 1, std::max(1, app.rowCount()));
}

// A flick's glide comes first: auto-scrolling waits for the list to rest.
std::string motion(const App& app) {
    if (hk::isDecelerating(app.list)) return "gliding after the flick";
    const Library& library = app.library;
    if (!library.scrolling()) return "still";
    int32_t speed = *library.speed;
    return std::string(*library.verticalDown ? "▼ auto-scrolling down" : "▲ auto-scrolling up") +
           " at " + speedName(speed);
}

// The same in six columns: "glide ", "▼ 缓慢", "▲ 快速" or "still ".
std::string shortMotion(const App& app) {
    if (hk::isDecelerating(app.list)) return "glide ";
    const Library& library = app.library;
    if (!library.scrolling()) return "still ";
    return std::string(*library.verticalDown ? "▼ " : "▲ ") + speedName(*library.speed);
}

std::string fieldText(const hk::FieldInfo& field) {
    std::string shown = field.text.empty() ? field.placeholder : field.text;
    return "[ " + padded(shown, 12) + " ]" + (field.keyboardType == numberPad ? " number pad" : "");
}

// The alert as a box: title, message, fields, numbered actions.
std::vector<std::string> alertBox(const hk::AlertInfo& alert) {
    std::vector<std::string> body{alert.title};
    if (alert.hasMessage) body.push_back(alert.message);
    for (const hk::FieldInfo& field : alert.fields) body.push_back(fieldText(field));
    body.emplace_back();
    for (std::size_t i = 0; i < alert.actions.size(); ++i) {
        const hk::ActionInfo& action = alert.actions[i];
        body.push_back(std::to_string(i + 1) + "  " + action.title +
                       (action.style == cancelStyle ? "  (cancel)" : ""));
    }
    int width = 0;
    for (const std::string& line : body) width = std::max(width, columns(line));
    std::vector<std::string> box{"╭" + repeated("─", width + 2) + "╮"};
    for (const std::string& line : body) box.push_back("│ " + padded(line, width) + " │");
    box.push_back("╰" + repeated("─", width + 2) + "╯");
    return box;
}

}  // namespace

std::string speedName(int32_t index) {
    return index >= 0 && index < 4 ? speedNames[index] : "speed " + std::to_string(index);
}

Screen::Screen(Output output, const App& app) : output_(output), app_(app) {}

// "  4.50 s    125.0 pt  ▼ 缓慢 │ ": the clock, the list's offset and its motion now.
std::string Screen::plainPrefix() const {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%6.2f s %8.1f pt  ", clock(), app_.y());
    return prefix + shortMotion(app_) + " │ ";
}

void Screen::narrate(const std::string& line) {
    if (output_ == Output::Plain) {
        std::string prefix = plainPrefix();
        std::printf("%s%s\n", prefix.c_str(), line.c_str());
        if (alertUntold_ && alert_) {
            for (const std::string& boxLine : alertBox(*alert_)) std::printf("%s%s\n", prefix.c_str(), boxLine.c_str());
        }
        alertUntold_ = false;
        std::fflush(stdout);
        return;
    }
    log_.push_back(line);
    if (log_.size() > logLines) log_.erase(log_.begin());
    draw();
}

void Screen::setBanner(const std::string& banner) {
    banner_ = banner;
    if (output_ == Output::Terminal) draw();
}

void Screen::setLegend(std::vector<std::string> legend) { legend_ = std::move(legend); }

void Screen::setAlert(const std::optional<hk::AlertInfo>& alert) {
    alert_ = alert;
    // Plain output shows it after the line that tells what brought it up.
    alertUntold_ = alert.has_value();
    draw();
}

void Screen::turned() {
    if (output_ != Output::Terminal) return;
    if (realSeconds() - lastDraw_ >= 1.0 / 30) draw();
}

void Screen::draw() {
    if (output_ != Output::Terminal) return;
    lastDraw_ = realSeconds();
    const Library& library = app_.library;
    double y = app_.y();
    int fixedLines = 8 + static_cast<int>(logLines + legend_.size());
    int shown = std::clamp(terminalRows() - fixedLines, 5, rowsOnScreen);

    std::vector<std::string> lines;
    std::string clockLine = "clock " + number("%6.2f", clock()) + " s ";
    std::string title = " TovalinDemo · com.tovalin.demo";
    lines.push_back("\x1b[1m" + padded(title, innerWidth + 3 - columns(clockLine)) + clockLine + "\x1b[0m");
    std::string heading = " Rows · libTovalin.so loaded ";
    int left = (innerWidth - columns(heading)) / 2;
    lines.push_back(" ╭" + repeated("─", left) + heading + repeated("─", innerWidth - left - columns(heading)) + "╮");

    std::vector<std::string> box = alert_ ? alertBox(*alert_) : std::vector<std::string>{};
    int boxTop = 2;
    int thumb = static_cast<int>(std::lround(std::clamp(y / app_.lastOffset(), 0.0, 1.0) * (shown - 1)));
    int row = firstRow(app_, y);
    for (int i = 0; i < shown; ++i, ++row) {
        std::string inside;
        int boxLine = i - boxTop;
        if (boxLine >= 0 && boxLine < static_cast<int>(box.size())) {
            int margin = std::max(0, (innerWidth - columns(box[boxLine])) / 2);
            inside = spaces(margin) + "\x1b[0;1m" + box[boxLine] + "\x1b[0m" +
                     spaces(innerWidth - margin - columns(box[boxLine]));
        } else if (row <= app_.rowCount()) {
            std::string name = " Row " + std::to_string(row);
            std::string top = number("%.0f pt ", app_.scene->rowTop(row - 1));
            inside = (alert_ ? "\x1b[2m" : "") + padded(name, innerWidth - columns(top)) + top + "\x1b[0m";
        } else {
            inside = spaces(innerWidth);
        }
        lines.push_back(" │" + inside + "│" + (i == thumb ? "█" : " "));
    }
    lines.push_back(" ╰" + repeated("─", innerWidth) + "╯");
    lines.push_back(" offset " + number("%.1f", y) + " of " + number("%.0f", app_.lastOffset()) + " pt · " +
                    motion(app_));
    std::string stop = *library.minutes > 0 ? std::to_string(*library.minutes) + " min" : "off";
    lines.push_back(" auto-stop " + stop + (library.countingDown() ? ", counting down" : ""));
    lines.push_back(banner_.empty() ? "" : " \x1b[7m " + banner_ + " \x1b[0m");
    for (std::size_t i = 0; i < logLines; ++i) {
        if (i >= log_.size()) {
            lines.emplace_back();
        } else {
            bool latest = i + 1 == log_.size();
            std::string line = clipped(log_[i], terminalColumns() - 4);
            lines.push_back((latest ? " \x1b[1m▸ " : "   \x1b[2m") + line + "\x1b[0m");
        }
    }
    for (const std::string& line : legend_) lines.push_back(" \x1b[36m" + line + "\x1b[0m");

    std::string frame = "\x1b[H";
    for (const std::string& line : lines) frame += line + "\x1b[K\n";
    frame += "\x1b[J";
    std::fwrite(frame.data(), 1, frame.size(), stdout);
    std::fflush(stdout);
}

}  // namespace demo
