/*
 * Keeps a tree of reference-counted nodes and passes stage notices, displayed opacity and colour,
 * transforms and drawing down through it. A parent holds one reference to each child, while the
 * child points back without one. Children are sorted lazily, by z and then by arrival, whenever a
 * reader needs the order and the dirty flag is set. Entering the stage resumes a node's timers and
 * actions, leaving pauses them and cleanup removes them; the services behind these come from the
 * director and are given the node's address as target. Stage and cleanup walks go over a retained
 * snapshot, because their callbacks may change the tree.
 */
#include "engine/Node.h"

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/VisibleChange.h"

#include <algorithm>

namespace engine {
namespace {

// Breaks ties between children of equal z. The counter is shared by the whole process and has no
// lock.
std::uint64_t nextOrderOfArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Treats 255 as one, so a parent at 255 leaves the value unchanged. The division rounds down: 128
// under 128 gives 16384 / 255 = 64.
std::uint8_t multiply(std::uint8_t own, std::uint8_t parent) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(own) * static_cast<unsigned>(parent) / 255u);
}

} // namespace

Node::Node() = default;

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // Never create a director from a destructor: during teardown there may be none.
    if (Director* director = Director::peekInstance()) {
        if (ActionManager* actions = director->getActionManager()) {
            actions->removeAllActionsFromTarget(this);
            actions->resumeTarget(this);
        }
        if (Scheduler* scheduler = director->getScheduler()) {
            // The scheduler keeps bare target pointers, so its entries for this node have to go
            // before the memory does.
            scheduler->unscheduleAllForTarget(this);
            // Takes the address out of the scheduler's paused set; a later object at the same
            // address would otherwise count as paused.
            scheduler->resumeTarget(this);
        }
        if (EventDispatcher* events = director->getEventDispatcher()) {
            events->removeEventListenersForTarget(this);
        }
    }
    // The member list is emptied before any release, so code run by a dying child finds no
    // half-released siblings here. A child that someone else retains lives on, hence its parent
    // pointer is cleared. No onExit or cleanup is sent from here.
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        child->parent_ = nullptr;
        child->release();
    }
}

// Calls `f` in sorted order for the children present when the walk begins; children added
// meanwhile are not visited. The extra references keep the snapshot's pointers valid whatever `f`
// removes.
template <class F> void Node::forEachChildSafely(F f) {
    sortChildrenIfNeeded();
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) {
        child->retain();
    }
    for (Node* child : snapshot) {
        // An earlier call may have removed this sibling or moved it to another parent.
        if (child->parent_ == this) {
            f(child);
        }
    }
    for (Node* child : snapshot) {
        child->release();
    }
}

// ---- transform ----

// Each setter notes a visible change only when the value changes, so that a still screen draws nothing.

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor != anchor_) {
        anchor_ = anchor;
        markVisibleChange();
    }
}

void Node::setContentSize(const Size& size) {
    if (size != contentSize_) {
        contentSize_ = size;
        markVisibleChange();
    }
}

void Node::setFlippedX(bool flipped) {
    if (flipped != flippedX_) {
        flippedX_ = flipped;
        markVisibleChange();
    }
}

void Node::setFlippedY(bool flipped) {
    if (flipped != flippedY_) {
        flippedY_ = flipped;
        markVisibleChange();
    }
}

void Node::setVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        markVisibleChange();
    }
}

// Read from right to left: shift the anchor to the origin, scale, rotate, then move to the
// position. With size 100 by 50, anchor (0.5, 0.5), scale 2, no rotation and position (10, 20),
// the corner (100, 50) becomes (50, 25), then (100, 50), then (110, 70). The flip flags take no
// part.
AffineTransform Node::getNodeToParentTransform() const {
    return AffineTransform::translation(position_.x, position_.y) * AffineTransform::rotationClockwise(rotation_) *
           AffineTransform::scaling(scaleX_, scaleY_) *
           AffineTransform::translation(-anchor_.x * contentSize_.width, -anchor_.y * contentSize_.height);
}

// Nothing is cached: each call multiplies the ancestors in from the left, so the result is current
// and the cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Given in the parent's space and based on this node's content size alone; children reaching
// beyond it do not count.
Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), getNodeToParentTransform());
}

// ---- appearance ----

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    // A parent that does not cascade contributes 255, which leaves the node's own value in force.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    const std::uint8_t displayed = multiply(opacity_, parentOpacity);
    if (displayed != displayedOpacity_) {
        displayedOpacity_ = displayed;
        markVisibleChange();
    }
    // The children are visited even when this node's displayed value stays the same, because the
    // cascade switch may have changed what they receive.
    const std::uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (Node* child : children_) {
        child->updateDisplayedOpacity(passed);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // Switching the cascade leaves this node's own displayed value alone; the call lets the
    // descendants gain or lose its factor.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE);
}

// Works as updateDisplayedOpacity does, channel by channel, with white as the neutral value.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    const Color3B displayed(multiply(color_.r, parentColor.r), multiply(color_.g, parentColor.g),
                            multiply(color_.b, parentColor.b));
    if (displayed != displayedColor_) {
        displayedColor_ = displayed;
        markVisibleChange();
    }
    const Color3B passed = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (Node* child : children_) {
        child->updateDisplayedColor(passed);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE);
}

