/*
 * Checks how input events reach listeners attached to scene-graph nodes: in which order, who is
 * left out, and what happens when listeners or nodes change during a delivery. The fixture
 * supplies a running scene and a shared log; its helpers build listeners that append to that log.
 * A test then dispatches events and compares the whole log with an exact list, so a missing, extra
 * or misplaced call fails it. Dispatch calls deliver before they return, which is why the log can
 * be read right after them. Parameterized suites repeat one check over drawing orders, controller
 * event kinds and ways of being off stage.
 */
#include "engine/EventDispatcher.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

#include "Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The listeners built here capture `this` and write into the members below, so they must not be
// called once the fixture is gone.
class EventDispatcherTest : public test::EngineTest {
protected:
    // The scene is checked to be running after one step, because nodes outside a running scene
    // hear nothing and every later expectation would mislead. A failed ASSERT here makes gtest
    // skip the test body.
    void SetUp() override {
        director = h.director();
        scene = h.runEmptyScene();
        h.step();
        ASSERT_EQ(director->getRunningScene(), scene);
        ASSERT_TRUE(scene->isRunning());
        dispatcher = director->getEventDispatcher();
    }

    // The returned pointer is borrowed: the parent holds the layer, so a test that takes it out of
    // the tree and still needs it must keep its own reference.
    Layer* addLayer(Node* parent, int z, const std::string& name) {
        Layer* layer = Layer::create();
        layer->setName(name);
        parent->addChild(layer, z);
        return layer;
    }

    // A keyboard listener that writes "<name>" into `heard` for every release (and "<name>+" for presses).
    EventListenerKeyboard* listenKeys(Node* node, const std::string& name, bool consume = false) {
        // `name` and `consume` are captured by value because the callbacks outlive this call.
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this, name, consume](int, Event* event) {
            heard.push_back(name + "+");
            if (consume) {
                event->stopPropagation();
            }
        };
        // Only releases record the key code, so `codes` stays untouched by presses. The log entry
        // is written before the event is stopped, so a consuming listener still shows up in
        // `heard`.
        listener->onKeyReleased = [this, name, consume](int code, Event* event) {
            heard.push_back(name);
            codes.push_back(code);
            if (consume) {
                event->stopPropagation();
            }
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    EventListenerController* listenController(Node* node, const std::string& name, bool consume) {
        auto* listener = EventListenerController::create();
        // One helper serves all five callbacks; each takes its own copy of it, including `name`
        // and `consume`. A button press on "front" is logged as "front:down".
        auto note = [this, name, consume](const char* what, Event* event) {
            heard.push_back(name + ":" + what);
            if (consume) {
                event->stopPropagation();
            }
        };
        listener->onConnected = [note](Controller*, Event* e) { note("connected", e); };
        listener->onDisconnected = [note](Controller*, Event* e) { note("disconnected", e); };
        listener->onKeyDown = [note](Controller*, int, Event* e) { note("down", e); };
        listener->onKeyUp = [note](Controller*, int, Event* e) { note("up", e); };
        listener->onAxisEvent = [note](Controller*, int, Event* e) { note("axis", e); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    // Nothing clears this between dispatches, so a test that sends several events compares the
    // accumulated log of all of them.
    std::vector<std::string> heard;
    std::vector<int> codes;
};

using Strings = std::vector<std::string>;

// ---- scene-graph priority ----

struct PriorityCase {
    // Printed when the comparison fails; it is not used as the test name.
    const char* description;
    int backZ;        // z of the layer added first
    int frontZ;       // z of the layer added second
    Strings expected; // order in which the listeners hear one release
};

class EventDispatcherPriority : public EventDispatcherTest, public ::testing::WithParamInterface<PriorityCase> {};

// Builds scene > back > (under, over) plus front as the sibling of back, so the cases differ only
// in the z values of the two layers.
TEST_P(EventDispatcherPriority, FrontMostNodeHearsFirst) {
    const PriorityCase& c = GetParam();
    Layer* back = addLayer(scene, c.backZ, "back");
    Layer* front = addLayer(scene, c.frontZ, "front");
    // Children below their parent (z < 0) are drawn before it, the others after it.
    Node* under = Node::create();
    back->addChild(under, -1);
    Node* over = Node::create();
    back->addChild(over, 1);
    // Registered in an order unrelated to the drawing order.
    listenKeys(over, "back.over");
    listenKeys(front, "front");
    listenKeys(under, "back.under");
    listenKeys(back, "back");
    // The scene listens too, which shows where the root falls in the order: last, unless a child
    // with negative z is drawn before it.
    listenKeys(scene, "scene");

    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, c.expected) << c.description;
}

// Each expected list is the drawing order reversed. With z 3 and 0 the drawing runs scene, front,
// back.under, back, back.over, so back.over hears first. With front at -2 it is drawn even before
// the scene and hears last. Names use the index because gtest does not accept the spaces and
// punctuation of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    DrawOrder, EventDispatcherPriority,
    ::testing::Values(
        PriorityCase{
            "equal z: the later sibling is in front", 0, 0, {"front", "back.over", "back", "back.under", "scene"}},
        PriorityCase{
            "higher z in front although added first", 3, 0, {"back.over", "back", "back.under", "front", "scene"}},
        PriorityCase{
            "negative z goes behind its parent", 0, -2, {"back.over", "back", "back.under", "scene", "front"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(EventDispatcherTest, NestedOrderFollowsTheWholeDrawingOrder) {
    // Drawn: scene, a.under, a.under.over, a, a.next, b. Heard the other way round.
    Layer* a = addLayer(scene, 0, "a");
    Node* under = Node::create();
    a->addChild(under, -1);
    Node* underOver = Node::create();
    // Local z only ranks siblings and places a child relative to its parent. Although 2 is the
    // highest z here, this node is drawn before "a", because its parent sits below "a" at -1.
    under->addChild(underOver, 2);
    Node* next = Node::create();
    // Zero counts as not below the parent, so this node is drawn after "a" and hears before it.
    a->addChild(next, 0);
    Layer* b = addLayer(scene, 0, "b");
    listenKeys(scene, "scene");
    listenKeys(underOver, "a.under.over");
    listenKeys(a, "a");
    listenKeys(b, "b");
    listenKeys(under, "a.under");
    listenKeys(next, "a.next");

    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"b", "a.next", "a", "a.under.over", "a.under", "scene"}));
}

TEST_F(EventDispatcherTest, ReorderingTakesEffectForTheNextEvent) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 0, "front");
    // Both listeners consume, so each event leaves exactly one entry: the listener that was in
    // front at that moment.
    listenKeys(back, "back", true);
    listenKeys(front, "front", true);

