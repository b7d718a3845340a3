/*
 * Keeps one background sprite for the layer's whole life and swaps only its picture, while the
 * portrait node is created, animated or replaced as characters change. setCharacter() decides
 * which of these happens by comparing the wanted character with charaType. Both nodes belong to
 * the child list, and the members are plain pointers to them, so a removed portrait's pointer must
 * be cleared at once. The portrait calls do nothing, or give a default, while there is no
 * portrait.
 */
#include "game/stage/GraphicLayer.h"

#include <utility>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "game/stage/StagePicture.h"

eng::RefPtr<GraphicLayer> GraphicLayer::createGraphicLayer() { return createGraphicLayer(kBlackBackground); }

eng::RefPtr<GraphicLayer> GraphicLayer::createGraphicLayer(const std::string& backgroundName) {
    eng::RefPtr<GraphicLayer> layer = create();
    if (layer) layer->setBackground(backgroundName);
    return layer;
}

eng::RefPtr<GraphicLayer> GraphicLayer::createGraphicLayer(const std::string& backgroundName, int chara, int exp) {
    eng::RefPtr<GraphicLayer> layer = createGraphicLayer(backgroundName);
    if (layer) layer->setCharacter(chara, exp);
    return layer;
}

bool GraphicLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size screen = eng::Director::shared().getWinSize();
    eng::RefPtr<eng::Sprite> picture = eng::Sprite::create();
    // A size but no picture: nothing is drawn until a background is set.
    picture->setContentSize(screen);
    picture->setPosition(screen.width / 2, screen.height / 2);
    background = picture;
    addChild(picture, 0);
    character = nullptr;
    return true;
}

void GraphicLayer::setBackground(const std::string& name) { StagePicture::showFastPicture(background, name); }

void GraphicLayer::visibleBG(bool visible) { background->setVisible(visible); }

void GraphicLayer::addPortrait(int chara, int exp) {
    // If no portrait can be made, character stays null and the next setCharacter() tries again,
    // whatever charaType holds.
    eng::RefPtr<Character> portrait = Character::createChara(chara, exp);
    if (!portrait) return;
    const eng::Size screen = eng::Director::shared().getWinSize();
    portrait->setPosition(screen.width / 2, screen.height / 2);
    character = portrait;
    addChild(portrait, 1);
}

void GraphicLayer::setCharacter(int chara, int exp) {
    eng::log("setCharacter in graphic layer");
    if (!character) {
        // charaType starts at 0 and can name a character that is not on stage, so the null test
        // must come before the comparison.
        addPortrait(chara, exp);
    } else if (charaType == chara) {
        character->startAnimChangeExp(exp);
    } else {
        // Another character comes on without an animation; the old portrait goes with its own.
        character->removeFromParent();
        // Cleared before addPortrait(), which may return without setting it; the pointer would
        // otherwise still name the removed portrait.
        character = nullptr;
        addPortrait(chara, exp);
    }
    charaType = chara;
}

void GraphicLayer::setCharacter(int chara, int exp, std::function<void()> done) {
    // Asked first because setCharacter() may replace the portrait or change its expression, and
    // the answer depends on the state before that.
    const float wait = character ? character->getTimeForChange(chara, exp) : 0.f;
    setCharacter(chara, exp);
    // `done` is run by an action of this layer, even for a wait of 0, so stopping the layer's
    // actions drops the callback.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(wait).get(), eng::CallFunc::create(std::move(done)).get()}));
}

void GraphicLayer::visibleCharacter(bool visible) {
    if (character) character->setVisible(visible);
}

int GraphicLayer::getCharaType() const { return character ? character->getCharaType() : kNobody; }

int GraphicLayer::getExpType() const { return character ? character->getExpType() : 0; }

void GraphicLayer::startBlinkAnimation() {
    if (character) character->startAnimBlink();
}

void GraphicLayer::startMouthAnimation() {
    if (character) character->startAnimMouth();
}

void GraphicLayer::startChangeExp(int exp) {
    if (character) character->startAnimChangeExp(exp);
}

void GraphicLayer::stopAnimation() {
    if (character) character->stopAnimation();
}
