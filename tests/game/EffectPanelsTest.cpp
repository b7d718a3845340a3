/*
 * Shows groups of overlay panels by command, removes them by other commands, and follows the
 * scene's children and their opacity over time. Most groups sit in a holder node named
 * "tempLayer", while group B's panels are children of the scene itself. Several holders can exist
 * at once, so the tests look at how many there are and at what each contains. Times are chosen
 * just before and after a fade of about 0.5 s or a removal after 1.0 s.
 */
#include <string>
#include <vector>

#include "EffectTestSupport.h"

namespace {

// The black panels, the smoke and the blood, in an adventure scene.
class EffectPanelsTest : public EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        scene = adventure();
    }

    // The scene's holders "tempLayer", in the order they were added.
    std::vector<eng::Node*> holders() const {
        // Searched afresh on each call, since removers change the list. The pointers own nothing,
        // so they must not be kept past a removal.
        std::vector<eng::Node*> found;
        for (const eng::RefPtr<eng::Node>& child : scene->getChildren())
            if (child->getName() == "tempLayer") found.push_back(child.get());
        return found;
    }
    eng::Node* holder() const {
        std::vector<eng::Node*> all = holders();
        return all.empty() ? nullptr : all.front();
    }
    // Gives 0 for a missing panel as well as for a transparent one, so a check for 0 needs a
    // second one that the panel is still there. The parent must not be null.
    static uint8_t opacityOf(const eng::Node* parent, const std::string& name) {
        const eng::Node* panel = parent->getChildByName(name);
        return panel ? panel->getOpacity() : 0;
    }

    MultiLayerScene* scene = nullptr;
};

