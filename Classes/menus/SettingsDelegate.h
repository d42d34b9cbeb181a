#pragma once

/// Told by the settings overlay when it closes itself, just before it leaves its parent.
class SettingsDelegate {
public:
    virtual ~SettingsDelegate() = default;
    virtual void settingsDidDismiss() {}
};

// The overlay keeps a non-owning pointer to its delegate; the delegate outlives the overlay (it is its parent).