    dispatcher->dispatchKeyReleased(KEY_ENTER);
    // Raising "back" from 0 to 5 puts it in front of its sibling. No frame is stepped before the
    // next dispatch, so the dispatcher must not rely on an order cached from the first event or
    // refreshed only once per frame.
    back->setLocalZOrder(5);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"front", "back"}));
}

TEST_F(EventDispatcherTest, ListenersOfOneNodeHearInRegistrationOrder) {
    // The navigation handler is attached before the layer's own handler and consumes the back key; the
    // layer's own handler must then not see it.
    Layer* layer = addLayer(scene, 0, "game");
    listenKeys(layer, "first", true);
    listenKeys(layer, "second");
    Layer* other = addLayer(scene, -1, "behind");
    listenKeys(other, "behind");

    // Press and release are separate events and have to be consumed separately; stopping the press
    // does not suppress the release. That gives "first+" and then "first", with neither "second"
    // nor "behind" in between.
    dispatcher->dispatchKeyPressed(KEY_ESCAPE);
    dispatcher->dispatchKeyReleased(KEY_ESCAPE);

    EXPECT_EQ(heard, (Strings{"first+", "first"}));
    EXPECT_EQ(codes, (std::vector<int>{KEY_ESCAPE}));
}

TEST_F(EventDispatcherTest, UnconsumedEventReachesEveryListenerOnce) {
    Layer* layer = addLayer(scene, 0, "game");
    listenKeys(layer, "first");
    listenKeys(layer, "second");

    dispatcher->dispatchKeyReleased(KEY_DPAD_CENTER);

    EXPECT_EQ(heard, (Strings{"first", "second"}));
    // One dispatch gives two codes because both listeners record it.
    EXPECT_EQ(codes, (std::vector<int>{KEY_DPAD_CENTER, KEY_DPAD_CENTER}));
}

// ---- consumption, for every kind of event ----

