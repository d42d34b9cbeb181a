#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <vector>

/// A frame drawn around what the keyboard or a controller has in focus: a white band between two dark edges, so
/// that it shows on light and dark pictures alike, and looks like nothing else on the screen. The highlight's own
/// pictures stay as they are; the ring only tells focus apart from a choice that is in force.
class FocusRing : public engine::Node {
public:
    static FocusRing* create(); ///< Hidden until `surround` is called.
    bool init() override;

    /// Shows the ring around the union of `boxes` (in the parent's coordinates), a little outside it.
    void surround(const std::vector<engine::Rect>& boxes);
    /// The area inside the ring: the union of the boxes last surrounded.
    const engine::Rect& getSurrounded() const { return surrounded_; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    static constexpr float kGap = 5.f;                 ///< Space between the boxes and the ring.
    static constexpr float kEdge = 3.f;                ///< Width of each of the two dark edges.
    static constexpr float kCore = 6.f;                ///< Width of the white band between them.
    static constexpr float kWidth = 2 * kEdge + kCore; ///< The ring's whole width.

private:
    engine::Rect surrounded_;
};

// Ownership: a plain node; whoever adds it owns it. It keeps no pointer to what it surrounds.
