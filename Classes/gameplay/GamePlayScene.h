#pragma once

#include "engine/Scene.h"

/// The scene where a level is played: loads the gameplay sprite sheets, prepares the end scene's sheets in
/// the background and holds one GamePlayLayer. One showing of it is one pass of the level.
class GamePlayScene : public engine::Scene {
public:
    /// A new gameplay scene (autoreleased), or null when its set-up fails.
    static GamePlayScene* create();
    bool init() override;
    /// Starts decoding the scene's pictures in the background (the three sheets and the score strip's smoke
    /// and sparkle), so that its set-up finds them ready or waits only for the decode in flight. The sheets'
    /// frame lists are still added by the set-up, in its order.
    static void prefetchPictures();
};

// Ownership: the scene owns its layer as a child; the sheets it loads stay in the engine's caches.
