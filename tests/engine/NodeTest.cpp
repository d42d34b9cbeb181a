/*
 * Checks the node tree: the order of children, transforms, inherited opacity and colour, the
 * stages of entering and leaving, and lifetime. New nodes belong to an autorelease pool that is
 * drained as frames run, so a node that must outlive a step needs a parent or a RefPtr. Stage
 * calls are observed through probes that write to a journal owned by the test, which is cleared
 * between phases so that each comparison sees only the latest calls. Timers count frames, which
 * shows whether a node is on stage.
 */
#include "Harness.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <cmath>

using namespace engine;
using engine::test::EngineTest;
using engine::test::Harness;

namespace {

class NodeTest : public EngineTest {};

// Compares the lower left corner and the size within 0.001, because rotated bounds rarely come out
// as exact floats.
void expectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), 1e-3) << what;
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), 1e-3) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
}

void expectPointNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// Records the stage calls it receives, with the name of the node, before passing them on to its children.
class Probe : public Node {
public:
    // The probe keeps a plain pointer to the journal and writes to it even while being destroyed,
    // so the vector must outlive the probe.
    static Probe* create(std::vector<std::string>* journal, const std::string& name) {
        Probe* p = createAutoreleased<Probe>();
        p->journal_ = journal;
        p->setName(name);
        return p;
    }
    void onEnter() override {
        journal_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back("shown " + getName());
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal_->push_back("exit " + getName());
        Node::onExit();
    }
    void cleanup() override {
        journal_->push_back("cleanup " + getName());
        Node::cleanup();
    }
    ~Probe() override {
        // The journal is null until create has set it. This body runs before the base class
        // releases the children, so a parent is recorded as destroyed ahead of a child that it
        // alone holds.
        if (journal_) {
            journal_->push_back("destroyed " + getName());
        }
    }

private:
    std::vector<std::string>* journal_ = nullptr;
};

} // namespace

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    Node* parent = Node::create();
    struct Add {
        const char* name;
        int z;
    };
    const Add adds[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 2}, {"g", 0}};
    for (const Add& a : adds) {
        Node* n = Node::create();
        n->setName(a.name);
        parent->addChild(n, a.z);
    }
    // Joins the names in the order getChildren gives, reading the list afresh on each call.
    auto names = [&] {
        std::string s;
        for (Node* n : parent->getChildren()) {
            s += n->getName();
        }
        return s;
    };
    // The groups are z -1 (b, e), z 0 (a, d, g) and z 2 (c, f), each in order of arrival.
    EXPECT_EQ(names(), "beadgcf");
    // A z change keeps the node's place of arrival among equals.
    parent->getChildByName("a")->setLocalZOrder(2);
    // "a" was added before c and f, so it goes ahead of them at z 2 although it got there last.
    EXPECT_EQ(names(), "bedgacf");
    parent->getChildByName("f")->setLocalZOrder(-5);
    EXPECT_EQ(names(), "fbedgac");
}

