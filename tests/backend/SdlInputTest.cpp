// Window events as the host sees them: mouse presses become touches in design coordinates (none
// on the bars), minimise and restore are the background and foreground, F3 the statistics, the
// window's close the end. The window is made on SDL's offscreen driver; events are pushed.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/HostRunner.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/base/Log.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

struct SeenTouch {
    char phase;  // 'b'egan, 'm'oved, 'e'nded
    Vec2 at;
};

class TouchApp : public Application {
  public:
    std::vector<SeenTouch> touches;
    int backgrounds = 0, foregrounds = 0;

    bool applicationDidFinishLaunching() override {
        Director& d = Director::shared();
        d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        auto scene = Scene::create();
        auto listener = TouchListener::create();
        listener->onTouchBegan = [this](Touch* t) {
            touches.push_back({'b', t->getLocation()});
            return true;
        };
        listener->onTouchMoved = [this](Touch* t) { touches.push_back({'m', t->getLocation()}); };
        listener->onTouchEnded = [this](Touch* t) { touches.push_back({'e', t->getLocation()}); };
        d.getEventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
        d.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogToStderr(false);
        Director::shared().reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);  // a window without a display
        std::string error;
        platform = SdlPlatform::create(SdlPlatform::Kind::Window, error);
        unsetenv("SDL_VIDEODRIVER");
        if (!platform) GTEST_SKIP() << "no window on the offscreen driver: " << error;
        runner = std::make_unique<HostRunner>(*platform, app, HostRunner::Settings{});
        ASSERT_TRUE(runner->launch());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what making the window said
    }
    void TearDown() override {
        runner.reset();
        Director::shared().reset();
        platform.reset();
        setLogToStderr(true);
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    static void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    void poll() { platform->pollEvents(*runner); }
    // The window is made to fit the screen; tests give it the size they need.
    static void resize(int w, int h) {
        SDL_Window* win = SDL_GL_GetCurrentWindow();
        SDL_SetWindowSize(win, w, h);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        int gotW = 0, gotH = 0;
        SDL_GetWindowSize(win, &gotW, &gotH);
        ASSERT_EQ(gotW, w);
        ASSERT_EQ(gotH, h);
    }

    TouchApp app;
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<HostRunner> runner;
};

TEST_F(SdlInputTest, MouseBecomesOneFingerInDesignCoordinates) {
    resize(1280, 720);
    mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    mouse(SDL_MOUSEMOTION, 700, 300);  // y runs down in the window, up in the design
    mouse(SDL_MOUSEBUTTONUP, 700, 300);
    mouse(SDL_MOUSEMOTION, 10, 10);                          // no finger down: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);  // only the left button touches
    poll();
    ASSERT_EQ(app.touches.size(), 3u);
    EXPECT_EQ(app.touches[0].phase, 'b');
    EXPECT_EQ(app.touches[0].at, Vec2(640, 360));
    EXPECT_EQ(app.touches[1].phase, 'm');
    EXPECT_EQ(app.touches[1].at, Vec2(700, 420));
    EXPECT_EQ(app.touches[2].phase, 'e');
    EXPECT_EQ(app.touches[2].at, Vec2(700, 420));
}

TEST_F(SdlInputTest, TouchScreenFingersBecomeTouchesToo) {
    resize(1280, 720);
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // 0..1 across the window
        e.tfinger.y = y;
        push(e);
    };
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f);  // lifted: nothing more
    poll();
    ASSERT_EQ(app.touches.size(), 3u);
    EXPECT_EQ(app.touches[0].phase, 'b');
    EXPECT_EQ(app.touches[0].at, Vec2(320, 540));
    EXPECT_EQ(app.touches[1].at, Vec2(640, 540));
    EXPECT_EQ(app.touches[2].phase, 'e');
    EXPECT_EQ(app.touches[2].at, Vec2(640, 360));
}

TEST_F(SdlInputTest, PressOnTheBarsOfAWideWindowTouchesNothing) {
    resize(2000, 720);  // bars of 360 left and right
    mouse(SDL_MOUSEBUTTONDOWN, 100, 360);
    mouse(SDL_MOUSEBUTTONUP, 100, 360);
    poll();
    EXPECT_TRUE(app.touches.empty());
    mouse(SDL_MOUSEBUTTONDOWN, 1000, 180);
    mouse(SDL_MOUSEBUTTONUP, 1000, 180);
    poll();
    ASSERT_EQ(app.touches.size(), 2u);
    EXPECT_EQ(app.touches[0].at, Vec2(640, 540));
}

TEST_F(SdlInputTest, MinimiseRestoreF3AndCloseReachTheApplication) {
    window(SDL_WINDOWEVENT_MINIMIZED);
    poll();
    EXPECT_TRUE(runner->isInBackground());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_FALSE(Director::shared().isAnimating());
    window(SDL_WINDOWEVENT_MINIMIZED);  // said twice, handled once
    window(SDL_WINDOWEVENT_RESTORED);
    poll();
    EXPECT_FALSE(runner->isInBackground());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_TRUE(Director::shared().isAnimating());

    EXPECT_FALSE(Director::shared().isDisplayStats());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F3;
    push(key);
    poll();
    EXPECT_TRUE(Director::shared().isDisplayStats());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(runner->frame()) << "closing the window ends the run";
}

}  // namespace
