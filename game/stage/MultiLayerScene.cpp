/*
 * Assembles a play scene from stacked layers (stage, splash pictures, interface, overlays) and
 * carries out the visual effects asked of it. The factory attaches the layers once; later calls
 * reach them through stored pointers and pass over a layer that is absent. Effects start timed
 * actions and return without waiting, so a later call may arrive while an earlier effect is still
 * running. Short-lived nodes such as the black layer and the popup windows are found again by
 * name, while the loading overlay is remembered by pointer and serial number.
 */
#include "game/stage/MultiLayerScene.h"

#include <utility>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/LogoAnimationLayer.h"
#include "game/stage/MentionWindow.h"
#include "game/stage/NowLoadingLayer.h"
#include "game/stage/ObtainWindowLayer.h"
#include "game/stage/StagePicture.h"
#include "game/state/GameManager.h"

namespace {

// Shared by the splash fade and both black fades. The chain in fadeFromBlack waits this same time,
// so the black layer goes just as its fade ends.
constexpr float kFadeSeconds = 1.0f;
// Tag of the chain that takes the black layer away, so that a new fade to black can call it off.
constexpr int kFromBlackTag = 0x5B1AC;

// The splash pointer: it blinks 3 times in 3.0 s, with a flash sound at each blink.
constexpr const char* kPointerFont = "FONTS/GenShinGothic-Monospace-Heavy.ttf";
constexpr float kPointerFontSize = 32;
constexpr int kPointerOutline = 2;
constexpr float kPointerBlinkSeconds = 3.0f;
constexpr int kPointerBlinks = 3;
// Has to stay equal to kPointerBlinkSeconds / kPointerBlinks (3.0 / 3 = 1.0), or the sounds drift
// away from the blinks.
constexpr float kPointerSoundGap = 1.0f;
constexpr const char* kPointerSound = "SE_White_Flash.mp3";

constexpr const char* kRiviziSheet = "OTHER_SHEETS/RiviziSheet.plist";
constexpr const char* kRiviziBackground = "RiviziBG.png";
// The orchid sheet holds a handful of petals; a count from bad data must not build thousands.
constexpr int kMaxRiviziPictures = 64;

// Windows beside the dialogue: 16 from the side edge, their top 128 below the top of the screen.
constexpr float kWindowSideMargin = 16;
constexpr float kMentionTopMargin = 128;
constexpr float kWindowPopSeconds = 0.2f;
constexpr float kWindowStartScale = 0.1f;
constexpr float kWindowFadeSeconds = 0.1f;
constexpr const char* kOpenSound = "SE_BTN_Menu_Open.mp3";
constexpr const char* kCancelSound = "SE_BTN_Cancel.mp3";
constexpr const char* kObtainSound = "SE_Obtain.mp3";

eng::Vec2 screenCentre() {
    const eng::Size screen = eng::Director::shared().getWinSize();
    return {screen.width / 2, screen.height / 2};
}

eng::EventDispatcher& events() {
    return eng::Director::shared().getEventDispatcher();
}

}  // namespace

// --- building ---

eng::RefPtr<MultiLayerScene> MultiLayerScene::createWithLayers(GraphicLayer* stage, InterfaceLayer* hud) {
    // The scene must be initialised before the attach calls, since init resets the layer pointers
    // and makes the title layer that the last call adds. A null stage or interface is accepted and
    // leaves that place empty.
    eng::RefPtr<MultiLayerScene> scene = create();
    if (!scene) return nullptr;
    scene->attachStage(stage);
    scene->attachSplashLayer();
    scene->attachInterfaceLayer(hud);
    scene->attachLogoAnimationLayer();
    return scene;
}

bool MultiLayerScene::init() {
    if (!eng::Scene::init()) return false;
    courtScene = false;
    graphicLayer = nullptr;
    interfaceLayer = nullptr;
    splashLayer = nullptr;
    nowLoadingLayer = nullptr;
    // The title layer is made here but joins the scene later, in attachLogoAnimationLayer. Until
    // then this owning pointer is what keeps it alive.
    pendingLogoAnimationLayer = LogoAnimationLayer::create();
    logoAnimationLayer = pendingLogoAnimationLayer.get();
    // The text engine is shared between scenes, so a court mode left on by an earlier scene ends
    // here. Code that wants court mode has to set it after this init.
    TextEngine::getInstance()->setCourtMode(false);
    return true;
}