TEST_F(NodeTest, TagLookupFindsTheFirstInDrawingOrder) {
    Node* parent = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    // The child added first has the higher z and is therefore drawn later, which makes the second
    // one the first match.
    parent->addChild(late, 5, 42);
    parent->addChild(early, 1, 42);
    EXPECT_EQ(parent->getChildByTag(42), early);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    // Only the first match is removed, so the other child with the same tag can then be found.
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), late);
    // An unknown tag is logged and leaves the children as they are.
    parent->removeChildByTag(99);
    EXPECT_TRUE(h.logContains("removeChildByTag(99)"));
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, BoundingBoxIsScaledAndRotatedContentInParentSpace) {
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 position;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // A 75 x 75 square turned 45 degrees: its diagonal becomes the width and height of the bounds.
    const float diagonal = 75 * std::sqrt(2.f);
    // The expected boxes follow from turning clockwise about the anchor. A quarter turn of 100 x
    // 50 centred on (200, 100) gives 50 x 100 starting at (175, 50). From the corner the long side
    // then points down, so the box starts at y -100. Scaling by 2 and 0.5 gives 200 x 25 around
    // the same centre, starting at (100, 87.5).
    const Case cases[] = {
        {"plain", Vec2(0, 0), Vec2(10, 20), 1, 1, 0, Rect(10, 20, 100, 50)},
        {"centred", Vec2(0.5f, 0.5f), Vec2(200, 100), 1, 1, 0, Rect(150, 75, 100, 50)},
        {"scaled", Vec2(0.5f, 0.5f), Vec2(200, 100), 2, 0.5f, 0, Rect(100, 87.5f, 200, 25)},
        {"quarter turn", Vec2(0.5f, 0.5f), Vec2(200, 100), 1, 1, 90, Rect(175, 50, 50, 100)},
        {"half turn from corner", Vec2(0, 0), Vec2(0, 0), 1, 1, 180, Rect(-100, -50, 100, 50)},
        {"clockwise quarter from corner", Vec2(0, 0), Vec2(0, 0), 1, 1, 90, Rect(0, -100, 50, 100)},
        {"eighth turn", Vec2(0.5f, 0.5f), Vec2(0, 0), 1, 1, 45, Rect(-diagonal / 2, -diagonal / 2, diagonal, diagonal)},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        // The content size is chosen by the case's name, so renaming that row would also change
        // the size it is tested with.
        const bool square = std::string(c.name) == "eighth turn";
        n->setContentSize(square ? Size(75, 75) : Size(100, 50));
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        expectRectNear(n->getBoundingBox(), c.expected, c.name);
    }
}

TEST_F(NodeTest, WorldTransformIsParentTimesChild) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(500, 300);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 20);
    parent->addChild(child);
    // The child's origin: parent's bottom-left (500 - 200, 300 - 100) plus 2 x (10, 20).
    expectPointNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(320, 240), "child origin");
    parent->setRotation(90);
    // Turned clockwise about the parent's anchor: the offset (-200 + 20, -100 + 40) becomes (-60, 180).
    expectPointNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(440, 480), "after a clockwise quarter turn");
    expectPointNear(child->convertToNodeSpace(Vec2(440, 480)), Vec2(0, 0), "and back");
    const AffineTransform world = child->getNodeToWorldTransform();
    // The parent has no parent of its own, so these two transforms make up the whole way to the
    // world. The one on the right is applied first.
    const AffineTransform composed = parent->getNodeToParentTransform() * child->getNodeToParentTransform();
    expectPointNear(world.apply(Vec2(3, 4)), composed.apply(Vec2(3, 4)), "composition");
}

TEST_F(NodeTest, OpacityAndColourCascadeToChildren) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(128);
    leaf->setOpacity(255);
    // Opacities multiply in whole numbers: 128 * 128 / 255 is 64, with the remainder dropped.
    EXPECT_EQ(mid->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), (128 * 128 / 255) * 255 / 255);
    root->setColor(Color3B(255, 128, 0));
    leaf->setColor(Color3B(128, 255, 255));
    // Colours multiply channel by channel in the same way. The middle node is white and changes
    // nothing, so 128, 255, 255 under 255, 128, 0 gives 128, 128, 0.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 128, 0));
    mid->setCascadeOpacityEnabled(false);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "a node that does not cascade shields its children";
    EXPECT_EQ(mid->getDisplayedOpacity(), 128 * 128 / 255) << "but still takes its parent's";
    mid->setCascadeOpacityEnabled(true);
    // A child added later takes the displayed values at once; one removed goes back to its own.
    Node* late = Node::create();
    late->setOpacity(200);
    mid->addChild(late);
    // With the displayed 64 of its parent this is 200 * 64 / 255, which is 50.
    EXPECT_EQ(late->getDisplayedOpacity(), 200 * (128 * 128 / 255) / 255);
    late->removeFromParent();
    EXPECT_EQ(late->getDisplayedOpacity(), 200);
}

