#include "game/screens/MilestoneLayer.h"

#include <string>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/hud/HudWidgets.h"
#include "game/hud/InterfaceLayer.h"
#include "game/hud/InterfaceMode.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/Dare.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "game/state/GameManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kTitleFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr const char* kEndTitleFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr const char* kEndSubtitleFont = "FONTS/AozoraMinchoRegular.ttf";
constexpr const char* kArrowFont = "FONTS/GenShinGothic-Monospace-Heavy.ttf";
// A right-pointing triangle drawn as text, not as an emoji.
constexpr const char* kArrow = "\u25B6\uFE0E";
constexpr float kTitleFontSize = 48;
constexpr float kEndSubtitleFontSize = 32;
constexpr float kArrowFontSize = 64;

// The distance of the texts from the card's middle line, and of the buttons from the edges.
constexpr float kGap = 16;
constexpr float kLineHeight = 2;
constexpr float kSquareSide = 144;
constexpr float kNextSide = 128;

// Title card: the hold between the subtitle's fade-in and the fade-out (1.0 s, then 2.5 s).
constexpr float kTitleHold = 1.0f + 2.5f;
constexpr float kTitleFadeOut = 1.0f;
// End card: the title and the subtitle fade to the hold opacity one after the other.
constexpr float kEndTextFade = 1.0f;

// Three square buttons along the bottom edge of the end card; they only fill the row.
constexpr float kSquareOffsets[] = {0, -(kSquareSide + kGap), kSquareSide + kGap};

eng::Size winSize() {
    return eng::Director::shared().getWinSize();
}

using hud_widgets::menuAtOrigin;
using hud_widgets::palette;

// Stops what a node is fading to and sets its opacity: a fade still running must not undo it.
void holdAt(eng::Node* node, uint8_t opacity) {
    node->stopAllActions();
    node->setOpacity(opacity);
}

void fade(eng::Node* node, float seconds, uint8_t opacity) {
    node->stopAllActions();
    node->runAction(eng::FadeTo::create(seconds, opacity).get());
}

eng::RefPtr<eng::Scene> adventureScene(int mode) {
    eng::RefPtr<GraphicLayer> stage = GraphicLayer::createGraphicLayer(GraphicLayer::kBlackBackground);
    eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(mode);
    return MultiLayerScene::createWithLayers(stage.get(), hud.get());
}

}  // namespace

eng::RefPtr<eng::Scene> MilestoneLayer::createMilestoneLayer(milestoneParams params) {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    eng::RefPtr<MilestoneLayer> layer = create();
    if (!scene || !layer) return nullptr;
    if (params.kind == END)
        layer->setupEpisodeEnd(params);
    else
        layer->setupEpisodeStart(params);
    scene->addChild(layer.get());
    return scene;
}

eng::RefPtr<MilestoneLayer> MilestoneLayer::create() {
    return eng::create<MilestoneLayer>();
}

MilestoneLayer::~MilestoneLayer() = default;

bool MilestoneLayer::init() {
    if (!eng::Layer::init()) return false;
    // A card stands between chapters: what the last chapter loaded is let go here.
    eng::Director::shared().purgeCachedData();
    eng::TextureCache::shared().removeAll();
    return true;
}

