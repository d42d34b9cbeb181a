/*
 * Pins down when scheduled callbacks run, counted in exact frames at 60 per second. A test puts a
 * layer on a running scene, schedules callbacks on it, moves the harness forward by frames or
 * seconds and compares the recorded frame numbers with computed ones. Further tests cover pausing,
 * replacing and dropping timers, including from inside a callback, and work handed over by other
 * threads. Timers of a node wait until that node is on a running scene, which is why the tests set
 * up the stage first.
 */
#include "Harness.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using engine::Director;
using engine::Layer;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Scheduler;
using engine::test::EngineTest;
using engine::test::Harness;

namespace {

class SchedulerTest : public EngineTest {};

// A running scene with one layer on it: the usual owner of timers.
struct Stage {
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    // Running the scene is what puts the layer on stage; timers of a layer outside a running scene
    // would just wait.
    explicit Stage(Director* d) {
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        d->runWithScene(scene);
    }
};

// Records the frame numbers at which a callback ran.
struct FrameLog {
    // A reference, so the harness must outlive the log.
    const Harness& h;
    std::vector<long long> frames;
    std::vector<float> deltas;
    explicit FrameLog(const Harness& harness) : h(harness) {}
    Node::TimerCallback callback() {
        // The callback keeps a pointer to this log, so the log must stay where it is for as long
        // as the timer can fire.
        return [this](float dt) {
            // The harness counts the frame after mainLoop returns, so the running frame is one more.
            frames.push_back(h.frame() + 1);
            deltas.push_back(dt);
        };
    }
};

} // namespace

TEST(SchedulerTimingTable, OneShotFiresOnTheFrameThatReachesItsDelay) {
    struct Case {
        float delay;
        long long frame;
    };
    // At 60 fps a delay of d seconds is due on frame round(d * 60).
    const Case cases[] = {{1.0f, 60}, {0.5f, 30}, {0.25f, 15}, {3.5f, 210}, {1.f / 60.f, 1}, {0.0f, 1}};
    for (const Case& c : cases) {
        // A new harness for each row starts the frame count at 0, so recorded frames compare
        // directly with the table.
        Harness fresh;
        Stage stage(fresh.director());
        FrameLog fired(fresh);
        stage.layer->scheduleOnce(fired.callback(), c.delay, "once");
        // Stops one frame short of the due one. For delays of 0 and 1/60 s that means no step at
        // all.
        fresh.steps(c.frame - 1);
        EXPECT_TRUE(fired.frames.empty()) << "delay " << c.delay << " fired early";
        // The due frame and two more, which would reveal a second firing.
        fresh.steps(3);
        ASSERT_EQ(fired.frames.size(), 1u) << "delay " << c.delay;
        EXPECT_EQ(fired.frames[0], c.frame) << "delay " << c.delay;
        EXPECT_FALSE(stage.layer->isScheduled("once"));
    }
}

TEST(SchedulerTimingTable, RepeatingTimerFiresRepeatPlusOneTimesAtExactFrames) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
    };
    const Case cases[] = {{0.5f, 0, 0.f}, {0.5f, 3, 0.f}, {1.5f, 4, 1.0f}, {3.0f, 2, 1.0f}, {4.5f, 3, 1.0f}};
    for (const Case& c : cases) {
        Harness fresh;
        Stage stage(fresh.director());
        FrameLog fired(fresh);
        stage.layer->schedule(fired.callback(), c.interval, c.repeat, c.delay, "tick");
        // Runs two intervals or more past the last due firing, so that an extra one would be
        // caught. With interval 1.5, repeat 4 and delay 1 the last is due at 1 + 4 x 1.5 = 7 s,
        // and the run lasts 1 + 7 x 1.5 = 11.5 s.
        fresh.advance(c.delay + c.interval * (c.repeat + 3));
        // The repeat count leaves out the first firing, so repeat 0 still fires once.
        ASSERT_EQ(fired.frames.size(), c.repeat + 1) << "interval " << c.interval << " repeat " << c.repeat;
        // A delay takes the place of the first interval and is not added to it. Interval 0.5 with
        // repeat 3 and no delay fires on frames 30, 60, 90 and 120; interval 1.5 with delay 1
        // starts on frame 60 and goes on to 150.
        const double first = c.delay > 0.f ? c.delay : c.interval;
        for (unsigned k = 0; k <= c.repeat; ++k) {
            // Due times are worked out from the start, not from the previous firing, so a small
            // error that builds up cannot hide.
            EXPECT_EQ(fired.frames[k], Harness::framesFor(first + k * static_cast<double>(c.interval)))
                << "firing " << k << " of interval " << c.interval;
        }
        EXPECT_FALSE(stage.layer->isScheduled("tick"));
    }
}

