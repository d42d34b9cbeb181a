#pragma once

#include "engine/Scene.h"

/// The end-of-level scene: loads the celebration sheets and holds the running edition's celebration layer.
class EndGameScene : public engine::Scene {
public:
    /// A new end scene (autoreleased), or null when the engine scene's own set-up fails.
    static EndGameScene* create();
    /// Starts decoding in the background the pictures the running edition's end scene reads beyond its two
    /// shared sheets (its own sheet and the pictures its celebration layer reads whole), so that its set-up
    /// finds them ready.
    static void prefetchPictures();
    bool init() override;
    ~EndGameScene() override;

    /// The exit rule every celebration ends with: a new pass of the same level (0.5 s fade) while more than
    /// four of its words are unanswered, otherwise the main menu (1.5 s fade through white).
    static void leave();
};

// Ownership: the scene owns its celebration layer as a child; nothing is unloaded when it ends.
