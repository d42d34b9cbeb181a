#pragma once

namespace engine {

/// Bit counts of the drawing context.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

/// The game's application object. The platform layer calls the hooks on the engine thread.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance(); ///< The one application, or null.

    virtual void initContextAttributes() {} ///< Before the drawing surface is created.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setContextAttributes(const ContextAttributes& attributes);
    static ContextAttributes getContextAttributes();
};

} // namespace engine
