/*
 * Turns character indexes and expression numbers into names and voices, and builds the coloured
 * boxes and buttons that windows use. The first getInstance call creates the one instance and runs
 * init, which fills the name lists that the getters later read through one bounds-checked lookup.
 * The builders don't touch those lists: they take their colours from ColorManager on every call.
 * Buttons are put together from boxes, so the flat and two-tone kinds differ only in which box
 * builder they call.
 */
#include "game/state/UtilityManager.h"

#include <cmath>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/RenderTexture.h"

namespace {

constexpr const char* kCharaNameList = "CharaNameList.plist";

// ExpType order.
constexpr const char* kExpNames[][2] = {
    {"Basic", "basic"},   {"Happy", "happy"},         {"Angry", "angry"},         {"Sad", "sad"},
    {"Scared", "scared"}, {"Surprised", "surprised"}, {"Disgusted", "disgusted"},
};

// SideExpType order.
constexpr const char* kSideExpNames[][2] = {
    {"Plain", "plain"}, {"Attack", "attack"}, {"Damaged", "damaged"}, {"Fake", "fake"}, {"Proud", "proud"},
};

// The voice of each character index; indexes past the table (12 is no one) and below 0 narrate.
// clang-format off
constexpr Gender kGenders[] = {
    FEMALE, FEMALE, FEMALE, FEMALE, FEMALE, FEMALE,  // 0-5
    MALE,   MALE,   MALE,   MALE,   MALE,            // 6-10
    FEMALE,                                          // 11
};
// clang-format on

std::vector<std::string> namesFrom(const eng::ValueMap& list, const char* key) {
    std::vector<std::string> names;
    const eng::Value* array = list.find(key);
    // A missing key and a value of another type end the same way: the list stays empty, so each
    // later lookup in it logs and gives "".
    if (!array || !array->isVector()) {
        eng::log("UtilityManager: expected an array \"%s\" in %s, found none; no names", key, kCharaNameList);
        return names;
    }
    // File order is kept, and an entry's position becomes its index. The "EN" and "JP" arrays must
    // therefore list the characters in the same order, or one index would name two different
    // people.
    for (const eng::Value& name : array->asValueVector()) names.push_back(name.asString());
    return names;
}

std::string nameAt(const std::vector<std::string>& names, int index, const char* table) {
    // The last valid index is size - 1. With the seven ExpType names, 6 gives "Disgusted", while 7
    // and -1 are logged and give an empty string.
    if (index < 0 || index >= static_cast<int>(names.size())) {
        eng::log("UtilityManager: expected an index below %d for %s, found %d; no name",
                 static_cast<int>(names.size()), table, index);
        return {};
    }
    return names[static_cast<size_t>(index)];
}

}  // namespace

UtilityManager* UtilityManager::_utilityManager = nullptr;

UtilityManager* UtilityManager::getInstance() {
    if (!_utilityManager) {
        _utilityManager = new UtilityManager();
        // The static pointer is a plain one and holds no reference, so this retain is what keeps
        // the instance alive.
        _utilityManager->retain();  // lives until the process ends
        _utilityManager->init();
    }
    return _utilityManager;
}

bool UtilityManager::init() {
    if (!Node::init()) return false;
    // The expression lists are appended to below, so they must be empty first: a second init
    // without the clearing would leave 14 ExpType names instead of 7.
    _charaNameEng.clear();
    _charaNameJap.clear();
    _expNameCap.clear();
    _expNameNonCap.clear();
    _sideExpNameCap.clear();
    _sideExpNameNonCap.clear();

    _charaNameEng = namesFrom(eng::FileUtils::shared().getValueMapFromFile(kCharaNameList), "EN");
    _charaNameJap = namesFrom(eng::FileUtils::shared().getValueMapFromFile(kCharaNameList), "JP");
    // Column 0 holds the capitalised form and column 1 the lower-case one. Filling both lists from
    // the same rows keeps them in step: index 3 is "Sad" in one and "sad" in the other.
    for (const auto& names : kExpNames) _expNameCap.emplace_back(names[0]);
    for (const auto& names : kExpNames) _expNameNonCap.emplace_back(names[1]);
    for (const auto& names : kSideExpNames) _sideExpNameCap.emplace_back(names[0]);
    for (const auto& names : kSideExpNames) _sideExpNameNonCap.emplace_back(names[1]);
    return true;
}