TEST_F(NodeTest, EnterAndExitRecurseAndHoldOrReleaseTimersAndActions) {
    std::vector<std::string> journal;
    RefPtr<Scene> scene(Scene::create()); // survives the frame's pool drain before it runs
    Probe* layer = Probe::create(&journal, "layer");
    Probe* child = Probe::create(&journal, "child");
    layer->addChild(child);
    scene->addChild(layer);
    int ticks = 0;
    // An interval of zero runs the timer on every frame, so ticks counts the frames the child
    // spends on stage.
    child->schedule([&](float) { ++ticks; }, 0.f, "t");
    h.step();
    EXPECT_EQ(ticks, 0) << "off stage: held";
    h.director()->runWithScene(scene.get());
    // The whole tree enters before any node is told that it is shown, and parents come before
    // their children in both rounds. This happens within the call, before a frame is run.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter layer", "enter child", "shown layer", "shown child"}));
    EXPECT_TRUE(child->isRunning());
    h.steps(3);
    EXPECT_EQ(ticks, 3);
    journal.clear();
    // The scene gives up its reference when the layer is removed, so this one keeps the layer and
    // its child alive for adding back.
    RefPtr<Node> keep(layer);
    // Removing without cleanup takes the nodes off stage but leaves their timers registered, so
    // adding the layer back lets them continue from 3 to 5.
    layer->removeFromParent(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit layer", "exit child"}));
    h.steps(3);
    EXPECT_EQ(ticks, 3) << "off stage again: held, not stopped";
    EXPECT_TRUE(child->isScheduled("t"));
    scene->addChild(layer);
    h.steps(2);
    EXPECT_EQ(ticks, 5);
    journal.clear();
    // With cleanup the timers are dropped for good, and the cleanup calls come only after the
    // whole subtree has left the stage.
    layer->removeFromParent(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit layer", "exit child", "cleanup layer", "cleanup child"}));
    EXPECT_FALSE(child->isScheduled("t"));
}

TEST_F(NodeTest, RemovingANodeReleasesItsSubtree) {
    std::vector<std::string> journal;
    Scene* scene = h.runEmptyScene();
    Probe* a = Probe::create(&journal, "a");
    a->addChild(Probe::create(&journal, "b"));
    scene->addChild(a);
    // Drains the pool's references, which leaves the nodes held by the tree alone. The entries
    // made on entering are then cleared.
    h.step();
    journal.clear();
    a->removeFromParent();
    h.step(); // the pool drain
    EXPECT_EQ(journal.back(), "destroyed b");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "destroyed a"), journal.end());
}

TEST_F(NodeTest, DestroyedNodeTakesItsTimersActionsAndListenersWithIt) {
    Scene* scene = h.runEmptyScene();
    RefPtr<Node> node(Node::create());
    scene->addChild(node.get());
    int fired = 0;
    bool heard = false;
    node->schedule([&](float) { ++fired; }, 0.f, "t");
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](int, Event*) { heard = true; };
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node.get());
    // Without cleanup the timer and the listener are still attached, so it is the node's
    // destruction that has to remove them.
    node->removeFromParent(false);
    // Keeps the listener alive so that it can be asked about its registration after the dispatcher
    // has dropped it.
    RefPtr<EventListenerKeyboard> keepListener(listener);
    node.reset();
    h.step();
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(listener->isRegistered()) << "the dispatcher let go of it";
    h.director()->getEventDispatcher()->dispatchKeyPressed(KEY_ENTER);
    EXPECT_FALSE(heard);
}

TEST_F(NodeTest, AddingTwiceOrMakingACycleIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    // The chain is a, b, c from the top, so putting a under c would close a loop. The call is
    // logged and changes nothing.
    c->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(h.logContains("own ancestor"));
    a->addChild(c);
    EXPECT_EQ(c->getParent(), b);
    EXPECT_TRUE(h.logContains("already has a parent"));
    // A null child is ignored, which leaves b as the only one.
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeTest, RemoveAllChildrenFromInsideAChildsCallback) {
    Scene* scene = h.runEmptyScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    for (int i = 0; i < 5; ++i) {
        parent->addChild(Node::create());
    }
    Node* first = parent->getChildren().front();
    // The timer belongs to one of the children being removed, so that child is taken out while its
    // own callback is running. The callback holds only the parent, which the scene keeps alive.
    first->scheduleOnce([parent](float) { parent->removeAllChildren(); }, 0.1f, "clear");
    // Half a second is well past the delay of 0.1, so the callback has run by the time the
    // children are counted.
    h.advance(0.5);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}
