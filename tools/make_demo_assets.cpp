// Builds the demo pack's placeholder pictures, sprite sheets and sounds from a short description
// file (assets/demo/placeholders.txt). Every picture is a flat colour with a frame and its own name
// written on it in a small built-in bitmap font, so a screen made of placeholders still says what
// goes where. Sprite sheets are written as a PNG plus a frame list in the format the engine's
// sprite-frame cache reads. Sounds are written as WAV files for an encoder to turn into the names
// the game plays.
//
// Usage: make_demo_assets DESCRIPTION OUTPUT_DIR WAV_DIR
//
// Description lines (blank lines and '#' comments are skipped; colours are RRGGBB or RRGGBBAA):
//   plain picture|band|column ...          the same picture as a flat colour without frame or name:
//                                           a backdrop or a solid fill (black, white, a table) that
//                                           text and buttons are laid over
//   picture FILE W H COLOUR                 one picture
//   band FILE W H COLOUR Y0 Y1              a transparent picture with a band from row Y0 to Y1
//                                           (rows from the top), such as a table in front of people
//   column FILE W H COLOUR X0 X1            a transparent picture with a column from X0 to X1, such as
//                                           a black panel laid over one part of the screen
//   frames LOW HIGH FIRST LAST W H COLOUR   numbered pictures FIRST..LAST of an animation, named by
//                                           the format LOW up to 9 and HIGH from 10 ("%d" is the
//                                           number); a light block moves across them frame by frame
//   strip FILE W H N COLOUR                 N frames of W x H stacked downwards in one picture
//   sheet PLIST W H COLOUR FRAME...         frames of one size added to the sheet PLIST (its texture
//                                           is PLIST with ".png"); several lines may fill one sheet
//   trimmed PLIST SW SH COLOUR FRAME X Y W H a frame of an SW x SH picture of which only the
//                                           rectangle (X, Y, W, H) (rows from the top) is drawn,
//                                           such as one layer of a floor map
//   portraits NAME COLOUR                   CHARA_SHEETS/NAME/NAME_Set_<e>: one sheet per expression
//   sideviews NAME COLOUR LAST              SIDE_SHEETS/NAME/NAME_Side_Set_<0..LAST>: the poses dealt over them
//   dare COLOUR                             CHARA_SHEETS/Dare_Set: the assistant's window portrait
//   images LIST W H COLOUR                  a picture for every "Image" string of an item list
//   tone FILE WAVE F1 F2 MS                 a sound sweeping from F1 to F2 Hz (sine, square, noise)
//   melody FILE WAVE MS F...                notes of MS milliseconds each (0 is a rest)

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Bitmap font: 5 x 7 glyphs, one string of 7 rows per character, '#' is ink. Lower-case letters
// are drawn as capitals.

struct Glyph {
    char c;
    const char* rows[7];
};

// clang-format off
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'%', {"##  #", "##  #", "   # ", "  #  ", " #   ", "#  ##", "#  ##"}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
};
// clang-format on

constexpr int kGlyphW = 5;
constexpr int kGlyphH = 7;
constexpr int kAdvance = 6;  // glyph width plus one column of space

const Glyph* glyphFor(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Colours and an 8-bit palette canvas: placeholders use a handful of colours, so pictures are
// stored indexed, which keeps both the drawing and the PNG encoding fast.

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

bool parseColour(const std::string& text, Rgba& out) {
    if (text.size() != 6 && text.size() != 8) return false;
    unsigned long v = 0;
    try {
        v = std::stoul(text, nullptr, 16);
    } catch (...) {
        return false;
    }
    if (text.size() == 6) v = (v << 8) | 0xFF;
    out = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
           static_cast<uint8_t>(v)};
    return true;
}

