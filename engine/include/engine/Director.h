#pragma once

#include "engine/FrameStatistics.h"
#include "engine/Geometry.h"
#include "engine/Renderer.h"

#include <functional>

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class View;

/// The single object that owns the view, the running scene, the frame loop's clock and the services.
/// Everything advances through `mainLoop(dt)`: the desktop loop passes measured time, tests pass fixed steps.
class Director {
public:
    static Director* getInstance();
    /// The instance when one exists, else null (never creates one; destructors use it).
    static Director* peekInstance();
    /// Destroys the instance and everything it holds (tests use it to start afresh).
    static void destroyInstance();

    View* getView() const { return view_; }
    void setView(View* view); ///< Retains `view`.
    Renderer* getRenderer() const { return renderer_; }
    void setRenderer(Renderer* renderer); ///< Non-owning; null draws nothing.

    /// The design size (window size in design units), or the frame size before one is set.
    Size getWinSize() const;
    /// Window size in pixels: design size times the content scale factor (1).
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return 1.f; }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    /// The statistics display: the frame's work, draw calls and quads in a corner (refreshed twice a second),
    /// and a summary line in the log when the director ends.
    void setDisplayStats(bool show);
    bool isDisplayStats() const { return displayStats_; }
    /// What the frames so far cost (kept whether or not the display is shown).
    const FrameStatistics& getFrameStatistics() const { return statistics_; }
    void resetFrameStatistics() { statistics_.reset(); }

    /// Which frames may draw. A frame draws only when something visible changed since the last drawn one
    /// (see VisibleChange.h); with a filter, only when the filter also allows the frame's number, and a change
    /// waits for the next frame allowed. Scripted runs that look at a few frames use it; null allows all.
    void setDrawFilter(std::function<bool(unsigned long long frame)> filter) { drawFilter_ = std::move(filter); }
    /// Whether the last frame was drawn.
    bool wasLastFrameDrawn() const { return lastFrameDrawn_; }

    void runWithScene(Scene* scene); ///< The first scene.
    /// Replaces the running scene. The change takes effect after the actions of the current frame (or at the
    /// start of the next frame when asked between frames), so the new scene's first update is the next frame.
    /// A TransitionFade runs its fade first; a change asked for during a fade waits until the fade ends.
    void replaceScene(Scene* scene);
    /// The running scene; while a fade runs, the transition itself.
    Scene* getRunningScene() const { return runningScene_; }
    /// The scene that is being brought in (transition or not), or null: the scene given to `replaceScene`
    /// until the change takes effect; while a fade runs, the fade's incoming scene.
    Scene* getNextScene() const;
    /// Whether a fade transition is running.
    bool isInTransition() const;

    void stopAnimation(); ///< No frames, actions or timers until restarted.
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void end(); ///< Ends the frame loop after this frame.
    bool hasEnded() const { return ended_; }

    /// One frame, in this order: a scene change asked for between frames; the scheduler (queued work from other
    /// threads, then per-frame updates, then timers); the actions; the scene change asked for during this frame
    /// and the fade's progress; drawing (when a renderer is set and something visible changed); the
    /// autorelease pool drain. Actions and timers
    /// started during a frame first advance in the next one, so they count from the moment they were started.
    /// Does nothing while stopped or after `end` (work queued meanwhile waits).
    void mainLoop(float dt);
    double getTotalTime() const; ///< Seconds advanced so far.
    unsigned long long getTotalFrames() const { return frames_; }
    /// Whether a frame is in progress (`mainLoop` is running).
    bool isInMainLoop() const { return inMainLoop_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    /// Called after each scene change becomes effective (tests and tools watch the scene order).
    void setSceneChangeObserver(std::function<void(Scene*)> observer) { sceneObserver_ = std::move(observer); }

private:
    Director();
    ~Director();
    void setNextScene();
    /// Draws and presents the frame when something visible changed; whether it did.
    bool drawScene();
    void purge();
    void reportStatistics();

    View* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    unsigned long long frames_ = 0;
    bool inMainLoop_ = false;
    bool purged_ = false;
    std::function<void(Scene*)> sceneObserver_;
    std::function<bool(unsigned long long)> drawFilter_;
    FrameStatistics statistics_;
    RenderCounts lastCounts_;
    double statsShownAt_ = -1.0; // engine time of the last refresh of the display
    double statsPeakMs_ = 0.0;   // the longest frame since then
    bool lastFrameDrawn_ = false;
    bool statisticsReported_ = false;
};

} // namespace engine