struct ConsumeCase {
    // Serves both as the suffix expected in the log and as the gtest case name, so it must equal
    // the text that listenController passes to `note` and contain only characters valid in a test
    // name.
    const char* what;
    // A function instead of a stored event, since the dispatcher and the controller exist only
    // once the test is running.
    std::function<void(EventDispatcher*, Controller*)> dispatch;
};

class EventDispatcherConsume : public EventDispatcherTest, public ::testing::WithParamInterface<ConsumeCase> {};

TEST_P(EventDispatcherConsume, StoppedEventGoesNoFurther) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    listenController(back, "back", false);
    // "front" has z 1 against 0 and so hears first; by consuming the event it must keep it from
    // "back".
    listenController(front, "front", true);
    Controller pad;

    GetParam().dispatch(dispatcher, &pad);

    EXPECT_EQ(heard, (Strings{std::string("front:") + GetParam().what}));
}

// Counterpart of the previous test with the same layers but no consumer. Together they show that
// the stop call, and not the event kind, ends the delivery.
TEST_P(EventDispatcherConsume, UnstoppedEventGoesOnBehind) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    listenController(back, "back", false);
    listenController(front, "front", false);
    Controller pad;

    GetParam().dispatch(dispatcher, &pad);

    const std::string what = GetParam().what;
    EXPECT_EQ(heard, (Strings{"front:" + what, "back:" + what}));
}

// The button and axis numbers and the value 0.7 do not affect the result, because the listeners
// log only the kind of callback that ran.
INSTANTIATE_TEST_SUITE_P(
    ControllerEvents, EventDispatcherConsume,
    ::testing::Values(
        ConsumeCase{"connected", [](EventDispatcher* d, Controller* c) { d->dispatchControllerConnected(c); }},
        ConsumeCase{"disconnected", [](EventDispatcher* d, Controller* c) { d->dispatchControllerDisconnected(c); }},
        ConsumeCase{"down", [](EventDispatcher* d, Controller* c) { d->dispatchControllerButtonDown(c, 1004); }},
        ConsumeCase{"up", [](EventDispatcher* d, Controller* c) { d->dispatchControllerButtonUp(c, 1005); }},
        ConsumeCase{"axis", [](EventDispatcher* d, Controller* c) { d->dispatchControllerAxis(c, 1000, 0.7f); }}),
    [](const auto& info) { return std::string(info.param.what); });

// Both listeners sit on the same layer, so only the event type can separate them: two events must
// leave exactly two entries.
TEST_F(EventDispatcherTest, ControllerListenersDoNotHearKeysNorKeyListenersButtons) {
    Layer* layer = addLayer(scene, 0, "layer");
    listenController(layer, "pad", false);
    listenKeys(layer, "keys");
    Controller pad;

    dispatcher->dispatchKeyReleased(KEY_ENTER);
    dispatcher->dispatchControllerButtonUp(&pad, CONTROLLER_BUTTON_A);

    EXPECT_EQ(heard, (Strings{"keys", "pad:up"}));
}

TEST_F(EventDispatcherTest, AxisEventCarriesItsValueOnTheController) {
    Layer* layer = addLayer(scene, 0, "layer");
    auto* listener = EventListenerController::create();
    std::vector<std::pair<int, float>> seen;
    // The callback receives the axis but not its value and has to ask the controller, so the
    // dispatcher must store the value before it calls listeners.
    listener->onAxisEvent = [&seen](Controller* c, int axis, Event*) {
        seen.emplace_back(axis, c->getAxisValue(axis));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, layer);
    Controller pad;

    dispatcher->dispatchControllerAxis(&pad, CONTROLLER_AXIS_LEFT_X, -0.75f);
    dispatcher->dispatchControllerAxis(&pad, CONTROLLER_AXIS_LEFT_Y, 0.5f);

    ASSERT_EQ(seen.size(), 2u);
    // Exact comparison of floats works here because -0.75 and 0.5 have exact binary
    // representations.
    EXPECT_EQ(seen[0], std::make_pair(int(CONTROLLER_AXIS_LEFT_X), -0.75f));
    EXPECT_EQ(seen[1], std::make_pair(int(CONTROLLER_AXIS_LEFT_Y), 0.5f));
    // The latest value of each axis stays readable.
    EXPECT_FLOAT_EQ(pad.getAxisValue(CONTROLLER_AXIS_LEFT_X), -0.75f);
    // An axis that has had no event, and an index such as 42 that no event used, both read as
    // zero.
    EXPECT_FLOAT_EQ(pad.getAxisValue(CONTROLLER_AXIS_RIGHT_TRIGGER), 0.f);
    EXPECT_FLOAT_EQ(pad.getAxisValue(42), 0.f);
}

