/*
 * Lays out a text node's characters and keeps its optional letter nodes in step with them. Setters
 * that affect measuring store their value and call relayout, which runs TextLayout over the code
 * points, raises the layout version, sets the content size and places the letters again. Letter
 * nodes are made by getLetter and held in a list indexed by code point, with null slots between.
 * The calls that enable or disable effects leave the layout alone.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/text/FontFace.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

// Pixels a text may be taller than its box and still fit (float sums of line heights).
constexpr float kFitSlack = 0.5f;

}  // namespace

Label* LabelLetter::getLabel() const { return dynamic_cast<Label*>(getParent()); }

RefPtr<Label> Label::create() { return eng::create<Label>(); }

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    RefPtr<Label> l = create();
    l->_params.box = dimensions;
    l->_params.hAlign = hAlign;
    l->_params.vAlign = vAlign;
    l->_text = text;
    // Text and box are in place before setTTFConfig, whose relayout then measures them with the
    // right font.
    unicode::decodeUtf8(l->_text, l->_codePoints);
    l->setTTFConfig(TTFConfig(fontFile, fontSize));
    return l;
}

RefPtr<Label> Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign,
                                   float maxLineWidth) {
    RefPtr<Label> l = create();
    l->_params.hAlign = hAlign;
    l->_params.maxLineWidth = maxLineWidth;
    l->_text = text;
    unicode::decodeUtf8(l->_text, l->_codePoints);
    l->setTTFConfig(config);
    return l;
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

bool Label::init() {
    relayout();
    return true;
}

void Label::setString(std::string_view text) {
    // Equal text returns before the relayout, so the layout version does not move.
    if (text == _text) return;
    _text.assign(text);
    unicode::decodeUtf8(_text, _codePoints);
    relayout();
}

void Label::setTypingTarget(std::string_view text) {
    if (text == _target) return;
    _target.assign(text);
    unicode::decodeUtf8(_target, _targetCodePoints);
    relayout();
}

void Label::setTTFConfig(const TTFConfig& config) {
    // The second test looks the same file name up again when the earlier search found neither a
    // path nor a face. A change of size alone keeps the face.
    const bool newFile = config.fontFilePath != _config.fontFilePath || (_fontPath.empty() && !_face);
    _config = config;
    if (newFile) _face = FontFace::forFontFile(_config.fontFilePath, &_fontPath);
    if (_config.outlineSize > 0) {
        _effects.outline = true;
        _effects.outlineSize = _config.outlineSize;
    }
    relayout();
}

// Without a positive size, a width already in the effects wins, then the config's, then 1. After a
// call with size 3, a call that gives only a colour keeps 3.
void Label::enableOutline(const Color4B& color, int size) {
    _effects.outline = true;
    _effects.outlineColor = color;
    if (size > 0)
        _effects.outlineSize = size;
    else if (_effects.outlineSize <= 0)
        _effects.outlineSize = _config.outlineSize > 0 ? _config.outlineSize : 1;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    _effects.shadow = true;
    _effects.shadowColor = color;
    _effects.shadowOffset = offset;
    _effects.shadowBlur = blurRadius;
}

void Label::enableGlow(const Color4B& color) {
    _effects.glow = true;
    _effects.glowColor = color;
}

void Label::disableEffect() {
    // Only the flags are cleared; colours and sizes stay for the next enable call.
    _effects.outline = _effects.shadow = _effects.glow = false;
}

void Label::disableEffect(LabelEffect effect) {
    switch (effect) {
        case LabelEffect::OUTLINE: _effects.outline = false; break;
        case LabelEffect::SHADOW: _effects.shadow = false; break;
        case LabelEffect::GLOW: _effects.glow = false; break;
    }
}

void Label::setDimensions(float width, float height) {
    if (_params.box == Size(width, height)) return;
    _params.box = Size(width, height);
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (_params.maxLineWidth == width) return;
    _params.maxLineWidth = width;
    relayout();
}

void Label::setLineBreakWithoutSpace(bool on) {
    if (_params.breakAnywhere == on) return;
    _params.breakAnywhere = on;
    relayout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, _params.vAlign); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (_params.hAlign == h && _params.vAlign == v) return;
    _params.hAlign = h;
    _params.vAlign = v;
    relayout();
}

void Label::setLineHeight(float height) {
    if (_params.lineHeight == height) return;
    _params.lineHeight = height;
    relayout();
}

int Label::getLinesInBox() const {
    // Returning early here also keeps the division below away from zero.
    if (_params.box.height <= 0 || _layout.lineHeight() <= 0) return 0;
    // A line that is short of the box by a fraction of a pixel still fits.
    return int((_params.box.height + kFitSlack) / _layout.lineHeight());
}

bool Label::overflowsBox() const {
    return _params.box.height > 0 && _layout.textSize().height > _params.box.height + kFitSlack;
}

void Label::relayout() {
    const FontMetrics font = FontMetrics::withFace(_face, _config.fontSize);
    // Typing holds while the string is a strict prefix of the target. With target "hello" and
    // string "hel", all five characters are laid out and the length 3 is passed along; once the
    // string is complete or differs, it is laid out on its own. The size test must come first,
    // because std::equal reads as many target elements as the string has.
    const bool typing = _codePoints.size() < _targetCodePoints.size() &&
                        std::equal(_codePoints.begin(), _codePoints.end(), _targetCodePoints.begin());
    if (typing)
        _layout.layout(_targetCodePoints, font, _params, _codePoints.size());
    else
        _layout.layout(_codePoints, font, _params);
    ++_layoutVersion;
    Node::setContentSize(_layout.contentSize());

    for (size_t i = 0; i < _letters.size(); ++i) {
        LabelLetter* letter = _letters[i].get();
        if (!letter) continue;
        // A letter that was removed from the label gives up its slot, which releases the reference
        // held here.
        if (letter->getParent() != this) {
            _letters[i] = nullptr;
            continue;
        }
        // The list never shrinks, so it can be longer than the string; the index is checked before
        // the glyph is read. A letter hidden by shorter text shows again when the text grows back.
        if (i < _codePoints.size() && _layout.glyphs()[i].hasGlyph) {
            placeLetter(*letter, i);
            letter->setVisible(true);
        } else {
            letter->setVisible(false);
        }
    }
}

// Takes the letter's rect size and centre position from its layout cell. A position set by hand is
// therefore overwritten at the next relayout, while colour and opacity are left alone.
void Label::placeLetter(LabelLetter& letter, size_t index) const {
    const LayoutGlyph& g = _layout.glyphs()[index];
    letter._index = index;
    letter._codePoint = g.codePoint;
    letter.setTextureRect(Rect(Vec2(), g.cell.size));
    letter.setPosition(g.cell.getMidX(), g.cell.getMidY());
}

Sprite* Label::getLetter(int index) {
    if (index < 0 || size_t(index) >= _codePoints.size()) return nullptr;
    const size_t i = size_t(index);
    if (!_layout.glyphs()[i].hasGlyph) return nullptr;
    if (_letters.size() <= i) _letters.resize(_codePoints.size());
    RefPtr<LabelLetter>& slot = _letters[i];
    // The letter may have been removed since the last relayout, so its parent is checked before it
    // is reused.
    if (slot && slot->getParent() == this) return slot.get();
    slot = RefPtr<LabelLetter>(new LabelLetter());
    // Placed before it is added, since addChild on a running label calls the letter's onEnter at
    // once.
    placeLetter(*slot, i);
    addChild(slot);
    return slot.get();
}

LabelLetter* Label::getLetterNode(size_t index) const {
    if (index >= _letters.size()) return nullptr;
    LabelLetter* letter = _letters[index].get();
    return letter && letter->getParent() == this ? letter : nullptr;
}

}  // namespace eng