TEST_F(EffectPanelsTest, GroupsShowTheirPanelsAboveTheSplashesAndBelowTheHud) {
    const struct {
        const char* show;
        std::vector<std::string> names;
    } cases[] = {
        {"ThreeBlacksA", {"EF_E1C0_Black_1.png", "EF_E1C0_Black_2.png", "EF_E1C0_Black_3.png"}},
        {"BlackZuroPast", {"black_zuro_left", "black_zuro_right"}},
        {"PoisonBlacks", {"poisonBlackLeft", "poisonBlackRight"}},
        {"TwoBlacks", {"bl", "br"}},
        {"AgeoSmoke", {"smoke"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        // Nothing is removed between cases, so holders pile up: the new one is found by the count
        // growing by one and by being last.
        const size_t before = holders().size();
        play(c.show);
        ASSERT_EQ(holders().size(), before + 1);
        eng::Node* added = holders().back();
        EXPECT_EQ(added->getLocalZOrder(), 2);
        EXPECT_EQ(added->getContentSize(), eng::Size(1280, 720));
        EXPECT_EQ(childNames(added), c.names);
        for (const eng::RefPtr<eng::Node>& panel : added->getChildren())
            EXPECT_EQ(panel->getPosition(), eng::Vec2(640, 360));
    }
    // Group B gets no holder, so its panels are looked up in the scene, and the order value 2 is
    // on each panel.
    play("ThreeBlacksB");
    for (const char* name : {"Zefina123_Black1.png", "Zefina123_Black2.png", "Zefina123_Black3.png"}) {
        eng::Node* panel = scene->getChildByName(name);
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(panel->getLocalZOrder(), 2);
    }
}

TEST_F(EffectPanelsTest, RemoveBlackA2FadesTheMiddlePanelOnly) {
    play("ThreeBlacksA");
    play("RemoveBlackA2");
    // Halfway through the fade. At 0.55 s the panel is gone, while the holder stays for the other
    // two.
    run(0.25);
    EXPECT_LT(opacityOf(holder(), "EF_E1C0_Black_2.png"), 255);
    run(0.3);
    EXPECT_EQ(childNames(holder()), (std::vector<std::string>{"EF_E1C0_Black_1.png", "EF_E1C0_Black_3.png"}));
    EXPECT_EQ(opacityOf(holder(), "EF_E1C0_Black_1.png"), 255);
}

TEST_F(EffectPanelsTest, RemoveBlackA3AtOnceFadesPanelThreeThenTakesTheHolder) {
    play("ThreeBlacksA");
    play("RemoveBlackA3");
    run(0.25);
    ASSERT_NE(holder(), nullptr);
    // The third panel's remover takes the whole holder, but only after the fade, so at 0.25 s all
    // three panels are still in it.
    EXPECT_EQ(holder()->getChildrenCount(), 3u);
    EXPECT_EQ(opacityOf(holder(), "EF_E1C0_Black_1.png"), 255) << "panels 1 and 2 do not fade";
    EXPECT_LT(opacityOf(holder(), "EF_E1C0_Black_3.png"), 255);
    run(0.3);
    EXPECT_TRUE(holders().empty());
}

TEST_F(EffectPanelsTest, TwoBlacksRemovers) {
    // RemoveBlackRight alone: both panels go after 1.0 s, the left one without fading.
    play("TwoBlacks");
    play("RemoveBlackRight");
    run(0.5);
    EXPECT_EQ(opacityOf(holder(), "bl"), 255);
    EXPECT_LT(opacityOf(holder(), "br"), 255);
    run(0.55);
    EXPECT_TRUE(holders().empty());

    // Left, then right: the left fades first and stays, the holder goes 1.0 s after the second call.
    play("TwoBlacks");
    play("RemoveBlackLeft");
    run(1.05);
    ASSERT_NE(holder(), nullptr);
    // Transparent but not removed: the list of names below proves the panel is still a child,
    // which an opacity of 0 alone would not.
    EXPECT_EQ(opacityOf(holder(), "bl"), 0);
    EXPECT_EQ(childNames(holder()), (std::vector<std::string>{"bl", "br"}));
    play("RemoveBlackRight");
    // 0.95 s and then 1.05 s after the second call, either side of the 1.0 s removal.
    run(0.95);
    EXPECT_NE(holder(), nullptr);
    run(0.1);
    EXPECT_TRUE(holders().empty());
}

TEST_F(EffectPanelsTest, SmokeAnimatesUntilItIsRemovedAtOnce) {
    pictures({"Ageo_Smoke_0.png", "Ageo_Smoke_1.png"}, 1280, 720);
    play("AgeoSmoke");
    eng::Node* smoke = holder()->getChildByName("smoke");
    EXPECT_EQ(framesShown(smoke, 4), (std::vector<std::string>{"Ageo_Smoke_0.png", "Ageo_Smoke_1.png",
                                                               "Ageo_Smoke_0.png", "Ageo_Smoke_1.png"}));
    // The holder goes within this call, with no run before the check, so the smoke pointer must
    // not be used from here on.
    play("RemoveAgeoSmoke");
    EXPECT_TRUE(holders().empty()) << "no fade";
}

TEST_F(EffectPanelsTest, RemoversWithoutTheirPanelDoNothing) {
    play("ThreeBlacksA");
    const size_t children = scene->getChildrenCount();
    // Group A's holder is present but has none of the panels these commands name. Waiting 1.1 s
    // outlasts the slowest removal, 1.0 s, so a late one would show in the counts.
    for (const char* name : {"RemoveBlackB1", "RemoveBlackZuro1", "RemovePoisonBlack2", "RemoveBlackLeft",
                             "RemoveBlackRight", "RemoveAgeoSmoke"}) {
        SCOPED_TRACE(name);
        play(name);
        run(1.1);
        EXPECT_EQ(scene->getChildrenCount(), children);
        EXPECT_EQ(holder()->getChildrenCount(), 3u);
    }
}

TEST_F(EffectPanelsTest, GroupBPanelsAreRemovedFromTheScene) {
    play("ThreeBlacksB");
    play("RemoveBlackB1");
    play("RemoveBlackB3");
    run(0.55);
    // Removing the third panel of this group leaves the second in place, unlike group A, where it
    // takes the others along.
    EXPECT_EQ(scene->getChildByName("Zefina123_Black1.png"), nullptr);
    EXPECT_NE(scene->getChildByName("Zefina123_Black2.png"), nullptr);
    EXPECT_EQ(scene->getChildByName("Zefina123_Black3.png"), nullptr);
}

TEST_F(EffectPanelsTest, FlashbackRemoversDropTheirPictureFromTheTextureCache) {
    pictures({"black_zuro_left.png", "black_zuro_right.png"}, 1280, 720);
    play("BlackZuroPast");
    eng::Node* left = holder()->getChildByName("black_zuro_left");
    play("RemoveBlackZuro1");
    // The cache entry goes at once, not after the fade, and only for this panel's picture. The
    // sprite has to keep the texture in use, as the check at 0.25 s shows.
    EXPECT_EQ(eng::TextureCache::shared().getTextureForKey("black_zuro_left.png"), nullptr);
    EXPECT_NE(eng::TextureCache::shared().getTextureForKey("black_zuro_right.png"), nullptr);
    run(0.25);
    EXPECT_EQ(shownFrame(left), "black_zuro_left.png") << "the fading panel keeps its picture";
}

// The fault: the removers looked only in the scene's first "tempLayer", so a holder left behind by
// an earlier group hid the panels of every group shown after it in the same scene.
TEST_F(EffectPanelsTest, RemoversFindTheirPanelBehindAnEarlierHolder) {
    play("TwoBlacks");
    play("RemoveBlackLeft");  // its holder stays, holding the transparent left panel and the right one
    play("ThreeBlacksA");
    play("PoisonBlacks");
    ASSERT_EQ(holders().size(), 3u);
    for (const char* name : {"RemoveBlackA1", "RemoveBlackA2", "RemoveBlackA3", "RemovePoisonBlack1"})
        play(name);
    run(0.55);
    ASSERT_EQ(holders().size(), 2u) << "group A's holder went with its last panel";
    // Holder 0 is still the one from TwoBlacks. With group A's gone, the poison holder moved from
    // index 2 to 1, and it keeps the panel that no command removed.
    EXPECT_EQ(childNames(holders()[1]), std::vector<std::string>{"poisonBlackRight"});
}

// The fault: the flash-back and poison removers left their emptied holder in the scene.
TEST_F(EffectPanelsTest, SecondFlashbackOrPoisonRemoverTakesTheEmptiedHolder) {
    const struct {
        const char* show;
        const char* first;
        const char* second;
    } cases[] = {
        {"BlackZuroPast", "RemoveBlackZuro1", "RemoveBlackZuro2"},
        {"BlackZuroPast", "RemoveBlackZuro2", "RemoveBlackZuro1"},
        {"PoisonBlacks", "RemovePoisonBlack1", "RemovePoisonBlack2"},
        {"PoisonBlacks", "RemovePoisonBlack2", "RemovePoisonBlack1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        play(c.show);
        play(c.first);
        run(1.0);
        ASSERT_EQ(holders().size(), 1u) << "the other panel still covers the screen";
        play(c.second);
        // 0.45 s and then 0.55 s put the holder's removal at the end of the second fade, not at
        // the command.
        run(0.45);
        EXPECT_EQ(holders().size(), 1u) << "the last panel fades first";
        run(0.1);
        EXPECT_TRUE(holders().empty());
        // A group shown after it is removed by its own removers.
        play("ThreeBlacksA");
        play("RemoveBlackA3");
        run(0.55);
        EXPECT_TRUE(holders().empty());
    }
}

TEST_F(EffectPanelsTest, SakonBloodLeavesTheSplashOnTheLastBloodFrame) {
    play("SakonBlood");  // no splash: nothing
    pictures(
        {"SP_Sakon.png", "SP_E5_Sakon_Blood_0.png", "SP_E5_Sakon_Blood_1.png", "SP_E5_Sakon_Blood_2.png"},
        1280, 720);
    scene->setSplash("SP_Sakon.png");
    eng::Sprite* splash = scene->getSplash();
    play("SakonBlood");
    EXPECT_EQ(framesShown(splash, 3),
              (std::vector<std::string>{"SP_E5_Sakon_Blood_0.png", "SP_E5_Sakon_Blood_1.png",
                                        "SP_E5_Sakon_Blood_2.png"}));
    // Unlike the court panels, which get their own picture back, the splash must stay on the last
    // frame long after the animation has ended.
    run(1.0);
    EXPECT_EQ(shownFrame(splash), "SP_E5_Sakon_Blood_2.png");
}

}  // namespace
