#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class Node;
class Sprite;
class SpriteFrame;
} // namespace engine

/// Holds what an opaque picture on top hides: those nodes stop moving and are not drawn, so a still panel over an
/// animated screen costs what the panel costs. Released, they are brought up to the time they would have
/// reached, one missed frame's step at a time, so that what shows afterwards is what would have shown had they
/// run all along. Only actions are held; timers keep running.
class CoverHold {
public:
    /// How far a node's own animation may grow it: a factor (at least 1) on its distance to its farthest corner.
    using Reach = std::function<float(const engine::Node*)>;

    CoverHold() = default;
    CoverHold(const CoverHold&) = delete;
    CoverHold& operator=(const CoverHold&) = delete;

    /// Holds each child of `layer` but `except` whose reach (turned any way about its position and grown by
    /// `reach`, clipped to `screen`) lies wholly under one of `covers` painted fully opaque; a child that is not
    /// wholly hidden is looked into, its children judged alike. True when something is held.
    bool hold(engine::Node* layer, const engine::Node* except, const std::vector<engine::Sprite*>& covers,
              const engine::Rect& screen, const Reach& reach);
    /// A frame whose action step the held nodes miss: its `dt` and the director's frame number.
    void missFrame(float dt, unsigned long long frame);
    /// Whether every cover still shows as it did when the nodes were held (picture, place, opacity).
    bool coversUnchanged() const;
    /// Shows the held nodes again after stepping their actions through every missed frame but `frameInProgress`
    /// (a frame whose action step is still to come; 0 for none), and lets them run from there.
    void release(unsigned long long frameInProgress);

    bool isHolding() const { return !hidden_.empty(); }
    /// The nodes whose actions are held, in the order they were held.
    std::vector<engine::Node*> heldNodes() const;

private:
    struct Cover {
        engine::RefPtr<engine::Sprite> sprite;
        engine::SpriteFrame* frame = nullptr;
        engine::AffineTransform toWorld;
        bool used = false; // hides something
    };
    struct Missed {
        float dt;
        unsigned long long frame;
    };
    bool hides(const engine::Rect& worldReach);
    engine::Rect reachOf(engine::Node* node, const Reach& reach) const;
    void consider(engine::Node* node, const Reach& reach);
    void holdSubtree(engine::Node* node);

    std::vector<Cover> covers_;
    engine::Rect screen_;
    std::vector<engine::RefPtr<engine::Node>> held_;   // actions held
    std::vector<engine::RefPtr<engine::Node>> hidden_; // made invisible (the roots of held subtrees)
    std::vector<Missed> missed_;
};