TEST_F(SchedulerTest, ForeverTimerKeepsExactPeriodOverTenMinutes) {
    Stage stage(h.director());
    FrameLog fired(h);
    // Neither 0.7 nor a sixtieth of a second is exact in binary, so a timer that merely summed its
    // steps could slip by a frame over a long run.
    stage.layer->schedule(fired.callback(), 0.7f, "forever");
    h.advance(600.0);
    // Firing k is due at k x 0.7 s, a whole number of frames: any drift would show as a frame off.
    ASSERT_EQ(fired.frames.size(), static_cast<std::size_t>(600.0 / 0.7));
    // 600 / 0.7 gives 857 firings, 42 frames apart, the last on frame 35994.
    for (std::size_t k = 0; k < fired.frames.size(); ++k) {
        ASSERT_EQ(fired.frames[k], Harness::framesFor((k + 1) * 0.7)) << "firing " << k;
    }
}

TEST_F(SchedulerTest, ChainedOneShotsDoNotDriftOverTenMinutes) {
    // delay, call, delay, call ... each call schedules the next: 1.5 s and 1.0 s alternately.
    Stage stage(h.director());
    std::vector<long long> frames;
    // A std::function, so that the lambda can name itself and schedule the following link.
    std::function<void(bool)> next = [&](bool longOne) {
        // longOne is copied because this call has returned by the time the timer fires. The key is
        // reused from inside its own callback, so clearing away the finished one-shot must not
        // take the new timer with it.
        stage.layer->scheduleOnce(
            [&, longOne](float) {
                frames.push_back(h.frame() + 1);
                next(!longOne);
            },
            longOne ? 1.5f : 1.0f, "chain");
    };
    next(true);
    h.advance(600.0);
    // A pair of links takes 2.5 s, so ten minutes hold 240 pairs or 480 calls. The last is due on
    // frame 36000, the final frame of the run, so a chain late by even one frame comes up short.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(600.0 / 2.5) * 2);
    // A timer scheduled from a callback starts counting with the next frame, so each link is exact.
    long long expected = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        expected += (k % 2 == 0) ? 90 : 60;
        ASSERT_EQ(frames[k], expected) << "call " << k;
    }
}

TEST_F(SchedulerTest, CallbackReceivesTimeSinceItsPreviousFiring) {
    Stage stage(h.director());
    FrameLog fired(h);
    stage.layer->schedule(fired.callback(), 0.5f, 2, 1.0f, "tick");
    h.advance(3.0);
    ASSERT_EQ(fired.deltas.size(), 3u);
    // The first firing reports the 1 s delay it waited, not the 0.5 s interval; the later two
    // report the interval.
    EXPECT_NEAR(fired.deltas[0], 1.0f, 1e-4);
    EXPECT_NEAR(fired.deltas[1], 0.5f, 1e-4);
    EXPECT_NEAR(fired.deltas[2], 0.5f, 1e-4);
}

TEST_F(SchedulerTest, IntervalZeroFiresEveryFrame) {
    Stage stage(h.director());
    FrameLog fired(h);
    // An interval of 0 is due on each frame, beginning with the first. Repeat 4 makes five
    // firings, and the remaining five frames show that the timer has stopped.
    stage.layer->schedule(fired.callback(), 0.f, 4, 0.f, "each");
    h.steps(10);
    EXPECT_EQ(fired.frames, (std::vector<long long>{1, 2, 3, 4, 5}));
}

TEST_F(SchedulerTest, PausedTargetKeepsItsTimeLeft) {
    Stage stage(h.director());
    FrameLog fired(h);
    stage.layer->scheduleOnce(fired.callback(), 1.0f, "once");
    h.advance(0.75);
    stage.layer->pause();
    h.advance(5.0);
    EXPECT_TRUE(fired.frames.empty());
    stage.layer->resume();
    // Comes to one frame short of the deadline: 45 frames before the pause, 300 during it and 14
    // here. The next step is frame 360, the 15th after resuming, so the paused time has only been
    // added on top.
    h.advance(0.25 - 1.0 / 60.0);
    EXPECT_TRUE(fired.frames.empty());
    h.step();
    ASSERT_EQ(fired.frames.size(), 1u);
    EXPECT_EQ(fired.frames[0], Harness::framesFor(6.0));
}

