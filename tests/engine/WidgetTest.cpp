/*
 * Runs the widgets and their actions inside a real scene, advancing time by hand in frames of 1/30
 * second and feeding touches straight to the dispatcher. The fixtures build on one another: the
 * base one sets up the Director and scene, and the slider and particle ones add their widget or
 * temporary files. Expected values come from simple geometry and frame counts, so changing the
 * frame length, the design size or a widget's position means recomputing them. The Director and
 * FileUtils are shared objects, so the fixtures put them back after the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/GridNode.h"
#include "engine/widgets/ParticleSystem.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/ProgressTo.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TileShuffle.h"

namespace {

using namespace eng;
using Phase = EventDispatcher::TouchPhase;

// The frame counts below rest on this: 30 ticks are one second, 6 ticks are the 0.2 s of a tile
// shuffle.
constexpr double kFrame = 1.0 / 30;

void touch(Phase phase, Vec2 p, int id = 0) {
    Director::shared().getEventDispatcher().dispatchTouch(phase, id, p);
}
void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) Director::shared().tick(kFrame);
}
// A plain rectangle of known size serves as a widget's picture, so the tests need no image files.
RefPtr<LayerColor> box(float w, float h) {
    return LayerColor::create(Color4B::WHITE, w, h);
}

// Draws nothing and keeps the clip rectangles in the order they were pushed, so a test can see
// which part of a widget would be shown.
class ClipRecorder : public Renderer {
  public:
    void drawNode(Node&, const Affine&) override {}
    void pushClip(const Rect& r) override { clips.push_back(r); }
    void popClip() override {}
    std::vector<Rect> clips;
};

class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& d = Director::shared();
        d.reset();
        d.setAnimationInterval(kFrame);
        // Touch points and tile sizes are in this 1280 x 720 space; a full-screen 4 x 4 grid has
        // tiles of 320 x 180 because of it.
        d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        d.runWithScene(scene);
    }
    void TearDown() override { Director::shared().reset(); }

    RefPtr<Scene> scene;
};

// --- slider ---

// A 200 x 20 bar centred at (640, 360): x 540 is 0 %, x 740 is 100 %.
class SliderTest : public WidgetTest {
  protected:
    void SetUp() override {
        // The base setup must run first, since it creates the scene that the slider is added to
        // below.
        WidgetTest::SetUp();
        slider = Slider::create(box(200, 20), box(200, 20), box(30, 30), box(30, 30), box(30, 30));
        slider->setPosition(640, 360);
        // Each change is recorded as the whole percent passed to the callback. The callback also
        // checks that the sender is the fixture's own slider.
        slider->setValueChangedCallback([this](Slider* s, int p) {
            EXPECT_EQ(s, slider.get());
            events.push_back(p);
        });
        scene->addChild(slider);
    }

    RefPtr<Slider> slider;
    std::vector<int> events;
};

TEST_F(SliderTest, DragSetsThePercentFromTheFingerWithAnEventPerChange) {
    touch(Phase::Began, {640, 360});
    EXPECT_TRUE(slider->isPressed());
    EXPECT_TRUE(slider->getBallPressed()->isVisible());
    EXPECT_FALSE(slider->getBallNormal()->isVisible());
    touch(Phase::Moved, {690, 380});     // off the bar vertically: the drag goes on
    touch(Phase::Moved, {690.4f, 380});  // same whole percent: no event
    touch(Phase::Moved, {900, 360});
    touch(Phase::Moved, {500, 360});
    touch(Phase::Ended, {500, 360});
    EXPECT_EQ(events, (std::vector<int>{50, 75, 100, 0}));
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_FALSE(slider->isPressed());
    EXPECT_TRUE(slider->getBallNormal()->isVisible());
}

TEST_F(SliderTest, SetPercentMovesBallAndProgressWithoutAnEvent) {
    struct Case {
        int set;
        int expected;
    };
    const Case cases[] = {{30, 30}, {0, 0}, {100, 100}, {-5, 0}, {250, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        slider->setPercent(c.set);
        EXPECT_EQ(slider->getPercent(), c.expected);
        // The ball's position is measured inside the slider, where the bar is 200 wide, so one
        // percent is 2 points: 30 % puts it at 60.
        EXPECT_FLOAT_EQ(slider->getBall()->getPositionX(), 2.f * static_cast<float>(c.expected));
        EXPECT_FLOAT_EQ(slider->getProgressBar()->getPercentage(), static_cast<float>(c.expected));
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(SliderTest, TouchesAwayFromTheSliderOrOnADisabledOneAreNotClaimed) {
    struct Case {
        const char* name;
        Vec2 at;
        bool enabled;
        bool visible;
    };
    // The bar covers y 350 to 370 and the ball 345 to 375, so a touch at 400 misses both. The
    // other two rows hit the bar and are refused because of the slider's state.
    const Case cases[] = {
        {"above the bar", {640, 400}, true, true},
        {"disabled", {640, 360}, false, true},
        {"hidden", {640, 360}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider->setEnabled(c.enabled);
        slider->setVisible(c.visible);
        touch(Phase::Began, c.at);
        // This point is over the bar, but the began was not claimed, so the move must not reach
        // the slider.
        touch(Phase::Moved, {700, 360});
        touch(Phase::Ended, {700, 360});
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(slider->getPercent(), 0);
    }
    slider->setEnabled(false);
    slider->setVisible(true);
    EXPECT_TRUE(slider->getBallDisabled()->isVisible());
    EXPECT_FALSE(slider->getBallNormal()->isVisible());
}

// At 100 % the ball is centred on 740 and reaches from 725 to 755, so 752 hits it although the bar
// has ended. The position alone would mean 106 %, which is cut to 100 and so changes nothing.
TEST_F(SliderTest, BallOverhangingTheBarEndTakesTheTouch) {
    slider->setPercent(100);
    touch(Phase::Began, {752, 360});  // on the ball, right of the bar's end at 740
    EXPECT_TRUE(slider->isPressed());
    touch(Phase::Ended, {752, 360});
    EXPECT_TRUE(events.empty());  // still 100 %
}

// --- progress bar ---

TEST_F(WidgetTest, ProgressBarClampsAndShowsItsPictureUpToThePercentage) {
    RefPtr<ProgressBar> bar = ProgressBar::create(box(1280, 8));
    bar->setPosition(640, 716);
    scene->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), Size(1280, 8));
    // A change rate of (1, 0) means that the picture grows along x and keeps its full height.
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));

    struct Case {
        float set;
        float expected;
    };
    // Out-of-range values are clamped to 0 or 100, and fractions are kept, unlike the slider's
    // whole percents.
    const Case cases[] = {{25, 25}, {-5, 0}, {150, 100}, {30.5f, 30.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bar->setPercentage(c.set);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.expected);
    }

    bar->setPercentage(25);
    ClipRecorder r;
    Director::shared().drawScene(r);
    ASSERT_EQ(r.clips.size(), 1u);
    // The bar is centred at (640, 716) and is 1280 x 8, so its lower left corner is (0, 712). A
    // quarter of the width is 320.
    EXPECT_EQ(r.clips[0], Rect(0, 712, 320, 8));
}

TEST_F(WidgetTest, ProgressToMovesFromTheCurrentValueOverItsDuration) {
    RefPtr<ProgressBar> bar = ProgressBar::create(box(100, 10));
    scene->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1.0f, 80));
    // Half of the second takes the bar half the way from 20 to 80, to 50. The first tick already
    // counts as elapsed time; if it only started the action, the bar would stand at 48 here.
    tick(15);
    EXPECT_NEAR(bar->getPercentage(), 50.f, 0.01f);
    // After 29 frames the bar is still short of the target. The thirtieth must land on exactly 80
    // and also remove the action.
    tick(14);
    EXPECT_LT(bar->getPercentage(), 80.f);
    tick();
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80.f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);

    // Unlike ProgressTo, this starts from its own value of 100 and not from the 80 on display. Its
    // 0.5 s are 15 frames, so one frame takes off 100 / 15, about 6.67.
    RefPtr<ProgressFromTo> down = ProgressFromTo::create(0.5f, 100, 0);
    bar->runAction(down);
    tick();
    EXPECT_NEAR(bar->getPercentage(), 100.f - 100.f / 15.f, 0.01f);
    tick(14);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.f);
    // The reverse swaps the two ends and keeps the duration, so 15 frames lead from 0 back to 100.
    RefPtr<Action> up = down->reverse();
    bar->runAction(up);
    tick(15);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
}

// --- grid and tile shuffle ---

TEST_F(WidgetTest, TileShuffleSendsEveryTileToAnotherPlaceAndItsReverseBringsThemHome) {
    RefPtr<GridNode> grid = GridNode::create();
    scene->addChild(grid);
    // The last argument is the seed, which fixes the shuffle. The duration of 0.2 s is six frames,
    // spent below as 1 + 2 + 3.
    RefPtr<TileShuffle> shuffle = TileShuffle::create(0.2f, {4, 4}, 16);
    grid->runAction(shuffle);
    tick();
    EXPECT_TRUE(grid->isGridActive());
    EXPECT_EQ(grid->getGridSize(), (TileGridSize{4, 4}));
    EXPECT_EQ(grid->getTileSize(), Size(320, 180));

    // The destinations are a permutation that moves at least some tiles.
    std::vector<int> dest = shuffle->getDestinations();
    ASSERT_EQ(dest.size(), 16u);
    // Sixteen different values show that no two tiles share a destination.
    EXPECT_EQ(std::set<int>(dest.begin(), dest.end()).size(), 16u);
    int moved = 0;
    for (int k = 0; k < 16; ++k) moved += dest[static_cast<size_t>(k)] != k;
    EXPECT_GT(moved, 8);

    // Tiles are numbered row by row, so tile k has column k % 4 and row k / 4. A tile 0 with
    // destination 5 goes one column and one row on, which is an offset of (320, 180).
    auto fullOffset = [&](int k) {
        int d = dest[static_cast<size_t>(k)];
        return Vec2(static_cast<float>(d % 4 - k % 4) * 320.f, static_cast<float>(d / 4 - k / 4) * 180.f);
    };
    tick(2);  // 0.1 s of 0.2: halfway
    for (int k = 0; k < 16; ++k) {
        Vec2 o = grid->getTileOffset(k % 4, k / 4), f = fullOffset(k);
        EXPECT_NEAR(o.x, f.x / 2, 0.01f);
        EXPECT_NEAR(o.y, f.y / 2, 0.01f);
    }
    tick(3);
    // The final frame is compared exactly: the tiles must arrive at their places, not merely come
    // close through summed steps.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(grid->getTileOffset(k % 4, k / 4), fullOffset(k));
    EXPECT_TRUE(grid->isGridActive());  // the tiles stay shuffled

    // The reversed action starts from the shuffled places and needs the same six frames. The grid
    // stays on until the last of them, then switches off with the offsets back at zero.
    grid->runAction(shuffle->reversed());
    tick(3);
    EXPECT_TRUE(grid->isGridActive());
    tick(3);
    EXPECT_FALSE(grid->isGridActive());
    for (const Vec2& o : grid->getTileOffsets()) EXPECT_EQ(o, Vec2());
}

// Two actions made with equal arguments must agree on every destination, even on different grids.
// One with another seed must not, which rules out a fixed order that ignores the seed.
TEST_F(WidgetTest, TileShuffleDependsOnlyOnItsSeed) {
    RefPtr<GridNode> g1 = GridNode::create(), g2 = GridNode::create(), g3 = GridNode::create();
    for (GridNode* g : {g1.get(), g2.get(), g3.get()}) scene->addChild(g);
    RefPtr<TileShuffle> a = TileShuffle::create(0.2f, {32, 32}, 16),
                        b = TileShuffle::create(0.2f, {32, 32}, 16),
                        c = TileShuffle::create(0.2f, {32, 32}, 17);
    g1->runAction(a);
    g2->runAction(b);
    g3->runAction(c);
    tick();
    EXPECT_EQ(a->getDestinations(), b->getDestinations());
    EXPECT_NE(a->getDestinations(), c->getDestinations());
}

TEST_F(WidgetTest, TwoShuffleSequencesOnOneGridEndWithTheGridOff) {
    // The in-game menu: shuffle, shuffle back, then open a window; a second tap starts a second
    // sequence 0.1 s later on the same grid.
    RefPtr<GridNode> grid = GridNode::create();
    grid->addChild(box(872, 480));
    scene->addChild(grid);
    std::vector<int> opened;
    auto sequence = [&](int window) {
        RefPtr<TileShuffle> shuffle = TileShuffle::create(0.2f, {32, 32}, 16);
        RefPtr<TileShuffle> back = shuffle->reversed();
        // The window number is captured by value because the sequence runs after this lambda has
        // returned, while opened is a local of the test and lives long enough to be captured by
        // reference.
        RefPtr<CallFunc> open = CallFunc::create([&opened, window] { opened.push_back(window); });
        // The three RefPtrs end with this lambda although the sequence is run later, so the
        // sequence has to hold references of its own.
        return Sequence::create({shuffle.get(), back.get(), open.get()});
    };
    // Where the shuffle puts the tiles when it is done, from a grid of its own.
    RefPtr<GridNode> probe = GridNode::create();
    scene->addChild(probe);
    // Same size and seed as the sequences, hence the same destinations. Started together with the
    // first sequence, it has finished its six frames when the offsets are compared.
    probe->runAction(TileShuffle::create(0.2f, {32, 32}, 16));

    grid->runAction(sequence(1));
    tick(3);
    grid->runAction(sequence(2));
    tick(3);
    // The first is fully out, the second halfway: the one stepped later wins the frame.
    EXPECT_TRUE(grid->isGridActive());
    int checked = 0;
    for (int j = 0; j < 32; ++j) {
        for (int i = 0; i < 32; ++i) {
            Vec2 full = probe->getTileOffset(i, j);
            // A tile whose destination is its own place has offset zero at any moment and would
            // prove nothing, so it is skipped.
            if (full == Vec2()) continue;
            ++checked;
            EXPECT_NEAR(grid->getTileOffset(i, j).x, full.x / 2, 0.01f);
            EXPECT_NEAR(grid->getTileOffset(i, j).y, full.y / 2, 0.01f);
        }
    }
    // Guards against an empty check: had the probe not been shuffled, the loop would have skipped
    // all 1024 tiles and passed.
    EXPECT_GT(checked, 900);
    // The first sequence has now run 12 frames, six out and six back, and opens its window. The
    // second is at frame 9, so the first one finishing must not switch the grid off under it.
    tick(6);
    EXPECT_EQ(opened, std::vector<int>{1});
    EXPECT_TRUE(grid->isGridActive());  // the second is still shuffling back
    tick(3);
    EXPECT_EQ(opened, (std::vector<int>{1, 2}));
    EXPECT_FALSE(grid->isGridActive());
}

// A plain node has no tiles to move. The action must still run out, and ten frames are more than
// its six, so it may not linger in the list of running actions.
TEST_F(WidgetTest, TileShuffleOnAPlainNodeDoesNothing) {
    RefPtr<Node> plain = Node::create();
    scene->addChild(plain);
    plain->runAction(TileShuffle::create(0.2f, {4, 4}, 1));
    tick(10);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// --- particles ---

// Particle files written into a temporary folder that is also the first search path.
class ParticleTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The test's name is part of the folder name, so particle tests running at the same time
        // as separate processes do not delete each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("zefina_particles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        savedPaths = FileUtils::shared().getSearchPaths();
        // The list is replaced, not extended, so file lookups cannot pick up a file of the same
        // name from one of the earlier paths.
        FileUtils::shared().setSearchPaths({dir.string()});
    }
    void TearDown() override {
        // FileUtils is shared, so the old paths must come back or later tests would search in a
        // deleted folder.
        FileUtils::shared().setSearchPaths(savedPaths);
        std::filesystem::remove_all(dir);
        WidgetTest::TearDown();
    }

    // A particle file with the given entries (key, plist element) after a few fixed ones.
    void writeFile(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        // Elements are written as they are, without escaping, so callers must pass well-formed
        // XML. The stream closes when the function returns, which puts the whole file on disk
        // before a test loads it.
        std::ofstream out(dir / name);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>\n";
        for (auto& [key, element] : entries) out << "<key>" << key << "</key>" << element << "\n";
        out << "</dict></plist>\n";
    }
    // std::to_string writes six decimals, so 0.25 becomes 0.250000; values needing more digits
    // would be rounded.
    static std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
    static std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
    static std::string string(const std::string& s) { return "<string>" + s + "</string>"; }

    // The timing tests depend on these numbers: emission lasts 0.5 s and a particle lives exactly
    // 0.25 s, as its variance is 0, so the last one is gone by 0.75 s.
    void writeGalaxy() {
        writeFile("galaxy.plist", {{"duration", real(0.5)},
                                   {"maxParticles", integer(50)},
                                   {"particleLifespan", real(0.25)},
                                   {"particleLifespanVariance", real(0)},
                                   {"angle", real(90)},
                                   {"angleVariance", real(30)},
                                   {"speed", real(100)},
                                   {"speedVariance", real(20)},
                                   {"sourcePositionx", real(320)},
                                   {"sourcePositiony", real(240)},
                                   {"sourcePositionVariancex", real(10)},
                                   {"sourcePositionVariancey", real(0)},
                                   {"startParticleSize", real(32)},
                                   {"finishParticleSize", real(8)},
                                   {"startColorRed", real(1)},
                                   {"startColorGreen", real(0.5)},
                                   {"startColorBlue", real(0)},
                                   {"startColorAlpha", real(1)},
                                   {"finishColorAlpha", real(0)},
                                   {"emitterType", real(0)},
                                   {"textureFileName", string("star.png")},
                                   {"blendFuncSource", integer(770)},
                                   {"blendFuncDestination", integer(1)}});
        // The content is not a real picture; the tests only need the file to exist under this
        // name. The temporary stream closes at the end of the statement.
        std::ofstream(dir / "star.png") << "png";
    }

    std::filesystem::path dir;
    std::vector<std::string> savedPaths;
};

TEST_F(ParticleTest, ReadsItsDurationSourcePositionAndLooksFromTheFile) {
    writeGalaxy();
    RefPtr<ParticleSystem> p = ParticleSystem::create("galaxy.plist");
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_EQ(p->getPosition(), Vec2(320, 240));
    const ParticleConfig& c = p->getConfig();
    EXPECT_EQ(c.maxParticles, 50);
    // The rate is not in the file but derived: 50 particles over a lifespan of 0.25 s make 200 per
    // second.
    EXPECT_FLOAT_EQ(c.emissionRate, 200.f);
    EXPECT_FLOAT_EQ(c.endSize, 8.f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.endColor.r, 1.f);  // missing keys keep their defaults
    EXPECT_FLOAT_EQ(c.endColor.a, 0.f);
    EXPECT_EQ(c.blendDestination, 1);
    // The file gives a bare name, and the system reports the full path found for it.
    EXPECT_EQ(p->getTexturePath(), (dir / "star.png").string());
}

TEST_F(ParticleTest, EmitsForItsDurationAndRemovesItselfWhenTheLastParticleDies) {
    writeGalaxy();
    RefPtr<ParticleSystem> p = ParticleSystem::create("galaxy.plist");
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p, 4);
    tick(3);
    EXPECT_GT(p->getParticleCount(), 0u);
    EXPECT_LE(p->getParticleCount(), 50u);
    // Particle positions are relative to the emitter, so the source position of (320, 240) does
    // not enter here. The fastest particle does 100 + 20 points per second, which bounds x by 10 +
    // 12 = 22.
    for (const Particle& q : p->getParticles()) {
        EXPECT_LE(std::abs(q.position.x), 10.f + 120.f * 0.1f);  // spread plus at most 0.1 s of flight
        EXPECT_GT(q.position.y, 0.f);                            // flying up (90 +- 30 degrees)
        EXPECT_LT(q.size, 32.f);
        EXPECT_LT(q.color.a, 1.f);
    }
    tick(11);  // 0.47 s: still emitting
    EXPECT_TRUE(p->isActive());
    // The fifteenth frame reaches the 0.5 s duration. Emission stops, but the system must stay in
    // the scene while particles are still alive.
    tick(1);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParent(), scene.get());
    tick(4);  // 0.63 s: the last particles are still alive
    EXPECT_EQ(p->getParent(), scene.get());
    EXPECT_GT(p->getParticleCount(), 0u);
    // Frame 23 is past 0.75 s, so the last particle has died and the system has left its parent.
    // The local pointer keeps it valid for the check.
    tick(4);  // 0.77 s > duration + lifespan
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, SameSeedSpraysAlike) {
    writeGalaxy();
    RefPtr<ParticleSystem> a = ParticleSystem::create("galaxy.plist"),
                           b = ParticleSystem::create("galaxy.plist"),
                           c = ParticleSystem::create("galaxy.plist");
    // The seed is set before the system joins the scene, so it takes part in the first particle.
    // The other two keep the default seed and must match exactly.
    c->setSeed(99);
    for (ParticleSystem* s : {a.get(), b.get(), c.get()}) scene->addChild(s);
    tick(5);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    ASSERT_GT(a->getParticleCount(), 0u);
    bool allSame = true, anyDiffersFromC = false;
    for (size_t i = 0; i < a->getParticleCount(); ++i) {
        allSame &= a->getParticles()[i].position == b->getParticles()[i].position;
        // The third system may hold fewer particles, so the index is checked before its list is
        // read. One differing position is enough.
        anyDiffersFromC |=
            i < c->getParticleCount() && !(a->getParticles()[i].position == c->getParticles()[i].position);
    }
    EXPECT_TRUE(allSame);
    EXPECT_TRUE(anyDiffersFromC);
}

TEST_F(ParticleTest, GravityAndRadiusEmittersMoveTheirParticlesAsConfigured) {
    ParticleConfig gravity;
    // A single particle makes the result easy to follow. The high rate has it born in the first
    // frame, and the life of 10 s keeps it from being replaced during the one-second run.
    gravity.maxParticles = 1;
    gravity.life = 10;
    gravity.emissionRate = 1000;
    gravity.angle = 0;
    gravity.speed = 60;
    gravity.gravity = {0, -30};
    RefPtr<ParticleSystem> g = ParticleSystem::createWithConfig(gravity);
    scene->addChild(g);

    ParticleConfig radius;
    radius.maxParticles = 1;
    // Twice the time that is simulated, so the particle is caught halfway on its way inwards.
    radius.life = 2;
    radius.emissionRate = 1000;
    radius.emitterType = ParticleConfig::EmitterType::Radius;
    radius.startRadius = 100;
    radius.endRadius = 0;
    radius.angle = 0;
    RefPtr<ParticleSystem> r = ParticleSystem::createWithConfig(radius);
    scene->addChild(r);

    tick(30);
    ASSERT_EQ(g->getParticleCount(), 1u);
    // These references point into the systems' particle lists, so they must not be used after
    // another tick.
    const Particle& q = g->getParticles()[0];
    EXPECT_NEAR(q.position.x, 60.f, 0.5f);    // one second at 60 points per second
    EXPECT_NEAR(q.direction.y, -30.f, 0.5f);  // one second of falling
    // Falling from rest at 30 points per second squared gives about -15 after one second; the
    // loose bound leaves room for stepping in frames.
    EXPECT_LT(q.position.y, -10.f);
    ASSERT_EQ(r->getParticleCount(), 1u);
    const Particle& s = r->getParticles()[0];
    EXPECT_NEAR(s.radius, 50.f, 0.5f);  // halfway from 100 to 0 over its two-second life
    // The particle sits on a circle around the emitter, so its distance from the origin must equal
    // its current radius.
    EXPECT_NEAR(s.position.length(), s.radius, 0.01f);
}

TEST_F(ParticleTest, MissingOrBrokenFileGivesAnEmptySystemThatRemovesItself) {
    // The text breaks off inside the first key, so the parser meets an unfinished document and not
    // just a missing value.
    std::ofstream(dir / "broken.plist") << "<plist><dict><key>duration";
    for (const char* name : {"nothing.plist", "broken.plist"}) {
        SCOPED_TRACE(name);
        RefPtr<ParticleSystem> p = ParticleSystem::create(name);
        // A failed load still yields an object, so callers can set it up and add it without a null
        // check. With nothing to emit it is finished at once, and auto-removal takes it out of the
        // scene.
        ASSERT_TRUE(p);
        p->setAutoRemoveOnFinish(true);
        scene->addChild(p);
        tick(2);
        EXPECT_EQ(p->getParticleCount(), 0u);
        EXPECT_EQ(p->getParent(), nullptr);
    }
}

// Counts come from files and are clamped on loading, so a huge one cannot demand millions of
// particles and a negative one cannot be used as a size.
TEST_F(ParticleTest, UnreasonableCountsAreKeptInBounds) {
    writeFile("huge.plist", {{"maxParticles", integer(5000000)}, {"particleLifespan", real(1)}});
    writeFile("negative.plist", {{"maxParticles", integer(-3)}, {"particleLifespan", real(1)}});
    EXPECT_EQ(ParticleSystem::create("huge.plist")->getConfig().maxParticles, ParticleConfig::kParticleLimit);
    RefPtr<ParticleSystem> n = ParticleSystem::create("negative.plist");
    EXPECT_EQ(n->getConfig().maxParticles, 0);
    scene->addChild(n);
    // With a maximum of 0 the system must also run without emitting, so it is ticked and not just
    // loaded.
    tick(5);
    EXPECT_EQ(n->getParticleCount(), 0u);
}

}  // namespace
