// Headless engine demo: a small scene moved by actions and poked by scripted touches, run for three
// seconds of simulated time at 30 frames per second. Everything it sees goes to stdout; it exits 1
// when something it expects did not happen, so it doubles as a smoke test of the engine.

#include <cstdio>
#include <string>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using eng::Vec2;
using Phase = eng::EventDispatcher::TouchPhase;

constexpr double kFrame = 1.0 / 30;
constexpr int kFrames = 90;             // 3 s
constexpr int kReportEveryFrames = 15;  // a position report every 0.5 s

// Where a scripted touch lands.
enum class Where {
    At,          // the point as given
    NodeCentre,  // the centre of the named node, plus the point
    FromStart,   // where this touch began, plus the point
};

struct TouchStep {
    double time;
    Phase phase;
    int id;
    Where where;
    Vec2 point;
    const char* node = nullptr;
};

// A tap on the background (which asks the host for "review"), a drag of the red box while its
// second move runs, and a touch the host takes away.
const TouchStep kScript[] = {
    {0.5, Phase::Began, 1, Where::At, {900, 600}},
    {0.6, Phase::Ended, 1, Where::FromStart, {0, 0}},
    {1.2, Phase::Began, 2, Where::NodeCentre, {0, 0}, "redBox"},
    {1.3, Phase::Moved, 2, Where::FromStart, {40, 0}},
    {1.4, Phase::Moved, 2, Where::FromStart, {80, 20}},
    {1.5, Phase::Ended, 2, Where::FromStart, {80, 20}},
    {2.5, Phase::Began, 3, Where::At, {200, 650}},
    {2.6, Phase::Cancelled, 3, Where::FromStart, {0, 0}},
};

// The time stamp of the output: the time a touch is injected at, and for what happens inside a
// tick the time that frame ends at (the Director's clock moves on only once the tick is over).
double g_stamp = 0;

void say(const char* what, const std::string& detail) {
    std::printf("t=%.3f  %-9s %s\n", g_stamp, what, detail.c_str());
}

std::string pos(const eng::Node* n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at (%.1f, %.1f)", n->getName().c_str(), n->getPositionX(),
                  n->getPositionY());
    return buf;
}

std::string at(Vec2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
}

Vec2 centreOf(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

struct Tally {
    int callbacks = 0;
    int boxTouches = 0;
    int backgroundTouches = 0;
    int cancelled = 0;
    int hostCalls = 0;
};

}  // namespace

