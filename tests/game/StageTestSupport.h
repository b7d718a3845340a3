#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"

// The game-state fixture plus what stage tests need: the clock at the game's 30 frames a second,
// silent recorded sound, empty picture caches, and frames made on the spot (a few pixels each)
// under whatever names a test gives, so no sheet files are needed.
class StageTest : public StateTest {
  protected:
    static constexpr double kFrame = 1.0 / 30;

    void SetUp() override {
        StateTest::SetUp();
        eng::Director::shared().setAnimationInterval(kFrame);
        eng::Audio::shared().reset();
        eng::SpriteFrameCache::shared().removeAll();
        eng::TextureCache::shared().removeAll();
        TextEngine::destroyInstance();
    }

    void TearDown() override {
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        eng::SpriteFrameCache::shared().removeAll();
        eng::TextureCache::shared().removeAll();
        StateTest::TearDown();
        TextEngine::destroyInstance();
    }

    // A texture of w x h opaque grey pixels.
    static eng::RefPtr<eng::Texture2D> pixels(int w, int h) {
        return eng::Texture2D::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 128));
    }

    // Frames of the given names in the frame cache, each w x h.
    static void addFrames(const std::vector<std::string>& names, int w = 4, int h = 4) {
        eng::RefPtr<eng::Texture2D> texture = pixels(w, h);
        for (const std::string& name : names) {
            eng::RefPtr<eng::SpriteFrame> frame =
                eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, float(w), float(h)));
            frame->setName(name);
            eng::SpriteFrameCache::shared().addSpriteFrame(frame, name);
        }
    }

    // A running plain scene to put nodes under test in (actions only run in a running scene).
    eng::Scene* runPlainScene() {
        eng::RefPtr<eng::Scene> scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene);
        eng::Director::shared().tick(0);
        return scene;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::shared().tick(kFrame);
    }

    // The sound files played as effects, in order.
    static std::vector<std::string> playedEffects() {
        std::vector<std::string> files;
        for (const eng::AudioRecord& r : eng::Audio::shared().getHeadlessBackend()->getRecords("playEffect"))
            files.push_back(r.file);
        return files;
    }

    // The picture a sprite shows now.
    static std::string shownFrame(const eng::Node* node) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        return sprite ? sprite->getPictureName() : std::string("<not a sprite>");
    }

    // Names of the node's children in drawing order.
    static std::vector<std::string> childNames(const eng::Node* node) {
        std::vector<std::string> names;
        for (const eng::RefPtr<eng::Node>& child : node->getChildren()) names.push_back(child->getName());
        return names;
    }
};