TEST_F(SchedulerTest, PausingALayerHoldsItsOwnTimersNotItsChildren) {
    Stage stage(h.director());
    Node* child = Node::create();
    stage.layer->addChild(child);
    int layerTicks = 0, childTicks = 0;
    stage.layer->schedule([&](float) { ++layerTicks; }, 0.5f, "t");
    child->schedule([&](float) { ++childTicks; }, 0.5f, "t");
    // A pause does not travel down the tree: the child keeps firing at 0.5, 1.0, 1.5 and 2.0 s.
    stage.layer->pause();
    h.advance(2.0);
    EXPECT_EQ(layerTicks, 0);
    EXPECT_EQ(childTicks, 4);
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesTheTimer) {
    Stage stage(h.director());
    int first = 0, second = 0;
    stage.layer->scheduleOnce([&](float) { ++first; }, 1.0f, "k");
    h.advance(0.5);
    stage.layer->scheduleOnce([&](float) { ++second; }, 1.0f, "k");
    // Now at 1.25 s. The first timer would have fired at 1.0 s, while its replacement counts a
    // full second from 0.5 s and is due at 1.5 s.
    h.advance(0.75);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    h.advance(0.25);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, UnscheduleAndUnscheduleAllStopTimers) {
    Stage stage(h.director());
    int a = 0, b = 0, c = 0;
    stage.layer->schedule([&](float) { ++a; }, 0.5f, "a");
    stage.layer->schedule([&](float) { ++b; }, 0.5f, "b");
    Node* other = Node::create();
    stage.layer->addChild(other);
    other->schedule([&](float) { ++c; }, 0.5f, "a");
    h.advance(1.0);
    stage.layer->unschedule("a");
    h.advance(1.0);
    // Two firings in the first second and none after the timer was removed, while "b" went on to
    // four.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    stage.layer->unscheduleAllCallbacks();
    h.advance(1.0);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 6) << "another node's timer of the same name is untouched";
}

TEST_F(SchedulerTest, TimerMayRemoveItsOwnNodeAndUnscheduleOthers) {
    Stage stage(h.director());
    Node* doomed = Node::create();
    stage.layer->addChild(doomed);
    bool laterFired = false;
    std::string seen;
    doomed->scheduleOnce(
        [&, doomed](float) {
            doomed->removeFromParent();
            // Still alive here: the scheduler holds it while its callback runs.
            seen = doomed->getParent() == nullptr ? "detached" : "attached";
            stage.layer->unschedule("later");
        },
        0.5f, "bye");
    // Due on the same frame as "bye" but scheduled after it, so the unschedule has to take effect
    // in the middle of that frame.
    stage.layer->scheduleOnce([&](float) { laterFired = true; }, 0.5f, "later");
    h.advance(1.0);
    EXPECT_EQ(seen, "detached");
    EXPECT_FALSE(laterFired);
    EXPECT_EQ(stage.layer->getChildrenCount(), 0u);
}

