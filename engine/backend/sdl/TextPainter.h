#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

class GLProgram;
class GlRenderer;
class Node;

// Text drawn through the text layer's FreeType faces (FontFace, the faces text is measured with):
// glyphs are rasterised once per font, size and outline width into an atlas texture and drawn one quad a
// letter, at the places the engine's text layout gave them, so that every letter can have a colour of its
// own.
//
// Fonts are looked up by the file the game names. When that file is not in the data, an installed
// font found through fontconfig (a Japanese sans or serif face, after the name) stands in, and the
// substitution is logged once for that name.
//
// A label's shadow, glow and outline lie beneath all of its glyphs, its letters' included, each
// drawn once for the whole label; where the effects of neighbouring glyphs overlap they show at the
// strength of one, not more (see beginUnion).
class TextPainter {
  public:
    TextPainter();
    ~TextPainter();

    bool init(GlRenderer& renderer, std::string& error);
    void releaseGl();

    // Draws the node when it is a label; false for any other node.
    bool paint(Node& node, const Affine& world);

    // A line of text in the stand-in font, white with a dark outline, left end of its baseline at
    // `baseline` in design coordinates (the frame statistics).
    void drawOverlayText(std::string_view utf8, Vec2 baseline, float size);

    struct Font;
    struct Glyph {
        uint32_t texture = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float width = 0, height = 0;     // pixels of the glyph picture
        float originX = 0, originY = 0;  // the pen's place in the picture, from its top-left corner
        float advance = 0;               // hinted advance, pixels
        bool blank = true;
    };

    // The font for a file the game named (`resolvedPath` empty when it is missing) at a pixel size
    // with an outline width (pixels, 0 for none); null when no font at all can be had.
    Font* font(const std::string& name, const std::string& resolvedPath, float pixelSize, int outline);
    // The glyph of a code point; null when the font cannot draw it.
    const Glyph* glyph(Font& font, char32_t cp);
    // One glyph with its pen at `pen` (node space) under `world`; with the default program when
    // `program` is null.
    void drawGlyph(const Glyph& g, const Affine& world, Vec2 pen, const Color4B& color,
                   GLProgram* program = nullptr);

    // For tests: every effect that is not at full strength drawn in bands of coverage, also where
    // none of its quads overlap (which are drawn in one plain pass otherwise, to the same pixels).
    void setEffectsAlwaysInBands(bool on);

    // Forgets every glyph and starts the atlas again empty at its first size, its memory (ours and
    // the driver's) given up: glyphs are rasterised again as text asks for them. Nothing to do
    // when it holds nothing.
    void restartAtlas();
    // The glyph atlas's side in pixels now (it starts small and doubles as it fills), for tests.
    int getAtlasSize() const;

    // The stand-in font file and face index (empty when fontconfig has none), for logs and tests.
    std::string fallbackFor(const std::string& name, int* faceIndex = nullptr);

    struct Impl;

  private:
    // An effect that is not at full strength is drawn so that overlaps do not add up: its glyphs
    // go out in bands of coverage, highest first, each pixel drawn by the first glyph that reaches
    // the band and then marked in the stencil buffer (nearly the strongest coverage there, once);
    // then the faint rest where nothing was drawn. Where no two of the effect's quads overlap, no
    // pixel is drawn twice and one plain pass draws the same pixels. Without a stencil buffer (a
    // render target) the bands draw nothing and the last pass draws the glyphs whole, as one plain
    // pass would. The walk without drawing sends the same quads and leaves GL alone.
    enum class UnionStep { Bands, Faint, Done };
    void beginUnion(UnionStep step);

    // The first answer to a request of font(): opens the file or its stand-in.
    Font* openFont(const std::string& name, const std::string& resolvedPath, float pixelSize, int outline);

    std::unique_ptr<Impl> _impl;
};

}  // namespace eng
