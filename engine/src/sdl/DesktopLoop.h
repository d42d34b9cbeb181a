#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <string>

namespace engine {

class Application;

struct DesktopLoopOptions {
    std::string title = "Lumo Sprint";
    /// The program's name for the desktop: the window's class (X11) and application id (Wayland), so the
    /// desktop matches the window to its menu entry and icon. Empty: SDL's default (the executable's name).
    std::string appName;
    /// A PNG shown as the window's icon; empty or unreadable: none (an unreadable one is logged).
    std::string iconPath;
    Size windowSize{1024, 768};   ///< Pixels of the window made when the director has no view.
    long long maxFrames = 0;      ///< Stop after this many frames (0: no limit).
    double maxFrameSeconds = 0.1; ///< Measured time per frame is clamped to this, so a stall does not rush.
    /// Every frame advances by exactly the director's animation interval, with no waiting: scripted runs
    /// (end-to-end tests) go as fast as the machine allows and stay deterministic.
    bool fixedStep = false;
    /// Draws only every Nth frame (when something changed since the last drawn one); 0 or 1: every frame
    /// with a change. For scripted runs that look at the screen now and then.
    unsigned drawEveryNthFrame = 0;
    /// Shows the director's statistics display from the first frame on (after launching, which may set the
    /// flag itself) and writes its summary when the loop ends.
    bool showStats = false;
    /// How the window draws: "auto", "gpu" or "software" (`--renderer`); empty: as the environment setting
    /// "LUMO_RENDERER" says, else automatic (see WindowView).
    std::string renderer;
    /// Called once SDL has started and before the window opens (only when the loop makes the window), with the
    /// window's size in pixels as it is asked for: work the first frame needs that needs no window (decoding its
    /// pictures, opening the sound device) runs beside the window's opening.
    std::function<void(const Size& windowPixels)> beforeWindow;
    /// The window fills the screen at the desktop's resolution (its size is then the screen's).
    bool fullscreen = false;
    /// F11 switches between fullscreen and a window.
    bool fullscreenKey = true;
    /// Called with the new state when F11 switched it (to keep it as a setting).
    std::function<void(bool fullscreen)> onFullscreenSwitched;
    /// Called once SDL has started, before the window opens, with the screen's usable size in pixels (the
    /// desktop without its panels); returns the window's size. Unset: `windowSize`.
    std::function<Size(const Size& screenPixels)> chooseWindowSize;
    /// Called when the window is closed by the player; true lets it close (the game ends), false keeps the game
    /// running (it asks first). Unset: it closes. A request to quit from outside (a signal) always ends the game.
    std::function<bool()> onCloseRequest;
};

/// The frame loop of the desktop build. Starts SDL (video, events, game controllers), makes a window view when
/// the director has none, calls `initContextAttributes` and `applicationDidFinishLaunching` (false ends the
/// loop), then runs frames at the director's animation interval (1/60 s by default) with measured time.
/// Minimising the window calls `applicationDidEnterBackground`, restoring it `applicationWillEnterForeground`;
/// quitting ends the director (closing the window asks `onCloseRequest` first); F11 switches fullscreen; every
/// other event goes to the SDL input translator. Runs until the director
/// has ended, the window is closed or `maxFrames` frames were run; then ends the director, empties the texture
/// and sprite-frame caches, destroys the director and stops SDL. Returns the exit status: 0, or 1 when SDL or
/// the window could not start or launching failed. A view already set on the director (an offscreen target)
/// is used as it is. With the environment setting "LUMO_FRAME_LOG" naming a file, each frame's start (on the
/// monotonic clock) and main-thread work are written there, one line a frame (for measuring a real start from
/// outside).
int runDesktopLoop(Application& app, const DesktopLoopOptions& options = DesktopLoopOptions());

/// The start of a desktop process, the loop's own (and that of programs that step the frames themselves, like
/// the scene benchmark): the allocator's policy for big blocks, SDL (video, events, timer), the application's
/// `initContextAttributes`, this thread as the engine thread, and a window view (with the icon) attached to the
/// director unless it has a view already. False (logged, SDL stopped again) when SDL or the window could not start.
bool beginDesktop(Application& app, const DesktopLoopOptions& options);

/// The end of what `beginDesktop` started: ends the director, empties the texture and sprite-frame caches,
/// destroys the director, stops the audio engine and SDL.
void endDesktop();

/// The open window's place and size on the screen, in screen coordinates, as of the last window event the
/// loop handled. False (and all zero) while no window of the loop is open. Safe from any thread.
bool getDesktopWindowBounds(int& x, int& y, int& width, int& height);

/// The open window's id in the X window system (for the host's dialogs to name it as their parent). False (and 0)
/// while no window of the loop is open, or when the window is not an X window. Safe from any thread.
bool getDesktopWindowX11Id(unsigned long& id);

/// Parses "--frames N" (and "--frames=N") from a command line into `options.maxFrames`, and "--stats" into
/// `options.showStats`, `--renderer auto|gpu|software` into `options.renderer`; other arguments are left alone.
/// Returns false (and logs) for a malformed count or an unknown renderer.
bool parseDesktopLoopArguments(int argc, char** argv, DesktopLoopOptions& options);

} // namespace engine
