#include "game/stage/ObtainWindowLayer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/state/ColorManager.h"
#include "game/state/UtilityManager.h"

namespace {

struct ListColors {
    int defaultColor;
    int reverseColor;
};
// By ItemListType: people, curious things, case-related, photos.
constexpr ListColors kListColors[] = {
    {ydb_yellow_1, ydb_darkblue_1},
    {olb_orange_1, olb_lightblue_1},
    {rg_red_1, rg_green_1},
    {lgp_purple_1, lgp_lightgreen_1},
};
constexpr ListColors kUnknownListColors = {rg_red_1, rg_red_1};
constexpr int kPeopleList = 0;

const ListColors& colorsOf(int listType) {
    if (listType < 0 || listType >= int(std::size(kListColors))) return kUnknownListColors;
    return kListColors[listType];
}

// A box of the card: size, centre, and the palette shade of the list's default colour it takes
// (default + shade), or the reverse colour for the picture box.
struct CardBox {
    const char* name;
    float width, height, x, y;
    int shade;  // -1: the reverse colour
};
constexpr CardBox kCardBoxes[] = {
    {"bgImage", 349, 208, 465.5f, 600, -1},  // picture
    {"", 349, 104, 814.5f, 652, 1},          // name and reading
    {"", 349, 104, 814.5f, 548, 2},          // age and job
    {"", 188, 208, 385, 392, 3},             // status
    {"", 510, 208, 734, 392, 4},             // description
};

// The picture box holds a portrait square, any other picture at 16:9.
constexpr float kPortraitSide = 208;
constexpr float kWideWidth = 320, kWideHeight = 180;
constexpr float kPictureX = 465.5f, kPictureY = 600;

constexpr const char* kMinchoMedium = "FONTS/AozoraMinchoMedium.ttf";
constexpr const char* kMinchoRegular = "FONTS/AozoraMinchoRegular.ttf";

struct CardLabel {
    const char* name;
    const char* key;
    const char* font;
    float fontSize;
    float width, height, x, y;
    eng::TextVAlignment vAlign;
};
constexpr CardLabel kCardLabels[] = {
    {"lblFuri", "Furigana", kMinchoMedium, 24, 317, 52, 814.5f, 678, eng::TextVAlignment::CENTER},
    {"lblName", "Name", kMinchoMedium, 32, 317, 52, 814.5f, 639, eng::TextVAlignment::CENTER},
    {"lblAge", "Age", kMinchoRegular, 24, 317, 52, 814.5f, 574, eng::TextVAlignment::CENTER},
    {"lblJob", "Job", kMinchoRegular, 24, 317, 52, 814.5f, 522, eng::TextVAlignment::CENTER},
    {"lblSitu", "Status", kMinchoRegular, 32, 156, 176, 385, 392, eng::TextVAlignment::TOP},
    {"lblDesc", "Description", kMinchoRegular, 32, 478, 176, 734, 392, eng::TextVAlignment::TOP},
};

std::string entryString(const eng::ValueMap& entry, const char* key) {
    const eng::Value* value = entry.find(key);
    if (!value) {
        eng::log("ObtainWindowLayer: expected the key \"%s\" in the item entry, found none; shown empty",
                 key);
        return {};
    }
    return value->asString();
}

}  // namespace

eng::RefPtr<ObtainWindowLayer> ObtainWindowLayer::createObtainWindow(const eng::ValueMap& entry,
                                                                     int listType) {
    eng::RefPtr<ObtainWindowLayer> layer = eng::create<ObtainWindowLayer>();
    if (layer) layer->setupObtainWindow(entry, listType);
    return layer;
}

bool ObtainWindowLayer::init() {
    if (!eng::Layer::init()) return false;
    setContentSize(eng::Director::shared().getWinSize());
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

int ObtainWindowLayer::getDefaultColor(int listType) {
    return colorsOf(listType).defaultColor;
}

int ObtainWindowLayer::getReverseColor(int listType) {
    return colorsOf(listType).reverseColor;
}

void ObtainWindowLayer::setupObtainWindow(const eng::ValueMap& source, int listType) {
    const eng::ValueMap entry = source;
    UtilityManager* utility = UtilityManager::getInstance();
    const ListColors& colors = colorsOf(listType);
    for (const CardBox& part : kCardBoxes) {
        const int color = part.shade < 0 ? colors.reverseColor : colors.defaultColor + part.shade;
        eng::RefPtr<eng::Sprite> box =
            utility->createColoredSprite(eng::Rect(0, 0, part.width, part.height), color);
        box->setOpacity(kBoxOpacity);
        box->setPosition(part.x, part.y);
        if (*part.name)
            addChild(box, 0, part.name);
        else
            addChild(box);
    }

    const std::string image = entryString(entry, "Image");
    if (!image.empty()) {
        eng::RefPtr<eng::Sprite> picture = eng::Sprite::create(image);
        const eng::Size size = picture ? picture->getContentSize() : eng::Size();
        if (size.width > 0 && size.height > 0) {
            const bool portrait = listType == kPeopleList && image.find("Dead_") == std::string::npos;
            const float w = portrait ? kPortraitSide : kWideWidth;
            const float h = portrait ? kPortraitSide : kWideHeight;
            picture->setScale(w / size.width, h / size.height);
            picture->setPosition(kPictureX, kPictureY);
            addChild(picture);
        } else {
            eng::log("ObtainWindowLayer: expected a picture in %s, found none; the picture box stays empty",
                     image.c_str());
        }
    }

    for (const CardLabel& part : kCardLabels) {
        eng::RefPtr<eng::Label> label = eng::Label::createWithTTF(
            entryString(entry, part.key), part.font, part.fontSize, eng::Size(part.width, part.height),
            eng::TextHAlignment::LEFT, part.vAlign);
        label->setLineBreakWithoutSpace(true);
        label->setPosition(part.x, part.y);
        addChild(label, 0, part.name);
    }
}
