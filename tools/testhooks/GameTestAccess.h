#pragma once

// What tests and tools do to the game that the game never does itself. Built into the test programs and the
// tools alone, never into the shipped library; the game's classes name these structs as friends.

#include <functional>

namespace engine {
class Scene;
}
class GamePlayLayer;

struct GameMangerTestAccess {
    /// Every static of GameManger back at its value at process start (tests and tools load the game data
    /// several times in one process).
    static void resetForTesting();
};

struct GamePlayLayerTestAccess {
    /// Leaving play from `layer` shows what `factory` makes instead of the main menu; a factory that returns
    /// null stands for a main menu that cannot be made.
    static void setExitSceneFactory(GamePlayLayer* layer, std::function<engine::Scene*()> factory);
};
