/*
 * Runs the engine's actions on nodes in a live scene and compares what they did with what is due
 * on each frame. The harness moves time on in frames of 1/60 s, so half a second is 30 frames, and
 * calls placed inside sequences note the frame on which they fire. Most tests share one shape: set
 * a node's state, start an action, advance, then read the node or the noted frames. The later ones
 * turn to the manager behind the actions: start order, pausing, stopping from inside a callback,
 * and the moment a removed node is freed.
 */
#include "Harness.h"

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"

#include <cmath>
#include <functional>
#include <string>

using namespace engine;
using engine::test::EngineTest;
using engine::test::Harness;

namespace {

class ActionsTest : public EngineTest {
protected:
    // Gives every test a running scene with one node in it. An action advances only while its node
    // is on the stage, so nodes that a test creates itself have to be added to `scene` too.
    void SetUp() override {
        scene = h.runEmptyScene();
        node = Node::create();
        scene->addChild(node);
    }
    // The frame being run while a callback executes (the harness counts a frame once it has returned).
    long long now() const { return h.frame() + 1; }
    // Makes a call action that notes the frame on which it fires. It keeps a reference to the
    // vector, which therefore has to outlive the action. An action is good for one use, so every
    // place in a sequence needs a `record` of its own, even when they share a vector.
    CallFunc* record(std::vector<long long>& frames) {
        return CallFunc::create([this, &frames] { frames.push_back(now()); });
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// A node that can show sprite frames and remembers what it was told.
class FrameNode : public Node, public FrameTarget {
public:
    static FrameNode* create() { return createAutoreleased<FrameNode>(); }
    // Keeps every call, including one that sets the same frame again, so tests can count changes
    // as well as compare them. The pointer is stored without taking ownership; whoever uses the
    // node has to keep the frames alive.
    void setSpriteFrame(SpriteFrame* frame) override {
        frame_ = frame;
        shown.push_back(frame);
    }
    SpriteFrame* getSpriteFrame() const override { return frame_; }
    // Passes the call on before noting it, so isFlippedX still tells the real state.
    void setFlippedX(bool flipped) override {
        Node::setFlippedX(flipped);
        flips.push_back(flipped);
    }
    std::vector<SpriteFrame*> shown;
    std::vector<bool> flips;

private:
    SpriteFrame* frame_ = nullptr;
};

// Allows a small difference because positions are floats built up over many frames. Where an end
// value must be hit exactly, the tests compare with EXPECT_EQ instead.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

} // namespace

TEST_F(ActionsTest, SequenceFiresCallsOnExactFrames) {
    std::vector<long long> calls;
    node->runAction(Sequence::create({DelayTime::create(1.5f), record(calls), DelayTime::create(1.0f), record(calls)}));
    // This stops one frame short, after 89 frames; the first call is due on frame 90 and must not
    // come early.
    h.advance(1.5 - 1.0 / 60);
    EXPECT_TRUE(calls.empty());
    h.advance(5.0);
    // The second call counts from the start of the sequence, 1.5 + 1.0 = 2.5 s, which is frame
    // 150.
    EXPECT_EQ(calls, (std::vector<long long>{Harness::framesFor(1.5), Harness::framesFor(2.5)}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatedSequenceKeepsExactTimesOverTenMinutes) {
    std::vector<long long> calls;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(1.5f), record(calls), DelayTime::create(1.0f), record(calls)})));
    h.advance(600.0);
    // Ten minutes hold 240 cycles of 2.5 s with two calls each, so 480 calls. The last one is due
    // exactly at 600 s, so one frame of lateness would already change the count.
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(600.0 / 2.5) * 2);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        // The due time is worked out afresh for each call rather than added up, so an error that
        // grows from cycle to cycle shows. Call 3 is the second call of cycle 1: 2.5 * 1 + 2.5 =
        // 5.0 s, frame 300.
        const double due = 2.5 * static_cast<double>(k / 2) + (k % 2 == 0 ? 1.5 : 2.5);
        ASSERT_EQ(calls[k], Harness::framesFor(due)) << "call " << k;
    }
}

TEST_F(ActionsTest, InstantActionsBetweenTimedOnesFireTogetherAtTheBoundary) {
    std::vector<long long> calls;
    node->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), record(calls), record(calls),
                                      FlipX::create(true), DelayTime::create(0.25f), record(calls)}));
    h.advance(1.0);
    // The move ends on frame 30, and both calls and the flip take no time, so they share that
    // frame. The delay of 0.25 s then adds 15 frames, which gives 45.
    EXPECT_EQ(calls, (std::vector<long long>{30, 30, 45}));
    EXPECT_TRUE(node->isFlippedX());
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
}

