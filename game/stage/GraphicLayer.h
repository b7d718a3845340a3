#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/stage/Character.h"

// The stage of an adventure or prologue scene: one full-screen background picture (z 0, centred on
// the screen) and at most one front-view portrait (z 1, standing in the middle of the screen).
// The court stage derives from it.
class GraphicLayer : public eng::Layer {
public:
    // The character index of no one: what the stage reports before a portrait was ever set.
    static constexpr int kNobody = 12;
    // The plain background every play scene starts on.
    static constexpr const char* kBlackBackground = "black.png";

    static eng::RefPtr<GraphicLayer> create() { return eng::create<GraphicLayer>(); }
    // The stage on "black.png".
    static eng::RefPtr<GraphicLayer> createGraphicLayer();
    static eng::RefPtr<GraphicLayer> createGraphicLayer(const std::string& background);
    static eng::RefPtr<GraphicLayer> createGraphicLayer(const std::string& background, int chara, int exp);

    // An empty background picture the size of the screen, at its centre; no portrait.
    bool init() override;

    // --- background ---
    // The background shows the named picture, whole: a loaded sheet frame of that name, else a
    // loaded texture of that key, else the file.
    void setBackground(const std::string& name);
    eng::Sprite* getBackground() const { return background; }
    void visibleBG(bool visible);

    // --- portrait ---
    // The first portrait is created in the middle of the screen; the same character again plays
    // its expression change; another character replaces the portrait without an animation.
    void setCharacter(int chara, int exp);
    // The same, then `done` once the expression change has had its time (the wait is taken
    // before the change; 0 without a portrait).
    void setCharacter(int chara, int exp, std::function<void()> done);
    void visibleCharacter(bool visible);
    Character* getCharacter() const { return character; }
    // The portrait's character index, or kNobody without a portrait.
    int getCharaType() const;
    // The portrait's expression; 0 without a portrait.
    int getExpType() const;

    // The portrait's animations; nothing without a portrait.
    void startBlinkAnimation();
    void startMouthAnimation();
    void startChangeExp(int exp);
    void stopAnimation();

private:
    void addPortrait(int chara, int exp);

    eng::Sprite* background = nullptr;
    Character* character = nullptr;
    int charaType = 0;
};
