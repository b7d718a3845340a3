#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// The card an item entry is shown on, by the obtain window and by the info list's detail panel:
// five boxes in the colours of the entry's list, the entry's picture in the first one, and six
// texts of the entry (reading, name, age, job, status, description). Positions are in the
// screen's coordinates, so the parent is a screen-sized node at the origin.
class ItemCard {
  public:
    // A text of the card: node name, entry key, font, text box and centre.
    struct Text {
        const char* name;
        const char* key;
        const char* font;
        float fontSize;
        float width, height, x, y;
        eng::TextVAlignment vAlign;
    };

    static constexpr const char* kPictureBoxName = "bgImage";
    // The picture box holds a portrait square, any other picture at 16:9.
    static constexpr float kPortraitSide = 208;
    static constexpr float kWideWidth = 320;
    static constexpr float kWideHeight = 180;

    static std::span<const Text> texts();

    // Adds the five boxes at the given opacity: the picture box (named kPictureBoxName) in the
    // reverse colour, the others in the default colour's next four shades.
    static void addBoxes(eng::Node* parent, int defaultColor, int reverseColor, uint8_t opacity);
    // Adds the six texts, each under its name and showing textOf(its key), in the table's order.
    static void addTexts(eng::Node* parent, const std::function<std::string(const char* key)>& textOf);
    // Scales a picture to the portrait square or the 16:9 box and centres it on the picture box.
    static void fitPicture(eng::Sprite* picture, bool portrait);
};
