#pragma once

#include "engine/director/Director.h"

namespace eng {

// The game's application object; the host calls these at the moments their names say.
class Application {
public:
    virtual ~Application() = default;
    // Asked before the view is made.
    virtual void initGLContextAttrs() { Director::shared().setGLContextAttrs({}); }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace eng
