/*
 * Builds two similar screens in code and cross-fades between them on each tap. The launch method
 * configures the director and runs screen 0; from then on the tap listener drives everything,
 * asking for the other screen by number. A screen is built afresh for each switch, so nothing
 * carries over from an earlier visit.
 */
#include "desktop/DemoApp.h"

#include <cstdint>
#include <vector>

#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace eng;

constexpr float kCrossFadeSeconds = 0.5f;
// One of the game's own fonts: the demo pack does not ship it, so an installed Japanese font
// stands in, as it does for the game on a desktop.
constexpr const char* kCaptionFont = "FONTS/GenShinGothic-P-Medium.ttf";

// A 64 x 64 picture drawn in code, so that the demo needs no data files: a disc with a soft edge.
RefPtr<Texture2D> discTexture() {
    constexpr int kSize = 64;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured from the pixel's centre: x runs from -31.5 to 31.5, which keeps the disc
            // symmetric.
            float dx = x - kSize / 2 + 0.5f, dy = y - kSize / 2 + 0.5f;
            // Squared distance over squared radius, so 1 is the rim and no square root is needed.
            float d = (dx * dx + dy * dy) / (kSize * kSize / 4.f);
            uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            // Alpha falls from 255 at d = 0.8 to 0 at d = 1; d = 0.9 gives 127.
            p[3] = d < 0.8f ? 255 : d < 1.f ? static_cast<uint8_t>((1.f - d) / 0.2f * 255) : 0;
        }
    return Texture2D::createWithPixels(kSize, kSize, std::move(px));
}

// Declared ahead because the tap handler and the screen builder refer to each other.
RefPtr<Scene> makeScreen(int which);

void addTapToSwitch(Scene* scene, int which) {
    auto listener = TouchListener::create();
    listener->onTouchBegan = [](Touch*) { return true; };
    // Captures only the number, so the listener holds no reference to the scene it is attached to.
    listener->onTouchEnded = [which](Touch*) {
        Director::shared().replaceScene(makeScreen(1 - which), kCrossFadeSeconds);
    };
    Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
}

RefPtr<Scene> makeScreen(int which) {
    auto scene = Scene::create();
    const Color4B background = which == 0 ? Color4B(24, 32, 64, 255) : Color4B(64, 24, 32, 255);
    scene->addChild(LayerColor::create(background));
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 40), 1280, 120));

    auto tex = discTexture();
    const Color3B colors[] = {Color3B::RED, Color3B::GREEN, Color3B::BLUE, Color3B::YELLOW, Color3B::WHITE};
    for (int i = 0; i < 5; ++i) {
        auto box = Sprite::create();
        box->setTextureRect(Rect(0, 0, 140, 140));
        box->setColor(colors[i]);
        box->setOpacity(which == 0 ? 255 : 160);
        // Centres run from x = 200 to 1080, leaving equal margins in the 1280-wide design.
        box->setPosition(200.f + 220.f * i, 400);
        // Box i turns 90 * (i + 1) degrees every 4 s: 22.5 degrees a second for the first, 112.5
        // for the last.
        box->runAction(RepeatForever::create(RotateBy::create(4.f, 90.f * float(i + 1))));
        scene->addChild(box);

        auto disc = Sprite::createWithTexture(tex);
        disc->setColor(colors[4 - i]);
        disc->setPosition(200.f + 220.f * i, 200);
        disc->setScale(1.f + 0.25f * i);
        scene->addChild(disc);
    }
    auto caption =
        Label::createWithTTF(which == 0 ? "タップで次の画面へ" : "タップで前の画面へ", kCaptionFont, 48);
    // Without a caption the screen still works, as nothing later depends on it.
    if (caption) {
        caption->setName("caption");
        caption->enableOutline(Color4B(0, 0, 0, 255), 3);
        caption->setPosition(640, 640);
        scene->addChild(caption, 1);
    }
    addTapToSwitch(scene, which);
    return scene;
}

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    Director& d = Director::shared();
    if (!d.hasView()) d.setViewName("zefina engine demo");
    d.setAnimationInterval(1.0 / 30);
    d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
    // Runs after the design size is set, because makeScreen() places its nodes in 1280 x 720
    // coordinates.
    d.runWithScene(makeScreen(0));
    return true;
}