TEST_F(ActionsTest, SequenceStartsEachPartFromTheStateWhenItsTurnComes) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create({MoveTo::create(1.0f, Vec2(100, 0)), MoveTo::create(1.0f, Vec2(100, 100))}));
    h.advance(0.5);
    expectNear(node->getPosition(), Vec2(50, 0), "half-way through the first part");
    h.advance(1.0);
    // The second move has to read its start position when its turn comes. Half-way from (100, 0)
    // to (100, 100) is (100, 50); had it read the position when the sequence began, the node would
    // be at (50, 50).
    expectNear(node->getPosition(), Vec2(100, 50), "half-way through the second part");
    h.advance(1.0);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionsTest, ConcurrentMoveBysAddUp) {
    node->setPosition(10, 20);
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 60)));
    h.advance(0.25);
    // A quarter of the first move gives 25 in x and half of the second gives 30 in y. This works
    // because a move-by adds its own share to the position instead of writing a position it has
    // worked out alone.
    expectNear(node->getPosition(), Vec2(10 + 25, 20 + 30), "at 0.25 s");
    h.advance(0.25);
    expectNear(node->getPosition(), Vec2(10 + 50, 20 + 60), "at 0.5 s");
    h.advance(0.5);
    expectNear(node->getPosition(), Vec2(110, 80), "at the end");
}

TEST_F(ActionsTest, MoveByKeepsPositionChangesMadeMeanwhile) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    h.advance(0.5);
    node->setPositionY(40);
    // The node is at x = 50 here and is pushed to 57. The second half of the move adds its
    // remaining 50, which gives 107, and leaves the new y of 40 as it is.
    node->setPositionX(node->getPositionX() + 7);
    h.advance(0.5);
    expectNear(node->getPosition(), Vec2(107, 40), "set-ups during a move-by survive it");
}

TEST_F(ActionsTest, MoveToGoesStraightFromItsStartPosition) {
    node->setPosition(20, 20);
    // Time passes before the action exists, so an action that counted from the start of the scene
    // would miss the probes below.
    h.advance(0.5);
    node->runAction(MoveTo::create(2.0f, Vec2(120, -80)));
    struct Probe {
        double at;
        Vec2 expected;
    };
    // The way from (20, 20) to (120, -80) takes 2 s, so 0.5 s covers a quarter of it: 20 + 25 = 45
    // and 20 - 25 = -5. The times are measured from the start of the action, and the loop turns
    // them into steps.
    const Probe probes[] = {{0.5, Vec2(45, -5)}, {1.0, Vec2(70, -30)}, {2.0, Vec2(120, -80)}};
    double elapsed = 0;
    for (const Probe& p : probes) {
        h.advance(p.at - elapsed);
        elapsed = p.at;
        expectNear(node->getPosition(), p.expected, "move-to probe");
    }
}