// ---- who is on stage ----

struct StageCase {
    const char* description;
    // Makes a node with a listener called "target" that should hear nothing; returns it.
    std::function<Node*(Scene* running, std::vector<RefPtr<Node>>& keep)> make;
};

class EventDispatcherStage : public EventDispatcherTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(EventDispatcherStage, NodeNotOnStageHearsNothing) {
    std::vector<RefPtr<Node>> keep;
    // The node is already off stage when its listener is registered, so registration must accept
    // such a node and the filtering must happen at delivery.
    Node* target = GetParam().make(scene, keep);
    listenKeys(target, "target");
    // The witness proves that the event was really delivered. Without it, an empty log would also
    // pass if the dispatch did nothing at all.
    listenKeys(addLayer(scene, -5, "witness"), "witness");
    h.step(); // the autorelease pool is drained: only what the tree or `keep` holds survives

    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"witness"})) << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(Stage, EventDispatcherStage,
                         ::testing::Values(StageCase{"never added",
                                                     [](Scene*, std::vector<RefPtr<Node>>& keep) {
                                                         // No parent holds this layer, so `keep` is what
                                                         // carries it past the step that drains the pool.
                                                         keep.emplace_back(Layer::create());
                                                         return keep.back().get();
                                                     }},
                                           StageCase{"removed from its parent without cleanup",
                                                     [](Scene* running, std::vector<RefPtr<Node>>& keep) {
                                                         Layer* layer = Layer::create();
                                                         running->addChild(layer, 10);
                                                         keep.emplace_back(layer);
                                                         layer->removeFromParent(false);
                                                         return static_cast<Node*>(layer);
                                                     }},
                                           StageCase{"child of a removed layer",
                                                     [](Scene* running, std::vector<RefPtr<Node>>& keep) {
                                                         Layer* layer = Layer::create();
                                                         Node* child = Node::create();
                                                         // The child still has a parent, so looking one level
                                                         // up would not reveal that it is off stage. Only the
                                                         // layer goes into `keep`; the child lives through
                                                         // its parent.
                                                         layer->addChild(child);
                                                         running->addChild(layer, 10);
                                                         keep.emplace_back(layer);
                                                         layer->removeFromParent(false);
                                                         return child;
                                                     }},
                                           StageCase{"in a scene that is not running",
                                                     [](Scene*, std::vector<RefPtr<Node>>& keep) {
                                                         // Here the chain of parents does end in a scene, but
                                                         // not in the running one, so reaching some scene is
                                                         // not enough to count as on stage.
                                                         Scene* idle = Scene::create();
                                                         keep.emplace_back(idle);
                                                         Layer* layer = Layer::create();
                                                         idle->addChild(layer, 10);
                                                         return static_cast<Node*>(layer);
                                                     }}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(EventDispatcherTest, NodeBackOnStageHearsAgain) {
    Layer* layer = addLayer(scene, 0, "layer");
    RefPtr<Layer> keep(layer);
    listenKeys(layer, "layer");
    // Removal without cleanup leaves the listener registered: it is silent for the first event and
    // heard again for the second, with no new registration in between.
    layer->removeFromParent(false);
    dispatcher->dispatchKeyReleased(KEY_ENTER);
    scene->addChild(layer);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"layer"}));
}

