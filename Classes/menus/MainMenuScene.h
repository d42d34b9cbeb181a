#pragma once

#include "engine/Scene.h"

/// The main menu: loads the menu's sprite sheets and holds one MainMenuLayer.
class MainMenuScene : public engine::Scene {
public:
    /// A new main-menu scene (autoreleased), or null when its set-up fails.
    static MainMenuScene* create();
    bool init() override;
};

// Ownership: the scene owns its layer as a child; the sheets it loads stay in the engine's caches.
