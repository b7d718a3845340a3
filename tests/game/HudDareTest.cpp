/*
 * Checks when Dare's window exists and is visible: hidden but ready in Conversation mode, built by
 * the first animation call in Testimony mode, and detached again on removal. Each test builds its
 * HUD with makeHud() and reads the result through the layer's getters.
 */
#include "game/stage/Dare.h"
#include "tests/game/HudTestSupport.h"

// Dare's window in the modes that build it, and in those that build it on first use.
TEST_F(HudTest, DareWindowWaitsHiddenAndShowsWithItsPortrait) {
    InterfaceLayer* layer = makeHud(Conversation);
    Dare* dare = layer->getDare();
    ASSERT_NE(dare, nullptr);
    EXPECT_EQ(dare->getPosition(), eng::Vec2(219, 80));
    EXPECT_EQ(dare->getExp(), 0);
    EXPECT_FALSE(dare->isVisible());
    EXPECT_FALSE(layer->getDareWin()->isVisible());
    // It blinks from the start, hidden or not.
    EXPECT_GT(dare->getNumberOfRunningActions() + dare->getSprite()->getNumberOfRunningActions(), 0u);

    layer->appearDareWin();
    EXPECT_TRUE(dare->isVisible());
    EXPECT_TRUE(layer->getDareWin()->isVisible());
    layer->hideDareWin();
    EXPECT_FALSE(dare->isVisible());
}

TEST_F(HudTest, DareIsBuiltOnFirstUseInAModeWithoutHisWindow) {
    struct Case {
        const char* name;
        void (*use)(InterfaceLayer*);
    };
    // Lambdas without captures convert to plain function pointers, so each row can hold its own
    // call.
    const Case cases[] = {
        {"mouth", [](InterfaceLayer* l) { l->dareStartMouth(); }},
        {"blink", [](InterfaceLayer* l) { l->dareStartBlink(); }},
        {"expression", [](InterfaceLayer* l) { l->dareStartChangeExp(2); }},
        {"stop", [](InterfaceLayer* l) { l->dareStopAnimation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceLayer* layer = makeHud(Testimony);
        ASSERT_EQ(layer->getDare(), nullptr);
        c.use(layer);
        ASSERT_NE(layer->getDare(), nullptr);
        EXPECT_TRUE(layer->getDare()->isVisible());
        ASSERT_NE(layer->getDareWin(), nullptr);
        EXPECT_TRUE(layer->getDareWin()->isVisible());
        // The second use must find the portrait and window of the first; the child count would
        // grow if it built them again.
        const size_t children = layer->getChildrenCount();
        c.use(layer);
        EXPECT_EQ(layer->getChildrenCount(), children);
    }
}

TEST_F(HudTest, RemoveDareTakesThePortraitAway) {
    InterfaceLayer* layer = makeHud(Event);
    // Holds a reference of its own, so the portrait can still be asked for its parent after the
    // layer lets go of it.
    eng::RefPtr<Dare> dare(layer->getDare());
    layer->removeDare();
    EXPECT_EQ(layer->getDare(), nullptr);
    EXPECT_EQ(dare->getParent(), nullptr);
}
