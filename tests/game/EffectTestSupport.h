#pragma once

#include <string>
#include <vector>

#include "CourtTestSupport.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "game/app/SceneFactory.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EffectManager.h"
#include "game/stage/MultiLayerScene.h"

// The court fixture (10 ms ticks, log lines kept) with the effect fixtures searched too, a play
// scene of the kind a test asks for, and pictures made on the spot in the texture cache under the
// file names the effects read (so that no frame files are needed).
class EffectTest : public CourtTest {
  protected:
    class Answers : public SymbolProcessorDelegate {
      public:
        void callFromSymbolProcessor(int code) override {
            codes.push_back(code);
            times.push_back(eng::Director::shared().getTotalTime());
        }
        std::vector<int> codes;
        std::vector<double> times;
    };

    void SetUp() override {
        CourtTest::SetUp();
        eng::FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA, std::string(ZEFINA_TEST_DATA) + "/court",
                                                 std::string(ZEFINA_TEST_DATA) + "/stage"});
    }

    template <class T = MultiLayerScene>
    T* runScene(eng::RefPtr<eng::Scene> scene) {
        eng::Director::shared().runWithScene(scene);
        eng::Director::shared().tick(0);
        return dynamic_cast<T*>(scene.get());
    }
    MultiLayerScene* adventure() { return runScene(createAdventureScene()); }
    // The game's court scene, its panels shown, at the given view.
    CourtScene* court(int view) {
        auto* scene = runScene<CourtScene>(createCourtScene());
        scene->getCourtGraphicLayer()->visibleBG(true);
        scene->getCourtGraphicLayer()->switchViewInstant(view);
        return scene;
    }

    // Pictures of w x h pixels in the texture cache under these file names.
    static void pictures(const std::vector<std::string>& files, int w = 4, int h = 4) {
        for (const std::string& file : files) eng::TextureCache::shared().addTexture(pixels(w, h), file);
    }

    static void play(const char* name) {
        EffectManager* manager = EffectManager::getInstance();
        manager->callEffect(manager->getEffectNameIntMap().at(name));
    }
    // The command "Effect" through the interpreter.
    void command(const std::string& name) {
        SymbolProcessor::getInstance()->setDelegate(&answers);
        SymbolProcessor::getInstance()->symbolCall("Effect", name);
    }

    Answers answers;
};
