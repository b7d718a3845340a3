/*
 * Lays out a full-screen letter to the player, with a heading, a body whose questions are picked
 * out in red, and a blinking arrow over a button in the lower right corner. init builds everything
 * once and keeps only the menu, so that the button's handler can lock it. Pressing the button
 * builds the title card of the next screenplay and replaces the running scene with it; if no card
 * can be built, the letter stays and the button works again.
 */
#include "game/screens/LetterForChallengeLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/hud/HudWidgets.h"
#include "game/screens/MilestoneLayer.h"
#include "game/state/ColorManager.h"

// The four indented question lines begin with an ideographic space.
const char* const LetterForChallengeLayer::kLetter =
    "ここまで遊んでいただき、本当にありがとうございます。\n"
    "\n"
    "この物語の事件は、これですべて終わりました。\n"
    "真相へ至る手がかりも、すべて示されています。\n"
    "\n"
    "そこで、古き良き探偵小説の伝統にならい、\n"
    "作者はここで、読者の皆さまに挑戦いたします。\n"
    "\n"
    "推理していただきたいのは、次の三つです。\n"
    "\n"
    "Q1. 犯人は誰か。\n"
    "Q2 & Q3. 作品全体を通して、\n"
    "\u3000宿の人々にとっては当たり前でありながら\n"
    "\u3000あなたにだけは隠されていた\n"
    "\u3000ふたつの重大な事実が存在しています。\n"
    "\u3000それは何だろうか。\n"
    "\n"
    "準備ができたら、右下のボタンを押してください。\n"
    "いよいよ、この事件のすべての真相が明かされます。";

namespace {

constexpr const char* kBackdrop = "black.png";
constexpr const char* kHeading = "プレイヤーへの挑戦状";
constexpr const char* kHeadingFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr const char* kBodyFont = "FONTS/AozoraMinchoRegular.ttf";
constexpr const char* kArrowFont = "FONTS/GenShinGothic-Monospace-Heavy.ttf";
constexpr const char* kArrow = "→";
constexpr float kHeadingFontSize = 48;
constexpr float kBodyFontSize = 32;
constexpr float kArrowFontSize = 64;
// The heading's box is as high as this and touches the top edge.
constexpr float kHeadingHeight = 64;
// The body sits this much below the screen's middle.
constexpr float kBodyDrop = 16;
constexpr float kGap = 16;
constexpr float kButtonSide = 128;
// The arrow's glyph looks centred this much left of and below the button's centre.
constexpr float kArrowNudge = 4;
constexpr uint8_t kControlOpacity = 196;
// The arrow blinks: down to this, then out, half a second each.
constexpr uint8_t kPulseOpacity = 128;
constexpr float kPulseHalf = 0.5f;
constexpr eng::Color3B kQuestionColor{255, 0, 0};

using hud_widgets::makeButton;
using hud_widgets::menuAtOrigin;
using hud_widgets::palette;

}  // namespace

eng::RefPtr<LetterForChallengeLayer> LetterForChallengeLayer::createLetterForChallengeLayer() {
    return create();
}

eng::RefPtr<LetterForChallengeLayer> LetterForChallengeLayer::create() {
    return eng::create<LetterForChallengeLayer>();
}

LetterForChallengeLayer::~LetterForChallengeLayer() = default;

