#pragma once

/// Told by the credits overlay when it closes itself, just before it leaves its parent.
class CreditsDelegate {
public:
    virtual ~CreditsDelegate() = default;
    virtual void creditsDidDismiss() {}
};

// The overlay keeps a non-owning pointer to its delegate; the delegate outlives the overlay (it is its parent).