void MilestoneLayer::setupEpisodeStart(milestoneParams params) {
    if (params.scpFileName != kNoMusicScreenplay) eng::Audio::shared().playBackgroundMusic(kMusic, false);

    const eng::Size win = winSize();
    const eng::Vec2 middle(win.width / 2, win.height / 2);

    eng::RefPtr<eng::Sprite> line = UtilityManager::getInstance()->createColoredSprite(
        eng::Rect(0, 0, win.width, kLineHeight), lgp_lightgreen_5);
    line->setPosition(middle);
    line->setOpacity(0);
    addChild(line.get());

    eng::RefPtr<eng::Label> title = eng::Label::createWithTTF(params.title, kTitleFont, kTitleFontSize);
    title->enableOutline(title->getEffects().outlineColor, 1);
    title->setPosition(middle.x, middle.y + kGap + title->getContentSize().height / 2);
    title->setOpacity(0);
    addChild(title.get());

    eng::RefPtr<eng::Label> subtitle =
        eng::Label::createWithTTF(eng::TTFConfig(kTitleFont, kTitleFontSize, true, 1), params.subtitle);
    subtitle->setPosition(middle.x, middle.y - kGap - subtitle->getContentSize().height / 2);
    subtitle->setOpacity(0);
    addChild(subtitle.get());

    // On the card itself: the timeline waits for the card to enter, that is for the cross-fade
    // into it to begin. The subtitle fades in to full opacity and stays there while the line and
    // the title hold a little dimmer.
    eng::Node* lineNode = line.get();
    eng::Node* titleNode = title.get();
    eng::Node* subtitleNode = subtitle.get();
    runAction(eng::Sequence::create(
                  {eng::CallFunc::create([lineNode] { fade(lineNode, kTitleFadeIn, 255); }).get(),
                   eng::DelayTime::create(kTitleFadeIn).get(),
                   eng::CallFunc::create([titleNode] { fade(titleNode, kTitleFadeIn, 255); }).get(),
                   eng::DelayTime::create(kTitleFadeIn).get(),
                   eng::CallFunc::create([lineNode, titleNode, subtitleNode] {
                       fade(subtitleNode, kTitleFadeIn, 255);
                       holdAt(lineNode, kHoldOpacity);
                       holdAt(titleNode, kHoldOpacity);
                   }).get(),
                   eng::DelayTime::create(kTitleHold).get(),
                   eng::CallFunc::create([lineNode, titleNode, subtitleNode] {
                       for (eng::Node* node : {lineNode, titleNode, subtitleNode})
                           fade(node, kTitleFadeOut, 0);
                   }).get(),
                   eng::DelayTime::create(kTitleFadeOut).get(),
                   eng::CallFunc::create([params] { startChapter(params); }).get()})
                  .get());

    eng::Audio::shared().playEffect(kSound, false, 1.0f, 0.0f, 1.0f);
}

void MilestoneLayer::startChapter(const milestoneParams& params) {
    eng::RefPtr<eng::Scene> next;
    if (params.kind != 0) {
        eng::SpriteFrameCache::shared().addSpriteFramesWithFile(Dare::kSheetFile);
        GameManager::getInstance()->setSCPFileName(params.scpFileName);
        next = adventureScene(Conversation);
    } else {
        // The prologue's card. The scene starts the prologue when it has entered (and stops the
        // music then), so that it starts once and in the new scene.
        GameManager::getInstance()->setSCPFileName(kPrologueScreenplay);
        next = adventureScene(Event);
    }
    if (!next) {
        eng::log("MilestoneLayer: expected the chapter's play scene, none was built; the card stays");
        return;
    }
    eng::Director::shared().replaceScene(next.get());
}

