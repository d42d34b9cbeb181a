/*
 * Resets the game's static data and replaces a play layer's exit scene, reaching into classes that
 * grant these structs access.
 */
#include "GameTestAccess.h"

#include "gameplay/GamePlayLayer.h"
#include "startup/GameManger.h"

#include "engine/Geometry.h"

#include <utility>

// A static added to GameManger needs a line here too; otherwise its value carries over into the
// next session of the same process.
void GameMangerTestAccess::resetForTesting() {
    using G = GameManger;
    G::d.SetNull();
    G::index = 0;
    G::fontSizeInstruction = 0;
    G::fontSizeRead = 0;
    G::stars.clear();
    G::praises.clear();
    G::animations.reset();
    G::gameAnchors.reset();
    G::settingAnchor = G::guideAnchor = G::creditAnchor = G::kivAnchor = engine::Vec2();
    G::levels.clear();
    G::gameLevels.clear();
    G::mainObject.reset();
    G::plevels.clear();
    G::currentLevel = 0;
    G::currentIndex = 0;
    G::selectedCharacter.clear();
    G::selectedLevel.clear();
    G::unAnsweredIndexes.clear();
    G::dataFailed_ = false;
}

void GamePlayLayerTestAccess::setExitSceneFactory(GamePlayLayer* layer, std::function<engine::Scene*()> factory) {
    layer->makeExitScene_ = std::move(factory);
}