// ---- tree ----

void Node::setLocalZOrder(int z) {
    if (z == localZ_) {
        return;
    }
    localZ_ = z;
    markVisibleChange();
    if (parent_) {
        // The order lives in the parent's list, which is sorted at its next use. The arrival
        // number stays, so among equals the node keeps its old rank.
        parent_->childrenDirty_ = true;
    }
}

// The shorter forms fill in the z and tag the child already carries.
void Node::addChild(Node* child) {
    if (child) {
        addChild(child, child->localZ_, child->tag_);
    }
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) {
        addChild(child, localZOrder, child->tag_);
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node: addChild with no child ignored");
        return;
    }
    if (child->parent_) {
        log("Node: addChild of a node that already has a parent ignored");
        return;
    }
    // Starts at this node, so adding a node to itself is caught too. A cycle would make the walks
    // up and down the tree endless.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("Node: addChild would make a node its own ancestor; ignored");
            return;
        }
    }
    // This is the parent's reference, given back by removeChild or the destructor.
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->tag_ = tag;
    // Renewed on every add, so a node that is taken off and added again goes after siblings of
    // equal z.
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    markVisibleChange();
    // The displayed values still reflect the time without this parent.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    // A parent already on stage brings the child up to its own state at once. Should onEnter take
    // the child off again, the second notice is not due.
    if (running_) {
        child->onEnter();
        if (enterFinished_ && child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

// Looks at direct children alone. When several share the tag, the lowest z wins, then the earliest
// arrival.
Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

// Refers to the live list, so adding or removing children while iterating over it can invalidate
// the iterators; copy it first in that case.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) {
        return;
    }
    // Arrival numbers differ between siblings, so no two compare equal and the result is fixed
    // although std::sort is not stable.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        return;
    }
    // The child may be running the very callback that removes it; whoever called that keeps it alive.
    child->retain();
    if (child->running_) {
        child->onExit();
    }
    // Without cleanup, timers and actions stay registered. They were paused by onExit if the child
    // was running, and resume when it enters again.
    if (cleanup) {
        child->cleanup();
    }
    // Searched for only now, since onExit and cleanup may have changed the list. If they already
    // removed the child, the test fails and the parent's reference is not released twice.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->parent_ = nullptr;
        markVisibleChange();
        // Takes the former parent's factor out of the displayed values.
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::WHITE);
        child->release(); // the parent's reference
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node: removeChildByTag(%d): no such child", tag);
    }
}

void Node::removeAllChildren(bool cleanup) {
    // removeChild shrinks the list, so the walk has to use a snapshot.
    forEachChildSafely([&](Node* child) { removeChild(child, cleanup); });
}

// The parent's reference may be the last one, so the node may be gone on return.
void Node::removeFromParent(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

// ---- stage ----

void Node::onEnter() {
    // Set before the children are visited, so that a child added by one of their callbacks is
    // entered by addChild.
    running_ = true;
    enterFinished_ = false;
    // Timers and actions started off stage were registered as paused and begin to run here.
    resume();
    forEachChildSafely([](Node* child) {
        // A child that an earlier callback removed and added again has already been entered by
        // addChild.
        if (!child->running_) {
            child->onEnter();
        }
    });
}

void Node::onEnterTransitionDidFinish() {
    enterFinished_ = true;
    forEachChildSafely([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExit() {
    running_ = false;
    enterFinished_ = false;
    pause();
    forEachChildSafely([](Node* child) {
        if (child->running_) {
            child->onExit();
        }
    });
}

// Goes through the whole subtree but detaches nobody: the nodes keep their children and lose their
// actions, timers and listeners.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (EventDispatcher* events = getEventDispatcher()) {
        events->removeEventListenersForTarget(this);
    }
    forEachChildSafely([](Node* child) { child->cleanup(); });
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node: runAction with no action ignored");
        return nullptr;
    }
    // The last argument asks for a paused start while the node is off stage.
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers ----

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // Repeat 0 means a single firing, as the scheduler stops once the count of firings exceeds
    // `repeat`. An earlier timer of this node with the same key is replaced.
    getScheduler()->schedule(std::move(callback), this, 0.f, 0, delay, !running_, key);
}

// `repeat` counts the firings after the first. With interval 0.5, repeat 2 and delay 2 the timer
// is due at 2, 2.5 and 3 seconds; with no delay the first comes after one interval.
void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    // The cast is needed because the scheduler takes a plain pointer; it merely compares it.
    return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdate() {
    // Captures a bare pointer, which holds because the destructor unschedules the entry. A second
    // call replaces the first.
    getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, !running_);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

// Stops this node's timers and actions; children and event listeners are not touched.
void Node::pause() {
    paused_ = true;
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

// ---- services ----

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, since the children are reached only through here; timers and
    // actions go on.
    if (!visible_) {
        return;
    }
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Sorting has put negative z first, so those children are drawn behind this node and the rest
    // in front: z -1, then the node itself, then 0 and 3.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
        children_[i]->visit(renderer, toWorld);
    }
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, toWorld);
    }
}

// A plain node draws nothing and serves to group, place and tint its children.
void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
