/*
 * Shows a full-screen choice of people over a darkened backdrop and plays the screenplay lines
 * that belong to the one picked. The screenplay map handed in at creation decides who is offered:
 * its keys are matched against the people list, which supplies the pictures. A tap locks the
 * window, hides the other portraits and flashes the picked one; after a delay the window reports
 * to its delegate and the lines go to the text engine. The person's key carries the choice all the
 * way, as the button's name and then as the index into the screenplay map.
 */
#include "game/hud/PeopleSelectionLayer.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/hud/HudWidgets.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/ColorManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kBackdrop = "black.png";
constexpr uint8_t kBackdropOpacity = 196;
constexpr const char* kTitle = "人物を選択して下さい。";
constexpr const char* kTitleFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr float kTitleSize = 32;
constexpr float kTitleTopMargin = 16;
constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";
constexpr float kBlinkSeconds = 0.3f;
constexpr int kBlinkTimes = 3;
constexpr float kFlashFadeSeconds = 0.1f;

// Portraits stand 144 apart (16 between buttons), five to a row centred on the screen.
constexpr float kPortraitStep = 144;
// Half of the 144 step: with two rows, one stands 72 above the screen's middle and the other 72
// below, so they are 144 apart.
constexpr float kRowOffset = 72;
// Row heights, from the top, by how many rows the people need (see portraitPosition).
constexpr float kTwoRows[] = {432, 288};
constexpr float kThreeRows[] = {432, 288, 144};
constexpr float kFourRows[] = {576, 432, 288, 144};

// A face of a portrait button: the two-tone box with the person's picture, 96 x 96, in its middle.
eng::RefPtr<eng::Sprite> portraitFace(int color, const std::string& image) {
    const float size = PeopleSelectionLayer::kPortraitSize;
    auto face =
        UtilityManager::getInstance()->createCombinationColoredSprite(eng::Rect(0, 0, size, size), color);
    auto picture = eng::Sprite::create(image);
    picture->setPosition(size / 2, size / 2);
    // Width and height are scaled separately, so the picture always fills the square: one of 192 x
    // 96 gets the scales 0.5 and 1 and loses its proportions.
    const eng::Size pictureSize = picture->getContentSize();
    // A missing picture has no size: nothing to scale.
    if (pictureSize.width > 0 && pictureSize.height > 0)
        picture->setScale(PeopleSelectionLayer::kPictureSize / pictureSize.width,
                          PeopleSelectionLayer::kPictureSize / pictureSize.height);
    face->addChild(picture.get());
    return face;
}

}  // namespace

eng::RefPtr<PeopleSelectionLayer> PeopleSelectionLayer::createPeopleSelectionLayerWithoutCloseBtn(
    const eng::ValueMap& map) {
    auto layer = create();
    if (!layer) return nullptr;
    // The map must be set before setup(), which builds portraits only for the keys it finds there.
    layer->setSCPMap(map);
    layer->setup();
    return layer;
}

eng::RefPtr<PeopleSelectionLayer> PeopleSelectionLayer::createPeopleSelectionLayer(const eng::ValueMap& map) {
    auto layer = createPeopleSelectionLayerWithoutCloseBtn(map);
    if (layer) layer->setupCloseBtn();
    return layer;
}

// Places portrait n of count, filling rows from the left. The total picks the row heights:
// portrait 7 of 8 is in column 2, row 1, so it stands at the screen's centre line, 72 below the
// middle; portrait 11 of 12 is in column 1, row 2, so it stands 144 left of centre at height 144.
// A single row keeps the upper place, 72 above the middle. n must be below count, and count must
// not need more than four rows, or the height tables are read past their end.
eng::Vec2 PeopleSelectionLayer::portraitPosition(int n, int count) {
    const eng::Size win = eng::Director::shared().getWinSize();
    const float x = win.width / 2 - 2 * kPortraitStep + kPortraitStep * (n % kPerRow);
    const int row = n / kPerRow;
    if (count <= 2 * kPerRow) return {x, win.height / 2 + (row == 0 ? kRowOffset : -kRowOffset)};
    if (count <= 3 * kPerRow) return {x, kThreeRows[row]};
    return {x, kFourRows[row]};
}

