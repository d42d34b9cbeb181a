/*
 * Pins down what the director does within a frame and in which order: queued work, timers,
 * actions, then the scene change, with the autorelease pool drained at the end. The harness steps
 * frames of a sixtieth of a second, so durations turn into exact frame counts. Journal scenes note
 * each stage call with its frame number, letting a test compare a whole sequence at once, and a
 * recording renderer shows fades as overlay opacity. Other tests cover stopping and ending the
 * loop, view sizes and creating the shared director from several threads.
 */
#include "Harness.h"

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Transition.h"
#include "engine/View.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace engine;
using engine::test::EngineTest;
using engine::test::Harness;

namespace {

class DirectorTest : public EngineTest {};

// A scene that writes its stage calls, with the frame they came in, to a shared journal.
class JournalScene : public Scene {
public:
    using Journal = std::shared_ptr<std::vector<std::string>>;
    // The journal is shared: scenes still alive at the harness's teardown write to it then.
    static JournalScene* create(const Journal& journal, const std::string& name, const Harness* h) {
        // The autorelease pool holds the new scene, so unless something retains it before the next
        // frame ends, it is destroyed then.
        JournalScene* s = createAutoreleased<JournalScene>();
        // Journal, harness and name must be set before any stage call, since note() uses all
        // three.
        s->journal_ = journal;
        s->h_ = h;
        s->setName(name);
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("shown");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    void cleanup() override {
        Scene::cleanup();
        note("cleanup");
    }
    // The name is still readable here, because the base class part is destroyed only after this
    // body has run.
    ~JournalScene() override { note("destroyed"); }

private:
    void note(const std::string& what) {
        // frame() counts finished frames, so adding one gives the number of the frame in progress,
        // or of the next one when called between frames.
        journal_->push_back(what + " " + getName() + " @" + std::to_string(h_->frame() + 1));
    }
    Journal journal_;
    // Not owned. It is read by every note, including the one from the destructor.
    const Harness* h_ = nullptr;
};

// Remembers what was drawn: scenes by their fill colour, fades by the overlay's opacity.
class RecordingRenderer : public Renderer {
public:
    void beginFrame() override { ++frames; }
    void endFrame() override {}
    // Keeps only the latest fill, which is enough as long as the fade overlay is the last thing
    // filled in a frame.
    void fillRect(const Rect& rect, Color4B color) override {
        lastRect = rect;
        lastFill = color;
        ++fills;
    }
    void drawQuad(Texture*, const QuadVertex*) override {}
    int frames = 0;
    int fills = 0;
    Rect lastRect;
    Color4B lastFill;
};

} // namespace

TEST_F(DirectorTest, FadeSwapsScenesAtItsHalfAndReleasesTheOldOneAtItsEnd) {
    auto journalPtr = std::make_shared<std::vector<std::string>>();
    auto& journal = *journalPtr;
    std::vector<Scene*> observed;
    h.director()->setSceneChangeObserver([&](Scene* s) { observed.push_back(s); });
    h.director()->runWithScene(JournalScene::create(journalPtr, "old", &h));
    RefPtr<JournalScene> incomingRef(JournalScene::create(journalPtr, "new", &h)); // outlives the pool drains
    JournalScene* incoming = incomingRef.get();
    h.advance(1.0); // frames 1..60
    // Drops what starting the first scene wrote, so that only the fade's own effects are compared.
    journal.clear();
    observed.clear();
    // Asked for during frame 61, from a timer: the fade begins after that frame's actions.
    h.director()->getRunningScene()->scheduleOnce(
        [&](float) { h.director()->replaceScene(TransitionFade::create(1.0f, incoming)); }, 0.f, "go");
    // Frame 61 only starts the fade. The next 29 steps reach frame 90 with nothing swapped, and
    // frame 91 completes the 30 frames of the first half.
    h.step();
    ASSERT_TRUE(h.director()->isInTransition());
    EXPECT_EQ(h.director()->getNextScene(), incoming);
    // Half of 1.0 s is 30 frames after the fade began.
    h.steps(29);
    EXPECT_TRUE(journal.empty());
    h.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit old @91", "enter new @91"}));
    h.steps(29);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_TRUE(h.director()->isInTransition());
    // Frame 121 is 60 frames after the start. The new scene is told it is shown before the old one
    // is cleaned up and released.
    h.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit old @91", "enter new @91", "shown new @121", "cleanup old @121",
                                                 "destroyed old @121"}));
    EXPECT_FALSE(h.director()->isInTransition());
    EXPECT_EQ(h.director()->getRunningScene(), incoming);
    EXPECT_EQ(h.director()->getNextScene(), nullptr);
    // The observer hears of the incoming scene once, and not of the transition that wraps it.
    EXPECT_EQ(observed, (std::vector<Scene*>{incoming}));
}