TEST_F(ActionsTest, ByActionsGoLinearlyFromTheValueAtTheirStart) {
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        // A function and not a ready action, so that each action is created right when its node
        // runs it. One created with the table would have to survive the frames of the cases before
        // it.
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        float atHalf;
        float atEnd;
    };
    // The start values differ from the defaults on purpose, to show that each action begins from
    // the value it finds. Scale-by multiplies that value and goes there in a straight line: from 2
    // by the factor 3 it ends at 6 and passes 4 half-way. Rotate-to from 350 to 10 turns 20
    // degrees through 360 instead of 340 back, and its reader folds the angle into one turn so
    // that 370 and 10 compare as equal.
    const Case cases[] = {
        {"rotate-by", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1.0f, 90); },
         [](Node* n) { return n->getRotation(); }, 75, 120},
        {"rotate-by negative", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(1.0f, -360); },
         [](Node* n) { return n->getRotation(); }, -170, -350},
        {"scale-by", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(1.0f, 3); },
         [](Node* n) { return n->getScaleX(); }, 4, 6},
        {"scale-by to nothing", [](Node* n) { n->setScale(0.5f); }, [] { return ScaleBy::create(1.0f, 0); },
         [](Node* n) { return n->getScaleY(); }, 0.25f, 0},
        {"scale-to", [](Node* n) { n->setScale(1); }, [] { return ScaleTo::create(1.0f, 0.2f); },
         [](Node* n) { return n->getScaleX(); }, 0.6f, 0.2f},
        {"fade-in", [](Node* n) { n->setOpacity(55); }, [] { return FadeIn::create(1.0f); },
         [](Node* n) { return float(n->getOpacity()); }, 155, 255},
        {"fade-out", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(1.0f); },
         [](Node* n) { return float(n->getOpacity()); }, 100, 0},
        {"fade-to", [](Node* n) { n->setOpacity(0); }, [] { return FadeTo::create(1.0f, 128); },
         [](Node* n) { return float(n->getOpacity()); }, 64, 128},
        {"rotate-to the short way", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1.0f, 10); },
         [](Node* n) { return std::fmod(n->getRotation() + 720.f, 360.f); }, 0, 10},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        scene->addChild(n);
        c.prepare(n);
        n->runAction(c.make());
        h.advance(0.5);
        EXPECT_NEAR(c.read(n), c.atHalf, 1.0) << c.name << " at half";
        h.advance(0.5);
        EXPECT_NEAR(c.read(n), c.atEnd, 1e-3) << c.name << " at the end";
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionsTest, LaterStartedRotateByOrScaleBySetsTheValue) {
    node->setRotation(0);
    node->setScale(1);
    node->runAction(RotateBy::create(2.0f, 100));
    node->runAction(ScaleBy::create(2.0f, 3));
    // After half of their time the two running actions have brought the rotation to about 50 and
    // the scale to about 2. The next pair starts from these values.
    h.advance(1.0);
    node->runAction(RotateBy::create(0.5f, 10));
    node->runAction(ScaleBy::create(0.5f, 2));
    const float rotationAtStart = node->getRotation();
    const float scaleAtStart = node->getScale();
    h.advance(0.25);
    // Rotate-by and scale-by write a value worked out from their own start, unlike move-by, which
    // adds. Both rotations write in the same frame, and the one started later comes last, so its
    // value stays: about 55 now and not the sum of the two.
    EXPECT_NEAR(node->getRotation(), rotationAtStart + 5, 0.5);
    EXPECT_NEAR(node->getScale(), scaleAtStart * 1.5f, 0.05);
    h.advance(0.25);
    EXPECT_NEAR(node->getRotation(), rotationAtStart + 10, 1e-3);
    EXPECT_NEAR(node->getScale(), scaleAtStart * 2, 1e-3);
    // Once the later one ends, the earlier one sets the value again.
    h.advance(1.0);
    // The first rotation still counts from its own start at 0, so it ends at 100 and not at 110.
    // In the same way the scale returns to 1 * 3, although the second scale-by had taken it to 4.
    EXPECT_NEAR(node->getRotation(), 100, 1e-3);
    EXPECT_NEAR(node->getScale(), 3, 1e-3);
}

TEST_F(ActionsTest, EaseInProgressIsTimeToThePowerOfTheRate) {
    const float rates[] = {1.f, 2.f, 3.f, 0.5f};
    for (float rate : rates) {
        Node* n = Node::create();
        scene->addChild(n);
        n->setPosition(0, 0);
        // The ease wraps the move and changes how far along it is at a given time, not how long it
        // lasts. With rate 2, half the time gives 0.5 * 0.5 = 0.25 of the way, so x = 50; rate 1
        // leaves the move linear, and rate 0.5 is ahead of it.
        n->runAction(EaseIn::create(MoveTo::create(2.0f, Vec2(200, 0)), rate));
        for (double t : {0.25, 0.5, 0.75}) {
            // Each step of 0.5 s is a quarter of the 2 s, matching the next value of t.
            h.advance(0.5);
            EXPECT_NEAR(n->getPositionX(), 200 * std::pow(t, rate), 0.05) << "rate " << rate << " t " << t;
        }
        h.advance(0.5);
        EXPECT_FLOAT_EQ(n->getPositionX(), 200.f);
    }
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestPart) {
    std::vector<long long> calls;
    node->setPosition(0, 0);
    // The sequence may go on only when the 2 s rotation is done, although the move ends after 0.5
    // s and the call inside the spawn takes no time at all.
    node->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.5f, Vec2(50, 0)), RotateBy::create(2.0f, 180), record(calls)}),
         record(calls)}));
    h.advance(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
    EXPECT_NEAR(node->getRotation(), 45, 0.01);
    h.advance(2.0);
    // The call inside the spawn fires on the first frame, and the one behind the spawn on frame
    // 120.
    EXPECT_EQ(calls, (std::vector<long long>{1, Harness::framesFor(2.0)}));
    EXPECT_FLOAT_EQ(node->getRotation(), 180.f);
}