// The stage is kept as a plain node, so any kind of stage fits; getGraphicLayer finds out whether
// it is a GraphicLayer.
void MultiLayerScene::attachStage(eng::Node* stage) {
    graphicLayer = stage;
    if (stage) addChild(stage, kStageZ);
}

void MultiLayerScene::attachSplashLayer() {
    eng::RefPtr<eng::Layer> layer = eng::Layer::create();
    splashLayer = layer;
    addChild(layer, kSplashZ);
}

void MultiLayerScene::attachInterfaceLayer(InterfaceLayer* hud) {
    interfaceLayer = hud;
    if (hud) addChild(hud, kInterfaceZ);
}

void MultiLayerScene::attachLogoAnimationLayer() {
    if (pendingLogoAnimationLayer) addChild(pendingLogoAnimationLayer.get(), kOverlayZ);
    // The child list holds the layer from here on, and a second call finds nothing left to add.
    pendingLogoAnimationLayer = nullptr;
}

void MultiLayerScene::onEnterTransitionDidFinish() {
    eng::Scene::onEnterTransitionDidFinish();
    eng::log("MultiLayerScene onEnterTransitionDidFinish");
    // The stored screenplay starts only now, after the transition, so its first commands do not
    // run while the scene is still being brought in.
    if (startsStoredScreenplay) GameManager::getInstance()->callTextEngineAfterTransition();
}

GraphicLayer* MultiLayerScene::getGraphicLayer() const {
    // Null when there is no stage and also when the stage is of another kind, so callers have to
    // test the result.
    return dynamic_cast<GraphicLayer*>(graphicLayer);
}

eng::RefPtr<eng::Sprite> MultiLayerScene::createFastSprite(const std::string& name) {
    return StagePicture::createFastSprite(name);
}

// --- splash pictures ---

eng::Sprite* MultiLayerScene::addSplashPicture(eng::RefPtr<eng::Sprite> picture) {
    // The result is null if nothing was added, either for want of a splash layer or because the
    // picture could not be made.
    if (!splashLayer || !picture) return nullptr;
    picture->setPosition(screenCentre());
    // A new picture joins those already shown rather than replacing them; removeSplash is what
    // clears the layer. The shared name is how getSplash finds a picture to change or fade.
    splashLayer->addChild(picture, 0, kSplashName);
    // The plain pointer outlives the local reference because the splash layer now holds the
    // picture.
    return picture;
}

void MultiLayerScene::setSplash(const std::string& name) {
    addSplashPicture(createFastSprite(name));
}

void MultiLayerScene::setGraySplash(const std::string& name) {
    glGrayShader(addSplashPicture(createFastSprite(name)));
}

void MultiLayerScene::setInvertSplash(const std::string& name) {
    glInvertShader(addSplashPicture(createFastSprite(name)));
}

void MultiLayerScene::setCaptureSplash(const std::string& filePath) {
    if (filePath.empty()) {
        eng::log("CaptureSplash: expected the path of a recorded screenshot, found none; no splash shown");
        return;
    }
    const std::string path = eng::FileUtils::shared().fullPathForFilename(filePath);
    // The size is read from the file before any texture is made, so a missing or unreadable
    // screenshot ends in a log line and leaves the present splash as it was.
    int width = 0, height = 0;
    std::string why;
    if (path.empty() || !eng::Image::readPngSize(path, width, height, &why)) {
        eng::log("CaptureSplash: expected a screenshot in %s, found none (%s); no splash shown",
                 filePath.c_str(), why.c_str());
        return;
    }
    if (width <= 0 || height <= 0) {
        eng::log("CaptureSplash: expected a picture with a size in %s, found %d x %d; no splash shown",
                 filePath.c_str(), width, height);
        return;
    }
    // Read from the file each time, not from the texture cache: a later capture of the same name
    // writes the same file again.
    eng::RefPtr<eng::Texture2D> texture = eng::Texture2D::createWithFile(path, path, width, height);
    eng::RefPtr<eng::Sprite> picture = eng::Sprite::createWithTexture(texture);
    const eng::Size screen = eng::Director::shared().getWinSize();
    // Each axis is scaled on its own so that the picture fills the screen: a 1920 x 1080 capture
    // on a 960 x 540 screen gets 0.5 and 0.5. A capture of another shape is stretched.
    picture->setScale(screen.width / float(width), screen.height / float(height));
    glGrayShader(addSplashPicture(picture));
}

