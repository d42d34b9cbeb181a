#pragma once

#include "engine/Scene.h"

/// The end-of-level scene: loads the celebration sheets and holds the running edition's celebration layer.
class EndGameScene : public engine::Scene {
public:
    /// A new end scene (autoreleased), or null when the engine scene's own set-up fails.
    static EndGameScene* create();
    bool init() override;
    ~EndGameScene() override;
};

// Ownership: the scene owns its celebration layer as a child; nothing is unloaded when it ends.