TEST_F(ActionsTest, RepeatRunsItsActionNTimes) {
    const unsigned counts[] = {1, 3, 7};
    for (unsigned n : counts) {
        std::vector<long long> calls;
        Node* target = Node::create();
        scene->addChild(target);
        target->setPosition(0, 0);
        target->runAction(Repeat::create(Sequence::create({MoveBy::create(0.25f, Vec2(1, 0)), record(calls)}), n));
        // The frame counter runs on from one count to the next, so the calls are compared with the
        // frame at which this round began.
        const long long start = h.frame();
        // Two cycles more than asked for, so that a run too many would show up in the number of
        // calls.
        h.advance(0.25 * (n + 2));
        ASSERT_EQ(calls.size(), n);
        for (unsigned k = 0; k < n; ++k) {
            // A cycle lasts 15 frames, so three repeats fire 15, 30 and 45 frames after the start.
            EXPECT_EQ(calls[k] - start, Harness::framesFor(0.25 * (k + 1))) << "repeat " << n << " cycle " << k;
        }
        EXPECT_NEAR(target->getPositionX(), static_cast<float>(n), 1e-4);
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftOverTimeIntoTheNextCycle) {
    // A cycle of 1.5 frames: with left-over time carried, 60 frames hold 40 cycles (not 30).
    int cycles = 0;
    // Cycles end at 1.5, 3, 4.5 and 6 frames, so the first calls fall on frames 2, 3, 5 and 6. The
    // half frame left over in frame 2 is what lets the second cycle end in frame 3.
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(1.5f / 60.f), CallFunc::create([&] { ++cycles; })})));
    h.advance(1.0);
    EXPECT_EQ(cycles, 40);
}

TEST_F(ActionsTest, RepeatForeverOfRotateAndMoveKeepsGoing) {
    node->setPosition(0, 0);
    node->setRotation(0);
    node->runAction(
        RepeatForever::create(Sequence::create({RotateBy::create(0.5f, 90), MoveBy::create(0.5f, Vec2(10, 0))})));
    // Ten cycles of 1 s: each restart goes on from where the last one ended, which adds up to 10 *
    // 10 = 100 in x and 10 * 90 = 900 degrees. The rotation is not folded back into one turn.
    h.advance(10.0);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-2);
    EXPECT_NEAR(node->getRotation(), 900, 1e-1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, FlipXMirrorsTheNodeAtOnce) {
    FrameNode* sprite = FrameNode::create();
    scene->addChild(sprite);
    sprite->runAction(Sequence::create(
        {DelayTime::create(0.5f), FlipX::create(true), DelayTime::create(0.5f), FlipX::create(false)}));
    h.advance(0.5);
    // One entry shows that the flip was set once, on its frame, and not again on every frame after
    // it.
    EXPECT_EQ(sprite->flips, (std::vector<bool>{true}));
    EXPECT_TRUE(sprite->isFlippedX());
    h.advance(0.5);
    EXPECT_EQ(sprite->flips, (std::vector<bool>{true, false}));
}

TEST_F(ActionsTest, AnimateShowsFramesAtTheirTimesAndCanRestoreTheOriginal) {
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        // No texture is needed, because the test compares which frame object was shown and draws
        // nothing.
        frames.push_back(SpriteFrame::create(nullptr, Rect(0, 0, 10, 10), false, Vec2(), Size(10, 10)));
    }
    SpriteFrame* original = SpriteFrame::create(nullptr, Rect(0, 0, 5, 5), false, Vec2(), Size(5, 5));
    // Held across the frames' pool drains, as a sprite-frame cache would.
    std::vector<RefPtr<SpriteFrame>> held(frames.begin(), frames.end());
    held.emplace_back(original);
    for (bool restore : {false, true}) {
        FrameNode* sprite = FrameNode::create();
        scene->addChild(sprite);
        sprite->setSpriteFrame(original);
        // Setting the original above was noted as well; without this the counts below would be one
        // too high.
        sprite->shown.clear();
        Animation* animation = Animation::create(frames, 0.25f, 2);
        animation->setRestoreOriginalFrame(restore);
        sprite->runAction(Animate::create(animation));
        const long long start = h.frame();
        // The first picture is due on the very first frame, not after the first 0.25 s.
        h.step();
        ASSERT_EQ(sprite->shown.size(), 1u);
        EXPECT_EQ(sprite->shown[0], frames[0]);
        // Frame k of the six (three frames, two loops) comes on the frame at k x 0.25 s, not a frame earlier.
        for (int k = 1; k < 6; ++k) {
            // Stops one frame before picture k is due, and the single step below then has to bring
            // it. For k = 1 the picture is due 15 frames after the start and one has passed, so
            // this runs 13 and the step makes 15.
            h.steps(start + Harness::framesFor(k * 0.25) - 1 - h.frame());
            EXPECT_EQ(sprite->shown.size(), static_cast<std::size_t>(k)) << "restore " << restore << " k " << k;
            h.step();
            ASSERT_EQ(sprite->shown.size(), static_cast<std::size_t>(k + 1)) << "restore " << restore;
            EXPECT_EQ(sprite->shown.back(), frames[static_cast<std::size_t>(k % 3)]) << "restore " << restore;
        }
        // The last picture appears at 1.25 s and stays until the animation ends at 1.5 s, so
        // another 0.5 s goes past the end.
        h.advance(0.5);
        EXPECT_EQ(sprite->getSpriteFrame(), restore ? original : frames[2]) << "restore " << restore;
        // Putting the original back is one more call of setSpriteFrame, hence seven instead of
        // six.
        EXPECT_EQ(sprite->shown.size(), restore ? 7u : 6u);
    }
}

