#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "game/app/SceneFactory.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/PlaySceneAccess.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/Character.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/GameManager.h"

namespace {

// The typewriter driving the adventure scene's portrait through the play-scene interface.
class SceneTypewriterTest : public StageTest {};

TEST_F(SceneTypewriterTest, SpeakerMovesThePortraitsMouthWhileItsLineTypes) {
    std::vector<std::string> names;
    for (const char* ending : {"basic.png", "blink_2.png", "blink_3.png", "mouth_1.png", "mouth_2.png",
                               "mouth_3.png", "mouth_4.png", "mouth_5.png"})
        names.push_back(std::string("Taeko_") + ending);
    addFrames(names);
    eng::RefPtr<eng::Scene> built = createAdventureScene();
    auto* scene = dynamic_cast<MultiLayerScene*>(built.get());
    eng::Director::shared().runWithScene(built);
    eng::Director::shared().tick(0);
    ASSERT_EQ(PlaySceneAccess::getRunningPlayStage(), static_cast<PlayStage*>(scene));
    EXPECT_EQ(PlaySceneAccess::getRunningPlayStage()->getCharaType(), PlayStage::kNobody);

    scene->getGraphicLayer()->setCharacter(2, 0);
    EXPECT_EQ(PlaySceneAccess::getRunningPlayStage()->getCharaType(), 2);
    eng::Sprite* face = scene->getGraphicLayer()->getCharacter()->getSprite();

    ScreenplayLines lines;
    lines.emplace_back("<Speaker|CHARA>あいうえおかきくけこさしすせそ");
    TextEngine::getInstance()->initiateScreenplayWithVector(lines);
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        seen.push_back(shownFrame(face));
    }
    bool talked = false;
    for (const std::string& f : seen) talked |= f.find("_mouth_") != std::string::npos;
    EXPECT_TRUE(talked) << "the mouth moved while the line typed";

    // The line ends: the mouth closes on the basic frame and the blink loop takes over.
    for (int i = 0; i < 120 && TextEngine::getInstance()->isTyping(); ++i) frames(1);
    ASSERT_FALSE(TextEngine::getInstance()->isTyping());
    EXPECT_EQ(shownFrame(face), "Taeko_basic.png");
}

// A missing or empty screenplay in Event mode, whose only control is Next and which has no header,
// would leave the player with a Next that types nothing: the screenplay ends and the HUD goes to
// ChooseAction, shown, with its header. Other modes keep their header and stay as they are.
TEST_F(SceneTypewriterTest, NothingToTypeInEventModeEndsInChooseAction) {
    struct Case {
        const char* what;
        int mode;
        const char* file;  // empty: an empty in-memory list
        int modeAfter;
        bool shownAfter;
    };
    const Case cases[] = {
        {"missing file in Event", Event, "scp_Missing.plist", ChooseAction, true},
        {"empty list in Event", Event, "", ChooseAction, true},
        {"missing file in Conversation", Conversation, "scp_Missing.plist", Conversation, false},
    };
    GameManager::getInstance()->setSCPFileName("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(c.mode);
        eng::RefPtr<eng::Scene> scene = MultiLayerScene::createWithLayers(
            GraphicLayer::createGraphicLayer(GraphicLayer::kBlackBackground).get(), hud.get());
        eng::Director::shared().runWithScene(scene);
        eng::Director::shared().tick(0);
        TextEngine* typewriter = TextEngine::getInstance();
        if (*c.file)
            typewriter->initiateScreenplay(c.file);
        else
            typewriter->initiateScreenplayWithVector({});
        frames(3);
        EXPECT_EQ(hud->getInterfaceMode(), c.modeAfter);
        EXPECT_EQ(hud->isVisible(), c.shownAfter);
        EXPECT_FALSE(typewriter->isTyping());
        EXPECT_GT(hud->getChildrenCount(), 0u);
    }
}

}  // namespace
