/*
 * Lays out the card from two fixed tables, one for the coloured boxes and one for the texts over
 * them. addBoxes() and addTexts() each walk their table and add one node per row to the given
 * parent. Both use z 0, so the boxes must be added first or they would cover the texts.
 * fitPicture() only scales and places a sprite; adding it to a parent is left to the caller.
 */
#include "game/stage/ItemCard.h"

#include "engine/base/Geometry.h"
#include "game/state/UtilityManager.h"

namespace {

// A box of the card: size, centre, and the palette shade of the list's default colour it takes
// (default + shade), or the reverse colour for the picture box.
struct CardBox {
    const char* name;
    float width, height, x, y;
    int shade;  // -1: the reverse colour
};
// The boxes tile a rectangle from (291, 288) to (989, 704) without gaps. For example, the picture
// box spans x 465.5 ± 174.5, 291 to 640, and the name box starts at 640. Changing one size or
// centre means moving its neighbours too.
constexpr CardBox kCardBoxes[] = {
    {ItemCard::kPictureBoxName, 349, 208, 465.5f, 600, -1},  // picture
    {"", 349, 104, 814.5f, 652, 1},                          // name and reading
    {"", 349, 104, 814.5f, 548, 2},                          // age and job
    {"", 188, 208, 385, 392, 3},                             // status
    {"", 510, 208, 734, 392, 4},                             // description
};
// Must match the centre of the picture box in the first row of kCardBoxes.
constexpr float kPictureX = 465.5f, kPictureY = 600;

constexpr const char* kMinchoMedium = "FONTS/AozoraMinchoMedium.ttf";
constexpr const char* kMinchoRegular = "FONTS/AozoraMinchoRegular.ttf";

// Each text box is 32 narrower than the coloured box under it, a margin of 16 on both sides: 349
// gives 317, 188 gives 156, 510 gives 478.
constexpr ItemCard::Text kCardTexts[] = {
    {"lblFuri", "Furigana", kMinchoMedium, 24, 317, 52, 814.5f, 678, eng::TextVAlignment::CENTER},
    {"lblName", "Name", kMinchoMedium, 32, 317, 52, 814.5f, 639, eng::TextVAlignment::CENTER},
    {"lblAge", "Age", kMinchoRegular, 24, 317, 52, 814.5f, 574, eng::TextVAlignment::CENTER},
    {"lblJob", "Job", kMinchoRegular, 24, 317, 52, 814.5f, 522, eng::TextVAlignment::CENTER},
    {"lblSitu", "Status", kMinchoRegular, 32, 156, 176, 385, 392, eng::TextVAlignment::TOP},
    {"lblDesc", "Description", kMinchoRegular, 32, 478, 176, 734, 392, eng::TextVAlignment::TOP},
};

}  // namespace

std::span<const ItemCard::Text> ItemCard::texts() {
    return kCardTexts;
}

void ItemCard::addBoxes(eng::Node* parent, int defaultColor, int reverseColor, uint8_t opacity) {
    UtilityManager* utility = UtilityManager::getInstance();
    for (const CardBox& part : kCardBoxes) {
        // With a default colour of 10 the four text boxes take 11, 12, 13 and 14, so those palette
        // entries must exist after the default.
        const int color = part.shade < 0 ? reverseColor : defaultColor + part.shade;
        eng::RefPtr<eng::Sprite> box =
            utility->createColoredSprite(eng::Rect(0, 0, part.width, part.height), color);
        box->setOpacity(opacity);
        box->setPosition(part.x, part.y);
        parent->addChild(box, 0, part.name);
    }
}

void ItemCard::addTexts(eng::Node* parent, const std::function<std::string(const char* key)>& textOf) {
    for (const Text& part : kCardTexts) {
        eng::RefPtr<eng::Label> label = eng::Label::createWithTTF(textOf(part.key), part.font, part.fontSize,
                                                                  eng::Size(part.width, part.height),
                                                                  eng::TextHAlignment::LEFT, part.vAlign);
        // Lets text written without spaces, such as Japanese, wrap inside its box.
        label->setLineBreakWithoutSpace(true);
        label->setPosition(part.x, part.y);
        parent->addChild(label, 0, part.name);
    }
}

void ItemCard::fitPicture(eng::Sprite* picture, bool portrait) {
    const eng::Size size = picture->getContentSize();
    const float w = portrait ? kPortraitSide : kWideWidth;
    const float h = portrait ? kPortraitSide : kWideHeight;
    // Each axis is scaled on its own, so a picture of another ratio is stretched: 640 by 480 in
    // the wide box gets 0.5 and 0.375. The picture must have a size other than zero.
    picture->setScale(w / size.width, h / size.height);
    picture->setPosition(kPictureX, kPictureY);
}