TEST_F(ActionsTest, AnimateOnANodeThatShowsNoFramesDoesNothingHarmful) {
    std::vector<SpriteFrame*> frames{SpriteFrame::create(nullptr, Rect(0, 0, 1, 1), false, Vec2(), Size(1, 1))};
    // A plain Node does not implement FrameTarget. The animation is accepted all the same, leaves
    // a message in the log and is removed like any other finished action.
    node->runAction(Animate::create(Animation::create(frames, 0.1f)));
    h.advance(0.5);
    EXPECT_TRUE(h.logContains("cannot show sprite frames"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, PausedLayerSequenceResumesWhereItStopped) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    std::vector<long long> calls;
    layer->runAction(
        Sequence::create({DelayTime::create(1.0f), record(calls), DelayTime::create(1.0f), record(calls)}));
    Node* child = Node::create();
    layer->addChild(child);
    child->setPosition(0, 0);
    child->runAction(MoveBy::create(2.0f, Vec2(100, 0)));
    h.advance(1.5);
    // The layer is 0.5 s into its second delay here, and that half has to be kept over the pause.
    layer->pause();
    h.advance(3.0);
    EXPECT_EQ(calls, (std::vector<long long>{Harness::framesFor(1.0)}));
    // A pause holds the node it is called on and does not reach its children, so the child
    // finishes its 2 s move while the layer stands still.
    EXPECT_FLOAT_EQ(child->getPositionX(), 100.f) << "the child's own action is not held";
    layer->resume();
    h.advance(0.5);
    // The pause lasts from 1.5 s to 4.5 s, and the 0.5 s still missing then brings the second call
    // at 5.0 s, frame 300.
    EXPECT_EQ(calls, (std::vector<long long>{Harness::framesFor(1.0), Harness::framesFor(5.0)}));
}

TEST_F(ActionsTest, ActionsEndWhenTheNodeLeavesTheStage) {
    std::vector<long long> calls;
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(Sequence::create({DelayTime::create(1.0f), record(calls)}));
    b->runAction(Sequence::create({DelayTime::create(1.0f), record(calls)}));
    // Removal ends the scene's hold on the nodes, so the test needs its own to be able to ask them
    // questions afterwards.
    RefPtr<Node> keepA(a), keepB(b);
    h.advance(0.5);
    a->removeFromParent();      // cleaned up: its actions end
    b->removeFromParent(false); // not cleaned up: held, and resumed when it comes back
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    h.advance(2.0);
    EXPECT_TRUE(calls.empty());
    scene->addChild(b);
    h.advance(0.5);
    // Node b ran for 0.5 s, was away until 2.5 s and needed another 0.5 s, so its call comes at
    // 3.0 s. The single entry also shows that node a did not call at all.
    EXPECT_EQ(calls, (std::vector<long long>{Harness::framesFor(3.0)}));
}

TEST_F(ActionsTest, StopAllStopByTagAndLookup) {
    Action* move = node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    Action* spin = node->runAction(RotateBy::create(1.0f, 90));
    // runAction hands back the action it was given, so a tag can still be set after the start, as
    // long as it is there before the lookup.
    move->setTag(7);
    spin->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), spin);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    h.advance(0.5);
    // The move was stopped before the first frame ran, so it left no trace in the position, while
    // the rotation next to it went on.
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    node->stopAllActions();
    h.advance(1.0);
    // Stopping leaves the value where it was; it neither jumps to the end nor goes back to the
    // start.
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallMayRemoveItsOwnNodeOrStopItsSequence) {
    std::vector<long long> calls;
    Node* doomed = Node::create();
    scene->addChild(doomed);
    // The node removes itself in the middle of its own action, and the lambda uses its captures
    // after that. So the action and its function must stay alive until the call returns, even
    // though the node has left the scene.
    doomed->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([doomed, &calls, this] {
                                            doomed->removeFromParent();
                                            calls.push_back(now());
                                        }),
                                        record(calls)}));
    // The same idea without a removal: the sequence is stopped from one of its own calls, and the
    // `record` right behind it, due in that very frame, must not fire.
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this] { node->stopAllActions(); }),
                                      record(calls), DelayTime::create(0.5f), record(calls)}));
    h.advance(2.0);
    EXPECT_EQ(calls, (std::vector<long long>{30})) << "nothing after the removal or the stop runs";
    // Just `node` is left in the scene; stopping its actions does not remove it.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionsTest, InvalidArgumentsGiveNoAction) {
    // The factories answer a bad argument with nullptr instead of an action that misbehaves later.
    // Duration, ease rate, repeat count and inner action are each checked.
    const std::pair<const char*, Action*> cases[] = {
        {"negative duration", MoveBy::create(-1.f, Vec2())},
        {"not a number", DelayTime::create(std::nanf(""))},
        {"ease of nothing", EaseIn::create(nullptr, 2)},
        {"ease with rate 0", EaseIn::create(DelayTime::create(1), 0)},
        {"empty sequence", Sequence::create({})},
        {"sequence of nothing", Sequence::create({nullptr, nullptr})},
        {"empty spawn", Spawn::create({})},
        {"repeat of nothing", Repeat::create(nullptr, 2)},
        {"repeat zero times", Repeat::create(DelayTime::create(1), 0)},
        {"forever nothing", RepeatForever::create(nullptr)},
        {"animate nothing", Animate::create(nullptr)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, nullptr) << c.first;
    }
    // Running no action is allowed and gives nullptr back, so the result of a failed factory can
    // be passed straight on.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(Animation::create({}, 0.1f), nullptr);
    EXPECT_EQ(Animation::create({SpriteFrame::create(nullptr, Rect(), false, Vec2(), Size())}, 0.f), nullptr);
}

