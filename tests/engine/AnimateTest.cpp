/*
 * Runs frame animations on a sprite and checks which picture it shows at given moments and what it
 * is left with at the end. The fixture puts one sprite into a running scene. A test then starts an
 * action, moves the shared director on by fixed ticks and reads back picture names, sizes or the
 * count of running actions. Time passes through explicit ticks, not the wall clock, so the
 * expected moments are exact tick numbers. Director, texture cache and log hook are shared by the
 * whole process, which is why they are set up and cleared around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Repeat.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// One tick. A 0.1 s frame lasts three of them, so f0, f1 and f2 start at ticks 0, 3 and 6, and one
// round ends at tick 9.
constexpr double kFrame = 1.0 / 30;

// A running scene with one sprite showing "box_100x50.png", and three frames "f0".."f2" of the
// same picture, 0.1 s each.
class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::shared().reset();
        setLogToStderr(false);
        // The hook gets a view, so each line is copied into an owned string before the call
        // returns.
        setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        FileUtils::shared().setSearchPaths({std::filesystem::weakly_canonical(
                                                std::string(ZEFINA_TEST_DATA) + "/../engine/data/pictures")
                                                .string()});
        TextureCache::shared().removeAll();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        sprite = Sprite::create("box_100x50.png");
        scene->addChild(sprite);
        Texture2D* tex = sprite->getTexture();
        for (int i = 0; i < 3; ++i) {
            // The rects start at x = 0, 10 and 20 and measure 10x10, while the whole picture is
            // 100x50. The content size therefore tells a frame from the original.
            RefPtr<SpriteFrame> f = SpriteFrame::createWithTexture(tex, Rect(float(10 * i), 0, 10, 10));
            // All three frames share one texture, so the name is what pictureAt() can tell them
            // apart by.
            f->setName("f" + std::to_string(i));
            frames.push_back(f);
        }
    }
    void TearDown() override {
        Director::shared().reset();
        TextureCache::shared().removeAll();
        // The hook holds this fixture's address and must be gone before the fixture is destroyed.
        setLogHook(nullptr);
        setLogToStderr(true);
    }
    RefPtr<Animate> animate(int loops, bool restore) {
        RefPtr<Animation> a = Animation::createWithSpriteFrames(frames, 0.1f, loops);
        a->setRestoreOriginalFrame(restore);
        return Animate::create(a);
    }
    // Ticks up to each listed tick and reads the picture name there.
    std::vector<std::pair<int, std::string>> pictureAt(const std::vector<int>& ticks) {
        // Counting starts at zero in each call, so ticks are relative to the call and not to the
        // start of the test. The list must ascend: an earlier tick after a later one would be read
        // without moving time.
        std::vector<std::pair<int, std::string>> seen;
        int now = 0;
        for (int t : ticks) {
            while (now < t) Director::shared().tick(kFrame), ++now;
            seen.emplace_back(t, sprite->getPictureName());
        }
        return seen;
    }

    RefPtr<Scene> scene;
    RefPtr<Sprite> sprite;
    std::vector<RefPtr<SpriteFrame>> frames;
    std::vector<std::string> logLines;
};

TEST_F(AnimateTest, FramesFollowTheirStartTimesAndTheEndRestoresOrKeeps) {
    struct Case {
        const char* what;
        int loops;
        bool restore;
        bool forever;
        // Worked for "forever": a round is 9 ticks, so tick 299 is 2 ticks into a round (299 -
        // 297) and shows f0, while tick 304 is 7 ticks in and shows f2.
        std::vector<std::pair<int, std::string>> expected;  // (tick, picture)
        size_t runningAfter;
    };
    const std::string box = "box_100x50.png";
    const Case cases[] = {
        {"once, keeps the last frame", 1, false, false,
         {{1, "f0"}, {2, "f0"}, {3, "f1"}, {5, "f1"}, {6, "f2"}, {8, "f2"}, {9, "f2"}, {12, "f2"}}, 0},
        {"once, puts the original back", 1, true, false,
         {{1, "f0"}, {3, "f1"}, {6, "f2"}, {8, "f2"}, {9, box}, {12, box}}, 0},
        {"twice", 2, false, false,
         {{1, "f0"}, {6, "f2"}, {8, "f2"}, {10, "f0"}, {12, "f1"}, {15, "f2"}, {17, "f2"}, {20, "f2"}}, 0},
        {"forever", 1, false, true,
         {{1, "f0"}, {5, "f1"}, {8, "f2"}, {11, "f0"}, {14, "f1"}, {17, "f2"}, {20, "f0"}, {299, "f0"}, {304, "f2"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sprite is shared by all cases. Clearing actions and putting the full picture back
        // keeps a case from starting with the frame or the endless action of another.
        Director::shared().getActionManager().removeAllActions();
        sprite->setTexture(box);
        RefPtr<Animate> a = animate(c.loops, c.restore);
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->getDuration(), 0.3f * float(c.loops));
        if (c.forever)
            sprite->runAction(RepeatForever::create(a));
        else
            sprite->runAction(a);
        std::vector<int> ticks;
        // The ticks come from the expected pairs themselves, so a mismatch below can only lie in
        // the picture name.
        for (const auto& e : c.expected) ticks.push_back(e.first);
        EXPECT_EQ(pictureAt(ticks), c.expected);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), c.runningAfter);
        // Restoring must bring back the size along with the picture: 100x50 again, otherwise the
        // 10x10 of the last frame.
        EXPECT_EQ(sprite->getContentSize(), Size(c.restore ? 100 : 10, c.restore ? 50 : 10));
    }
}

// Removing an action from the manager does not end it: the sprite keeps what it shows.
TEST_F(AnimateTest, StoppedEarlyKeepsTheFrameItShows) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restores" : "keeps");
        sprite->setTexture(std::string("box_100x50.png"));
        sprite->runAction(animate(1, restore));
        // Tick 4 is 0.133 s, inside f1's span of 0.1 to 0.2 s, so the action is stopped well
        // before its end.
        EXPECT_EQ(pictureAt({4}).back().second, "f1");
        sprite->stopAllActions();
        EXPECT_EQ(sprite->getPictureName(), "f1");
    }
}

TEST_F(AnimateTest, AnimationWithoutFramesEndsAtOnce) {
    RefPtr<Animate> empty = Animate::create(Animation::create());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getDuration(), 0.f);
    sprite->runAction(empty);
    Director::shared().tick(kFrame);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getPictureName(), "box_100x50.png");

    // Repeated, it runs one empty round a frame and never hangs.
    RefPtr<Animation> restoring = Animation::create();
    // With no frame ever shown there is nothing to undo, so restoring must leave both picture and
    // size alone.
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(RepeatForever::create(Animate::create(restoring)));
    for (int i = 0; i < 5; ++i) Director::shared().tick(kFrame);
    EXPECT_EQ(sprite->getPictureName(), "box_100x50.png");
    EXPECT_EQ(sprite->getContentSize(), Size(100, 50));
}

TEST_F(AnimateTest, DelayUnitsStretchAFrame) {
    RefPtr<Animation> a = Animation::create();
    a->addSpriteFrame(frames[0], 2);  // 0.0 - 0.2 s
    a->addSpriteFrame(frames[1], 1);  // 0.2 - 0.3 s
    a->setDelayPerUnit(0.1f);
    RefPtr<Animate> act = Animate::create(a);
    EXPECT_FLOAT_EQ(act->getDuration(), 0.3f);
    sprite->runAction(act);
    // Tick 5 (0.167 s) is still in the doubled first frame; tick 6 (0.2 s) is exactly the start of
    // the second.
    const std::vector<std::pair<int, std::string>> expected = {{3, "f0"}, {5, "f0"}, {6, "f1"}};
    EXPECT_EQ(pictureAt({3, 5, 6}), expected);

    RefPtr<Action> back = act->reverse();
    ASSERT_NE(back, nullptr);
    // Reversed, the one-unit frame f1 comes first, so it is already showing after one tick.
    sprite->runAction(back);
    EXPECT_EQ(pictureAt({1}).back().second, "f1");
}

TEST_F(AnimateTest, OnANodeThatIsNotASpriteItOnlyTakesItsTime) {
    RefPtr<Node> plain = Node::create();
    scene->addChild(plain);
    plain->runAction(animate(1, true));
    // Ten ticks are 0.333 s, just past the 0.3 s the animation takes.
    for (int i = 0; i < 10; ++i) Director::shared().tick(kFrame);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    int mentions = 0;
    // Each line that contains the word adds one. A single mention is expected for the whole run,
    // not one for each tick or frame.
    for (const auto& l : logLines) mentions += l.find("Animate") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

}  // namespace
