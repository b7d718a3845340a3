// Offscreen drawing of an adventure scene with placeholder pictures: background, portrait, splash,
// mention window and the black cover land where the stage puts them.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "game/state/DataManager.h"
#include "game/app/SceneFactory.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "tests/backend/OffscreenStageTest.h"

namespace {

constexpr Rgb kWine{120, 30, 30}, kCyan{0, 255, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0},
    kBlack{0, 0, 0};

class StageRenderTest : public OffscreenStageTest {
  protected:
    void SetUp() override {
        OffscreenStageTest::SetUp();
        if (IsSkipped()) return;
        eng::TextureCache::shared().addTexture(placeholderPicture(1280, 720, kWine), "BG_Render.png");
        eng::TextureCache::shared().addTexture(placeholderPicture(100, 100, kGreen), "SP_Render.png");
        addPlaceholderFrame("Taeko_basic.png", placeholderPicture(300, 500, kCyan));
    }
};

TEST_F(StageRenderTest, AdventureSceneDrawsItsLayersInOrder) {
    eng::RefPtr<eng::Scene> built = createAdventureScene();
    auto* scene = dynamic_cast<MultiLayerScene*>(built.get());
    ASSERT_NE(scene, nullptr);
    scene->setStartsStoredScreenplay(false);
    eng::Director::shared().runWithScene(built);
    eng::Director::shared().tick(0);

    GraphicLayer* stage = scene->getGraphicLayer();
    stage->setBackground("BG_Render.png");
    stage->setCharacter(2, 0);
    scene->setSplash("SP_Render.png");
    scene->presentMentionWindow(eng::Sprite::createWithTexture(placeholderPicture(160, 160, kYellow)), 0);
    eng::Director::shared().advance(0.3);

    const eng::Color4B frameColour = ColorManager::getInstance()->getColor(ydb_yellow_4);
    const Rgb mentionFrame{frameColour.r, frameColour.g, frameColour.b};
    struct Probe {
        const char* what;
        float x, y;
        Rgb colour;
    };
    const Probe probes[] = {
        {"background, top right", 1100, 650, kWine},     {"background, bottom left", 200, 150, kWine},
        {"portrait above its centre", 640, 560, kCyan},  {"portrait's left edge inside", 500, 200, kCyan},
        {"left of the portrait", 480, 200, kWine},       {"splash over the portrait", 640, 360, kGreen},
        {"mention window's picture", 112, 496, kYellow}, {"mention window's frame", 24, 496, mentionFrame},
        {"above the mention window", 112, 600, kWine},
    };
    eng::Image shot = capture("adventure");
    for (const Probe& p : probes) EXPECT_TRUE(is(shot, p.x, p.y, p.colour)) << p.what;

    // The black cover lies over everything, window included.
    scene->goToBlack();
    eng::Image black = capture("black");
    for (const Probe& p : probes) EXPECT_TRUE(is(black, p.x, p.y, kBlack)) << p.what;
}

// A screenshot taken by the screenplay is recorded under its key and shown again by the splash of
// that key: the capture writes, checks and reports one resolved path inside the writable folder.
class CaptureSplashRenderTest : public StageRenderTest {
  protected:
    void SetUp() override {
        StageRenderTest::SetUp();
        if (IsSkipped()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "zefina_capture_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _writable = pattern + "/";
        eng::FileUtils::shared().setWritablePath(_writable);
        ASSERT_TRUE(eng::FileUtils::shared().createDirectory(_writable + "Auto"));
        DataManager::getInstance()->resetState();
        SymbolProcessor::getInstance()->setDelegate(&_answers);
    }
    void TearDown() override {
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        StageRenderTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }

    struct Answers : SymbolProcessorDelegate {
        void callFromSymbolProcessor(int code) override { codes.push_back(code); }
        std::vector<int> codes;
    } _answers;
    std::string _writable;
};

TEST_F(CaptureSplashRenderTest, ScreenshotOfTheScreenplayIsShownByItsSplash) {
    constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};
    eng::TextureCache::shared().addTexture(placeholderPicture(1280, 720, kRed, -1, &kBlue), "BG_Halves.png");
    eng::RefPtr<eng::Scene> built = createAdventureScene();
    auto* scene = dynamic_cast<MultiLayerScene*>(built.get());
    ASSERT_NE(scene, nullptr);
    scene->setStartsStoredScreenplay(false);
    eng::Director::shared().runWithScene(built);
    eng::Director::shared().tick(0);
    scene->getGraphicLayer()->setBackground("BG_Halves.png");
    eng::Director::shared().advance(1.5);  // the background's fade-in

    SymbolProcessor* sp = SymbolProcessor::getInstance();
    sp->symbolCall("CaptureScreen", "CaptureLobby");
    platform->drawFrame();
    eng::Director::shared().tick(0);
    ASSERT_EQ(_answers.codes.size(), 1u) << "the capture answers once it has been written";
    const std::string recorded = DataManager::getInstance()->getCapturePath("CaptureLobby");
    EXPECT_EQ(recorded, _writable + "CaptureLobby");
    EXPECT_TRUE(std::filesystem::exists(recorded));

    // Over a wine background now, the splash shows the two halves that were captured.
    scene->getGraphicLayer()->setBackground("BG_Render.png");
    eng::Director::shared().advance(1.5);
    sp->symbolCall("CaptureSplash", "CaptureLobby");
    ASSERT_EQ(_answers.codes.size(), 2u);
    ASSERT_NE(scene->getSplash(), nullptr) << "the splash node is there";
    eng::Image shot = capture("capture_splash");
    const uint32_t left = shot.pixelAt(200, 360), right = shot.pixelAt(1080, 360);
    EXPECT_NE(left, right) << "the captured halves differ";
    EXPECT_FALSE(is(shot, 200, 360, kWine)) << "the splash covers the new background";
    EXPECT_FALSE(is(shot, 1080, 360, kWine));
}

TEST_F(CaptureSplashRenderTest, ScreenshotNamesWithAFolderPartAreRefused) {
    eng::RefPtr<eng::Scene> built = createAdventureScene();
    dynamic_cast<MultiLayerScene*>(built.get())->setStartsStoredScreenplay(false);
    eng::Director::shared().runWithScene(built);
    eng::Director::shared().tick(0);
    const std::string outside = (std::filesystem::temp_directory_path() / "zefina_capture_outside.png").string();
    std::filesystem::remove(outside);
    for (const std::string& name : {outside, std::string("../CaptureLobby"), std::string("Auto/CaptureLobby"),
                                    std::string(".."), std::string("")}) {
        SCOPED_TRACE(name);
        SymbolProcessor::getInstance()->symbolCall("CaptureScreen", name);
        platform->drawFrame();
        eng::Director::shared().tick(0);
    }
    EXPECT_EQ(_answers.codes.size(), 5u) << "each refusal still lets the screenplay go on";
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(_writable + "Auto/CaptureLobby"));
    EXPECT_EQ(DataManager::getInstance()->getCapturePath("CaptureLobby"), "");
}

}  // namespace