TEST_F(EventDispatcherTest, NothingHearsKeysWhileAFadeRuns) {
    listenKeys(addLayer(scene, 0, "old"), "old");
    Scene* next = Scene::create();
    // Registered before its scene ever runs; the listener has to stay silent until the transition
    // has handed over completely.
    listenKeys(addLayer(next, 0, "new"), "new");
    // The fade lasts 1 second. The first key comes at 0.25, while the old scene fades out, and the
    // second at 0.75, while the new one fades in.
    director->replaceScene(TransitionFade::create(1.0f, next));
    h.advance(0.25);
    ASSERT_TRUE(director->isInTransition());
    dispatcher->dispatchKeyReleased(KEY_ENTER); // old scene fading out
    h.advance(0.5);
    ASSERT_TRUE(director->isInTransition());
    dispatcher->dispatchKeyReleased(KEY_ENTER); // new scene fading in
    // The loop is bounded at ten steps of 0.25, so a transition that never finishes fails the
    // assertion below instead of hanging the test.
    for (int frame = 0; frame < 10 && director->getRunningScene() != next; ++frame) {
        h.advance(0.25);
    }
    ASSERT_EQ(director->getRunningScene(), next);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"new"}));
}

TEST_F(EventDispatcherTest, PausedNodeStillHearsKeys) {
    // A layer pauses its timers while it waits for the host's answer; the back key pressed again must still
    // reach it to resume play.
    Layer* layer = addLayer(scene, 0, "game");
    listenKeys(layer, "game", true);
    // Pausing does not take the layer off the running scene, and being on stage is what decides
    // whether keys arrive.
    layer->pause();

    dispatcher->dispatchKeyReleased(KEY_ESCAPE);

    EXPECT_EQ(heard, (Strings{"game"}));
}

TEST_F(EventDispatcherTest, DisabledListenerIsSkipped) {
    Layer* layer = addLayer(scene, 0, "layer");
    EventListenerKeyboard* first = listenKeys(layer, "first", true);
    listenKeys(layer, "second");
    // "first" would consume the event, so a disabled listener must be skipped completely: it
    // neither logs nor blocks "second". Once enabled it regains its place ahead of "second" and
    // consumes the next event, giving second, then first.
    first->setEnabled(false);

    dispatcher->dispatchKeyReleased(KEY_ENTER);
    first->setEnabled(true);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"second", "first"}));
}

// ---- changes while an event is delivered ----

TEST_F(EventDispatcherTest, ListenerRemovedByAnEarlierOneIsNotCalled) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    // The victim sits at z 0 behind the remover at z 1, so it is unregistered in the middle of a
    // delivery, just before its own turn.
    EventListenerKeyboard* victim = listenKeys(back, "back");
    auto* remover = EventListenerKeyboard::create();
    remover->onKeyReleased = [this, victim](int, Event*) {
        heard.push_back("remover");
        dispatcher->removeEventListener(victim);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(remover, front);
    h.step();

    dispatcher->dispatchKeyReleased(KEY_ENTER);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"remover", "remover"}));
}

TEST_F(EventDispatcherTest, NodeRemovingItselfInsideItsHandlerSurvivesUntilItReturns) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    listenKeys(back, "back");
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this, front](int, Event*) {
        front->removeFromParent();
        // The dispatcher keeps the node alive while the handler runs.
        heard.push_back("front:" + std::to_string(front->referenceCount()));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, front);
    // Drops the factories' autorelease references, so the tree is the layer's remaining owner.
    // After the handler takes it out of the tree, the count of 1 is then the dispatcher's own
    // hold.
    h.step();

    dispatcher->dispatchKeyReleased(KEY_ENTER);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    // The handler does not consume the event, so "back" still hears it in the same delivery; for
    // the second event "front" is gone.
    EXPECT_EQ(heard, (Strings{"front:1", "back", "back"}));
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDeliveryHearsFromTheNextEvent) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    auto* adder = EventListenerKeyboard::create();
    bool added = false;
    adder->onKeyReleased = [this, back, &added](int, Event*) {
        heard.push_back("front");
        if (!added) {
            added = true;
            // "back" lies behind the running listener, so walking the live list would reach the
            // new listener in this same delivery. The expected log shows it only in the second
            // event, after "front".
            listenKeys(back, "late");
        }
    };
    dispatcher->addEventListenerWithSceneGraphPriority(adder, front);

    dispatcher->dispatchKeyReleased(KEY_ENTER);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"front", "front", "late"}));
}