// Dropping a timer destroys its callback; when that held the last reference to a node with timers of its own, the
// node's destructor unschedules them while the scheduler is still dropping. Each path that drops a timer is tried.
TEST_F(SchedulerTest, DroppingATimerWhoseCallbackHoldsTheLastReferenceToANodeWithTimers) {
    struct Watched : Node {
        // Must be set before the node can die, because the destructor writes through it without a
        // check.
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    const std::pair<const char*, std::function<void(Node*)>> drops[] = {
        {"unschedule", [](Node* layer) { layer->unschedule("holder"); }},
        {"unschedule all", [](Node* layer) { layer->unscheduleAllCallbacks(); }},
        {"a one-shot that fired", [](Node*) {}},
    };
    for (const auto& drop : drops) {
        Stage stage(h.director());
        bool gone = false;
        int ownFired = 0;
        RefPtr<Watched> held(engine::createAutoreleased<Watched>());
        held->gone = &gone;
        // Goes straight to the scheduler, so this timer runs although the node never joins a
        // scene; one scheduled through the node itself would wait for it to enter.
        h.director()->getScheduler()->schedule([&ownFired](float) { ++ownFired; }, held.get(), 0.f,
                                               Scheduler::REPEAT_FOREVER, 0.f, false, "own");
        int holderFired = 0;
        // The callback's copy of the handle keeps the node alive once `held` is emptied below.
        stage.layer->scheduleOnce([held, &holderFired](float) { ++holderFired; }, 0.5f, "holder");
        held.reset();
        // Half of the holder's delay: its timer is still pending, so the node must still exist
        // when the drop happens.
        h.advance(0.25);
        EXPECT_FALSE(gone) << drop.first;
        drop.second(stage.layer);
        h.advance(1.0);
        EXPECT_TRUE(gone) << drop.first << ": the node goes with the last timer that held it";
        // The first two rows remove the holder at 0.25 s, before it is due; in the third nothing
        // removes it and it fires at 0.5 s.
        EXPECT_EQ(holderFired, std::string(drop.first) == "a one-shot that fired" ? 1 : 0) << drop.first;
        // Its own timer ran on the frames before it went, and never after.
        EXPECT_GT(ownFired, 0) << drop.first;
        const int firedWhenGone = ownFired;
        h.advance(0.5);
        EXPECT_EQ(ownFired, firedWhenGone) << drop.first;
    }
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameBeforeTimers) {
    struct Ticker : Node {
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("update"); }
    };
    Stage stage(h.director());
    std::vector<std::string> order;
    RefPtr<Ticker> ticker(engine::createAutoreleased<Ticker>());
    ticker->order = &order;
    stage.layer->addChild(ticker.get());
    // Scheduled ahead of the update on purpose of the check: updates must still come first, so the
    // order cannot simply be that of registration.
    ticker->schedule([&](float) { order.push_back("timer"); }, 0.f, "t");
    ticker->scheduleUpdate();
    h.steps(2);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "timer", "update", "timer"}));
    ticker->unscheduleUpdate();
    h.step();
    EXPECT_EQ(order.back(), "timer");
    // The third frame adds a single entry, the timer's, to the four already there.
    EXPECT_EQ(order.size(), 5u);
}

TEST_F(SchedulerTest, WorkFromOtherThreadsRunsOnTheNextFrameInOrder) {
    Scheduler* scheduler = h.director()->getScheduler();
    std::vector<int> seen;
    std::atomic<int> queued{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // t and i are copied because the work runs after the loop has moved on. `seen`
                // needs no lock, since just the engine thread touches it. The value holds both
                // numbers: thread 3, item 42 gives 3042.
                scheduler->performInEngineThread([&seen, t, i] { seen.push_back(t * 1000 + i); });
                ++queued;
            }
        });
    }
    for (auto& t : threads) {
        // After the joins all 400 items are queued, so a single frame has to run them all.
        t.join();
    }
    EXPECT_TRUE(seen.empty()) << "nothing runs before the next frame";
    h.step();
    ASSERT_EQ(seen.size(), 400u);
    // Per thread the order of hand-over is kept.
    for (int t = 0; t < 4; ++t) {
        // Items of different threads may interleave freely, so each thread's items are picked out
        // and checked alone.
        int last = -1;
        for (int v : seen) {
            if (v / 1000 == t) {
                EXPECT_GT(v % 1000, last);
                last = v % 1000;
            }
        }
    }
}

TEST_F(SchedulerTest, WorkQueuedByQueuedWorkWaitsForTheFollowingFrame) {
    Scheduler* scheduler = h.director()->getScheduler();
    std::vector<long long> frames;
    scheduler->performInEngineThread([&] {
        frames.push_back(h.frame() + 1);
        // Waiting a frame keeps work that queues itself again from holding one frame open forever.
        scheduler->performInEngineThread([&] { frames.push_back(h.frame() + 1); });
    });
    h.steps(3);
    EXPECT_EQ(frames, (std::vector<long long>{1, 2}));
}

TEST_F(SchedulerTest, TimersOfANodeOffStageWaitUntilItEnters) {
    Stage stage(h.director());
    RefPtr<Node> loose(Node::create());
    int fired = 0;
    loose->scheduleOnce([&](float) { ++fired; }, 0.5f, "t");
    // Four times the delay passes off stage without a firing; once the node has entered, half a
    // second is enough.
    h.advance(2.0);
    EXPECT_EQ(fired, 0);
    stage.layer->addChild(loose.get());
    h.advance(0.5);
    EXPECT_EQ(fired, 1);
}