void MultiLayerScene::setRiviziSplash(int n) {
    if (!splashLayer) return;
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kRiviziSheet);
    eng::RefPtr<eng::Sprite> orchid = eng::Sprite::createWithSpriteFrameName(kRiviziBackground);
    orchid->setPosition(screenCentre());
    // Neither the background nor the petals get the splash name, so getSplash, and with it the
    // change and fade calls, does not see them. removeSplash takes them away.
    splashLayer->addChild(orchid, 0);
    if (n > kMaxRiviziPictures) {
        eng::log("RiviziSplash: expected at most %d pictures, found %d; %d shown", kMaxRiviziPictures, n,
                 kMaxRiviziPictures);
        n = kMaxRiviziPictures;
    }
    // The count includes the background, so petals run from 1 to n - 1: 5 gives Petal_1 to
    // Petal_4, and the limit of 64 gives 63 petals. With 1 or less only the background shows.
    for (int i = 1; i < n; ++i) {
        eng::RefPtr<eng::Sprite> petal =
            eng::Sprite::createWithSpriteFrameName("Petal_" + std::to_string(i) + ".png");
        petal->setPosition(screenCentre());
        splashLayer->addChild(petal, 0);
    }
}

eng::Sprite* MultiLayerScene::getSplash() const {
    return splashLayer ? splashLayer->getChildByName<eng::Sprite>(kSplashName) : nullptr;
}

void MultiLayerScene::changeSplash(const std::string& name) {
    eng::log("changeSplash : %s", name.c_str());
    // The sprite stays and only its picture is exchanged, so it keeps its place in the layer.
    // Without a splash nothing is created.
    if (eng::Sprite* splash = getSplash()) StagePicture::showFastPicture(splash, name);
}

void MultiLayerScene::changeSplashGray(const std::string& name) {
    eng::Sprite* splash = getSplash();
    if (!splash) return;
    StagePicture::showFastPicture(splash, name);
    glGrayShader(splash);
}

void MultiLayerScene::fadeOutSplash() {
    eng::Sprite* splash = getSplash();
    if (!splash) return;
    // The sprite removes itself after the fade. It keeps its name until then, so getSplash can
    // still return it during that second.
    splash->runAction(
        eng::Sequence::create({eng::FadeOut::create(kFadeSeconds).get(), eng::RemoveSelf::create().get()}));
}

// The position is in the splash layer's coordinates. The arrow lives 3.1 s, 3.0 of blinking and
// 0.1 of fading, and then removes itself.
void MultiLayerScene::pointerForSplash(const eng::Vec2& position) {
    if (!splashLayer) return;
    eng::RefPtr<eng::Label> arrow = eng::Label::createWithTTF("↓", kPointerFont, kPointerFontSize);
    arrow->setTextColor(eng::Color4B::YELLOW);
    arrow->enableOutline(eng::Color4B::BLACK, kPointerOutline);
    arrow->setPosition(position);
    splashLayer->addChild(arrow);
    arrow->runAction(eng::Sequence::create({eng::Blink::create(kPointerBlinkSeconds, kPointerBlinks).get(),
                                            eng::FadeOut::create(kWindowFadeSeconds).get(),
                                            eng::RemoveSelf::create().get()}));
    auto flash = [] { eng::Audio::shared().playEffect(kPointerSound); };
    // Flashes sound at 0, 1 and 2 s. This sequence runs on the scene, not on the arrow, so a
    // removeSplash in the meantime takes the arrow but does not silence the remaining sounds.
    runAction(eng::Sequence::create(
        {eng::CallFunc::create(flash).get(), eng::DelayTime::create(kPointerSoundGap).get(),
         eng::CallFunc::create(flash).get(), eng::DelayTime::create(kPointerSoundGap).get(),
         eng::CallFunc::create(flash).get()}));
}

