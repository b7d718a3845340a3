#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Sprite.h"
#include "engine/text/TextLayout.h"

namespace eng {

class FontFace;
class Label;

// A TrueType font setting: the font file (resolved through FileUtils), its size in pixels, the
// distance-field rendering flag and the outline width the glyphs are made with (0: none).
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(std::string file, float size, bool distanceField = false, int outline = 0)
        : fontFilePath(std::move(file)), fontSize(size), distanceFieldEnabled(distanceField), outlineSize(outline) {}
};

enum class LabelEffect : uint8_t { OUTLINE, SHADOW, GLOW };

// The effects a label's glyphs are drawn with.
struct LabelEffects {
    bool outline = false;
    Color4B outlineColor = Color4B::BLACK;
    int outlineSize = 0;
    bool shadow = false;
    Color4B shadowColor = Color4B::BLACK;
    Size shadowOffset{2, -2};
    int shadowBlur = 0;
    bool glow = false;
    Color4B glowColor = Color4B::BLACK;
};

// One character of a label as a node of its own (Label::getLetter), so that it can be coloured,
// faded or moved apart from the rest. It has no texture: the backend draws the label's glyph of
// its index with the letter's own transform, displayed colour and opacity.
class LabelLetter : public Sprite {
public:
    size_t getIndex() const { return _index; }
    char32_t getCodePoint() const { return _codePoint; }
    // The label it belongs to; null once removed from it.
    Label* getLabel() const;

private:
    friend class Label;
    size_t _index = 0;
    char32_t _codePoint = 0;
};

// A text node: UTF-8 text in a TrueType font, laid out by TextLayout (line breaks at "\n" and at
// the wrap width, alignment in an optional fixed box, line height). Its content size is the
// box, or the measured text where it has no box. Colour and opacity cascade to its letters.
//
// Indexes of letters count code points, line breaks included. Letters are made on first request
// and kept by index across string changes (a coloured letter stays coloured while more text is
// appended); a letter whose index the string no longer reaches, or that is now a line break, is
// hidden. Removing the label's children removes its letters too; asking again makes new ones.
//
// Drawing (backend): the label draws the glyphs of getLayout() that have no letter node;
// each LabelLetter child draws its own glyph. Glyph colour = text colour x displayed colour.
class Label : public Node {
public:
    static RefPtr<Label> create();
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static RefPtr<Label> createWithTTF(const TTFConfig& config, const std::string& text,
                                       TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0);
    Label();
    bool init() override;

    // --- text ---
    void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    // Code points, line breaks included.
    int getStringLength() const { return int(_codePoints.size()); }
    int getStringNumLines() const { return int(_layout.lines().size()); }
    const std::vector<char32_t>& getCodePoints() const { return _codePoints; }
    // The whole text that the string is being typed toward, one character at a time: while the
    // string is the start of it, lines break, and the label measures, as for the whole text, so
    // that no character shown moves to another line when more appear. Empty for none.
    void setTypingTarget(std::string_view text);
    const std::string& getTypingTarget() const { return _target; }

    // --- font ---
    void setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _config; }
    const std::string& getFontFile() const { return _config.fontFilePath; }
    // The font file found through FileUtils; empty when not found (then the fixed-advance model).
    const std::string& getResolvedFontPath() const { return _fontPath; }
    float getFontSize() const { return _config.fontSize; }
    bool isDistanceFieldEnabled() const { return _config.distanceFieldEnabled; }

    // --- look ---
    // The glyphs' fill colour (white by default); the node colour multiplies it.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // Size <= 0 keeps the font setting's outline width (1 when it has none).
    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void enableGlow(const Color4B& color);
    void disableEffect();
    void disableEffect(LabelEffect effect);
    const LabelEffects& getEffects() const { return _effects; }

    // --- layout ---
    // A fixed text box; zero width (height) means as wide (high) as the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _params.box; }
    void setWidth(float width) { setDimensions(width, _params.box.height); }
    void setHeight(float height) { setDimensions(_params.box.width, height); }
    // Wrap width for a label without a box width; 0 for none.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _params.maxLineWidth; }
    // Lines may break between any two characters (text without spaces).
    void setLineBreakWithoutSpace(bool on);
    bool isLineBreakWithoutSpace() const { return _params.breakAnywhere; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _params.vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(_params.hAlign, v); }
    TextHAlignment getHorizontalAlignment() const { return _params.hAlign; }
    TextVAlignment getVerticalAlignment() const { return _params.vAlign; }
    // Baseline to baseline; the font's own until set.
    void setLineHeight(float height);
    float getLineHeight() const { return _layout.lineHeight(); }
    // Whole lines the box has room for (0 without a box height), and whether the text laid out
    // (the typing target, while one is typed) needs more lines than that.
    int getLinesInBox() const;
    bool overflowsBox() const;
    // Lines of the text laid out (the typing target, while one is typed).
    int getLaidOutNumLines() const { return int(_layout.wholeLineCount()); }

    // --- letters ---
    // The letter node of the code point at `index` (made on first request and added as a child);
    // null for a line break or an index outside the string.
    Sprite* getLetter(int index);
    // The letter node of an index if one exists now (no creation).
    LabelLetter* getLetterNode(size_t index) const;

    // --- what the backend draws ---
    const TextLayout& getLayout() const { return _layout; }
    // Increases whenever the layout changes (string, font, box, alignment, line height).
    uint32_t getLayoutVersion() const { return _layoutVersion; }

private:
    void relayout();
    void placeLetter(LabelLetter& letter, size_t index) const;

    std::string _text;
    std::vector<char32_t> _codePoints;
    std::string _target;
    std::vector<char32_t> _targetCodePoints;
    TTFConfig _config;
    std::string _fontPath;
    FontFace* _face = nullptr;
    TextLayoutParams _params;
    TextLayout _layout;
    uint32_t _layoutVersion = 0;
    Color4B _textColor = Color4B::WHITE;
    LabelEffects _effects;
    std::vector<RefPtr<LabelLetter>> _letters;  // by code point index; null where none was asked for
};

}  // namespace eng
