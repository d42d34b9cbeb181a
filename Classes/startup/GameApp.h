#pragma once

#include "engine/Application.h"
#include "engine/Geometry.h"

#include <atomic>

/// The application object: fixes the design size from the screen profile, starts the analytics tracker and
/// runs the intro; stops and restarts the frame loop and the music around the background.
class GameApp : public engine::Application {
public:
    GameApp() = default;
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    /// Red, green, blue and alpha 8 bits, depth 24, stencil 8.
    void initContextAttributes() override;

    /// Starts, before the window opens, what the first frames need and need no window for (the desktop start
    /// calls it with the window's size in pixels as it asks for it): the sound device's opening, and the decodes
    /// of what the intro shows first in the screen profile of such a window (see `IntroLayer::readyAhead`).
    static void readyFirstFrames(const engine::Size& windowPixels);

    /// Set by the host (any thread) once the expansion content can be reached; never cleared.
    static std::atomic<bool> isExpansionLoaded;
};

// Ownership: the library entry creates the one GameApp; it lives until the process ends.
