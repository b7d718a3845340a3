/*
 * Builds the title screen and handles its buttons. The layer stays empty through init; its nodes
 * are made in setup, once the transition into the scene has finished, and only then is the menu
 * enabled. Later calls find the menu, the episode button and the background again by node name, so
 * those names tie setup to enableMenu and checkClear. Starting and continuing replace the scene
 * with an IntermediateScene, while choosing an episode puts a panel on top of this one. Progress
 * comes from DataManager and from config.plist, which is read from disk at each query.
 */
#include "game/screens/TitleSceneLayer2.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/screens/EpisodeSelectionLayer.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/IntermediateScene.h"
#include "game/state/UtilityManager.h"
#include "game/state/Wrapper.h"

namespace {

constexpr const char* kTitleFont = "FONTS/GenShinGothic-P-Heavy.ttf";
constexpr const char* kShareFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr float kTitleFontSize = 32;
constexpr float kShareFontSize = 24;
constexpr int kShareOutline = 2;
constexpr eng::Color4B kShareOutlineColor{166, 166, 166, 255};

// Gap between the logo and the column of large buttons, between those buttons, and from the top
// of the screen to the logo; also the half gap around the centre of the row of small buttons.
constexpr float kGap = 16;
// The gap between neighbouring small buttons.
constexpr float kShareGap = 32;
constexpr float kLargeWidth = 324;
constexpr float kLargeHeight = 100;
constexpr float kShareWidth = 142;
constexpr float kShareHeight = 88;
constexpr uint8_t kMenuOpacity = 196;
// How much darker a share button's pressed face is, per channel.
constexpr int kPushedDarken = 20;

constexpr eng::Color3B kTwitterColor{85, 172, 238};
constexpr eng::Color3B kFacebookColor{59, 89, 152};
constexpr eng::Color3B kLineColor{9, 183, 1};

// The three large buttons, top to bottom.
struct LargeButton {
    const char* caption;
    // The three colours are palette ids, not colour values; the glow id is resolved through
    // ColorManager when the caption is made.
    int normalColor;
    int pressedColor;
    int glowColor;
    // Node name for later lookup; an empty string leaves the item unnamed.
    const char* name;
    void (TitleSceneLayer2::*handler)(eng::Ref*);
};

// Rows of kLargeButtons that the enabling rules act on.
constexpr int kContinueRow = 1;
constexpr int kEpisodeRow = 2;

// The order is significant: kContinueRow and kEpisodeRow index into this table, and the loops in
// setup count exactly three rows.
const LargeButton kLargeButtons[] = {
    {"最初から始める", lgp_lightgreen_3, lgp_lightgreen_4, lgp_purple_5, "",
     &TitleSceneLayer2::btnPushedStart},
    {"前回の続きから", lgp_purple_3, lgp_purple_4, lgp_lightgreen_5, "", &TitleSceneLayer2::btnPushedLoad},
    {"章を選択して始める", lgp_lightgreen_3, lgp_lightgreen_4, lgp_purple_5, "btnEpSel",
     &TitleSceneLayer2::btnPushedEpSel},
};

// The small buttons, left to right. The share buttons take this layer's builder with their own
// colour; the review button (usePalette) takes the palette builder.
struct SmallButton {
    const char* caption;
    // Ignored when usePalette is set, which is why the review row leaves it empty.
    eng::Color3B color;
    bool usePalette;
    void (*call)();
};

const SmallButton kSmallButtons[] = {
    {"Twitter", kTwitterColor, false, &Wrapper::twitter},
    {"Facebook", kFacebookColor, false, &Wrapper::facebook},
    {"Line", kLineColor, false, &Wrapper::line},
    {"レビュー", {}, true, &Wrapper::review},
};

// Centre x of small button `i` (0-3): two on each side of the screen's centre line, the middle
// gap centred on it.
float smallButtonX(float winWidth, int i) {
    // The offsets are to button centres. With the present sizes nearOffset is 16 + 71 = 87 and
    // farOffset 16 + 142 + 32 + 71 = 261, so on a screen 1024 wide the centres are 251, 425, 599
    // and 773. The outer edges lie 332 from the middle, so the row needs a width of at least 664.
    const float centre = winWidth / 2;
    const float nearOffset = kGap + kShareWidth / 2;
    const float farOffset = kGap + kShareWidth + kShareGap + kShareWidth / 2;
    const float offsets[] = {-farOffset, -nearOffset, nearOffset, farOffset};
    return centre + offsets[i];
}

void playButtonSound() {
    eng::Audio::shared().playEffect(TitleSceneLayer2::kButtonSound, false, 1.0f, 0.0f, 1.0f);
}

// Null until setup has added the menu, so callers check the result.
eng::Menu* titleMenu(const eng::Node& layer) {
    return layer.getChildByName<eng::Menu>("menuTitle");
}

}  // namespace