TEST_F(ActionsTest, SequenceSkipsNullPartsAndAnActionRunsOnlyOnce) {
    std::vector<long long> calls;
    // Null parts are dropped, which leaves a delay of 0.5 s and a call. A sequence with nothing
    // but null parts gives no action at all, as the table in the test before shows.
    Action* seq = Sequence::create({nullptr, DelayTime::create(0.5f), nullptr, record(calls)});
    ASSERT_NE(seq, nullptr);
    node->runAction(seq);
    Node* other = Node::create();
    scene->addChild(other);
    // The sequence already belongs to `node`, so the second start is refused with a log message.
    // The first run must not be disturbed by it: its call still comes once, on frame 30.
    other->runAction(seq);
    EXPECT_TRUE(h.logContains("single-use"));
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    h.advance(1.0);
    EXPECT_EQ(calls, (std::vector<long long>{30}));
}

// Steps chained through a timer, a call action and another action land on their own exact frames: an action
// started inside a frame counts from that moment, not from the start of the frame.
TEST_F(ActionsTest, ActionsStartedInsideAFrameCountFromTheirStart) {
    std::vector<long long> calls;
    node->scheduleOnce(
        [this, &calls](float) {
            calls.push_back(now());
            // The timer fires on frame 60. The sequence started there calls after 1.5 s, on frame
            // 150, and its last part starts a further one that calls 1 s later, on frame 210.
            node->runAction(
                Sequence::create({DelayTime::create(1.5f), record(calls), CallFunc::create([this, &calls] {
                                      node->runAction(Sequence::create({DelayTime::create(1.0f), record(calls)}));
                                  })}));
        },
        1.0f, "start");
    h.advance(5.0);
    EXPECT_EQ(calls,
              (std::vector<long long>{Harness::framesFor(1.0), Harness::framesFor(2.5), Harness::framesFor(3.5)}));
}

