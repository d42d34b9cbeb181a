/*
 * Drives the game frame by frame and owns the scheduler, the action manager and the event
 * dispatcher. Each mainLoop() installs a waiting scene, runs the scheduler and then the actions,
 * advances a fade, draws if something visible changed and drains the autorelease pool. A scene
 * request is held in nextScene_ with its own reference until one of these fixed points, except
 * that the first scene starts at once. After end() no more frames run, and purge() lets go of the
 * scenes.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/EngineThread.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Transition.h"
#include "engine/View.h"
#include "engine/VisibleChange.h"

#include "StatsOverlay.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {
namespace {
std::atomic<Director*> instance{nullptr};

std::mutex& creationMutex() {
    static std::mutex m;
    return m;
}
} // namespace

Director* Director::getInstance() {
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // a fully built director.
    Director* director = instance.load(std::memory_order_acquire);
    if (director) {
        return director;
    }
    // Host threads may ask before the game starts; exactly one instance is ever made.
    std::lock_guard<std::mutex> lock(creationMutex());
    // Checked again because two threads can both find null above; the mutex already orders this
    // read, so relaxed is enough.
    director = instance.load(std::memory_order_relaxed);
    if (!director) {
        director = new Director();
        instance.store(director, std::memory_order_release);
    }
    return director;
}

// Returns null instead of creating a director, so engine_thread::post() can refuse work when there
// is none.
Director* Director::peekInstance() {
    return instance.load(std::memory_order_acquire);
}

void Director::destroyInstance() {
    // No other thread may hand work to a director that is going away.
    engine_thread::end();
    // Destructors that call getInstance() during the delete still find the pointer set and return
    // before locking, so holding this mutex does not deadlock them.
    std::lock_guard<std::mutex> lock(creationMutex());
    // The instance stays reachable while it is torn down: node destructors ask it for the services.
    delete instance.load(std::memory_order_relaxed);
    instance.store(nullptr, std::memory_order_release);
}

Director::Director() {
    // A new director has drawn nothing yet.
    markVisibleChange();
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    eventDispatcher_ = new EventDispatcher();
}

Director::~Director() {
    reportStatistics();
    // Does nothing if end() has already led to a purge.
    purge();
    scheduler_->unscheduleAll();
    AutoreleasePool::current().drain();
    // Each service is unhooked before it is deleted, so that nodes freed meanwhile do not reach it.
    ActionManager* actions = actionManager_;
    actionManager_ = nullptr;
    delete actions;
    AutoreleasePool::current().drain();
    Scheduler* scheduler = scheduler_;
    scheduler_ = nullptr;
    delete scheduler;
    // The view goes while the event dispatcher still exists, so whatever dies with it can still
    // remove its listeners.
    if (view_) {
        View* view = view_;
        view_ = nullptr;
        view->release();
    }
    AutoreleasePool::current().drain();
    EventDispatcher* events = eventDispatcher_;
    eventDispatcher_ = nullptr;
    delete events;
    AutoreleasePool::current().drain();
}

void Director::setView(View* view) {
    if (view == view_) {
        return;
    }
    // Retained first, in case releasing the old view drops the last other reference to the new
    // one.
    if (view) {
        view->retain();
    }
    if (view_) {
        view_->release();
    }
    view_ = view;
}

// The renderer is borrowed: nothing here retains or deletes it. Null is allowed and makes
// drawScene() draw nothing.
void Director::setRenderer(Renderer* renderer) {
    if (renderer != renderer_) {
        markVisibleChange();
    }
    renderer_ = renderer;
}

void Director::setDisplayStats(bool show) {
    if (show != displayStats_) {
        markVisibleChange();
    }
    displayStats_ = show;
    // A negative time means not shown yet, so the overlay is due at the next frame instead of
    // after the half-second wait.
    statsShownAt_ = -1.0;
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

Size Director::getWinSizeInPixels() const {
    const Size s = getWinSize();
    // For example, a 480 x 320 design size with a content scale factor of 2 gives 960 x 640.
    return Size(s.width * getContentScaleFactor(), s.height * getContentScaleFactor());
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

void Director::setAnimationInterval(double seconds) {
    // NaN would pass the comparison with zero, so it needs the finite test.
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        log("Director: animation interval %f ignored", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: runWithScene with no scene ignored");
        return;
    }
    if (runningScene_) {
        log("Director: runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    if (ended_) {
        return;
    }
    scene->retain();
    nextScene_ = scene;
    setNextScene();
}

// This and runWithScene() call each other, but only for opposite states of runningScene_, so they
// cannot loop.
void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene with no scene ignored");
        return;
    }
    if (ended_) {
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    if (scene == runningScene_ || scene == nextScene_) {
        return;
    }
    scene->retain();
    if (nextScene_) {
        // Superseded before it was shown.
        nextScene_->release();
    }
    nextScene_ = scene;
}

// A waiting request comes first; otherwise, during a fade, the scene being faded in counts as the
// next one.
Scene* Director::getNextScene() const {
    if (nextScene_) {
        return nextScene_;
    }
    if (auto* fade = dynamic_cast<TransitionFade*>(runningScene_)) {
        return fade->getIncomingScene();
    }
    return nullptr;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionFade*>(runningScene_) != nullptr;
}

// nextScene_ must not be null here. Its reference passes to runningScene_, and the field is
// cleared before any scene callback runs, so a replaceScene() made from onEnter() is stored as a
// new request.
void Director::setNextScene() {
    markVisibleChange();
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    Scene* old = runningScene_;
    if (auto* fade = dynamic_cast<TransitionFade*>(next)) {
        // The fade shows the old scene and then the new one; it holds the old one until its end.
        runningScene_ = fade;
        fade->onEnter();
        fade->begin(old);
        if (old) {
            old->release();
        }
        // The observer hears nothing of the fade itself; mainLoop() reports the incoming scene
        // once the fade has finished.
        return;
    }
    if (old) {
        // The old scene leaves before the new one enters, but is released only after the entry
        // callbacks, so it stays valid while they run.
        old->onExit();
        old->cleanup();
    }
    runningScene_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
    if (old) {
        old->release();
    }
    if (sceneObserver_) {
        sceneObserver_(next);
    }
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
}

void Director::end() {
    // Written now: an exit that follows may end the process before the frame in progress returns.
    reportStatistics();
    ended_ = true;
    // During a frame the scenes are still in use, so mainLoop() does the purge once the frame is
    // over.
    if (!inMainLoop_) {
        purge();
    }
}

// Runs once per director. Each scene pointer is cleared before that scene's callbacks or release,
// so code they call does not find a scene that is going away.
void Director::purge() {
    if (purged_) {
        return;
    }
    purged_ = true;
    if (nextScene_) {
        Scene* next = nextScene_;
        nextScene_ = nullptr;
        next->release();
    }
    if (runningScene_) {
        Scene* scene = runningScene_;
        runningScene_ = nullptr;
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->cleanup();
        scene->release();
    }
    if (view_) {
        view_->end();
    }
}

void Director::mainLoop(float dt) {
    if (ended_ || !animating_) {
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    inMainLoop_ = true;
    ++frames_;
    actionManager_->beginFrame();
    // A change asked for between frames is in place before anything of this frame runs.
    if (nextScene_ && !isInTransition()) {
        setNextScene();
    }
    auto* fadeAtStart = dynamic_cast<TransitionFade*>(runningScene_);
    scheduler_->update(dt);
    actionManager_->update(dt);
    // A fade counts from the frame after the one in which it began.
    if (auto* fade = dynamic_cast<TransitionFade*>(runningScene_); fade && fade == fadeAtStart && !ended_) {
        fade->advance(dt);
        if (fade->isFinished()) {
            Scene* incoming = fade->getIncomingScene();
            // The director takes its own reference before it releases the fade, whose reference
            // may be the last.
            incoming->retain();
            runningScene_ = incoming;
            markVisibleChange();
            fade->onExit();
            fade->cleanup();
            fade->release();
            if (sceneObserver_) {
                sceneObserver_(incoming);
            }
        }
    }
    // A scene requested by this frame's updates is installed before drawing, so it shows in the
    // same frame. During a fade the request stays waiting.
    if (nextScene_ && !isInTransition() && !ended_) {
        setNextScene();
    }
    lastFrameDrawn_ = drawScene();
    actionManager_->endFrame();
    inMainLoop_ = false;
    if (ended_) {
        purge();
    }
    AutoreleasePool::current().drain();
    // Taken after the drain, so the time spent freeing objects counts as frame work.
    const std::chrono::duration<double> work = std::chrono::steady_clock::now() - started;
    statistics_.addFrame(work.count(), lastFrameDrawn_, lastCounts_.drawCalls, lastCounts_.quads);
    statsPeakMs_ = std::max(statsPeakMs_, work.count() * 1000.0);
}

double Director::getTotalTime() const {
    return scheduler_ ? scheduler_->getTotalTime() : 0.0;
}

bool Director::drawScene() {
    if (!renderer_ || ended_) {
        return false;
    }
    const double now = getTotalTime();
    // Overlay last shown at 10.0 s: at 10.4 it is not due, at 10.5 it is, even if the scene stands
    // still.
    const bool statsDue = displayStats_ && (statsShownAt_ < 0.0 || now - statsShownAt_ >= 0.5);
    // A still screen presents nothing: the last frame stays on show.
    if (!isVisibleChangePending() && !statsDue) {
        return false;
    }
    // A refused frame returns before the change mark is cleared, so the change is still drawn by a
    // later frame.
    if (drawFilter_ && !drawFilter_(frames_)) {
        return false;
    }
    // Cleared before the visit, so a change marked while drawing stays pending for the next frame.
    clearVisibleChange();
    renderer_->beginFrame();
    if (runningScene_) {
        runningScene_->visit(*renderer_, AffineTransform::identity());
    }
    // Counted before the overlay is drawn, so the statistics leave out its own draw calls.
    lastCounts_ = renderer_->countFrameSoFar();
    if (displayStats_) {
        statsShownAt_ = now;
        drawStatisticsOverlay(*renderer_, getWinSize(), statsPeakMs_, statistics_);
        statsPeakMs_ = 0.0;
    }
    renderer_->endFrame();
    return true;
}

void Director::reportStatistics() {
    // Both end() and the destructor call this; the flag keeps the summary from being logged twice.
    if (displayStats_ && !statisticsReported_) {
        statisticsReported_ = true;
        log("%s", statistics_.summary().c_str());
    }
}

} // namespace engine