std::string UtilityManager::getCharaNameEng(int index) const {
    return nameAt(_charaNameEng, index, "EN");
}

std::string UtilityManager::getCharaNameJap(int index) const {
    return nameAt(_charaNameJap, index, "JP");
}

std::string UtilityManager::getExpNameCap(int index) const {
    return nameAt(_expNameCap, index, "ExpType");
}

std::string UtilityManager::getExpNameNonCap(int index) const {
    return nameAt(_expNameNonCap, index, "ExpType");
}

std::string UtilityManager::getSideExpNameCap(int index) const {
    return nameAt(_sideExpNameCap, index, "SideExpType");
}

std::string UtilityManager::getSideExpNameNonCap(int index) const {
    return nameAt(_sideExpNameNonCap, index, "SideExpType");
}

Gender UtilityManager::getGender(int charaIndex) const {
    // The table has 12 entries, so 11 is the last index that reads it and 12 already narrates.
    // Unlike a name lookup, an index outside the table is not logged.
    if (charaIndex < 0 || charaIndex >= static_cast<int>(std::size(kGenders))) return NARRATION;
    return kGenders[charaIndex];
}

eng::RefPtr<eng::Sprite> UtilityManager::createColoredSprite(const eng::Rect& rect, int colorIndex) const {
    eng::RefPtr<eng::Sprite> box = eng::Sprite::create();
    if (!box) return nullptr;
    box->setTextureRect(rect);
    // Only the RGB part is taken, so an alpha stored in the palette doesn't reach the box.
    box->setColor(ColorManager::getInstance()->getColor(colorIndex).rgb());
    return box;
}

eng::RefPtr<eng::Sprite> UtilityManager::createCombinationColoredSprite(const eng::Rect& rect,
                                                                        int colorIndex) const {
    // The target is sized in whole pixels and the casts drop the fraction: 300.9 x 80.5 becomes
    // 300 x 80, and a side of 0.5 becomes 0.
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    eng::RefPtr<eng::RenderTexture> target = eng::RenderTexture::create(width, height);
    if (!target) {
        eng::log("UtilityManager: expected a two-tone box of at least 1 x 1, found %g x %g; flat box instead",
                 static_cast<double>(rect.size.width), static_cast<double>(rect.size.height));
        return createColoredSprite(rect, colorIndex);
    }
    // Body in the palette colour, then the band. The target keeps its bottom row first and the
    // sprite below shows row 0 at its top, so the band drawn over the target's lower half ends up
    // over the upper half of the picture.
    const eng::Color3B body = ColorManager::getInstance()->getColor(colorIndex).rgb();
    target->clear(eng::Color4B(body, 255));
    // This has to follow the clear, which would wipe the band out. The half is taken in float, so
    // an odd height isn't rounded: 45 gives a band of 22.5.
    target->fillRect(eng::Rect(0, 0, static_cast<float>(width), static_cast<float>(height) / 2),
                     eng::Color4B(eng::Color3B::WHITE, kBandOpacity));
    return eng::Sprite::createWithTexture(target->getTexture());
}

eng::RefPtr<eng::MenuItemSprite> UtilityManager::createColoredMenuItem(const eng::Rect& rect, int normalColor,
                                                                       int pressedColor) const {
    // The three faces share one rectangle, so the button keeps its size whichever state it shows.
    eng::RefPtr<eng::Sprite> normal = createColoredSprite(rect, normalColor);
    eng::RefPtr<eng::Sprite> pressed = createColoredSprite(rect, pressedColor);
    eng::RefPtr<eng::Sprite> disabled = createColoredSprite(rect, GRAY);
    return eng::MenuItemSprite::create(normal, pressed, disabled);
}

eng::RefPtr<eng::MenuItemSprite> UtilityManager::createCombinationColoredMenuItem(const eng::Rect& rect,
                                                                                  int normalColor,
                                                                                  int pressedColor) const {
    // Each face is drawn into a render target of its own, so one button costs three textures. A
    // face whose target can't be made falls back to the flat box on its own.
    eng::RefPtr<eng::Sprite> normal = createCombinationColoredSprite(rect, normalColor);
    eng::RefPtr<eng::Sprite> pressed = createCombinationColoredSprite(rect, pressedColor);
    eng::RefPtr<eng::Sprite> disabled = createCombinationColoredSprite(rect, GRAY);
    return eng::MenuItemSprite::create(normal, pressed, disabled);
}