void MilestoneLayer::setupEpisodeEnd(milestoneParams params) {
    const eng::Size win = winSize();
    const eng::Vec2 middle(win.width / 2, win.height / 2);
    UtilityManager* utility = UtilityManager::getInstance();

    eng::RefPtr<eng::Label> title = eng::Label::createWithTTF(params.title, kEndTitleFont, kTitleFontSize);
    title->setTextColor(palette(rg_red_4));
    title->setPosition(middle.x, middle.y + title->getContentSize().height / 2 + kGap);
    title->setOpacity(0);
    addChild(title.get());

    eng::RefPtr<eng::Label> subtitle =
        eng::Label::createWithTTF(params.subtitle, kEndSubtitleFont, kEndSubtitleFontSize);
    subtitle->setTextColor(palette(rg_green_4));
    subtitle->setPosition(middle.x, middle.y - subtitle->getContentSize().height / 2 - kGap);
    subtitle->setOpacity(0);
    addChild(subtitle.get());

    eng::RefPtr<eng::Menu> menu = menuAtOrigin();
    menu->setCascadeOpacityEnabled(true);
    menu->setOpacity(0);
    menu->setEnabled(false);
    addChild(menu.get());

    for (float offset : kSquareOffsets) {
        eng::RefPtr<eng::MenuItemSprite> square = utility->createCombinationColoredMenuItem(
            eng::Rect(0, 0, kSquareSide, kSquareSide), ydb_darkblue_3, ydb_darkblue_4);
        square->setPosition(middle.x + offset, kGap + kSquareSide / 2);
        menu->addChild(square.get());
    }

    eng::RefPtr<eng::MenuItemSprite> next =
        utility->createColoredMenuItem(eng::Rect(0, 0, kNextSide, kNextSide), lgp_purple_4, lgp_purple_5);
    next->setPosition(win.width - kGap - kNextSide / 2, kGap + kNextSide / 2);
    eng::Menu* menuNode = menu.get();
    next->setCallback([params, menuNode](eng::Ref*) { leaveEndCard(params, menuNode); });
    menu->addChild(next.get());

    eng::RefPtr<eng::Label> arrow = eng::Label::createWithTTF(kArrow, kArrowFont, kArrowFontSize);
    arrow->setAlignment(eng::TextHAlignment::LEFT, eng::TextVAlignment::BOTTOM);
    arrow->enableGlow(palette(lgp_lightgreen_4));
    arrow->setPosition(next->getPosition());
    arrow->setOpacity(0);
    addChild(arrow.get());

    // On GameManager, which no scene owns: the timeline starts now, during the cross-fade into the
    // card. The steps keep their nodes alive, so a card replaced early leaves nothing dangling.
    eng::RefPtr<eng::Label> titleRef = title;
    eng::RefPtr<eng::Label> subtitleRef = subtitle;
    eng::RefPtr<eng::Label> arrowRef = arrow;
    eng::RefPtr<eng::Menu> menuRef = menu;
    GameManager::getInstance()->runAction(
        eng::Sequence::create(
            {eng::DelayTime::create(kEndTextFade).get(),
             eng::CallFunc::create([titleRef] { fade(titleRef.get(), kEndTextFade, kHoldOpacity); }).get(),
             eng::DelayTime::create(kEndTextFade).get(), eng::CallFunc::create([subtitleRef] {
                                                             fade(subtitleRef.get(), kEndTextFade,
                                                                  kHoldOpacity);
                                                         }).get(),
             eng::DelayTime::create(kEndButtonDelay - 2 * kEndTextFade).get(),
             eng::CallFunc::create([arrowRef, menuRef] {
                 arrowRef->setOpacity(kHoldOpacity);
                 menuRef->setOpacity(255);
                 menuRef->setEnabled(true);
             }).get()})
            .get());
}

void MilestoneLayer::leaveEndCard(const milestoneParams& params, eng::Menu* menu) {
    menu->setEnabled(false);
    eng::RefPtr<eng::Scene> next = createNextScene(params.sceneType);
    if (!next) {
        eng::log("MilestoneLayer: expected the play scene of type %d, none was built; the card stays",
                 params.sceneType);
        menu->setEnabled(true);
        return;
    }
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(Dare::kSheetFile);
    // The new scene starts it when its cross-fade has ended: once, and in that scene.
    GameManager::getInstance()->setSCPFileName(params.scpFileName);
    eng::Director::shared().replaceScene(next.get(), kEndCrossFade);
}

eng::RefPtr<eng::Scene> MilestoneLayer::createNextScene(int sceneType) {
    switch (sceneType) {
        case COURT: {
            eng::RefPtr<CourtGraphicLayer> stage = CourtGraphicLayer::create();
            eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(Conversation);
            return CourtScene::createCourtScene(stage.get(), hud.get());
        }
        case MULTI:
            return adventureScene(Conversation);
        default:
            return adventureScene(Event);
    }
}
