/*
 * Checks scene-graph nodes from the outside: which child a lookup finds, the order a tree is drawn
 * in, how points move between spaces, what opacity and colour a node shows, and which life-cycle
 * calls reach it. Most tests build loose trees; those that need a running tree first hand a scene
 * to the shared Director, then attach nodes and call tick to advance time. A recording renderer
 * and a journal-keeping node turn side effects into lists of strings, so order can be compared in
 * one step. The Director is shared by the whole process, so the fixture resets it around each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

RefPtr<Node> named(const char* name) {
    auto n = Node::create();
    n->setName(name);
    return n;
}

// The pointers are borrowed from the tree; the names are copied out, so the result stays valid
// after the nodes are gone.
std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes) out.push_back(n->getName());
    return out;
}

// Writes down the names of the nodes it is asked to draw, in order.
class RecordingRenderer : public Renderer {
public:
    // Keeps the name and drops the transform, so a test using this renderer proves order and
    // visibility, not placement.
    void drawNode(Node& node, const Affine&) override { drawn.push_back(node.getName()); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::vector<std::string> drawn;
};

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::shared().reset();
        // Equals the step the tests pass to tick, so one tick stands for one frame. It is set
        // after the reset so that the reset cannot undo it.
        Director::shared().setAnimationInterval(1.0 / 30);
    }
    // Runs after the locals of the test body are gone. Callbacks still registered by then refer to
    // dead counters, so nothing may tick between the end of a test and this reset.
    void TearDown() override { Director::shared().reset(); }
};

// --- lookup and drawing order ---

TEST_F(NodeTest, NameAndTagLookupReturnTheEarliestAddedWhateverItsZ) {
    auto parent = Node::create();
    auto first = Node::create();
    auto second = Node::create();
    // The first child gets the higher z. In draw order the second (z 1) comes before the first (z
    // 5), so a lookup that walked the draw order would return the wrong one.
    parent->addChild(first, 5, "a");
    parent->addChild(second, 1, "a");
    // Both tags are set after the children were added, so the lookup has to read the current tag
    // and not one noted by addChild.
    first->setTag(7);
    second->setTag(7);
    EXPECT_EQ(parent->getChildByName("a"), first.get());
    EXPECT_EQ(parent->getChildByTag(7), first.get());
    // Re-ordering by z does not change which one is found.
    first->setLocalZOrder(-3);
    EXPECT_EQ(parent->getChildByName("a"), first.get());
    // With the earliest match gone, the next one in add order takes over the shared name.
    parent->removeChild(first);
    EXPECT_EQ(parent->getChildByName("a"), second.get());
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // A child never given a tag answers to no tag a game would use.
    parent->addChild(Node::create());
    for (int tag : {0, -1, 1}) EXPECT_EQ(parent->getChildByTag(tag), nullptr) << tag;
}

TEST_F(NodeTest, LookupSeesOnlyDirectChildren) {
    auto parent = Node::create();
    auto child = named("child");
    auto grandchild = named("grandchild");
    parent->addChild(child);
    child->addChild(grandchild);
    EXPECT_EQ(parent->getChildByName("grandchild"), nullptr);
    EXPECT_EQ(child->getChildByName("grandchild"), grandchild.get());
}

TEST_F(NodeTest, DrawOrderIsZThenArrivalAndAZChangeCountsAsANewArrival) {
    auto parent = named("parent");
    struct Add {
        const char* name;
        int z;
    };
    // The list index is also the index into kids, which the changes below use to pick a child.
    const Add adds[] = {{"a", 0}, {"b", 0}, {"c", -1}, {"d", 2}, {"e", 0}};
    std::vector<RefPtr<Node>> kids;
    for (const Add& a : adds) {
        kids.push_back(named(a.name));
        parent->addChild(kids.back(), a.z);
    }
    // Ascending z gives c (-1), then the z 0 group in the order it was added (a, b, e), then d
    // (2).
    EXPECT_EQ(names(parent->getChildrenInDrawOrder()), (std::vector<std::string>{"c", "a", "b", "e", "d"}));

    struct Change {
        size_t child;
        int z;
        std::vector<std::string> order;
    };
    // The changes build on each other. Before the last row the order is d (-5), c (-1), then b, e,
    // a (all 0); moving c to 0 makes it the newest of that group, so it lands behind a.
    const Change changes[] = {
        {0, 0, {"c", "b", "e", "a", "d"}},   // same z again: now the newest of the z 0 ones
        {3, -5, {"d", "c", "b", "e", "a"}},  // d goes to the back
        {2, 0, {"d", "b", "e", "a", "c"}},
    };
    for (const Change& c : changes) {
        kids[c.child]->setLocalZOrder(c.z);
        EXPECT_EQ(names(parent->getChildrenInDrawOrder()), c.order) << "after moving " << adds[c.child].name;
    }
    // The add order itself is kept.
    std::vector<std::string> added;
    // getChildren must not be sorted in place for drawing, because the lookups by name and tag
    // depend on the order of adding.
    for (auto& k : parent->getChildren()) added.push_back(k->getName());
    EXPECT_EQ(added, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(NodeTest, VisitDrawsBehindChildrenFirstAndSkipsHiddenBranches) {
    auto root = named("root");
    auto back = named("back");
    auto front = named("front");
    auto hidden = named("hidden");
    auto underHidden = named("underHidden");
    auto frontChild = named("frontChild");
    root->addChild(front, 1);
    root->addChild(back, -1);
    // At z 0 this node would be drawn after the root, so a failure to skip it shows up as an extra
    // name between root and frontChild.
    root->addChild(hidden, 0);
    hidden->addChild(underHidden);
    front->addChild(frontChild, -2);
    hidden->setVisible(false);
    RecordingRenderer r;
    root->visit(r, Affine());
    // Children with a negative z come before their parent at every level: back (-1) precedes root,
    // and frontChild (-2) precedes front although front itself follows root. The hidden node takes
    // its visible child out with it.
    EXPECT_EQ(r.drawn, (std::vector<std::string>{"back", "root", "frontChild", "front"}));
}

// --- geometry ---

TEST_F(NodeTest, TransformsMapBetweenNodeAndWorldSpace) {
    struct Case {
        const char* name;
        Vec2 position;
        Vec2 anchor;
        Size size;
        float scale;
        float rotation;
        bool ignoreAnchor;
        // local and world are the same point in two spaces, so each row is checked in both
        // directions.
        Vec2 local;
        Vec2 world;
    };
    // The world point is the position plus the rotated and scaled offset from the anchor point. In
    // the third row the anchor point is (50, 25), so the origin lands at 200 - 2 * 50 = 100 and
    // 100 - 2 * 25 = 50. In the last row the anchor takes no part in scaling either: 10 + 2 * 5 =
    // 20, where scaling about the centre would give 10 + 50 + 2 * (5 - 50) = -30.
    const Case cases[] = {
        {"anchor at the centre", {200, 100}, {0.5f, 0.5f}, {100, 50}, 1, 0, false, {0, 0}, {150, 75}},
        {"anchor point sits on the position", {200, 100}, {0.5f, 0.5f}, {100, 50}, 1, 0, false, {50, 25},
         {200, 100}},
        {"scaled around the anchor", {200, 100}, {0.5f, 0.5f}, {100, 50}, 2, 0, false, {0, 0}, {100, 50}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 90, false, {1, 0}, {0, -1}},
        {"rotation about the anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 180, false, {0, 0}, {60, 60}},
        {"anchor ignored: origin at the position", {200, 100}, {0.5f, 0.5f}, {100, 50}, 1, 0, true, {0, 0},
         {200, 100}},
        {"anchor ignored, scaled from the origin", {10, 10}, {0.5f, 0.5f}, {100, 50}, 2, 0, true, {5, 5},
         {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scale);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        Vec2 w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        // Starts from the expected world point and not from w, so two matching errors in the
        // forward and inverse transforms cannot cancel out.
        Vec2 l = n->convertToNodeSpace(c.world);
        EXPECT_NEAR(l.x, c.local.x, 1e-4f);
        EXPECT_NEAR(l.y, c.local.y, 1e-4f);
    }
}

TEST_F(NodeTest, TransformsChainThroughParentsAndFollowChanges) {
    auto layer = Layer::create();  // full screen, anchor ignored
    auto panel = Node::create();
    auto button = Node::create();
    layer->setPosition(100, 0);
    panel->setContentSize({200, 100});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(640, 360);
    panel->setScale(0.5f);
    button->setPosition(20, 10);
    layer->addChild(panel);
    panel->addChild(button);
    // panel's origin in the layer: 640 - 50, 360 - 25; button at (20, 10) inside, halved.
    Vec2 w = button->convertToWorldSpace({0, 0});
    // The layer adds 100 with no anchor offset, the panel's origin adds 640 - 0.5 * 200 * 0.5 =
    // 590, and the button's 20 is halved to 10, giving 700.
    EXPECT_NEAR(w.x, 100 + 590 + 10, 1e-3f);
    EXPECT_NEAR(w.y, 335 + 5, 1e-3f);
    panel->setPosition(0, 0);  // the cached transform must follow
    w = button->convertToWorldSpace({0, 0});
    // The panel's origin is now at (-50, -25) in the layer, so the button ends at x 60 and y -20.
    // Only the panel moved, yet the result for its child has to change.
    EXPECT_NEAR(w.x, 100 - 50 + 10, 1e-3f);
    EXPECT_NEAR(w.y, -25 + 5, 1e-3f);
    // The inverse is asked for after the move as well, so it has to follow the new position too.
    Vec2 back = button->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-3f);
    EXPECT_NEAR(back.y, 0, 1e-3f);
}

TEST_F(NodeTest, BoundingBoxIsTheContentInTheParentsSpace) {
    struct Case {
        const char* name;
        float scale;
        float rotation;
        bool ignoreAnchor;
        Rect box;
    };
    // The centre stays at (200, 100) while the anchor counts. A quarter turn makes the 100 by 50
    // content 50 wide and 100 high, so the box starts at 200 - 25 = 175 and 100 - 50 = 50. With
    // the anchor ignored the position is the lower left corner itself.
    const Case cases[] = {
        {"plain", 1, 0, false, {150, 75, 100, 50}},
        {"scaled", 2, 0, false, {100, 50, 200, 100}},
        {"quarter turn swaps the sides", 1, 90, false, {175, 50, 50, 100}},
        {"anchor ignored", 1, 0, true, {200, 100, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        n->setContentSize({100, 50});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(200, 100);
        n->setScale(c.scale);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.origin.x, c.box.origin.x, 1e-3f);
        EXPECT_NEAR(b.origin.y, c.box.origin.y, 1e-3f);
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3f);
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3f);
    }
}

// --- look ---

TEST_F(NodeTest, CascadeOpacityAndColourMultiplyDownWhileTheChainCascades) {
    auto grand = Node::create();
    auto parent = Node::create();
    auto child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    struct Case {
        const char* name;
        // A flag belongs to the node that passes its look on: grandCascades decides what the
        // parent shows, parentCascades what the child shows.
        bool grandCascades, parentCascades;
        uint8_t grandOpacity, parentOpacity, childOpacity;
        uint8_t childShows, parentShows;
    };
    // Opacities multiply on a scale of 255 and the fraction is dropped: 128 * 128 / 255 = 64.25
    // shows as 64, and 196 * 128 / 255 = 98.4 shows as 98. In the fourth row the parent still
    // takes 128 from above, but passes nothing on, so the child keeps its 200.
    const Case cases[] = {
        {"no cascade", false, false, 128, 128, 255, 255, 128},
        {"parent cascades", false, true, 128, 128, 255, 128, 128},
        {"both cascade", true, true, 128, 128, 255, 64, 64},
        {"chain broken at the parent", true, false, 128, 255, 200, 200, 128},
        {"overlay panel of 196 on a faded layer", true, true, 255, 128, 196, 98, 128},
        {"transparent parent hides all", false, true, 255, 0, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same three nodes serve all rows, so each row has to set every flag and opacity or it
        // would inherit the row before.
        grand->setCascadeOpacityEnabled(c.grandCascades);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        grand->setOpacity(c.grandOpacity);
        parent->setOpacity(c.parentOpacity);
        child->setOpacity(c.childOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childShows);
        EXPECT_EQ(parent->getDisplayedOpacity(), c.parentShows);
        EXPECT_EQ(child->getOpacity(), c.childOpacity);  // own value untouched
    }

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    // Colour multiplies channel by channel: 255 and 128 give 128, 128 and 255 give 128, and 0
    // wipes out the blue.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    // Turning the cascade off has to refresh the child at once, although no colour is set
    // afterwards.
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, VisibleInHierarchyNeedsEveryAncestorVisible) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(c->isVisibleInHierarchy());
    b->setVisible(false);
    EXPECT_FALSE(c->isVisibleInHierarchy());
    // Hiding an ancestor leaves the node's own flag alone, so showing b again would bring c back.
    EXPECT_TRUE(c->isVisible());
}

// --- life cycle ---

// Writes its life-cycle calls into a shared journal.
class JournalNode : public Node {
public:
    // The journal is borrowed, not owned, so it has to outlive the node. Several nodes may write
    // to one journal, which is what makes their relative order visible.
    JournalNode(std::string name, std::vector<std::string>* journal) : _journal(journal) { setName(name); }
    void onEnter() override {
        // The base call passes the event on to the children, so writing afterwards puts children
        // ahead of their parent in the journal.
        Node::onEnter();
        _journal->push_back(getName() + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _journal->push_back(getName() + ":didFinish");
    }
    void onExit() override {
        // Written before the base call, so a parent's exit stands ahead of its children's. The
        // hook runs last, when the base class has finished its own exit work.
        _journal->push_back(getName() + ":exit");
        Node::onExit();
        if (onExitHook) onExitHook();
    }
    void cleanup() override {
        _journal->push_back(getName() + ":cleanup");
        Node::cleanup();
    }
    std::function<void()> onExitHook;

private:
    std::vector<std::string>* _journal;
};

TEST_F(NodeTest, ChildrenEnterAndExitWithARunningParent) {
    std::vector<std::string> journal;
    auto scene = Scene::create();
    // The scene is running as soon as this returns; the test relies on that, since it adds nodes
    // without a tick in between.
    Director::shared().runWithScene(scene);
    RefPtr<JournalNode> box(new JournalNode("box", &journal));
    RefPtr<JournalNode> inner(new JournalNode("inner", &journal));
    box->addChild(inner);
    EXPECT_TRUE(journal.empty());  // not in a running tree yet
    scene->addChild(box);
    // The whole branch enters before the first didFinish is sent.
    EXPECT_EQ(journal, (std::vector<std::string>{"inner:enter", "box:enter", "inner:didFinish", "box:didFinish"}));
    EXPECT_TRUE(inner->isRunning());
    journal.clear();
    scene->removeChild(box);
    // Likewise, every exit in the branch comes before the first cleanup.
    EXPECT_EQ(journal, (std::vector<std::string>{"box:exit", "inner:exit", "box:cleanup", "inner:cleanup"}));
    EXPECT_FALSE(inner->isRunning());
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(NodeTest, AddingAChildThatHasAParentIsIgnoredWithALogLine) {
    std::vector<std::string> lines;
    setLogToStderr(false);
    // The hook writes into a local vector, so it must be cleared before the test returns.
    setLogHook([&](std::string_view l) { lines.emplace_back(l); });
    auto a = Node::create();
    auto b = Node::create();
    auto child = Node::create();
    a->addChild(child);
    b->addChild(child);
    a->addChild(a);
    setLogHook(nullptr);
    setLogToStderr(true);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    // Two adds are refused above, but exactly one line is expected for both together.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(NodeTest, ChildWhoseExitRemovesASiblingIsStillTheOneRemoved) {
    std::vector<std::string> journal;
    auto scene = Scene::create();
    Director::shared().runWithScene(scene);
    auto sibling = named("sibling");
    RefPtr<JournalNode> leaving(new JournalNode("leaving", &journal));
    auto last = named("last");
    scene->addChild(sibling);
    scene->addChild(leaving);
    scene->addChild(last);
    // The sibling sits in front of the leaving node, so removing it in the middle of the exit
    // shifts the leaving node from index 1 to 0. A removal that went on with the old index would
    // take out last instead.
    leaving->onExitHook = [&] { scene->removeChild(sibling); };
    scene->removeChild(leaving);
    EXPECT_EQ(names(scene->getChildrenInDrawOrder()), (std::vector<std::string>{"last"}));
    EXPECT_EQ(leaving->getParent(), nullptr);
    EXPECT_EQ(last->getParent(), scene.get());
}

TEST_F(NodeTest, CleanupStopsActionsAndSchedulesAllTheWayDown) {
    auto scene = Scene::create();
    Director::shared().runWithScene(scene);
    auto box = Node::create();
    auto inner = Node::create();
    box->addChild(inner);
    scene->addChild(box);
    int ticks = 0;
    inner->runAction(RepeatForever::create(CallFunc::create([&] { ++ticks; })));
    inner->schedule([&](float) { ++ticks; }, 0, "count");
    Director::shared().tick(1.0 / 30);
    // One tick runs the repeated action once and the schedule with interval 0 once, which makes
    // two.
    EXPECT_EQ(ticks, 2);
    box->removeFromParent();
    Director::shared().tick(1.0 / 30);
    EXPECT_EQ(ticks, 2);
    // The work belongs to inner, one level below the removed box, so these checks fail if cleanup
    // stops at the box.
    EXPECT_EQ(inner->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(inner->isScheduled("count"));
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    auto scene = Scene::create();
    Director::shared().runWithScene(scene);
    auto box = Node::create();
    scene->addChild(box);
    int ticks = 0;
    box->runAction(RepeatForever::create(CallFunc::create([&] { ++ticks; })));
    Director::shared().tick(1.0 / 30);
    // Passing false skips the cleanup: the action stays registered but is paused, so the next tick
    // leaves the count at 1. Adding the box again resumes the same action, and the third tick
    // makes it 2.
    box->removeFromParent(false);
    Director::shared().tick(1.0 / 30);
    EXPECT_EQ(ticks, 1);
    scene->addChild(box);
    Director::shared().tick(1.0 / 30);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeTest, NodeDestroyedWhileOutOfTheTreeLeavesNoPauseMarkBehind) {
    auto scene = Scene::create();
    Director::shared().runWithScene(scene);
    auto box = Node::create();
    scene->addChild(box);
    // Used only as a lookup key once the node is gone, and not dereferenced.
    const Node* raw = box.get();
    box->removeFromParent(false);
    auto& actions = Director::shared().getActionManager();
    EXPECT_TRUE(actions.isTargetPaused(raw));
    // The scene has already let go of the node, so this drops the last reference and destroys it.
    box = nullptr;
    // A later node at the same address would otherwise start with its actions paused.
    EXPECT_FALSE(actions.isTargetPaused(raw));
}

}  // namespace