int main() {
    auto& director = eng::Director::shared();
    director.setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::ShowAll);
    director.setAnimationInterval(kFrame);
    Tally tally;

    eng::HostBridge::shared().setHandler([&](std::string_view name) {
        ++tally.hostCalls;
        say("host", "call \"" + std::string(name) + "\"");
    });

    // --- the scene: a background, a red box, and a marker node carrying a pin ---
    auto scene = eng::Scene::create();
    auto background = eng::LayerColor::create(eng::Color4B(40, 40, 60, 255));
    background->setName("background");
    scene->addChild(background);

    auto box = eng::LayerColor::create(eng::Color4B::RED, 120, 120);
    box->setName("redBox");
    box->setPosition(100, 300);
    scene->addChild(box, 1);

    auto marker = eng::Node::create();
    marker->setName("marker");
    marker->setPosition(640, 360);
    scene->addChild(marker, 2);
    auto pin = eng::Node::create();
    pin->setName("pin");
    pin->setPosition(0, 50);
    marker->addChild(pin);

    // --- actions ---
    box->runAction(eng::Sequence::create({
        eng::MoveBy::create(1.0f, {400, 0}),
        eng::CallFunc::create([&] { ++tally.callbacks, say("callback", "red box arrived, " + pos(box)); }),
        eng::MoveBy::create(1.0f, {0, -200}),
        eng::CallFunc::create([&] { ++tally.callbacks, say("callback", "red box moved down, " + pos(box)); }),
    }));
    marker->runAction(eng::Sequence::create({
        eng::DelayTime::create(1.5f),
        eng::RotateBy::create(0.5f, 90),
        eng::CallFunc::create([&] {
            ++tally.callbacks;
            say("callback", "marker turned to " + std::to_string(static_cast<int>(marker->getRotation())) +
                                " degrees; pin in the world at " + at(pin->convertToWorldSpace({0, 0})));
        }),
    }));

    // --- touches: the box claims touches on itself and follows the finger; the background takes
    // the rest, and a tap on it asks the host for a review ---
    auto boxListener = eng::TouchListener::create();
    boxListener->setSwallowTouches(true);
    boxListener->onTouchBegan = [&](eng::Touch* t) {
        const bool hit =
            box->getBoundingBox().containsPoint(box->getParent()->convertToNodeSpace(t->getLocation()));
        if (hit) ++tally.boxTouches, say("touch", "red box claims touch " + std::to_string(t->getId()));
        return hit;
    };
    boxListener->onTouchMoved = [&](eng::Touch* t) {
        box->setPosition(box->getPosition() + t->getDelta());
        say("touch", "drag by " + at(t->getDelta()) + ", " + pos(box));
    };
    boxListener->onTouchEnded = [&](eng::Touch* t) { say("touch", "red box released, " + pos(box)); };
    director.getEventDispatcher().addListenerWithSceneGraphPriority(boxListener, box);

    auto backgroundListener = eng::TouchListener::create();
    backgroundListener->onTouchBegan = [&](eng::Touch* t) {
        ++tally.backgroundTouches;
        say("touch", "background claims touch " + std::to_string(t->getId()));
        return true;
    };
    backgroundListener->onTouchEnded = [&](eng::Touch* t) {
        say("touch", "background tapped at " + at(t->getLocation()));
        eng::HostBridge::shared().call("review");
    };
    backgroundListener->onTouchCancelled = [&](eng::Touch* t) {
        ++tally.cancelled;
        say("touch", "touch " + std::to_string(t->getId()) + " cancelled");
    };
    director.getEventDispatcher().addListenerWithSceneGraphPriority(backgroundListener, background);

    director.runWithScene(scene);
    std::printf("engine demo: %d frames of %.4f s, headless\n", kFrames, kFrame);
    say("scene", pos(background) + ", " + pos(box) + ", " + pos(marker));

    // --- the run ---
    Vec2 starts[8];
    size_t nextStep = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        g_stamp = director.getTotalTime();
        while (nextStep < std::size(kScript) && kScript[nextStep].time <= g_stamp + 1e-9) {
            const TouchStep& s = kScript[nextStep++];
            Vec2 p = s.point;
            if (s.where == Where::NodeCentre) p = centreOf(scene->getChildByName(s.node)) + s.point;
            if (s.where == Where::FromStart) p = starts[s.id] + s.point;
            if (s.phase == Phase::Began) starts[s.id] = p;
            say("inject", "touch " + std::to_string(s.id) + " " +
                              eng::EventDispatcher::touchPhaseName(s.phase) + " at " + at(p));
            director.getEventDispatcher().dispatchTouch(s.phase, s.id, p);
        }
        g_stamp = director.getTotalTime() + kFrame;
        director.tick(kFrame);
        if ((frame + 1) % kReportEveryFrames == 0) say("report", pos(box) + ", " + pos(marker));
    }

    std::printf(
        "engine demo: callbacks %d; touches claimed by the box %d, by the background %d; cancelled %d; "
        "host calls %d\n",
        tally.callbacks, tally.boxTouches, tally.backgroundTouches, tally.cancelled, tally.hostCalls);
    director.reset();

    const bool ok = tally.callbacks == 3 && tally.boxTouches == 1 && tally.backgroundTouches == 2 &&
                    tally.cancelled == 1 && tally.hostCalls == 1;
    if (!ok) std::printf("engine demo: something expected did not happen\n");
    return ok ? 0 : 1;
}