void MultiLayerScene::removeSplash() {
    // Clears everything in the layer: named splashes, the orchid with its petals, and any pointer
    // arrow.
    if (splashLayer) splashLayer->removeAllChildren(true);
}

void MultiLayerScene::glGrayShader(eng::Sprite* picture) {
    StagePicture::applyGrayShader(picture);
}

void MultiLayerScene::glInvertShader(eng::Sprite* picture) {
    StagePicture::applyInvertShader(picture);
}

// --- fades to and from black, touch blocker ---

void MultiLayerScene::swallowTouches(eng::Node* node) {
    eng::RefPtr<eng::TouchListener> listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; together with swallowing, this keeps it from listeners
    // further down. The listener takes its priority from the node's place in the scene, so the
    // node's z decides what is blocked.
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    events().addListenerWithSceneGraphPriority(listener, node);
}

// Both ways to black come through here, so at most one black layer exists at a time. It blocks
// touches as long as it is in the scene, also while it is fading. The scene owns the returned
// node.
eng::Node* MultiLayerScene::addBlackLayer(uint8_t opacity) {
    // A black layer already shown is taken again rather than stacking a second one that nothing
    // would take away; a return from black under way is called off.
    stopAllActionsByTag(kFromBlackTag);
    if (eng::Node* shown = getChildByName(kBlackLayerName)) {
        // It goes on from how dark it is now; it never lightens on the way to black.
        shown->stopAllActions();
        // If a return from black has reached opacity 100, fadeToBlack passes 0 and the layer stays
        // at 100, while goToBlack passes 255 and makes it fully black at once.
        if (opacity > shown->getOpacity()) shown->setOpacity(opacity);
        return shown;
    }
    const eng::Size screen = eng::Director::shared().getWinSize();
    eng::RefPtr<eng::LayerColor> black =
        eng::LayerColor::create(eng::Color4B::BLACK, screen.width, screen.height);
    black->setIgnoreAnchorPointForPosition(false);
    black->setAnchorPoint({0.5f, 0.5f});
    black->setPosition(screenCentre());
    black->setOpacity(opacity);
    // The name is what fadeFromBlack, backFromBlack and the next call of this method look for.
    addChild(black, kOverlayZ, kBlackLayerName);
    swallowTouches(black);
    return black;
}

void MultiLayerScene::fadeToBlack() {
    eng::Node* black = addBlackLayer(0);
    // On a layer taken over from a return, this carries on towards full black from the opacity it
    // has now.
    black->runAction(eng::FadeIn::create(kFadeSeconds));
}

void MultiLayerScene::goToBlack() {
    addBlackLayer(255);
}

void MultiLayerScene::fadeFromBlack() {
    eng::Node* black = getChildByName(kBlackLayerName);
    if (!black) return;
    // The chain names the layer by address only and looks it up among the children before each
    // use: the layer may be gone by then, and an action must not be what keeps a node alive.
    black->stopAllActions();
    // Touches stay blocked during this fade, because the listener goes only when the chain below
    // removes the layer.
    black->runAction(eng::FadeOut::create(kFadeSeconds));
    eng::RefPtr<eng::Action> chain = eng::Sequence::create(
        {eng::DelayTime::create(kFadeSeconds).get(), eng::CallFunc::create([this, black] {
                                                         if (!hasChild(black)) return;
                                                         // The listener is taken off while the layer is still
                                                         // a child, so that it does not outlast the node it
                                                         // belongs to.
                                                         events().removeListenersForTarget(black, false);
                                                         black->removeFromParent(true);
                                                     }).get()});
    // The tag must be set before the chain runs; addBlackLayer and backFromBlack use it to call
    // off the removal.
    chain->setTag(kFromBlackTag);
    runAction(chain.get());
}

bool MultiLayerScene::hasChild(const eng::Node* node) const {
    // Compares addresses and never looks inside the node, so it may be asked about one that has
    // already been destroyed.
    for (const eng::RefPtr<eng::Node>& child : getChildren())
        if (child.get() == node) return true;
    return false;
}