TEST_F(ActionsTest, AMoveStartedByATimerTakesItsFullDuration) {
    node->setPosition(0, 0);
    node->scheduleOnce([this](float) { node->runAction(MoveBy::create(1.0f, Vec2(60, 0))); }, 0.5f, "go");
    h.advance(0.5);
    // The timer starts the move on this frame, and the move must not take a step in it. If the
    // frame counted, x would already be 1, and the move would end a frame early.
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    h.advance(0.5);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    h.advance(0.5);
    EXPECT_NEAR(node->getPositionX(), 60.f, 1e-3);
}

// The manager keeps start order while actions are stopped between frames and inside a pass, skips a paused
// target, and frees a node whose own action removed it once the pass is over, within the same frame.
TEST_F(ActionsTest, StoppedActionsLeaveTheOthersInStartOrderAndRemovedNodesGoInTheSameFrame) {
    std::vector<int> order;
    std::vector<Node*> nodes;
    bool fourStopsFive = false;
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        nodes.push_back(n);
        // A cycle of no length runs once per frame rather than without end inside one, so every
        // node adds its number once per pass. The flag is captured by reference, which lets the
        // test switch on the stop made by node 4 later.
        n->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(0.f), CallFunc::create([&order, &nodes, &fourStopsFive, i] {
                                  order.push_back(i);
                                  if (i == 4 && fourStopsFive) {
                                      nodes[5]->stopAllActions();
                                  }
                              })})));
    }
    h.step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Between frames: two stopped, one paused; inside the pass, node 4 stops node 5 before its turn.
    nodes[1]->stopAllActions();
    nodes[3]->stopAllActions();
    nodes[2]->pause();
    fourStopsFive = true;
    order.clear();
    h.step();
    // Nodes 1 and 3 are stopped, node 2 is paused, and node 5 is stopped by node 4 in the same
    // pass, just before its turn.
    EXPECT_EQ(order, (std::vector<int>{0, 4}));

    order.clear();
    nodes[2]->resume();
    h.step();
    // The resumed node returns to its old place between 0 and 4; it is not put at the end as a new
    // start would be.
    EXPECT_EQ(order, (std::vector<int>{0, 2, 4}));

    // A node that removes itself lives until its step returns, then goes before the frame ends.
    struct Watched : Node {
        static Watched* create(bool* gone) {
            Watched* w = createAutoreleased<Watched>();
            w->gone = gone;
            return w;
        }
        // The flag lies outside the node, so it can still be read once the node is gone.
        ~Watched() override { *gone = true; }
        bool* gone = nullptr;
    };
    bool gone = false;
    Watched* doomed = Watched::create(&gone);
    scene->addChild(doomed);
    bool aliveAfterRemoval = false;
    doomed->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([doomed, &gone, &aliveAfterRemoval] {
                                            doomed->removeFromParent();
                                            // Reads the flag first, so the node is asked for its
                                            // parent only while it still exists.
                                            aliveAfterRemoval = !gone && doomed->getParent() == nullptr;
                                        })}));
    h.advance(0.5);
    EXPECT_TRUE(aliveAfterRemoval);
    // Checked as soon as the 30th frame is over, with no further frame in which the node could
    // have been freed.
    EXPECT_TRUE(gone);
}

