#pragma once

/// Told by the guide overlay when it closes itself, just before it leaves its parent.
class GuideDelegate {
public:
    virtual ~GuideDelegate() = default;
    virtual void guideDidDismiss() {}
};

// The overlay keeps a non-owning pointer to its delegate; the delegate outlives the overlay (it is its parent).