TEST_F(DirectorTest, FadeDrawsTheColourRisingThenFalling) {
    RecordingRenderer renderer;
    // The director is given the address of a local object, so it must be unset before the test
    // returns.
    h.director()->setRenderer(&renderer);
    h.director()->runWithScene(Scene::create());
    h.step();
    h.director()->replaceScene(TransitionFade::create(0.5f, Scene::create(), Color3B(10, 20, 30)));
    std::vector<int> alphas;
    // Half a second is 30 frames; the two extra ones show that the overlay disappears.
    for (int i = 0; i < 32; ++i) {
        const int fillsBefore = renderer.fills;
        h.step();
        // Frames without a fill are marked -1; otherwise the colour left from an earlier frame
        // would look like an overlay.
        alphas.push_back(renderer.fills > fillsBefore ? renderer.lastFill.a : -1);
        if (renderer.fills > fillsBefore) {
            EXPECT_EQ(renderer.lastFill.r, 10);
            EXPECT_EQ(renderer.lastFill.b, 30);
            EXPECT_EQ(renderer.lastRect, Rect(0, 0, 1024, 768));
        }
    }
    // Asked for between frames: the next frame is the fade's first, 15 frames up and 15 frames down.
    ASSERT_EQ(alphas.size(), 32u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_LT(alphas[i], alphas[i + 1]) << "rising at " << i;
    }
    // Index 14 is the fifteenth frame, the midpoint, where the overlay is fully opaque.
    EXPECT_EQ(alphas[14], 255);
    for (int i = 15; i < 29; ++i) {
        EXPECT_GT(alphas[i], alphas[i + 1]) << "falling at " << i;
    }
    EXPECT_EQ(alphas[30], -1) << "the fade is over: no overlay";
    h.director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, PlainReplaceSwapsBeforeTheNextUpdate) {
    auto journalPtr = std::make_shared<std::vector<std::string>>();
    auto& journal = *journalPtr;
    h.director()->runWithScene(JournalScene::create(journalPtr, "a", &h));
    h.step();
    JournalScene* b = JournalScene::create(journalPtr, "b", &h);
    int oldTicks = 0;
    // A timer on the old scene: it would tick in the next frame if the swap came after the update.
    h.director()->getRunningScene()->schedule([&](float) { ++oldTicks; }, 0.f, "t");
    journal.clear();
    // No frame is stepped between creating b and handing it over, as the pool would release it at
    // the end of that frame.
    h.director()->replaceScene(b);
    EXPECT_EQ(h.director()->getNextScene(), b);
    h.step();
    EXPECT_EQ(oldTicks, 0) << "the old scene did not run another frame";
    // Here the old scene is cleaned up before the new one enters, whereas a fade keeps it until
    // the new one is shown.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"exit a @2", "cleanup a @2", "enter b @2", "shown b @2", "destroyed a @2"}));
    EXPECT_EQ(h.director()->getRunningScene(), b);
}

TEST_F(DirectorTest, ReplaceAskedForDuringAFadeWaitsForItsEnd) {
    h.director()->runWithScene(Scene::create());
    Scene* second = Scene::create();
    // Held by a reference because 15 frames pass before it is handed to the director, and the pool
    // would have released it by then.
    RefPtr<Scene> third(Scene::create());
    h.director()->replaceScene(TransitionFade::create(0.5f, second));
    h.advance(0.25);
    h.director()->replaceScene(third.get());
    // One frame short of the end: 15 + 14 = 29 of the fade's 30 frames have run.
    h.advance(0.25 - 1.0 / 60);
    EXPECT_TRUE(h.director()->isInTransition());
    EXPECT_EQ(h.director()->getNextScene(), third.get()) << "waiting";
    // The frame in which the fade ends hands over to the waiting scene.
    h.step();
    EXPECT_FALSE(h.director()->isInTransition());
    EXPECT_EQ(h.director()->getRunningScene(), third.get());
    EXPECT_TRUE(third->isRunning());
}