void MultiLayerScene::backFromBlack() {
    // The removal happens right here, so one still waiting from fadeFromBlack is called off first.
    stopAllActionsByTag(kFromBlackTag);
    eng::Node* black = getChildByName(kBlackLayerName);
    if (!black) return;
    events().removeListenersForTarget(black, false);
    black->removeFromParent(true);
}

void MultiLayerScene::setTouchDisable(bool disable) {
    if (!disable) {
        removeChildByName(kTouchBlockerName, true);
        return;
    }
    // The blocker has no picture of its own and works only through its listener. It stays until a
    // call with false removes it by name.
    eng::RefPtr<eng::Layer> blocker = eng::Layer::create();
    addChild(blocker, kTouchBlockerZ, kTouchBlockerName);
    swallowTouches(blocker);
}

// --- title animations ---

void MultiLayerScene::logoAnimCombineLabels(const std::string& textA, const std::string& textB) {
    eng::log("logoAnimCombineLabels : %s : %s", textA.c_str(), textB.c_str());
    // The animation runs on after this returns, so whoever needs it finished has to wait for its
    // length.
    if (logoAnimationLayer) logoAnimationLayer->startCombineTwoLabels(textA, textB);
}

void MultiLayerScene::logoAnimDeliberation() {
    if (logoAnimationLayer) logoAnimationLayer->startDeliberation();
}

void MultiLayerScene::logoAnimQED() {
    if (logoAnimationLayer) logoAnimationLayer->startQED();
}

void MultiLayerScene::logoAnimFukidashi(const std::string& text) {
    if (logoAnimationLayer) logoAnimationLayer->startFukidashi(text);
}

void MultiLayerScene::logoAnimTessarine() {
    if (logoAnimationLayer) logoAnimationLayer->startTessarine();
}

// --- loading overlay ---

void MultiLayerScene::startNowLoading() {
    // An overlay still remembered goes first: two overlays would leave one that swallows every
    // touch with nothing left to take it away.
    if (nowLoadingLayer) {
        nowLoadingLayer->removeFromParent(true);
        nowLoadingLayer = nullptr;
    }
    eng::RefPtr<NowLoadingLayer> overlay = NowLoadingLayer::create();
    // On failure the remembered pointer is already null, so the other loading calls treat it as no
    // overlay.
    if (!overlay) return;
    overlay->setPosition(screenCentre());
    nowLoadingLayer = overlay;
    // A new serial makes an end still waiting for the previous overlay do nothing.
    ++nowLoadingSerial;
    addChild(overlay, kOverlayZ, kNowLoadingName);
}

void MultiLayerScene::progressBar(float percent) {
    // Progress may be reported without a start: the overlay is then made on demand. The pointer is
    // tested again because making it can fail.
    if (!nowLoadingLayer) startNowLoading();
    if (nowLoadingLayer) nowLoadingLayer->makeProgress(percent);
}

void MultiLayerScene::endNowLoading() {
    if (!nowLoadingLayer) return;
    // The bar jumps to full, whatever it had reached. Its actions are stopped first, or a running
    // one could move it away from 100 again.
    if (eng::ProgressBar* bar = nowLoadingLayer->getProgressBar()) {
        bar->stopAllActions();
        bar->setPercentage(100);
    }
    // The overlay is named by its serial, not its address: an overlay started in the meantime
    // replaces this one (and may sit at the same address) and stays.
    const unsigned ending = nowLoadingSerial;
    // The full bar stays visible for this delay. If overlay 3 is ending and a start makes the
    // serial 4, the callback sees 3 against 4 and leaves the new overlay alone.
    runAction(eng::Sequence::create({eng::DelayTime::create(kNowLoadingEndSeconds).get(),
                                     eng::CallFunc::create([this, ending] {
                                         if (ending != nowLoadingSerial || !nowLoadingLayer) return;
                                         nowLoadingLayer->removeFromParent(true);
                                         nowLoadingLayer = nullptr;
                                     }).get()}));
}

// --- mention and obtain windows ---