eng::RefPtr<eng::Scene> TitleSceneLayer2::createTitleScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    eng::RefPtr<TitleSceneLayer2> layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer, 0);
    return scene;
}

eng::RefPtr<TitleSceneLayer2> TitleSceneLayer2::create() {
    return eng::create<TitleSceneLayer2>();
}

TitleSceneLayer2::~TitleSceneLayer2() = default;

bool TitleSceneLayer2::init() {
    return eng::Layer::init();
}

// Sound left over from the previous scene is stopped before the volumes are set and the title
// music starts. setup adds nodes without removing earlier ones, so it expects a layer that has not
// been set up yet.
void TitleSceneLayer2::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    eng::Audio& audio = eng::Audio::shared();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(kVolume);
    audio.setEffectsVolume(kVolume);
    audio.playBackgroundMusic(kMusic, false);
    setup();
    enableMenu(true);
}

void TitleSceneLayer2::setup() {
    // The title starts a playthrough afresh: nothing loaded for the last one stays cached.
    eng::TextureCache::shared().removeAll();
    // Both caches are emptied before the first sprite below is created; done later, this would
    // throw out the title's own pictures as well.
    eng::SpriteFrameCache::shared().removeAll();
    resetSavedFiles();

    const eng::Size win = eng::Director::shared().getWinSize();
    const float centreX = win.width / 2;

    eng::RefPtr<eng::Sprite> bg = eng::Sprite::create(kBackground);
    bg->setName("bg");
    bg->setPosition(centreX, win.height / 2);
    addChild(bg, 0);

    eng::RefPtr<eng::Sprite> logo = eng::Sprite::create(kLogo);
    logo->setPosition(centreX, win.height - kGap - logo->getContentSize().height / 2);
    addChild(logo, 0);

    eng::RefPtr<eng::Menu> menu = eng::Menu::create();
    menu->setName("menuTitle");
    menu->setPosition(0, 0);
    // With cascading on, this opacity reaches the buttons inside the menu. The captions are
    // children of the layer and are not dimmed by it.
    menu->setOpacity(kMenuOpacity);
    menu->setCascadeOpacityEnabled(true);
    addChild(menu, 0);
    // No button reacts while the screen is still being assembled; onEnterTransitionDidFinish
    // enables the menu after setup returns.
    menu->setEnabled(false);

    UtilityManager* utility = UtilityManager::getInstance();
    ColorManager* palette = ColorManager::getInstance();

    // The column hangs below the logo: each top edge kGap below the bottom edge of the node above.
    float bottomAbove = logo->getPositionY() - logo->getContentSize().height / 2;
    // Borrowed pointers, used only within this function to place captions and switch rows off; the
    // menu holds the items once the loop's own references are gone.
    eng::MenuItem* largeItems[3] = {};
    for (int i = 0; i < 3; ++i) {
        const LargeButton& row = kLargeButtons[i];
        eng::RefPtr<eng::MenuItemSprite> item = utility->createCombinationColoredMenuItem(
            eng::Rect(0, 0, kLargeWidth, kLargeHeight), row.normalColor, row.pressedColor);
        // Positions are centres, hence the half heights. If the logo's bottom edge is at 600 and
        // the items are 100 high, the centres come to 534, 418 and 302, a step of 116.
        const float height = item->getContentSize().height;
        item->setPosition(centreX, bottomAbove - kGap - height / 2);
        bottomAbove = item->getPositionY() - height / 2;
        if (*row.name) item->setName(row.name);
        auto handler = row.handler;
        // The table holds member function pointers, so the callback supplies this layer as the
        // object to call them on.
        item->setCallback([this, handler](eng::Ref* sender) { (this->*handler)(sender); });
        menu->addChild(item);
        largeItems[i] = item.get();
    }

    eng::MenuItem* smallItems[4] = {};
    for (int i = 0; i < 4; ++i) {
        const SmallButton& row = kSmallButtons[i];
        const eng::Rect rect(0, 0, kShareWidth, kShareHeight);
        eng::RefPtr<eng::MenuItemSprite> item =
            row.usePalette ? utility->createColoredMenuItem(rect, ydb_yellow_3, ydb_yellow_4)
                           : createColoredMenuItem(rect, row.color, getPushedColor(row.color));
        // They stand on the bottom edge of the screen.
        item->setPosition(smallButtonX(win.width, i), item->getContentSize().height / 2);
        auto call = row.call;
        // The sound is played here because the Wrapper functions are called directly; the large
        // buttons' handlers play it themselves.
        item->setCallback([call](eng::Ref*) {
            playButtonSound();
            call();
        });
        menu->addChild(item);
        smallItems[i] = item.get();
    }

    // The captions are added after the menu so that they draw over the buttons. The menu sits at
    // the origin, so an item's position can be used unchanged as a position in the layer.
    for (int i = 0; i < 3; ++i) {
        const LargeButton& row = kLargeButtons[i];
        eng::RefPtr<eng::Label> caption = eng::Label::createWithTTF(row.caption, kTitleFont, kTitleFontSize);
        caption->enableGlow(palette->getColor(row.glowColor));
        caption->setPosition(largeItems[i]->getPosition());
        addChild(caption, 0);
    }
    for (int i = 0; i < 4; ++i) {
        eng::RefPtr<eng::Label> caption =
            eng::Label::createWithTTF(kSmallButtons[i].caption, kShareFont, kShareFontSize);
        caption->enableOutline(kShareOutlineColor, kShareOutline);
        caption->setPosition(smallItems[i]->getPosition());
        addChild(caption, 0);
    }

    DataManager* data = DataManager::getInstance();
    // The two rules are independent: before the game is cleared the episode row is off, and on a
    // first run the continue row is off too, leaving only the start button among the large ones.
    if (!data->getCleared())
        largeItems[kEpisodeRow]->setEnabled(false);
    else
        bg->setTexture(std::string(kClearedBackground));
    if (data->isFirstTime()) largeItems[kContinueRow]->setEnabled(false);
}

