#pragma once

#include "engine/Scene.h"

#include <string>
#include <vector>

/// The main menu: loads the menu's sprite sheets and holds one MainMenuLayer.
class MainMenuScene : public engine::Scene {
public:
    /// A new main-menu scene (autoreleased), or null when its set-up fails.
    static MainMenuScene* create();
    bool init() override;

    /// The sheets of the main menu and its overlays, in their loading order: for each its picture into the
    /// texture cache, then its frame list into the sprite-frame cache. The intro loads them ahead, the scene's
    /// set-up again (lists and pictures already cached are not loaded twice).
    static void addMenuSheets();
    /// The base names of those sheets ("Main Menu", ...), in that order.
    static const std::vector<std::string>& menuSheetNames();
};

// Ownership: the scene owns its layer as a child; the sheets it loads stay in the engine's caches.
