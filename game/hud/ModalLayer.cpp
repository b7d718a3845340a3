#include "game/hud/ModalLayer.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/hud/HudWidgets.h"
#include "game/state/ColorManager.h"

namespace {

constexpr const char* kCloseSound = "SE_BTN_Cancel.mp3";
constexpr float kCaptionSize = 32;

}  // namespace

bool ModalLayer::init() {
    if (!eng::Layer::init()) return false;
    // Windows are placed by their centre: the HUD slides them from (W/2, -H/2) to (W/2, H/2).
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(eng::Director::shared().getWinSize());

    _listener = eng::TouchListener::create();
    _listener->setSwallowTouches(true);
    // Every touch that reaches an open window stops here, so nothing below it reacts; a window
    // of a hidden HUD takes none.
    _listener->onTouchBegan = [this](eng::Touch*) { return isVisibleInHierarchy(); };
    eng::Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(_listener, this);
    return true;
}

void ModalLayer::setupCloseBtn() {
    auto button = hud_widgets::makeButton(kCloseBtnSize, kCloseBtnSize, lgp_purple_4, lgp_purple_5,
                                          [this](eng::Ref*) { callToDelegate(); });
    if (!button) return;
    button->setPosition(kCloseBtnCentre, kCloseBtnCentre);
    auto menu = hud_widgets::menuAtOrigin({button.get()});
    addChild(menu.get(), kCloseBtnZ);
    _closeMenu = menu.get();

    auto caption = hud_widgets::makeCaption("閉じる", kCaptionSize, lgp_lightgreen_4);
    caption->setPosition(button->getPosition());
    addChild(caption.get(), kCloseBtnZ);
}

void ModalLayer::callToDelegate() {
    eng::Audio::shared().playEffect(kCloseSound);
    if (_delegate) _delegate->callFromModalLayer(this);
}