// Each node's own actions stay findable by tag, counted, paused and stopped as their own, in start order, while the
// manager drops stopped actions from between and around them (stops between frames and inside a pass).
TEST_F(ActionsTest, ANodesActionsStayItsOwnInStartOrderAsOthersAreDroppedAround) {
    std::vector<std::string> order;
    // Captured by reference and empty at first, so the test can later give A1 something to do in
    // the middle of a pass without starting new actions, which would change the order.
    std::function<void()> duringA1;
    Node* nodes[3];
    const char* names[3] = {"A", "B", "C"};
    for (int n = 0; n < 3; ++n) {
        nodes[n] = Node::create();
        scene->addChild(nodes[n]);
    }
    // Started interleaved: A1 B1 C1 A2 B2 C2 A3 B3 C3.
    for (int tag = 1; tag <= 3; ++tag) {
        for (int n = 0; n < 3; ++n) {
            // A copy for each action, since the callback captures it by value and runs long after
            // this loop.
            const std::string name = names[n] + std::to_string(tag);
            Action* a = nodes[n]->runAction(RepeatForever::create(
                Sequence::create({DelayTime::create(0.f), CallFunc::create([&order, &duringA1, name] {
                                      order.push_back(name);
                                      if (name == "A1" && duringA1) {
                                          duringA1();
                                      }
                                  })})));
            a->setTag(tag);
        }
    }
    Node *a = nodes[0], *b = nodes[1], *c = nodes[2];
    auto frame = [&] {
        order.clear();
        h.step();
        return order;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3", "C3"}));

    a->stopActionByTag(2);
    c->stopActionByTag(1);
    // A2 and C1 are gone from the middle of the list, and the other seven keep their order.
    EXPECT_EQ(frame(), (Names{"A1", "B1", "B2", "C2", "A3", "B3", "C3"}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(a->getActionByTag(2), nullptr);
    ASSERT_NE(a->getActionByTag(3), nullptr);
    // Looking up by tag must still lead to the node's own action: all three nodes use the tags 1
    // to 3, and the list has just been closed up around them.
    EXPECT_EQ(a->getActionByTag(3)->getTarget(), a);
    ASSERT_NE(c->getActionByTag(3), nullptr);
    EXPECT_EQ(c->getActionByTag(3)->getTarget(), c);

    b->pause();
    // Pausing B leaves out B1, B2 and B3 but keeps their places, as the next frame shows once B is
    // resumed.
    EXPECT_EQ(frame(), (Names{"A1", "C2", "A3", "C3"}));
    b->resume();
    b->stopActionByTag(3);
    EXPECT_EQ(frame(), (Names{"A1", "B1", "B2", "C2", "A3", "C3"}));

    // C3 is the last in the pass and is stopped while the first is running. It must not run any
    // more in this frame, and those in between must not be skipped.
    duringA1 = [c] { c->stopActionByTag(3); };
    EXPECT_EQ(frame(), (Names{"A1", "B1", "B2", "C2", "A3"}));
    // Emptied again so that A1 does nothing extra in the frame that follows.
    duringA1 = nullptr;
    c->stopAction(c->getActionByTag(2));
    // C1 and C3 were stopped before, so C2 was the last one node C had.
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
    b->stopAllActions();
    EXPECT_EQ(frame(), (Names{"A1", "A3"}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 2u);
}

TEST_F(ActionsTest, AHeldTargetSteppedFrameByFrameCatchesUpExactlyWithOneThatRan) {
    ActionManager* actions = h.director()->getActionManager();
    Node* held = Node::create();
    scene->addChild(held);
    int calls[2] = {0, 0};
    Node* nodes[2] = {node, held};
    for (int i = 0; i < 2; ++i) {
        // Both nodes get the same actions, each built anew. The two scale steps undo each other,
        // 1.5 * 1 / 1.5, so the scale does not grow with the number of cycles.
        nodes[i]->runAction(
            RepeatForever::create(Sequence::create({MoveBy::create(0.3f, Vec2(7, 3)), RotateBy::create(0.45f, 33.f),
                                                    ScaleBy::create(0.2f, 1.5f), ScaleBy::create(0.2f, 1.f / 1.5f)})));
        nodes[i]->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&calls, i] { ++calls[i]; })}));
    }
    // One frame together, so both have started before one of them is held.
    h.step();
    actions->pauseTarget(held);
    const Vec2 heldAt = held->getPosition();
    h.steps(200);
    EXPECT_EQ(held->getPosition(), heldAt);
    EXPECT_EQ(calls[1], 0);

    const Vec2 ranTo = node->getPosition();
    const float ranTurn = node->getRotation();
    // One call per missed frame, each with the length of a normal frame. The comparisons below are
    // exact, so the held node has to go through the same float operations as the one that ran,
    // which a single long step would not promise.
    for (int i = 0; i < 200; ++i) {
        actions->stepTarget(held, Harness::kFrame);
    }
    EXPECT_EQ(node->getPosition(), ranTo) << "stepping one target moves no other";
    EXPECT_EQ(node->getRotation(), ranTurn);
    // Stepping works on a paused target and does not end the pause.
    EXPECT_TRUE(actions->isTargetPaused(held));
    EXPECT_EQ(held->getPosition(), node->getPosition());
    EXPECT_EQ(held->getRotation(), node->getRotation());
    EXPECT_EQ(held->getScale(), node->getScale());
    // The call due at 0.5 s lies within the stepped frames, so it fires during the catch-up, and
    // once.
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(held->getNumberOfRunningActions(), node->getNumberOfRunningActions()) << "a finished one is removed";

    actions->resumeTarget(held);
    // After the resume both nodes are driven by normal frames again and must stay equal, so the
    // pause and the stepping have left no time over or missing.
    h.steps(37);
    EXPECT_EQ(held->getPosition(), node->getPosition());
    EXPECT_EQ(held->getRotation(), node->getRotation());
}