void PeopleSelectionLayer::setup() {
    const eng::Size win = eng::Director::shared().getWinSize();
    auto backdrop = eng::Sprite::create(kBackdrop);
    backdrop->setOpacity(kBackdropOpacity);
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop.get());

    ColorManager* colors = ColorManager::getInstance();
    auto title = eng::Label::createWithTTF(eng::TTFConfig(kTitleFont, kTitleSize, true), kTitle);
    title->setTextColor(colors->getColor(lgp_lightgreen_3));
    title->enableGlow(colors->getColor(lgp_purple_3));
    title->setPosition(win.width / 2, win.height - kTitleTopMargin - title->getContentSize().height / 2);
    addChild(title.get());

    const eng::ValueMap people = eng::FileUtils::shared().getValueMapFromFile(kPeopleList);

    auto menu = hud_widgets::menuAtOrigin();
    addChild(menu.get(), 0, "menu");
    _menu = menu.get();

    // The people are collected before any button is made, because portraitPosition needs the final
    // count to choose the row heights.
    std::vector<std::pair<std::string, std::string>> offered;  // key, picture
    for (const auto& [key, entry] : people) {
        if (!_SCPMap.contains(key)) continue;
        const eng::Value* image = entry.asValueMap().find("Image");
        if (!image)
            eng::log("PeopleSelectionLayer: in %s, \"%s\" has no \"Image\"", kPeopleList, key.c_str());
        // Such a person is logged but still offered.
        if (!_SCPMap.at(key).isVector())
            eng::log("PeopleSelectionLayer: the lines of \"%s\" are not a list; its pick plays nothing",
                     key.c_str());
        offered.emplace_back(key, image ? image->asString() : std::string());
    }
    if (offered.size() > static_cast<size_t>(kMaxPeople)) {
        eng::log("PeopleSelectionLayer: %zu people offered, places for %d; the rest are not shown",
                 offered.size(), kMaxPeople);
        // The cut drops the last entries in the people list's iteration order and keeps the row
        // index inside the height tables.
        offered.resize(kMaxPeople);
    }
    const int count = static_cast<int>(offered.size());
    for (int n = 0; n < count; ++n) {
        const auto& [key, image] = offered[static_cast<size_t>(n)];
        auto normal = portraitFace(lgp_purple_2, image);
        auto selected = portraitFace(lgp_purple_3, image);
        auto button = eng::MenuItemSprite::create(normal.get(), selected.get(),
                                                  [this](eng::Ref* sender) { btnCallback_Dinner(sender); });
        // The name ties the button to its person: btnCallback_Dinner reads the key back from it
        // and finds the other portraits by it.
        button->setName(key);
        button->setPosition(portraitPosition(n, count));
        _menu->addChild(button.get());
        _buttons.push_back(button.get());
    }
}

void PeopleSelectionLayer::btnCallback_Dinner(eng::Ref* button) {
    auto* picked = dynamic_cast<eng::Node*>(button);
    if (!picked || _picked) return;
    // Set before anything else happens, so a second tap during the delay cannot start a second
    // act().
    _picked = true;
    const std::string key = picked->getName();
    eng::log("selectedItem->getName() = %s", key.c_str());
    // One pick: the portraits and the close button go off together.
    _menu->setEnabled(false);
    // There is no close menu when the window was created without a close button.
    if (eng::Menu* close = getCloseMenu()) close->setEnabled(false);

    const eng::ValueMap people = eng::FileUtils::shared().getValueMapFromFile(kPeopleList);
    for (const auto& [person, entry] : people) {
        if (person == key || !_SCPMap.contains(person)) continue;
        // Someone cut for lack of places is in both maps but has no button, hence the null check.
        if (eng::Node* other = _menu->getChildByName(person)) other->setVisible(false);
    }

    auto flash = UtilityManager::getInstance()->createColoredSprite(
        eng::Rect(0, 0, kPortraitSize, kPortraitSize), WHITE);
    // The flash is a child of the window, not of the menu; the button's position fits it because
    // the menu sits at the origin. It blinks for 0.3 s and then fades for 0.1 s, 0.4 s in all.
    flash->setPosition(picked->getPosition());
    addChild(flash.get());
    flash->runAction(eng::Sequence::create({eng::Blink::create(kBlinkSeconds, kBlinkTimes).get(),
                                            eng::FadeOut::create(kFlashFadeSeconds).get()})
                         .get());

    eng::Audio::shared().playEffect(kDecideSound);
    // The key is captured by value, as the callback runs long after this method has returned.
    runAction(eng::Sequence::create({eng::DelayTime::create(kPickActSeconds).get(),
                                     eng::CallFunc::create([this, key] { act(key); }).get()})
                  .get());
}

void PeopleSelectionLayer::act(const std::string& key) {
    // Copies first: the mode change below removes this window and the action that called us.
    const std::string person = key;
    ScreenplayLines lines;
    if (const eng::Value* entry = _SCPMap.find(person)) lines = entry->asValueVector();
    // The parent is looked up before the delegate is told, since the window may no longer be
    // attached to it afterwards.
    auto* hud = dynamic_cast<InterfaceLayer*>(getParent());

    // From here on only the locals are used, so nothing below depends on the window still
    // existing.
    callToDelegate();
    for (size_t i = 0; i < lines.size(); ++i)
        eng::log("scpVec line %d = %s", static_cast<int>(i), lines[i].asString().c_str());
    // Nothing to play: the HUD stays as it is, so the player can go on from where the window was.
    if (lines.empty()) return;
    // The mode is switched before the lines start, and only if the HUD is not in Conversation yet.
    // Without a HUD as parent the lines are still played.
    if (hud && hud->getInterfaceMode() != Conversation) hud->changeMode(Conversation);
    TextEngine::getInstance()->initiateScreenplayWithVector(lines);
}
