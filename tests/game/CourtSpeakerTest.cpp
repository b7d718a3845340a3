// The typewriter moves the mouth of the court speaker's place on the court stage, and closes it
// when the line has been typed.

#include <set>
#include <string>
#include <vector>

#include "CourtTestSupport.h"
#include "engine/scene/Label.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"
#include "game/screenplay/TextEngineDelegate.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/SideView.h"

namespace {

// The HUD as the typewriter sees it: when the buttons come on (the line has ended), notes what
// the left side view shows at that moment.
class LineEndWatcher : public TextEngineDelegate {
  public:
    // Unused here, but the delegate interface declares it, so the watcher has to have a body for
    // it.
    void callFromTextEngine() override {}
    // Calls with false are skipped. The stage and the left view are both tested because neither
    // need be there when a call comes: the stage is null until SetUp stores it, and nobody stands
    // at the left before the screenplay puts someone there.
    void btnEnable(bool enabled) override {
        if (enabled && stage && stage->getLeftChara())
            shownAtLineEnd.push_back(stage->getLeftChara()->getSprite()->getPictureName());
    }
    void visibleBtnPrev(bool) override {}
    CourtGraphicLayer* stage = nullptr;
    // Gains one name per enabling call while a left character stands; the test loops until it is
    // no longer empty.
    std::vector<std::string> shownAtLineEnd;
};

class CourtSpeakerTest : public CourtTest {
  protected:
    void SetUp() override {
        CourtTest::SetUp();
        // Done before the label and the delegate are registered, so that both go to a fresh
        // instance and not to one left by another test.
        TextEngine::destroyInstance();
        SymbolProcessor::getInstance()->clearHandlerOverrides();
        addFrames({"Hikari_side_plain_basic.png", "Hikari_side_plain_blink1.png",
                   "Hikari_side_plain_blink2.png", "Hikari_side_plain_mouth1.png",
                   "Hikari_side_plain_mouth2.png"});
        eng::RefPtr<CourtScene> scene =
            CourtScene::createCourtScene(CourtGraphicLayer::create().get(), nullptr);
        // Must come before the scene runs, so that the line handed over by the test is the one
        // being typed.
        scene->setStartsStoredScreenplay(false);
        eng::Director::shared().runWithScene(scene.get());
        eng::Director::shared().tick(0);
        watcher.stage = scene->getCourtGraphicLayer();
        label = eng::Label::create();
        TextEngine::getInstance()->registerLabelMessage(label.get());
        TextEngine::getInstance()->setDelegate(&watcher);
    }
    void TearDown() override {
        // The watcher is a member of this fixture, so the engine has to let go of it before the
        // fixture is destroyed.
        TextEngine::getInstance()->clearDelegate(&watcher);
        TextEngine::destroyInstance();
        CourtTest::TearDown();
    }

    LineEndWatcher watcher;
    eng::RefPtr<eng::Label> label;
};

TEST_F(CourtSpeakerTest, LeftSpeakerTalksWhileTheLineTypesAndEndsWithTheMouthShut) {
    TextEngine::getInstance()->initiateScreenplayWithVector({eng::Value(
        "<SetCourtCharacter|LEFT|Hikari><SpeakerCourt|LEFT>ながいながいせりふをいまからいいます")});
    std::set<std::string> shownWhileTyping;
    for (int i = 0; i < 500 && watcher.shownAtLineEnd.empty(); ++i) {
        run(kTick);
        if (SideView* view = watcher.stage->getLeftChara())
            shownWhileTyping.insert(shownFrame(view->getSprite()));
    }
    ASSERT_EQ(watcher.shownAtLineEnd.size(), 1u) << "the line ends";
    EXPECT_TRUE(shownWhileTyping.count("Hikari_side_plain_mouth2.png")) << "the mouth moved";
    EXPECT_EQ(watcher.shownAtLineEnd[0], "Hikari_side_plain_basic.png") << "and is shut when the line ends";
    // The shut-mouth picture could also be a moment within the talk, so the running state is
    // checked separately.
    EXPECT_FALSE(watcher.stage->getLeftChara()->isMouthRunning());
}

}  // namespace