TEST_F(EventDispatcherTest, RemovingAllListenersOfATarget) {
    Layer* layer = addLayer(scene, 0, "layer");
    Layer* other = addLayer(scene, 0, "other");
    EventListenerKeyboard* a = listenKeys(layer, "a");
    EventListenerKeyboard* b = listenKeys(layer, "b");
    listenKeys(other, "other");

    dispatcher->removeEventListenersForTarget(layer);
    dispatcher->dispatchKeyReleased(KEY_ENTER);

    EXPECT_EQ(heard, (Strings{"other"}));
    // These raw pointers are still readable after the removal because no step has drained the
    // autorelease pool; stepping before these checks would leave them dangling.
    EXPECT_FALSE(a->isRegistered());
    EXPECT_FALSE(b->isRegistered());
}

TEST_F(EventDispatcherTest, DispatcherKeepsItsListenersAlive) {
    Layer* layer = addLayer(scene, 0, "layer");
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](int, Event*) { heard.push_back("alive"); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, layer);
    // The extra reference lets the count be read after the dispatcher has let go. The step takes
    // away the pool's share, leaving two owners, and the removal leaves this one.
    RefPtr<EventListenerKeyboard> watch(listener);
    h.step(); // drops the factory's autorelease reference

    EXPECT_EQ(watch->referenceCount(), 2u); // the dispatcher's and ours
    dispatcher->dispatchKeyReleased(KEY_ENTER);
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(watch->referenceCount(), 1u);
    EXPECT_EQ(heard, (Strings{"alive"}));
}

// ---- touches ----

class EventDispatcherTouch : public EventDispatcherTest {
protected:
    // `claim` is the answer given to a new touch, while `swallow` decides whether a claimed touch
    // is hidden from listeners behind. No cancel callback is set, so a test that cares about
    // cancellation assigns one on the returned listener.
    EventListenerTouchOneByOne* listenTouches(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            heard.push_back(name + ":began@" + where(t->getLocation()));
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch* t, Event*) {
            heard.push_back(name + ":moved@" + where(t->getLocation()) + " from " + where(t->getStartLocation()));
        };
        listener->onTouchEnded = [this, name](Touch* t, Event*) {
            heard.push_back(name + ":ended@" + where(t->getLocation()));
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Truncates to whole numbers, which loses nothing for the coordinates used here and keeps the
    // expected strings simple.
    static std::string where(const Vec2& p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
};

TEST_F(EventDispatcherTouch, ClaimingListenerAloneFollowsTheTouch) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    Layer* top = addLayer(scene, 2, "top");
    listenTouches(back, "back", true, true);
    listenTouches(front, "front", true, true);
    // Swallowing has no effect without a claim: "top" hears the start, declines, and gets no moves
    // or end. The touch passes on to "front", which claims and swallows it, so "back" hears
    // nothing.
    listenTouches(top, "top", false, true); // looks, does not claim

    dispatcher->dispatchTouchBegan(1, Vec2(10, 20));
    dispatcher->dispatchTouchMoved(1, Vec2(15, 25));
    dispatcher->dispatchTouchEnded(1, Vec2(16, 26));

    EXPECT_EQ(heard,
              (Strings{"top:began@10,20", "front:began@10,20", "front:moved@15,25 from 10,20", "front:ended@16,26"}));
}

TEST_F(EventDispatcherTouch, ClaimWithoutSwallowLetsOthersClaimToo) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    listenTouches(back, "back", true, true);
    // With swallowing off, the claim on "front" does not hide the touch. "back" claims it as well,
    // and both then receive the end in front-to-back order.
    listenTouches(front, "front", true, false);

    dispatcher->dispatchTouchBegan(3, Vec2(1, 2));
    dispatcher->dispatchTouchEnded(3, Vec2(1, 2));

    EXPECT_EQ(heard, (Strings{"front:began@1,2", "back:began@1,2", "front:ended@1,2", "back:ended@1,2"}));
}

TEST_F(EventDispatcherTouch, UnclaimedTouchAndRemovedClaimerGetNoMoves) {
    Layer* layer = addLayer(scene, 0, "layer");
    EventListenerTouchOneByOne* listener = listenTouches(layer, "layer", true, true);

    dispatcher->dispatchTouchMoved(7, Vec2(1, 1)); // no touch began: nobody hears
    dispatcher->dispatchTouchBegan(7, Vec2(2, 2));
    // Removing the claimer in mid-touch must also drop its claim, or the later move and end would
    // still be sent to it.
    dispatcher->removeEventListener(listener);
    dispatcher->dispatchTouchMoved(7, Vec2(3, 3));
    dispatcher->dispatchTouchEnded(7, Vec2(3, 3));

    EXPECT_EQ(heard, (Strings{"layer:began@2,2"}));
}

