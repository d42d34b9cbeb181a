/*
 * Turns the level being played and the screen profile into frame names and points; load has to run
 * before either lookup.
 */
#include "ending/CelebrationPlaces.h"

#include "ending/CelebrationStage.h"
#include "startup/GameManger.h"

void CelebrationPlaces::load(rules::Celebration celebration) {
    levelKey_ = rules::celebrationLevelKey(celebration, GameManger::currentLevel);
    positions_ = rules::CelebrationPositions::forProfile(celebration, GameManger::getProfileIndex());
}

// Passes no number, so a "%d" in the pattern would become 0.
std::string CelebrationPlaces::keyed(const char* pattern) const {
    return celebrationFrameName(pattern, levelKey_);
}

engine::Vec2 CelebrationPlaces::numbered(int n) const {
    const rules::CelebrationPoint p = positions_.point(n);
    return engine::Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}
