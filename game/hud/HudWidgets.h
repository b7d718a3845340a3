#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/state/ColorManager.h"

// The small pieces the HUD windows and the progression cards are made of: palette colours, button
// sounds, white captions with a glow, two-tone buttons with their tap, and menus at the origin. The
// boxes and button faces themselves come from UtilityManager.
namespace hud_widgets {

constexpr const char* kCaptionFont = "FONTS/GenShinGothic-P-Medium.ttf";

// A palette colour by index.
eng::Color4B palette(int index);
// A button sound, once, at full volume.
void playSound(const char* file);
// A white caption with a glow of a palette colour; it sets no alignment.
eng::RefPtr<eng::Label> makeCaption(const std::string& text, float size, int glowColor,
                                    const char* font = kCaptionFont);
// A two-tone button of the given size and palette faces, with its tap (none when the faces
// could not be built).
eng::RefPtr<eng::MenuItemSprite> makeButton(float w, float h, int normal, int pressed,
                                            eng::MenuItem::Callback tap);
// A menu at the origin, so that its items' positions are screen positions.
eng::RefPtr<eng::Menu> menuAtOrigin(const std::vector<eng::MenuItem*>& items = {});

}  // namespace hud_widgets
