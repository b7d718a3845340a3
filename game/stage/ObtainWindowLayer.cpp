/*
 * Builds a card from an item entry and a list type. The list type selects a colour pair and takes
 * part in how the picture is fitted; the entry supplies the image path and the texts.
 * createObtainWindow makes the layer and then fills it through setupObtainWindow, with ItemCard
 * doing the drawing. Missing data is logged and leaves a gap in the card instead of stopping it.
 */
#include "game/stage/ObtainWindowLayer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/stage/ItemCard.h"
#include "game/state/ColorManager.h"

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
    // The list type is the table index, so the rows must stay in that order. Type 1 gives the
    // orange and light blue pair; -1 and 4 both fall back to the unknown colours.
    if (listType < 0 || listType >= int(std::size(kListColors))) return kUnknownListColors;
    return kListColors[listType];
}

// Only a missing key is logged; a key holding an empty string returns quietly.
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
    // The layout reads this copy, so a change to the caller's map meanwhile cannot reach it.
    const eng::ValueMap entry = source;
    const ListColors& colors = colorsOf(listType);
    ItemCard::addBoxes(this, colors.defaultColor, colors.reverseColor, kBoxOpacity);

    const std::string image = entryString(entry, "Image");
    if (!image.empty()) {
        eng::RefPtr<eng::Sprite> picture = eng::Sprite::create(image);
        // A sprite that failed to load and one with a zero side both count as no picture, so
        // fitPicture only receives one with a real size.
        const eng::Size size = picture ? picture->getContentSize() : eng::Size();
        if (size.width > 0 && size.height > 0) {
            // True only for list 0 when the path lacks "Dead_"; a "Dead_" picture in list 0 and
            // any picture in lists 1 to 3 pass false.
            ItemCard::fitPicture(picture,
                                 listType == kPeopleList && image.find("Dead_") == std::string::npos);
            addChild(picture);
        } else {
            eng::log("ObtainWindowLayer: expected a picture in %s, found none; the picture box stays empty",
                     image.c_str());
        }
    }

    // The lambda refers to the local copy, so it must not be called after this method returns.
    ItemCard::addTexts(this, [&entry](const char* key) { return entryString(entry, key); });
}
