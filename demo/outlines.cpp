// Text as glyph outlines: the picture draws every letter as a path taken from
// one font file, so that it reads the same on a machine that has none of the
// fonts it would otherwise name (most lack CJK ones). Each glyph is defined
// once, in font units, and placed wherever it appears.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "demo.h"

namespace demo {

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    struct Glyph {
        std::string id;  // empty: nothing to draw, as for a space
        double advance;  // font units
    };
    std::map<char32_t, Glyph> glyphs;
    std::string definitions;  // the paths of the glyphs drawn so far

    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// The code points of UTF-8 text.
std::u32string codePoints(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        out += c;
        i += length;
    }
    return out;
}

// Path data in font units, y pointing down as in SVG.
struct PathWriter {
    std::string d;
    void add(char command, std::initializer_list<const FT_Vector*> points) {
        d += command;
        for (const FT_Vector* p : points) d += std::to_string(p->x) + ' ' + std::to_string(-p->y) + ' ';
        d.pop_back();
    }
};

int moveTo(const FT_Vector* to, void* path) {
    PathWriter& w = *static_cast<PathWriter*>(path);
    if (!w.d.empty()) w.d += 'Z';
    w.add('M', {to});
    return 0;
}
int lineTo(const FT_Vector* to, void* path) {
    static_cast<PathWriter*>(path)->add('L', {to});
    return 0;
}
int conicTo(const FT_Vector* control, const FT_Vector* to, void* path) {
    static_cast<PathWriter*>(path)->add('Q', {control, to});
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* path) {
    static_cast<PathWriter*>(path)->add('C', {c1, c2, to});
    return 0;
}

std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const Font::Face::Glyph& glyphOf(Font::Face& f, char32_t c) {
    auto found = f.glyphs.find(c);
    if (found != f.glyphs.end()) return found->second;
    FT_UInt index = FT_Get_Char_Index(f.face, c);
    Font::Face::Glyph glyph{"", 0};
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        glyph.advance = static_cast<double>(f.face->glyph->advance.x);
        PathWriter path;
        const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
        FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &path);
        if (!path.d.empty()) {
            glyph.id = "g" + std::to_string(index);
            f.definitions += "<path id=\"" + glyph.id + "\" d=\"" + path.d + "Z\"/>\n";
        }
    }
    return f.glyphs.emplace(c, glyph).first->second;
}

}  // namespace

Font::Font(const std::string& path) : face_(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&face_->library) != 0) {
        problem_ = "FreeType does not start";
    } else if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0) {
        face_->face = nullptr;
        problem_ = "no font at " + path;
    }
}

Font::~Font() = default;

double Font::width(const std::string& text, double size) const {
    double units = 0;
    for (char32_t c : codePoints(text)) units += glyphOf(*face_, c).advance;
    return units * size / face_->face->units_per_EM;
}

std::string Font::draw(const std::string& text, double x, double y, double size) const {
    const double scale = size / face_->face->units_per_EM;
    std::string uses;
    for (char32_t c : codePoints(text)) {
        const Face::Glyph& glyph = glyphOf(*face_, c);
        if (!glyph.id.empty()) {
            uses += "<use xlink:href=\"#" + glyph.id + "\" transform=\"translate(" + number("%.2f", x) + ' ' +
                    number("%.2f", y) + ") scale(" + number("%.7g", scale) + ")\"/>";
        }
        x += glyph.advance * scale;
    }
    return uses;
}

std::string Font::definitions() const { return face_->definitions; }

double lineStart(double x, double width, Anchor anchor) {
    return anchor == Anchor::Middle ? x - width / 2 : anchor == Anchor::End ? x - width : x;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace demo