Rgba shade(Rgba c, float f) {
    auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Ink that reads on the fill: black on light colours, white on dark ones.
Rgba inkFor(Rgba fill) {
    const int luma = (fill.r * 299 + fill.g * 587 + fill.b * 114) / 1000;
    return luma > 140 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

class Canvas {
  public:
    Canvas(int w, int h) : _w(w), _h(h), _pixels(static_cast<size_t>(w) * h, 0) {
        _palette.push_back({0, 0, 0, 0});  // index 0: transparent
    }
    int width() const { return _w; }
    int height() const { return _h; }

    uint8_t index(Rgba c) {
        for (size_t i = 0; i < _palette.size(); ++i)
            if (_palette[i] == c) return static_cast<uint8_t>(i);
        if (_palette.size() == 256) return 1;  // full: the first colour stands in
        _palette.push_back(c);
        return static_cast<uint8_t>(_palette.size() - 1);
    }

    void fill(int x, int y, int w, int h, Rgba c) {
        const uint8_t i = index(c);
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(_w, x + w), y1 = std::min(_h, y + h);
        for (int yy = y0; yy < y1; ++yy)
            std::fill_n(_pixels.begin() + static_cast<ptrdiff_t>(yy) * _w + x0, std::max(0, x1 - x0), i);
    }

    void frame(int x, int y, int w, int h, int thickness, Rgba c) {
        fill(x, y, w, thickness, c);
        fill(x, y + h - thickness, w, thickness, c);
        fill(x, y, thickness, h, c);
        fill(x + w - thickness, y, thickness, h, c);
    }

    // Text inside the box (x, y, w, h): as large as fits, wrapped at '_' and '/' when one line
    // would be too small, centred.
    void text(const std::string& s, int x, int y, int w, int h, Rgba c) {
        if (s.empty() || w <= 0 || h <= 0) return;
        std::vector<std::string> lines = {s};
        int scale = fitScale(lines, w, h);
        if (scale < 2) {
            std::vector<std::string> wrapped = wrap(s);
            if (fitScale(wrapped, w, h) > scale) {
                lines = std::move(wrapped);
                scale = fitScale(lines, w, h);
            }
        }
        scale = std::max(scale, 1);
        const int lineH = (kGlyphH + 2) * scale;
        int ty = y + (h - lineH * static_cast<int>(lines.size())) / 2;
        for (const std::string& line : lines) {
            const int lineW = static_cast<int>(line.size()) * kAdvance * scale;
            int tx = x + (w - lineW) / 2;
            for (char ch : line) {
                if (const Glyph* g = glyphFor(ch)) {
                    for (int row = 0; row < kGlyphH; ++row)
                        for (int col = 0; col < kGlyphW; ++col)
                            if (g->rows[row][col] == '#')
                                fill(tx + col * scale, ty + row * scale, scale, scale, c);
                }
                tx += kAdvance * scale;
            }
            ty += lineH;
        }
    }

    // Copies `src` into this canvas at (x, y), mapping its palette onto this one.
    void blit(const Canvas& src, int x, int y) {
        std::vector<uint8_t> map(src._palette.size());
        for (size_t i = 0; i < src._palette.size(); ++i) map[i] = i == 0 ? 0 : index(src._palette[i]);
        for (int yy = 0; yy < src._h; ++yy)
            for (int xx = 0; xx < src._w; ++xx)
                _pixels[static_cast<size_t>(y + yy) * _w + x + xx] =
                    map[src._pixels[static_cast<size_t>(yy) * src._w + xx]];
    }

    bool writePng(const fs::path& path) const;

  private:
    static int fitScale(const std::vector<std::string>& lines, int w, int h) {
        size_t longest = 0;
        for (const auto& l : lines) longest = std::max(longest, l.size());
        if (longest == 0) return 1;
        const int byW = w / (static_cast<int>(longest) * kAdvance);
        const int byH = h / ((kGlyphH + 2) * static_cast<int>(lines.size()));
        return std::min({byW, byH, 8});
    }
    static std::vector<std::string> wrap(const std::string& s) {
        std::vector<std::string> out(1);
        for (char c : s) {
            out.back() += c;
            if (c == '_' || c == '/') out.emplace_back();
        }
        if (out.back().empty()) out.pop_back();
        return out;
    }

    int _w, _h;
    std::vector<uint8_t> _pixels;
    std::vector<Rgba> _palette;
};

bool Canvas::writePng(const fs::path& path) const {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_demo_assets: cannot write %s\n", path.string().c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "make_demo_assets: PNG encoding of %s failed\n", path.string().c_str());
        return false;
    }
    png_init_io(png, f);
    // Flat colours compress well without filters; the fastest level keeps clean builds quick.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(_w), static_cast<png_uint_32>(_h), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    std::vector<png_byte> alpha;
    for (const Rgba& c : _palette) {
        plte.push_back({c.r, c.g, c.b});
        alpha.push_back(c.a);
    }
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    for (int y = 0; y < _h; ++y)
        png_write_row(png, const_cast<png_bytep>(_pixels.data() + static_cast<size_t>(y) * _w));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// Pictures at least this large are backgrounds or full-screen pictures.
constexpr int kScreenSizedWidth = 960;
constexpr int kScreenSizedHeight = 540;
constexpr int kCornerLabelHeight = 40;
constexpr int kTrimmedLabelHeight = 18;

// A flat placeholder: fill, a darker frame, the name in the middle.
Canvas placeholder(int w, int h, Rgba colour, const std::string& name) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, colour);
    const int t = std::max(2, std::min(w, h) / 60);
    c.frame(0, 0, w, h, t, shade(colour, 0.55f));
    if (w >= kScreenSizedWidth && h >= kScreenSizedHeight) {
        // A background or a full-screen picture: the name goes small into the top-left corner, so
        // that the buttons and text laid over it stay readable.
        c.text(name, t * 4, t * 4, w / 3, kCornerLabelHeight, inkFor(colour));
    } else {
        c.text(name, t * 3, t * 3, w - t * 6, h - t * 6, inkFor(colour));
    }
    return c;
}