// The callbacks are registered as timer, action and then queued work, so the expected order can
// only come from the director, not from registration.
TEST_F(DirectorTest, FrameOrderIsQueuedWorkTimersActionsThenSceneChange) {
    std::vector<std::string> order;
    Scene* scene = h.runEmptyScene();
    scene->schedule([&](float) { order.push_back("timer"); }, 0.f, 0, 0.f, "t");
    scene->runAction(CallFunc::create([&] { order.push_back("action"); }));
    h.director()->getScheduler()->performInEngineThread([&] { order.push_back("queued"); });
    h.director()->setSceneChangeObserver([&](Scene*) { order.push_back("scene"); });
    // The timer merely asks for the change; the observer is told after the frame's actions have
    // run.
    scene->scheduleOnce([&](float) { h.director()->replaceScene(Scene::create()); }, 0.f, "swap");
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "timer", "action", "scene"}));
}

TEST_F(DirectorTest, AutoreleasePoolIsDrainedAfterEveryFrame) {
    // Only the pool holds this node, so the pointer must not be used after the step.
    Node* loose = Node::create();
    EXPECT_TRUE(AutoreleasePool::current().contains(loose));
    RefPtr<Node> kept(Node::create());
    h.step();
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    // The pool has given up its reference and only the RefPtr's remains.
    EXPECT_EQ(kept->referenceCount(), 1u);
}

TEST_F(DirectorTest, StoppedLoopRunsNothingAndRestartsWithoutAJump) {
    Scene* scene = h.runEmptyScene();
    int timer = 0;
    bool queued = false;
    scene->schedule([&](float) { ++timer; }, 0.f, "t");
    Node* mover = Node::create();
    scene->addChild(mover);
    // 60 units in one second is one unit per frame, so ten frames put the node at 10.
    mover->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    h.steps(10);
    h.director()->stopAnimation();
    EXPECT_FALSE(h.director()->isAnimating());
    // The queued work and the scene change are both requested while the loop is stopped. Neither
    // is lost: they wait through 100 idle steps and happen in the first frame after the restart.
    h.director()->getScheduler()->performInEngineThread([&] { queued = true; });
    h.director()->replaceScene(Scene::create());
    const auto framesBefore = h.director()->getTotalFrames();
    h.steps(100);
    EXPECT_EQ(timer, 10);
    EXPECT_FALSE(queued) << "queued work waits for the restart";
    EXPECT_FLOAT_EQ(mover->getPositionX(), 10.f);
    EXPECT_EQ(h.director()->getRunningScene(), scene);
    EXPECT_EQ(h.director()->getTotalFrames(), framesBefore);
    // Stopped steps add no time: it stays at 10/60 and goes to 11/60 with the first frame after
    // the restart.
    EXPECT_NEAR(h.director()->getTotalTime(), 10.0 / 60, 1e-6);
    h.director()->startAnimation();
    mover->retain(); // the scene change would release it; we look at it once more
    h.step();
    EXPECT_TRUE(queued);
    EXPECT_NEAR(h.director()->getTotalTime(), 11.0 / 60, 1e-6) << "one frame of dt, not the time stopped";
    EXPECT_NE(h.director()->getRunningScene(), scene);
    mover->release();
}

TEST_F(DirectorTest, EndCleansUpTheRunningSceneAndStopsTheLoop) {
    auto journalPtr = std::make_shared<std::vector<std::string>>();
    auto& journal = *journalPtr;
    h.director()->runWithScene(JournalScene::create(journalPtr, "main", &h));
    int ticks = 0;
    h.director()->getRunningScene()->schedule([&](float) { ++ticks; }, 0.f, "t");
    h.steps(2);
    // Asked for from inside a frame: that frame finishes, then the scene goes.
    h.director()->getRunningScene()->scheduleOnce([&](float) { h.director()->end(); }, 0.f, "end");
    h.step();
    EXPECT_TRUE(h.director()->hasEnded());
    EXPECT_EQ(h.director()->getRunningScene(), nullptr);
    // The scene is gone by the end of frame 3, the same frame in which end() was called.
    EXPECT_EQ(journal.back(), "destroyed main @3");
    const int ticksAtEnd = ticks;
    // Stepping after the end is allowed and does nothing.
    h.steps(5);
    EXPECT_EQ(ticks, ticksAtEnd);
}