void MultiLayerScene::presentMentionWindow(eng::Sprite* picture, int side) {
    eng::RefPtr<MentionWindow> window = MentionWindow::createMentionWindow(picture);
    if (!window) return;
    const eng::Size screen = eng::Director::shared().getWinSize();
    const eng::Size size = window->getContentSize();
    // The window is placed by its centre, so half its side is added to the margin: 16 + 96 = 112
    // from the left edge for side 0, and 112 from the right edge for any other value.
    const float x =
        side == 0 ? kWindowSideMargin + size.width / 2 : screen.width - kWindowSideMargin - size.width / 2;
    // On a screen 768 high the centre lies at 768 - 128 - 96 = 544.
    window->setPosition(x, screen.height - kMentionTopMargin - size.height / 2);
    // The small scale has to be set before the window is added, or it could show at full size
    // before it starts to grow.
    window->setScale(kWindowStartScale);
    addChild(window, kOverlayZ, kMentionWindowName);
    window->runAction(eng::EaseBackInOut::create(eng::ScaleTo::create(kWindowPopSeconds, 1.0f)));
    eng::Audio::shared().playEffect(kOpenSound);
}

void MultiLayerScene::removeMentionWindow() {
    // The sound plays even if no window is open.
    eng::Audio::shared().playEffect(kCancelSound);
    eng::Node* window = getChildByName(kMentionWindowName);
    if (!window) return;
    // Renamed so that a second remove takes the next window, not this one on its way out.
    window->setName("");
    // Shrinking, fading and removal follow one another, so the window is gone after 0.3 s.
    window->runAction(eng::Sequence::create(
        {eng::EaseBackInOut::create(eng::ScaleTo::create(kWindowPopSeconds, kWindowStartScale)).get(),
         eng::FadeOut::create(kWindowFadeSeconds).get(), eng::RemoveSelf::create().get()}));
}

void MultiLayerScene::presentObtainWindow(const eng::ValueMap& entry, int listType) {
    eng::RefPtr<ObtainWindowLayer> window = ObtainWindowLayer::createObtainWindow(entry, listType);
    if (!window) return;
    const eng::Size screen = eng::Director::shared().getWinSize();
    // Starts one screen width to the right of its resting place: on a screen 1280 wide it slides
    // from x 1920 to 640. removeObtainWindow carries it on to -640, out on the left.
    window->setPosition(screen.width * 1.5f, screen.height / 2);
    addChild(window, kOverlayZ, kObtainWindowName);
    window->runAction(eng::EaseBackInOut::create(eng::MoveTo::create(kWindowPopSeconds, screenCentre())));
    eng::Audio::shared().playEffect(kObtainSound);
}

void MultiLayerScene::removeObtainWindow() {
    eng::Audio::shared().playEffect(kCancelSound);
    eng::Node* window = getChildByName(kObtainWindowName);
    if (!window) return;
    // The name is cleared for the same reason as in removeMentionWindow: the window is still a
    // child while it slides out.
    window->setName("");
    const eng::Size screen = eng::Director::shared().getWinSize();
    window->runAction(eng::Sequence::create(
        {eng::EaseBackInOut::create(
             eng::MoveTo::create(kWindowPopSeconds, {-screen.width / 2, screen.height / 2}))
             .get(),
         eng::RemoveSelf::create().get()}));
}

// --- PlayStage ---

void MultiLayerScene::startMouthAnimation() {
    // This call and the blink one below reach only a stage that is a GraphicLayer; with another
    // kind of stage they do nothing.
    if (GraphicLayer* stage = getGraphicLayer()) stage->startMouthAnimation();
}

void MultiLayerScene::startBlinkAnimation() {
    if (GraphicLayer* stage = getGraphicLayer()) stage->startBlinkAnimation();
}

int MultiLayerScene::getCharaType() const {
    GraphicLayer* stage = getGraphicLayer();
    // Without a GraphicLayer the answer is kNobody, so callers need no test of their own for a
    // missing stage.
    return stage ? stage->getCharaType() : kNobody;
}

void MultiLayerScene::dareStartMouth() {
    // Unlike startMouthAnimation, this goes to the interface layer and not to the stage, so it
    // works whatever kind of stage is shown.
    if (interfaceLayer) interfaceLayer->dareStartMouth();
}

void MultiLayerScene::dareStartBlink() {
    if (interfaceLayer) interfaceLayer->dareStartBlink();
}

void MultiLayerScene::removeInvestigationLayer() {
    if (interfaceLayer) interfaceLayer->removeInvestigationLayer();
}
