#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/VisibleChange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;

/// A node of the scene tree. Position is the position of the anchor point in the parent's space
/// (measured from the parent's bottom-left corner); rotation is in degrees, clockwise; a child takes its
/// parent's position, rotation and scale. Opacity and colour cascade to children (on by default).
class Node : public Ref {
public:
    static Node* create(); ///< An empty, autoreleased node.
    virtual bool init();   ///< Set-up; subclasses call the base first. Returns false on failure.
    ~Node() override;

    // ---- transform ----
    /// Transform setters are plain calls (actions set them every frame); each notes a visible change only when
    /// the value changes, so that a still screen draws nothing.
    void setPosition(const Vec2& position) {
        if (position != position_) {
            position_ = position;
            markVisibleChange();
        }
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    /// Normalised (0..1) point of the content that `position` refers to. Node default (0, 0); sprites and
    /// labels (0.5, 0.5).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScaleX(float s) {
        if (s != scaleX_) {
            scaleX_ = s;
            markVisibleChange();
        }
    }
    void setScaleY(float s) {
        if (s != scaleY_) {
            scaleY_ = s;
            markVisibleChange();
        }
    }
    /// Scale x (meaningful when x and y are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees) {
        if (degrees != rotation_) {
            rotation_ = degrees;
            markVisibleChange();
        }
    }
    float getRotation() const { return rotation_; }

    /// Mirrors the node's own picture; children and bounding box are unaffected.
    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    /// Content box after this node's transform, in the parent's space (content size times scale,
    /// rotation taken into account: the axis-aligned bounds of the rotated box).
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // ---- appearance ----
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    /// Own opacity times the displayed opacity of the parent (when cascading), 0..255.
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // ---- tree ----
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    static constexpr int INVALID_TAG = -1;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    /// Drawing order among siblings: higher z drawn later (on top); equal z in order of addition.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }

    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    /// The first child with `tag`, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// Children in drawing order (z, then order of addition).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    /// Removes `child`; with `cleanup` its actions and timers (and its subtree's) are stopped.
    /// Safe to call from inside the child's own callback: the caller of the callback keeps it alive.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    // ---- stage ----
    /// Called when the node (or an ancestor) joins the running scene; resumes its timers and actions.
    virtual void onEnter();
    /// Called after the enter transition finished (scene fully shown).
    virtual void onEnterTransitionDidFinish();
    /// Called when the node leaves the running scene; pauses its timers and actions.
    virtual void onExit();
    /// Stops actions and timers of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- actions ----
    Action* runAction(Action* action); ///< Starts `action` on this node; returns it.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- timers (keys are per node; scheduling an existing key replaces it) ----
    using TimerCallback = std::function<void(float)>;
    /// Fires once, `delay` seconds from now.
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    /// Repeating timer; see Scheduler::schedule for the exact rule.
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    /// Calls `update(dt)` every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    /// Holds this node's own timers and actions (not its children's).
    virtual void pause();
    virtual void resume();
    /// Whether the node is held (by `pause` or by leaving the stage). A paused node on stage still hears input.
    bool isPaused() const { return paused_; }

    // ---- services ----
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // ---- drawing ----
    /// Draws this node and its subtree: children with z < 0, then the node, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Draws this node alone with its world transform; the base draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    /// Monotonic counter of additions, used to keep equal-z siblings in insertion order.
    std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

protected:
    Node();
    void updateDisplayedOpacity(std::uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);
    void sortChildrenIfNeeded() const;

    // What actions set every frame comes first, beside the reference count: in the first 32 bytes of the node.
    Vec2 position_;
    float rotation_ = 0.f;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    Vec2 anchor_;
    Size contentSize_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeColor_ = true;
    bool visible_ = true;
    int tag_ = INVALID_TAG;
    int localZ_ = 0; // beside the tag: no padding either side
    std::string name_;
    std::uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool enterFinished_ = false; // onEnterTransitionDidFinish seen since the last onEnter

private:
    /// Calls `f` for each child in drawing order; children added or removed by `f` are handled safely.
    template <class F> void forEachChildSafely(F f);

    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
};

// Ownership: a parent retains each child and releases it on removal; `getParent()` is a weak back pointer.

} // namespace engine