// A plain fill: the colour alone, for pictures that stand for no art (see "plain" above).
Canvas plainFill(int w, int h, Rgba colour) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, colour);
    return c;
}

// One frame of an animation: the placeholder with a light block that steps across the picture
// from frame to frame, so that the frames are told apart when they play.
Canvas animationFrame(int w, int h, Rgba colour, const std::string& name, int index, int count) {
    Canvas c = placeholder(w, h, colour, name);
    const int block = std::max(4, std::min(w, h) / 6);
    const int span = std::max(1, w - block);
    const int x = count > 1 ? span * index / (count - 1) : 0;
    const Rgba light = {static_cast<uint8_t>((colour.r + 255) / 2),
                        static_cast<uint8_t>((colour.g + 255) / 2),
                        static_cast<uint8_t>((colour.b + 255) / 2), colour.a};
    c.fill(x, (h - block) / 2, block, block, light);
    return c;
}

// The format with its "%d" replaced by the number.
std::string numbered(const std::string& format, int number) {
    const size_t at = format.find("%d");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

std::string stem(const std::string& file) {
    const size_t dot = file.rfind(".png");
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// ---------------------------------------------------------------------------------------------
// Sprite sheets: frames packed in rows, written with a format-2 frame list. A frame may also be
// an alias: a second name for the picture of an earlier frame.

struct SheetFrame {
    std::string name;
    Canvas picture;
    std::string aliasOf;  // empty for a frame with a picture of its own
    int x = 0, y = 0;
    // A trimmed frame: the picture is the part (sourceX, sourceY) of a sourceW x sourceH picture.
    bool trimmed = false;
    int sourceX = 0, sourceY = 0, sourceW = 0, sourceH = 0;
};

struct Sheet {
    std::vector<SheetFrame> frames;
};

constexpr int kSheetMaxWidth = 2048;

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

bool writeSheet(const fs::path& outDir, const std::string& plistName, Sheet& sheet) {
    // Shelf packing in the order the frames were given.
    int x = 0, y = 0, rowH = 0, sheetW = 1, sheetH = 1;
    std::map<std::string, const SheetFrame*> byName;
    for (SheetFrame& f : sheet.frames) {
        if (!f.aliasOf.empty()) continue;
        const int w = f.picture.width(), h = f.picture.height();
        if (x > 0 && x + w > kSheetMaxWidth) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        f.x = x;
        f.y = y;
        x += w;
        rowH = std::max(rowH, h);
        sheetW = std::max(sheetW, x);
        sheetH = std::max(sheetH, y + rowH);
    }
    Canvas texture(sheetW, sheetH);
    for (SheetFrame& f : sheet.frames) {
        if (!f.aliasOf.empty()) continue;
        texture.blit(f.picture, f.x, f.y);
        byName[f.name] = &f;
    }
    const std::string pngName = plistName.substr(0, plistName.size() - std::string(".plist").size()) + ".png";
    const std::string textureFile = fs::path(pngName).filename().string();

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const SheetFrame& f : sheet.frames) {
        const SheetFrame* src = f.aliasOf.empty() ? &f : byName[f.aliasOf];
        if (!src) {
            std::fprintf(stderr, "make_demo_assets: alias %s of unknown frame %s in %s\n", f.name.c_str(),
                         f.aliasOf.c_str(), plistName.c_str());
            return false;
        }
        const int w = src->picture.width(), h = src->picture.height();
        // Untrimmed frames fill their own picture; a trimmed one sits at its place in the larger one,
        // its offset being its centre's distance from that picture's centre, y up.
        const int sx = f.trimmed ? f.sourceX : 0, sy = f.trimmed ? f.sourceY : 0;
        const int sw = f.trimmed ? f.sourceW : w, sh = f.trimmed ? f.sourceH : h;
        const double offsetX = sx + w / 2.0 - sw / 2.0, offsetY = sh / 2.0 - (sy + h / 2.0);
        out << "\t\t<key>" << xmlEscape(f.name) << "</key>\n\t\t<dict>\n"
            << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << src->x << "," << src->y << "},{" << w << "," << h
            << "}}</string>\n"
            << "\t\t\t<key>offset</key>\n\t\t\t<string>{" << offsetX << "," << offsetY << "}</string>\n"
            << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
            << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{" << sx << "," << sy << "},{" << w << ","
            << h << "}}</string>\n"
            << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" << sw << "," << sh
            << "}</string>\n\t\t</dict>\n";
    }
    out << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
        << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
        << "\t\t<key>realTextureFileName</key>\n\t\t<string>" << xmlEscape(textureFile) << "</string>\n"
        << "\t\t<key>size</key>\n\t\t<string>{" << sheetW << "," << sheetH << "}</string>\n"
        << "\t\t<key>textureFileName</key>\n\t\t<string>" << xmlEscape(textureFile) << "</string>\n"
        << "\t</dict>\n</dict>\n</plist>\n";

    const fs::path plistPath = outDir / plistName;
    std::error_code ec;
    fs::create_directories(plistPath.parent_path(), ec);
    std::ofstream file(plistPath, std::ios::binary);
    file << out.str();
    if (!file) {
        std::fprintf(stderr, "make_demo_assets: cannot write %s\n", plistPath.string().c_str());
        return false;
    }
    return texture.writePng(outDir / pngName);
}

// ---------------------------------------------------------------------------------------------
// Faces: a head and shoulders with eyes and a mouth, so that blinking and talking show.

enum class Eyes { Open, Half, Closed };

// How each expression (basic, happy, angry, sad, scared, surprised, disgusted) sets the brows and
// the mouth: brow tilt (-1 inner ends down, +1 inner ends up), brow raise in steps, mouth width in
// eighths of the head.
struct Mood {
    int browTilt;
    int browRaise;
    int mouthEighths;
};
constexpr Mood kMoods[] = {{0, 0, 3}, {0, 1, 5}, {-1, 0, 3}, {1, 0, 2}, {1, 2, 2}, {0, 3, 2}, {-1, 1, 4}};

Canvas face(int w, int h, Rgba colour, const std::string& name, Eyes eyes, int mouth, int change, int mood) {
    const Mood& m = kMoods[std::clamp(mood, 0, static_cast<int>(std::size(kMoods)) - 1)];
    Canvas c(w, h);
    const Rgba dark = shade(colour, 0.35f);
    const Rgba skin = shade(colour, 1.25f);
    const int headW = w / 2, headH = h * 2 / 5;
    const int headX = (w - headW) / 2, headY = h / 10;
    c.fill(w / 8, headY + headH - h / 40, w * 3 / 4, h - headY - headH + h / 40, colour);  // shoulders
    c.frame(w / 8, headY + headH - h / 40, w * 3 / 4, h - headY - headH + h / 40, 3, dark);
    c.fill(headX, headY, headW, headH, skin);
    c.frame(headX, headY, headW, headH, 3, dark);
    const int eyeW = headW / 5, eyeH = headH / 6;
    const int eyeY = headY + headH / 3;
    const int openH = eyes == Eyes::Open ? eyeH : eyes == Eyes::Half ? eyeH / 2 : 3;
    const int step = std::max(2, eyeH / 4);
    for (int side = 0; side < 2; ++side) {
        const int ex = side == 0 ? headX + headW / 5 : headX + headW - headW / 5 - eyeW;
        c.fill(ex, eyeY + (eyeH - openH) / 2, eyeW, openH, dark);
        // The brow in three pieces, stepped by the tilt; "inner" is the end towards the nose.
        const int browY = eyeY - eyeH / 2 - m.browRaise * step;
        for (int piece = 0; piece < 3; ++piece) {
            const int inner = side == 0 ? piece : 2 - piece;  // 0 outer .. 2 inner
            const int y = browY - m.browTilt * (inner - 1) * step;
            c.fill(ex + piece * eyeW / 3, y, eyeW / 3 + 1, step, dark);
        }
    }
    const int mouthW = headW * m.mouthEighths / 8;
    const int mouthH = 3 + mouth * std::max(2, headH / 25);
    c.fill(headX + (headW - mouthW) / 2, headY + headH * 3 / 4 - mouthH / 2, mouthW, mouthH, dark);
    if (change > 0) c.fill(0, h - h / 30, w * change / 5, h / 30, dark);  // in-between frames show a bar
    c.text(name, w / 16, headY + headH + h / 20, w - w / 8, h - headY - headH - h / 10, inkFor(colour));
    return c;
}

constexpr const char* kExpressions[] = {"basic", "happy", "angry", "sad", "scared", "surprised", "disgusted"};
constexpr const char* kPoses[] = {"plain", "attack", "damaged", "fake", "proud"};
// The expression each side-view pose borrows its face from: plain basic, attack angry, damaged sad,
// fake and proud happy.
constexpr int kPoseMoods[] = {0, 2, 3, 1, 1};

// A character's front-view portraits: sheet e holds expression e.
bool writePortraits(const fs::path& outDir, const std::string& name, Rgba colour) {
    constexpr int kW = 256, kH = 384;
    for (int e = 0; e < 7; ++e) {
        const std::string base = e == 0 ? name : name + "_" + kExpressions[e];
        Sheet sheet;
        auto add = [&](const std::string& suffix, Eyes eyes, int mouth, int change) {
            sheet.frames.push_back(
                {base + suffix, face(kW, kH, colour, stem(base + suffix), eyes, mouth, change, e), {}});
        };
        add("_basic.png", Eyes::Open, 0, 0);
        add("_blink_2.png", Eyes::Half, 0, 0);
        add("_blink_3.png", Eyes::Closed, 0, 0);
        for (int m = 1; m <= 5; ++m) add("_mouth_" + std::to_string(m) + ".png", Eyes::Open, m, 0);
        for (int k = 1; k <= 4; ++k) add("_0" + std::to_string(k) + ".png", Eyes::Open, 0, k);
        const std::string plist =
            "CHARA_SHEETS/" + name + "/" + name + "_Set_" + std::to_string(e) + ".plist";
        if (!writeSheet(outDir, plist, sheet)) return false;
    }
    return true;
}

// A character's side views: sheet p holds pose p; the sheets past the last pose hold one small
// frame each, so that every sheet the game counts exists.
bool writeSideViews(const fs::path& outDir, const std::string& name, Rgba colour, int lastSheet) {
    constexpr int kW = 320, kH = 480;
    constexpr int kNumberedFrames = 5;  // pose-change frames 0 .. 4, more than any splice count uses
    constexpr int kPoseCount = 5;
    for (int s = 0; s <= lastSheet; ++s) {
        Sheet sheet;
        const std::string plist =
            "SIDE_SHEETS/" + name + "/" + name + "_Side_Set_" + std::to_string(s) + ".plist";
        // A sheet a pose; with fewer sheets than poses the poses are dealt out over them.
        for (int pose = s; pose < kPoseCount; pose += lastSheet + 1) {
            const std::string base = name + "_side_" + kPoses[pose];
            auto add = [&](const std::string& suffix, Eyes eyes, int mouth, int change) {
                sheet.frames.push_back(
                    {base + suffix,
                     face(kW, kH, colour, stem(base + suffix), eyes, mouth, change, kPoseMoods[pose]),
                     {}});
            };
            add("_basic.png", Eyes::Open, 0, 0);
            add("_blink1.png", Eyes::Half, 0, 0);
            add("_blink2.png", Eyes::Closed, 0, 0);
            for (int m = 1; m <= 3; ++m) add("_mouth" + std::to_string(m) + ".png", Eyes::Open, m, 0);
            for (int k = 0; k < kNumberedFrames; ++k) add(std::to_string(k) + ".png", Eyes::Open, 0, k + 1);
        }
        if (sheet.frames.empty())
            sheet.frames.push_back(
                {name + "_side_spare" + std::to_string(s) + ".png", placeholder(16, 16, colour, ""), {}});
        if (!writeSheet(outDir, plist, sheet)) return false;
    }
    return true;
}

// The assistant's window portrait: one sheet, every expression.
bool writeDare(const fs::path& outDir, Rgba colour) {
    constexpr int kW = 200, kH = 200;
    Sheet sheet;
    int mood = 0;
    auto add = [&](const std::string& n, Eyes eyes, int mouth) {
        sheet.frames.push_back({n, face(kW, kH, colour, stem(n), eyes, mouth, 0, mood), {}});
    };
    for (int e = 0; e < 7; ++e) {
        mood = e;
        const std::string base = e == 0 ? std::string("Dare") : std::string("Dare_") + kExpressions[e];
        add(base + "_basic.png", Eyes::Open, 0);
        add(base + "_blink_2.png", Eyes::Half, 0);
        add(base + "_blink_3.png", Eyes::Closed, 0);
        if (e == 0)
            for (int m = 1; m <= 6; ++m)
                add("Dare_mouth_" + std::to_string(m) + ".png", Eyes::Open, 1 + m % 3);
        else
            add(base + "_mouth_2.png", Eyes::Open, 2);
    }
    return writeSheet(outDir, "CHARA_SHEETS/Dare_Set.plist", sheet);
}

// The "Image" strings of an item list, read with a plain scan of the property list's text.
std::vector<std::string> itemImages(const fs::path& list) {
    std::ifstream in(list, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> out;
    const std::string key = "<key>Image</key>";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
        const size_t open = text.find("<string>", at);
        const size_t close = text.find("</string>", open);
        if (open == std::string::npos || close == std::string::npos) break;
        out.push_back(text.substr(open + 8, close - open - 8));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Sounds: 22.05 kHz mono 16-bit WAV with a short fade at both ends.

constexpr int kRate = 22050;

enum class Wave { Sine, Square, Noise };

bool parseWave(const std::string& s, Wave& w) {
    if (s == "sine")
        w = Wave::Sine;
    else if (s == "square")
        w = Wave::Square;
    else if (s == "noise")
        w = Wave::Noise;
    else
        return false;
    return true;
}

void appendTone(std::vector<int16_t>& samples, Wave wave, double f1, double f2, double ms, uint32_t& noise) {
    const int n = static_cast<int>(kRate * ms / 1000.0);
    const int fade = std::min(n / 4, kRate / 200);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
        const double f = f1 + (f2 - f1) * t;
        phase += 2 * M_PI * f / kRate;
        double v = 0;
        if (f > 0) {
            switch (wave) {
                case Wave::Sine:
                    v = std::sin(phase);
                    break;
                case Wave::Square:
                    v = std::sin(phase) >= 0 ? 0.6 : -0.6;
                    break;
                case Wave::Noise:
                    noise = noise * 1664525u + 1013904223u;
                    v = (static_cast<double>(noise >> 8) / (1u << 24)) * 2 - 1;
                    break;
            }
        }
        double env = 1;
        if (i < fade) env = static_cast<double>(i) / fade;
        if (n - 1 - i < fade) env = std::min(env, static_cast<double>(n - 1 - i) / fade);
        samples.push_back(static_cast<int16_t>(v * env * 0.5 * 32767));
    }
}

bool writeWav(const fs::path& path, const std::vector<int16_t>& samples) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    if (!f) std::fprintf(stderr, "make_demo_assets: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(f);
}

// The WAV beside the name the game plays: "SE_X.mp3" -> "SE_X.wav".
fs::path wavPath(const fs::path& wavDir, const std::string& file) {
    fs::path p = wavDir / file;
    p.replace_extension(".wav");
    return p;
}

// ---------------------------------------------------------------------------------------------

struct Context {
    fs::path descriptionDir, outDir, wavDir;
    std::map<std::string, Sheet> sheets;  // sheets filled by "sheet" lines, written at the end
    std::vector<std::string> sheetOrder;
};

bool runLine(Context& ctx, std::vector<std::string> w, std::string& error) {
    const bool plain = !w.empty() && w[0] == "plain";
    if (plain) {
        w.erase(w.begin());
        if (w.empty() || (w[0] != "picture" && w[0] != "band" && w[0] != "column")) {
            error = "expected picture, band or column after plain";
            return false;
        }
    }
    // The picture of one line: the placeholder with its name, or the plain fill.
    auto drawn = [&](int pw, int ph, Rgba c) {
        return plain ? plainFill(pw, ph, c)
                     : placeholder(pw, ph, c, stem(fs::path(w[1]).filename().string()));
    };
    auto colourAt = [&](size_t i, Rgba& c) {
        if (i >= w.size() || !parseColour(w[i], c)) {
            error = "expected a colour RRGGBB or RRGGBBAA as word " + std::to_string(i + 1);
            return false;
        }
        return true;
    };
    auto intAt = [&](size_t i, int& v) {
        try {
            if (i < w.size()) {
                v = std::stoi(w[i]);
                return true;
            }
        } catch (...) {
        }
        error = "expected a whole number as word " + std::to_string(i + 1);
        return false;
    };
    auto numberAt = [&](size_t i, double& v) {
        try {
            if (i < w.size()) {
                v = std::stod(w[i]);
                return true;
            }
        } catch (...) {
        }
        error = "expected a number as word " + std::to_string(i + 1);
        return false;
    };
    const std::string& kind = w[0];
    Rgba colour;
    int width = 0, height = 0;
    if (kind == "picture") {
        if (w.size() != 5 || !intAt(2, width) || !intAt(3, height) || !colourAt(4, colour)) {
            if (error.empty()) error = "picture FILE W H COLOUR";
            return false;
        }
        return drawn(width, height, colour).writePng(ctx.outDir / w[1]);
    }
    if (kind == "band") {
        int y0 = 0, y1 = 0;
        if (w.size() != 7 || !intAt(2, width) || !intAt(3, height) || !colourAt(4, colour) || !intAt(5, y0) ||
            !intAt(6, y1) || y0 < 0 || y1 > height || y0 >= y1) {
            if (error.empty()) error = "band FILE W H COLOUR Y0 Y1 with 0 <= Y0 < Y1 <= H";
            return false;
        }
        Canvas c(width, height);
        c.blit(drawn(width, y1 - y0, colour), 0, y0);
        return c.writePng(ctx.outDir / w[1]);
    }
    if (kind == "column") {
        int x0 = 0, x1 = 0;
        if (w.size() != 7 || !intAt(2, width) || !intAt(3, height) || !colourAt(4, colour) || !intAt(5, x0) ||
            !intAt(6, x1) || x0 < 0 || x1 > width || x0 >= x1) {
            if (error.empty()) error = "column FILE W H COLOUR X0 X1 with 0 <= X0 < X1 <= W";
            return false;
        }
        Canvas c(width, height);
        c.blit(drawn(x1 - x0, height, colour), x0, 0);
        return c.writePng(ctx.outDir / w[1]);
    }
    if (kind == "frames") {
        int first = 0, last = 0;
        if (w.size() != 8 || !intAt(3, first) || !intAt(4, last) || !intAt(5, width) || !intAt(6, height) ||
            !colourAt(7, colour) || first > last) {
            if (error.empty()) error = "frames LOW HIGH FIRST LAST W H COLOUR with FIRST <= LAST";
            return false;
        }
        for (int i = first; i <= last; ++i) {
            const std::string file = numbered(i <= 9 ? w[1] : w[2], i);
            if (!animationFrame(width, height, colour, stem(fs::path(file).filename().string()), i - first,
                                last - first + 1)
                     .writePng(ctx.outDir / file))
                return false;
        }
        return true;
    }
    if (kind == "strip") {
        int count = 0;
        if (w.size() != 6 || !intAt(2, width) || !intAt(3, height) || !intAt(4, count) ||
            !colourAt(5, colour) || count < 1) {
            if (error.empty()) error = "strip FILE W H N COLOUR with N >= 1";
            return false;
        }
        Canvas c(width, height * count);
        const std::string name = stem(fs::path(w[1]).filename().string());
        for (int i = 0; i < count; ++i)
            c.blit(animationFrame(width, height, colour, name + "_" + std::to_string(i), i, count), 0,
                   height * i);
        return c.writePng(ctx.outDir / w[1]);
    }
    if (kind == "sheet") {
        if (w.size() < 6 || !intAt(2, width) || !intAt(3, height) || !colourAt(4, colour)) {
            if (error.empty()) error = "sheet PLIST W H COLOUR FRAME...";
            return false;
        }
        if (!ctx.sheets.count(w[1])) ctx.sheetOrder.push_back(w[1]);
        Sheet& sheet = ctx.sheets[w[1]];
        for (size_t i = 5; i < w.size(); ++i)
            sheet.frames.push_back({w[i], placeholder(width, height, colour, stem(w[i])), {}});
        return true;
    }
    if (kind == "trimmed") {
        int x = 0, y = 0, fw = 0, fh = 0;
        if (w.size() != 10 || !intAt(2, width) || !intAt(3, height) || !colourAt(4, colour) || !intAt(6, x) ||
            !intAt(7, y) || !intAt(8, fw) || !intAt(9, fh) || fw <= 0 || fh <= 0 || x < 0 || y < 0 ||
            x + fw > width || y + fh > height) {
            if (error.empty() || error.rfind("expected", 0) == 0)
                error = "trimmed PLIST SW SH COLOUR FRAME X Y W H with the rectangle inside SW x SH";
            return false;
        }
        if (!ctx.sheets.count(w[1])) ctx.sheetOrder.push_back(w[1]);
        // The name goes small into the corner: a layer's own labels are laid over it by the game.
        Canvas picture(fw, fh);
        picture.fill(0, 0, fw, fh, colour);
        const int t = std::max(2, std::min(fw, fh) / 60);
        picture.frame(0, 0, fw, fh, t, shade(colour, 0.55f));
        picture.text(stem(w[5]), t * 3, t * 3, std::min(fw - t * 6, 200), std::min(fh - t * 6, kTrimmedLabelHeight),
                     inkFor(colour));
        SheetFrame frame{w[5], std::move(picture), {}};
        frame.trimmed = true;
        frame.sourceX = x;
        frame.sourceY = y;
        frame.sourceW = width;
        frame.sourceH = height;
        ctx.sheets[w[1]].frames.push_back(std::move(frame));
        return true;
    }
    if (kind == "portraits") {
        if (w.size() != 3 || !colourAt(2, colour)) {
            if (error.empty()) error = "portraits NAME COLOUR";
            return false;
        }
        return writePortraits(ctx.outDir, w[1], colour);
    }
    if (kind == "sideviews") {
        int last = 0;
        if (w.size() != 4 || !colourAt(2, colour) || !intAt(3, last)) {
            if (error.empty()) error = "sideviews NAME COLOUR LAST";
            return false;
        }
        return writeSideViews(ctx.outDir, w[1], colour, last);
    }
    if (kind == "dare") {
        if (w.size() != 2 || !colourAt(1, colour)) {
            if (error.empty()) error = "dare COLOUR";
            return false;
        }
        return writeDare(ctx.outDir, colour);
    }
    if (kind == "images") {
        if (w.size() != 5 || !intAt(2, width) || !intAt(3, height) || !colourAt(4, colour)) {
            if (error.empty()) error = "images LIST W H COLOUR";
            return false;
        }
        const std::vector<std::string> images = itemImages(ctx.descriptionDir / w[1]);
        if (images.empty()) {
            error = "expected \"Image\" entries in " + w[1] + ", found none";
            return false;
        }
        for (const std::string& image : images)
            if (!placeholder(width, height, colour, stem(image)).writePng(ctx.outDir / image)) return false;
        return true;
    }
    if (kind == "tone" || kind == "melody") {
        Wave wave;
        if (w.size() < 5 || !parseWave(w[2], wave)) {
            error = kind == "tone" ? "tone FILE WAVE F1 F2 MS" : "melody FILE WAVE MS F...";
            return false;
        }
        std::vector<int16_t> samples;
        uint32_t noise = 12345;
        if (kind == "tone") {
            double f1 = 0, f2 = 0, ms = 0;
            if (w.size() != 6 || !numberAt(3, f1) || !numberAt(4, f2) || !numberAt(5, ms)) {
                if (error.empty()) error = "tone FILE WAVE F1 F2 MS";
                return false;
            }
            appendTone(samples, wave, f1, f2, ms, noise);
        } else {
            double ms = 0;
            if (!numberAt(3, ms)) return false;
            for (size_t i = 4; i < w.size(); ++i) {
                double f = 0;
                if (!numberAt(i, f)) return false;
                appendTone(samples, wave, f, f, ms, noise);
            }
        }
        return writeWav(wavPath(ctx.wavDir, w[1]), samples);
    }
    error =
        "expected picture, band, column, frames, strip, sheet, trimmed, portraits, sideviews, dare, images, "
        "tone or melody, found \"" +
        kind + "\"";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_demo_assets DESCRIPTION OUTPUT_DIR WAV_DIR\n");
        return 2;
    }
    Context ctx;
    const fs::path description = argv[1];
    ctx.descriptionDir = description.parent_path();
    ctx.outDir = argv[2];
    ctx.wavDir = argv[3];
    std::ifstream in(description);
    if (!in) {
        std::fprintf(stderr, "make_demo_assets: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        std::string error;
        if (!runLine(ctx, w, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], lineNo,
                         error.empty() ? "could not write" : error.c_str());
            return 1;
        }
    }
    for (const std::string& plist : ctx.sheetOrder)
        if (!writeSheet(ctx.outDir, plist, ctx.sheets[plist])) return 1;
    return 0;
}
