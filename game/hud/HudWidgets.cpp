/*
 * Small builders that the HUD code calls instead of repeating its setup. Palette numbers go to
 * ColorManager for caption glows and to UtilityManager for button faces, and sounds go straight to
 * the shared audio engine. Nothing is kept between calls; the builders hand back owning
 * references.
 */
#include "game/hud/HudWidgets.h"

#include <utility>

#include "engine/audio/Audio.h"
#include "engine/base/Geometry.h"
#include "game/state/UtilityManager.h"

namespace hud_widgets {

eng::Color4B palette(int index) {
    return ColorManager::getInstance()->getColor(index);
}

void playSound(const char* file) {
    eng::Audio::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

eng::RefPtr<eng::Label> makeCaption(const std::string& text, float size, int glowColor, const char* font) {
    auto label = eng::Label::createWithTTF(text, font, size);
    label->setTextColor(eng::Color4B::WHITE);
    label->enableGlow(palette(glowColor));
    return label;
}

eng::RefPtr<eng::MenuItemSprite> makeButton(float w, float h, int normal, int pressed,
                                            eng::MenuItem::Callback tap) {
    auto button = UtilityManager::getInstance()->createCombinationColoredMenuItem(eng::Rect(0, 0, w, h),
                                                                                  normal, pressed);
    // A null button is passed on unchanged, so the tap is dropped along with it.
    if (button) button->setCallback(std::move(tap));
    return button;
}

eng::RefPtr<eng::Menu> menuAtOrigin(const std::vector<eng::MenuItem*>& items) {
    auto menu = eng::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    return menu;
}

}  // namespace hud_widgets
