#pragma once

/// Told by the maker-information overlay when it closes itself, just before it leaves its parent.
class KIVInfoDelegate {
public:
    virtual ~KIVInfoDelegate() = default;
    virtual void KIVInfoDidDismiss() {}
};

// The overlay keeps a non-owning pointer to its delegate; the delegate outlives the overlay (it is its parent).
