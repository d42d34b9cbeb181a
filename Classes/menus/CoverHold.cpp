/*
 * Decides which nodes under opaque sprites cannot be seen, pauses their actions and hides them,
 * and later replays what they missed. hold walks down the layer: a node whose reach is covered is
 * held with its whole subtree, otherwise its children are judged one by one. While something is
 * held, missFrame must be told of each skipped action step, since release replays exactly that
 * list. coversUnchanged compares the covers with the snapshot hold took, so the caller can tell
 * when the hold no longer fits.
 */
#include "menus/CoverHold.h"

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// `any` tells an empty box from one at the origin; without it the zero start values would stretch
// each union to (0, 0).
struct Bounds {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void add(float ax0, float ay0, float ax1, float ay1) {
        if (!any) {
            any = true;
            x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1;
            return;
        }
        x0 = std::min(x0, ax0), y0 = std::min(y0, ay0), x1 = std::max(x1, ax1), y1 = std::max(y1, ay1);
    }
};

// The node's own picture reach, turned any way about its anchor and grown by `grow`; subtree added after.
void addReach(const Node* node, const CoverHold::Reach& reach, Bounds& b) {
    const Size& size = node->getContentSize();
    // Layers (menus among them) draw nothing of their own; only what they hold counts.
    if (!dynamic_cast<const Layer*>(node) && size.width > 0 && size.height > 0) {
        // Turning about the anchor keeps each corner inside the circle through the farthest one,
        // so the circle's square holds at any angle. An unscaled 60 x 80 picture anchored at its
        // centre has radius 50 and takes 100 x 100; a reach of 1.2 makes that 120 x 120.
        const AffineTransform toWorld = node->getNodeToWorldTransform();
        const Vec2& a = node->getAnchorPoint();
        const Vec2 centre = toWorld.apply(Vec2(a.x * size.width, a.y * size.height));
        float radius = 0;
        for (const Vec2& corner :
             {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)}) {
            const Vec2 p = toWorld.apply(corner);
            radius = std::max(radius, std::hypot(p.x - centre.x, p.y - centre.y));
        }
        radius *= std::max(1.f, reach ? reach(node) : 1.f);
        b.add(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
    }
    for (const Node* child : node->getChildren()) {
        if (child->isVisible()) {
            addReach(child, reach, b);
        }
    }
}

bool shows(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace

Rect CoverHold::reachOf(Node* node, const Reach& reach) const {
    Bounds b;
    addReach(node, reach, b);
    // With nothing to draw the result is empty, which hides() accepts without a cover.
    if (!b.any) {
        return Rect();
    }
    return Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

bool CoverHold::hides(const Rect& worldReach) {
    // What lies off the screen is never drawn: only the part on it needs a cover.
    const float x0 = std::max(worldReach.getMinX(), screen_.getMinX());
    const float y0 = std::max(worldReach.getMinY(), screen_.getMinY());
    const float x1 = std::min(worldReach.getMaxX(), screen_.getMaxX());
    const float y1 = std::min(worldReach.getMaxY(), screen_.getMaxY());
    if (x1 <= x0 || y1 <= y0) {
        return true;
    }
    const Rect onScreen(x0, y0, x1 - x0, y1 - y0);
    // One cover must contain the whole visible part; two that only cover it together do not count.
    for (Cover& c : covers_) {
        if (c.sprite->coversOpaquely(onScreen)) {
            c.used = true;
            return true;
        }
    }
    return false;
}

void CoverHold::holdSubtree(Node* node) {
    ActionManager* actions = node->getActionManager();
    // Actions already paused are left out, so release neither steps nor resumes what was paused
    // elsewhere.
    if (actions && node->getNumberOfRunningActions() > 0 && !actions->isTargetPaused(node)) {
        actions->pauseTarget(node);
        held_.emplace_back(node);
    }
    for (Node* child : node->getChildren()) {
        holdSubtree(child);
    }
}

void CoverHold::consider(Node* node, const Reach& reach) {
    if (!node->isVisible()) {
        return; // draws nothing as it is; left to run
    }
    if (hides(reachOf(node, reach))) {
        holdSubtree(node);
        // Only the root is made invisible; the nodes below keep their own flags, so release need
        // not restore them.
        node->setVisible(false);
        hidden_.emplace_back(node);
        return;
    }
    for (Node* child : node->getChildren()) {
        consider(child, reach);
    }
}

bool CoverHold::hold(Node* layer, const Node* except, const std::vector<Sprite*>& covers, const Rect& screen,
                     const Reach& reach) {
    // A second call during a hold changes nothing and returns true; a null layer holds nothing.
    if (isHolding() || !layer) {
        return isHolding();
    }
    screen_ = screen;
    covers_.clear();
    for (Sprite* s : covers) {
        if (s) {
            covers_.push_back(Cover{RefPtr<Sprite>(s), s->getSpriteFrame(), s->getNodeToWorldTransform()});
        }
    }
    const std::vector<Node*> children = layer->getChildren(); // a copy: consider changes visibility only
    for (Node* child : children) {
        if (child != except) {
            consider(child, reach);
        }
    }
    // Only the covers that hide something are watched.
    covers_.erase(std::remove_if(covers_.begin(), covers_.end(), [](const Cover& c) { return !c.used; }),
                  covers_.end());
    return isHolding();
}

void CoverHold::missFrame(float dt, unsigned long long frame) {
    if (isHolding()) {
        missed_.push_back(Missed{dt, frame});
    }
}

bool CoverHold::coversUnchanged() const {
    for (const Cover& c : covers_) {
        const AffineTransform t = c.sprite->getNodeToWorldTransform();
        const AffineTransform& o = c.toWorld;
        // The comparison is exact, so even the smallest shift of a cover counts as a change.
        const bool same = c.sprite->getSpriteFrame() == c.frame && t.a == o.a && t.b == o.b && t.c == o.c &&
                          t.d == o.d && t.tx == o.tx && t.ty == o.ty && c.sprite->isRunning() &&
                          c.sprite->getDisplayedOpacity() == 255 && shows(c.sprite.get());
        if (!same) {
            return false;
        }
    }
    return true;
}

void CoverHold::release(unsigned long long frameInProgress) {
    if (!isHolding()) {
        return;
    }
    ActionManager* actions = Director::getInstance()->getActionManager();
    if (actions) {
        for (const Missed& m : missed_) {
            // The frame in progress still gets its normal step once the nodes are resumed, so
            // replaying it would advance them twice. With frames 7, 8 and 9 missed and 9 in
            // progress, only 7 and 8 are replayed.
            if (frameInProgress != 0 && m.frame == frameInProgress) {
                continue;
            }
            // All nodes take one frame's step before any takes the next, as in a normal run.
            for (const RefPtr<Node>& n : held_) {
                actions->stepTarget(n.get(), m.dt);
            }
        }
        for (const RefPtr<Node>& n : held_) {
            actions->resumeTarget(n.get());
        }
    }
    for (const RefPtr<Node>& n : hidden_) {
        n->setVisible(true);
    }
    // Emptying hidden_ ends the hold, and the references to the nodes and covers are dropped here.
    held_.clear();
    hidden_.clear();
    covers_.clear();
    missed_.clear();
}

std::vector<Node*> CoverHold::heldNodes() const {
    std::vector<Node*> out;
    for (const RefPtr<Node>& n : held_) {
        out.push_back(n.get());
    }
    return out;
}