bool LetterForChallengeLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::shared().getWinSize();
    setContentSize(win);
    setIgnoreAnchorPointForPosition(false);
    // Size and anchor make the layer's coordinates equal the screen's when it is placed at the
    // screen's centre.
    setAnchorPoint({0.5f, 0.5f});

    eng::RefPtr<eng::Sprite> backdrop = eng::Sprite::create(kBackdrop);
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop.get());

    eng::RefPtr<eng::Label> heading = eng::Label::createWithTTF(
        kHeading, kHeadingFont, kHeadingFontSize, eng::Size(win.width * 4 / 5, kHeadingHeight),
        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    heading->setTextColor(palette(lgp_lightgreen_4));
    heading->enableGlow(palette(lgp_purple_4));
    // At a height of 720 the box is centred at 688 and spans 656 to 720.
    heading->setPosition(win.width / 2, win.height - kHeadingHeight / 2);
    addChild(heading.get());

    // The box is deliberately taller than the screen: at a height of 720 it is 1080, so it does
    // not limit the text, and the vertical centring lets the lines spread evenly from the middle.
    eng::RefPtr<eng::Label> body = eng::Label::createWithTTF(
        kLetter, kBodyFont, kBodyFontSize, eng::Size(win.width * 0.8f, win.height * 1.5f),
        eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    // At the font's own line spacing the 19 lines stand taller than the screen and the first and
    // last lines are cut off; one font size per line keeps them all between the heading and the
    // bottom edge.
    body->setLineHeight(kBodyFontSize);
    body->enableGlow(palette(lgp_lightgreen_2));
    // At a height of 720 the 19 lines of 32 take 608 and are centred at 360 - 16 = 344, so they
    // span 40 to 648, just under the heading's box at 656. One more line would add 16 at each end
    // and run into the heading.
    body->setPosition(win.width / 2, win.height / 2 - kBodyDrop);
    addChild(body.get());
    // The bounds are letter indices, both included, so a change of length in kLetter before or
    // inside the red passage needs new bounds. An index that has no letter sprite is skipped.
    for (size_t i = kRedFirst; i <= kRedLast; ++i)
        if (eng::Sprite* letter = body->getLetter(static_cast<int>(i))) letter->setColor(kQuestionColor);

    eng::RefPtr<eng::Menu> arrowMenu = menuAtOrigin();
    addChild(arrowMenu.get());
    // Kept so that btnPushedNext can switch the whole menu off and on.
    menu = arrowMenu.get();
    eng::RefPtr<eng::MenuItemSprite> button = makeButton(kButtonSide, kButtonSide, lgp_purple_4, lgp_purple_5,
                                                         [this](eng::Ref*) { btnPushedNext(); });
    // On a screen of 1280 by 720 the centre is at (1200, 80), which leaves a gap of 16 to the
    // right and bottom edges.
    button->setPosition(win.width - kGap - kButtonSide / 2, kGap + kButtonSide / 2);
    button->setOpacity(kControlOpacity);
    arrowMenu->addChild(button.get());

    // The arrow is a label of its own above the menu, not a part of the button, so its blinking
    // leaves the button's opacity steady.
    eng::RefPtr<eng::Label> arrow =
        eng::Label::createWithTTF(kArrow, kArrowFont, kArrowFontSize, eng::Size(kButtonSide, kButtonSide),
                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    arrow->enableGlow(palette(lgp_lightgreen_4));
    // Only the starting value of the pulse. The first cycle fades 196 to 128 to 0; each later one
    // starts from 0, rises to 128 and fades out again, one second per cycle.
    arrow->setOpacity(kControlOpacity);
    arrow->setPosition(button->getPositionX() - kArrowNudge, button->getPositionY() - kArrowNudge);
    addChild(arrow.get());
    arrow->runAction(eng::RepeatForever::create(
                         eng::Sequence::create({eng::FadeTo::create(kPulseHalf, kPulseOpacity).get(),
                                                eng::FadeTo::create(kPulseHalf, 0).get()})
                             .get())
                         .get());
    return true;
}

void LetterForChallengeLayer::btnPushedNext() {
    // Locked before the card is built, so that a second press cannot build and show another one.
    // After a successful change it stays locked.
    if (menu) menu->setEnabled(false);
    milestoneParams params;
    params.kind = START;
    params.sceneType = MULTI;
    params.scpFileName = kNextScreenplay;
    params.title = kNextTitle;
    params.subtitle = kNextSubtitle;
    eng::RefPtr<eng::Scene> card = MilestoneLayer::createMilestoneLayer(params);
    // The card is checked before the running scene is touched, so a failure leaves the player on a
    // working letter, with the menu unlocked for another try.
    if (!card) {
        eng::log("LetterForChallengeLayer: expected the title card of %s, none was built; the letter stays",
                 kNextTitle);
        if (menu) menu->setEnabled(true);
        return;
    }
    eng::Director::shared().replaceScene(card.get());
}