void TitleSceneLayer2::enableMenu(bool enabled) {
    eng::Menu* menu = titleMenu(*this);
    if (!menu) {
        eng::log("TitleSceneLayer2: expected the menu \"menuTitle\", found none");
        return;
    }
    menu->setEnabled(enabled);
}

// Same effect as enableMenu, but a missing menu is passed over without a log entry.
void TitleSceneLayer2::enableTitleMenu(bool enabled) {
    if (eng::Menu* menu = titleMenu(*this)) menu->setEnabled(enabled);
}

void TitleSceneLayer2::btnPushedStart(eng::Ref*) {
    playButtonSound();
    eng::Audio::shared().stopBackgroundMusic();
    // Disabled before the next scene is built, so that a second tap cannot start another departure
    // during the fade.
    enableTitleMenu(false);
    DataManager::getInstance()->mapObtain(false);
    eng::RefPtr<IntermediateScene> next = IntermediateScene::createIMScene(IntermediateParams(2, kPrologue));
    eng::Director::shared().replaceScene(next, kLeaveFade);
}

void TitleSceneLayer2::btnPushedLoad(eng::Ref*) {
    playButtonSound();
    eng::Audio::shared().stopBackgroundMusic();
    enableTitleMenu(false);
    // Empty both when config.plist has no "SCP" entry and when the stored name is itself empty.
    const std::string checkpoint = getSavedConfSCPName();
    if (checkpoint.empty()) {
        // Nothing to continue from: the title stays usable instead of leaving for an empty scene.
        enableTitleMenu(true);
        return;
    }
    startEpisode(checkpoint);
}

void TitleSceneLayer2::startEpisode(const std::string& scpFileName) {
    // Cuts the name at the first ".plist": "scp_E11C0P0.plist" gives "scp_E11C0P0". Without that
    // suffix find returns npos and substr keeps the whole name.
    const std::string key = scpFileName.substr(0, scpFileName.find(".plist"));
    eng::log("key = %s", key.c_str());
    DataManager* data = DataManager::getInstance();
    // The items for this episode are prepared and the maps saved before the next scene is created.
    data->prepareNeededItemsProduction(key);
    data->saveItemMaps();
    // The scene type follows from the file name alone: "Deduction" anywhere in it, in exactly this
    // case, selects 1, anything else 0.
    const int sceneType = scpFileName.find("Deduction") != std::string::npos ? 1 : 0;
    eng::RefPtr<IntermediateScene> next =
        IntermediateScene::createIMScene(IntermediateParams(sceneType, scpFileName));
    eng::Director::shared().replaceScene(next, kLeaveFade);
}