TEST_F(DirectorTest, SizesFollowTheViewAndTheDesignResolution) {
    EXPECT_EQ(h.director()->getWinSize(), Size(1024, 768)) << "frame size until a design size is set";
    h.view()->setDesignResolutionSize(512, 300, ResolutionPolicy::ExactFit);
    EXPECT_EQ(h.director()->getWinSize(), Size(512, 300));
    EXPECT_EQ(h.director()->getVisibleSize(), Size(512, 300));
    // With a design size set, this also reports 512 by 300 and not the 1024 by 768 frame.
    EXPECT_EQ(h.director()->getWinSizeInPixels(), Size(512, 300));
    EXPECT_EQ(h.director()->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(h.view()->getScaleX(), 2.f);
    // ExactFit scales each axis on its own: 1024 / 512 = 2 across, but 768 / 300 = 2.56 up, so the
    // picture is stretched.
    EXPECT_FLOAT_EQ(h.view()->getScaleY(), 768.f / 300.f);
    // Window pixels (y down) to design units (y up).
    const Vec2 p = h.view()->convertToDesign(Vec2(1024, 0));
    EXPECT_FLOAT_EQ(p.x, 512.f);
    EXPECT_FLOAT_EQ(p.y, 300.f);
    Scene* scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), Size(512, 300));
    // A size with a zero side is logged and refused, and the earlier one stays in force.
    h.view()->setDesignResolutionSize(0, 10, ResolutionPolicy::ExactFit);
    EXPECT_EQ(h.director()->getWinSize(), Size(512, 300));
    EXPECT_TRUE(h.logContains("invalid design resolution"));
    EXPECT_EQ(View::create("bad", Size(0, 100)), nullptr);
}

TEST_F(DirectorTest, IntervalAndStatisticsSettingsAreKept) {
    h.director()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(h.director()->getAnimationInterval(), 1.0 / 30);
    // A negative interval is ignored and the last valid one is kept.
    h.director()->setAnimationInterval(-1);
    EXPECT_DOUBLE_EQ(h.director()->getAnimationInterval(), 1.0 / 30);
    h.director()->setDisplayStats(true);
    EXPECT_TRUE(h.director()->isDisplayStats());
}

TEST_F(DirectorTest, FadeOfZeroDurationSwapsInOneFrame) {
    auto journalPtr = std::make_shared<std::vector<std::string>>();
    auto& journal = *journalPtr;
    h.director()->runWithScene(JournalScene::create(journalPtr, "a", &h));
    h.director()->replaceScene(TransitionFade::create(0.f, JournalScene::create(journalPtr, "b", &h)));
    // Cleared before any frame has run, and the expected list has no "enter a", so runWithScene
    // enters its scene at once instead of waiting for a frame.
    journal.clear();
    h.step();
    // The order is that of a fade, with cleanup after the new scene is shown, though everything
    // falls within frame 1.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"exit a @1", "enter b @1", "shown b @1", "cleanup a @1", "destroyed a @1"}));
    // A negative duration or a missing scene gives null instead of a transition.
    EXPECT_EQ(TransitionFade::create(-1.f, Scene::create()), nullptr);
    EXPECT_EQ(TransitionFade::create(1.f, nullptr), nullptr);
}

namespace {

// Host threads may ask for the director before the game made it; they must all get the same one.
TEST(DirectorInstanceTest, ThreadsAskingAtOnceShareOneInstance) {
    constexpr int kThreads = 4;
    // A race shows up only now and then, so it is tried 200 times, each round starting with no
    // director.
    for (int round = 0; round < 200; ++round) {
        engine::Director::destroyInstance();
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        engine::Director* got[kThreads] = {};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // The index is captured by value because the loop goes on changing it; each thread
            // writes only its own slot.
            threads.emplace_back([&, i] {
                // Each thread reports in and then spins until released, so that all four ask for
                // the director at nearly the same moment.
                ++ready;
                while (!go.load()) {
                }
                got[i] = engine::Director::getInstance();
            });
        }
        while (ready.load() < kThreads) {
        }
        go.store(true);
        // All threads are joined before their results are read, so no slot is still being written.
        for (std::thread& t : threads) {
            t.join();
        }
        for (engine::Director* d : got) {
            ASSERT_EQ(d, got[0]) << "round " << round;
        }
        EXPECT_EQ(engine::Director::peekInstance(), got[0]);
    }
    // Leaves no director behind for the tests that follow.
    engine::Director::destroyInstance();
}

} // namespace