TEST_F(EventDispatcherTouch, TouchOfANodeThatLeftTheStageEndsCancelled) {
    Layer* layer = addLayer(scene, 0, "menu");
    RefPtr<Layer> keep(layer);
    EventListenerTouchOneByOne* listener = listenTouches(layer, "menu", true, true);
    listener->onTouchCancelled = [this](Touch* t, Event*) {
        heard.push_back("menu:cancelled@" + where(t->getLocation()));
    };

    dispatcher->dispatchTouchBegan(1, Vec2(4, 4));
    // The listener remains registered and keeps its claim, but its node is off stage. The move to
    // 5,5 is therefore dropped, and the end arrives as a cancellation carrying the final position
    // 6,6, so the listener can still reset its state.
    layer->removeFromParent(false);
    dispatcher->dispatchTouchMoved(1, Vec2(5, 5));
    dispatcher->dispatchTouchEnded(1, Vec2(6, 6));

    EXPECT_EQ(heard, (Strings{"menu:began@4,4", "menu:cancelled@6,6"}));
}

TEST_F(EventDispatcherTouch, NewTouchWithAnUnfinishedIdCancelsTheOldOne) {
    Layer* layer = addLayer(scene, 0, "menu");
    EventListenerTouchOneByOne* listener = listenTouches(layer, "menu", true, true);
    listener->onTouchCancelled = [this](Touch* t, Event*) {
        heard.push_back("menu:cancelled from " + where(t->getStartLocation()));
    };

    dispatcher->dispatchTouchBegan(0, Vec2(1, 1));
    // The old touch is cancelled before the new one begins, so the listener never holds two
    // touches with one id. The cancellation reports the start 1,1 of the old touch, and the later
    // end belongs to the new one.
    dispatcher->dispatchTouchBegan(0, Vec2(9, 9)); // the end of the first never came
    dispatcher->dispatchTouchEnded(0, Vec2(9, 9));

    EXPECT_EQ(heard, (Strings{"menu:began@1,1", "menu:cancelled from 1,1", "menu:began@9,9", "menu:ended@9,9"}));
}

TEST_F(EventDispatcherTouch, TouchesAreTrackedPerId) {
    Layer* back = addLayer(scene, 0, "back");
    Layer* front = addLayer(scene, 1, "front");
    listenTouches(back, "back", true, true);
    // Swallowing is left at its default. "back" does not hear touch 1 once this listener has
    // claimed it, so the default is on.
    auto* picky = EventListenerTouchOneByOne::create();
    picky->onTouchBegan = [this](Touch* t, Event*) {
        heard.push_back("front:began" + std::to_string(t->getId()));
        // Claims touch 1 and declines touch 2, so two touches with different owners are under way
        // at once. They end in the opposite order to their start, which would expose a dispatcher
        // that remembers only the latest claimer.
        return t->getId() == 1;
    };
    picky->onTouchEnded = [this](Touch* t, Event*) { heard.push_back("front:ended" + std::to_string(t->getId())); };
    dispatcher->addEventListenerWithSceneGraphPriority(picky, front);

    dispatcher->dispatchTouchBegan(1, Vec2(0, 0));
    dispatcher->dispatchTouchBegan(2, Vec2(5, 5));
    dispatcher->dispatchTouchEnded(2, Vec2(5, 5));
    dispatcher->dispatchTouchEnded(1, Vec2(0, 0));

    EXPECT_EQ(heard, (Strings{"front:began1", "front:began2", "back:began@5,5", "back:ended@5,5", "front:ended1"}));
}

TEST_F(EventDispatcherTest, ControllerDiscoveryUsesTheInstalledHandler) {
    int calls = 0;
    // The handler is static and so outlives this test, while it refers to a local counter. It must
    // be reset before the test returns, or a later discovery would write to a dead variable.
    EventDispatcher::setControllerDiscoveryHandler([&calls] { ++calls; });
    dispatcher->startControllerDiscovery();
    // A second start calls the handler again; repeated requests are not merged.
    dispatcher->startControllerDiscovery();
    EventDispatcher::setControllerDiscoveryHandler(nullptr);
    EXPECT_EQ(calls, 2);
}

} // namespace