// Unlike the other two large buttons this one keeps the scene and its music; the panel becomes a
// child of the layer, centred on the screen.
void TitleSceneLayer2::btnPushedEpSel(eng::Ref*) {
    playButtonSound();
    eng::RefPtr<EpisodeSelectionLayer> panel = EpisodeSelectionLayer::create();
    if (!panel) {
        eng::log("TitleSceneLayer2: expected the episode panel, none was built");
        return;
    }
    const eng::Size win = eng::Director::shared().getWinSize();
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 0);
}

void TitleSceneLayer2::resetSavedFiles() {
    DataManager::getInstance()->removeAutoSavedFiles();
}

eng::ValueMap TitleSceneLayer2::getConfMap() const {
    return eng::FileUtils::shared().getValueMapFromFile(DataManager::getWritablePathConfig() +
                                                        "config.plist");
}

std::string TitleSceneLayer2::getSavedConfSCPName() const {
    const eng::ValueMap conf = getConfMap();
    // The result points into conf, so the map is kept in a local until the string has been copied
    // out.
    const eng::Value* scp = conf.find("SCP");
    if (!scp) {
        eng::log("TitleSceneLayer2: expected \"SCP\" in %sconfig.plist, found none",
                 DataManager::getWritablePathConfig().c_str());
        return {};
    }
    return scp->asString();
}

// The sprite has no picture of its own: the rectangle gives its size and the tint its colour.
eng::RefPtr<eng::Sprite> TitleSceneLayer2::createColoredSprite(const eng::Rect& rect,
                                                               const eng::Color3B& color) {
    eng::RefPtr<eng::Sprite> box = eng::Sprite::create();
    if (!box) return nullptr;
    box->setTextureRect(rect);
    box->setColor(color);
    return box;
}

eng::RefPtr<eng::MenuItemSprite> TitleSceneLayer2::createColoredMenuItem(const eng::Rect& rect,
                                                                         const eng::Color3B& normalColor,
                                                                         const eng::Color3B& pressedColor) {
    return eng::MenuItemSprite::create(createColoredSprite(rect, normalColor),
                                       createColoredSprite(rect, pressedColor), nullptr);
}

eng::Color3B TitleSceneLayer2::getPushedColor(const eng::Color3B& normalColor) {
    eng::log("get pushed color : normal color = %d, %d, %d", normalColor.r, normalColor.g, normalColor.b);
    // The subtraction is done in int and clamped before narrowing. kLineColor (9, 183, 1) becomes
    // (0, 163, 0); unclamped, 9 - 20 would wrap round to 245 and brighten the channel.
    auto darker = [](uint8_t channel) { return static_cast<uint8_t>(std::max(0, channel - kPushedDarken)); };
    return {darker(normalColor.r), darker(normalColor.g), darker(normalColor.b)};
}

// Takes the cleared flag from config.plist, where setup asks DataManager, and uses a separate
// background constant. A missing "Cleared" entry counts as not cleared; in that case only the
// button changes and the background is left as it is.
void TitleSceneLayer2::checkClear() {
    eng::Menu* menu = titleMenu(*this);
    auto* button = menu ? menu->getChildByName<eng::MenuItem>("btnEpSel") : nullptr;
    const eng::ValueMap conf = getConfMap();
    const eng::Value* cleared = conf.find("Cleared");
    if (cleared && cleared->asBool()) {
        if (auto* bg = getChildByName<eng::Sprite>("bg")) bg->setTexture(std::string(kCheckClearBackground));
        if (button) button->setEnabled(true);
    } else if (button) {
        button->setEnabled(false);
    }
}

void TitleSceneLayer2::updateConfSCP(const std::string& scpFileName) {
    const std::string path = DataManager::getWritablePathConfig() + "config.plist";
    // The whole map is read, changed and written back, so that other entries, such as the
    // "Cleared" flag checkClear reads, survive the update. A failed write is only logged; the
    // caller is not told.
    eng::ValueMap conf = eng::FileUtils::shared().getValueMapFromFile(path);
    conf["SCP"] = eng::Value(scpFileName);
    if (!eng::FileUtils::shared().writeValueMapToFile(conf, path))
        eng::log("TitleSceneLayer2: could not write %s", path.c_str());
}
