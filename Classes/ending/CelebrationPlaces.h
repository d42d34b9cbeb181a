#pragma once

#include "rules/Celebrations.h"

#include "engine/Geometry.h"

#include <string>

/// Placement by named points: the level key and the built-in positions of one celebration on the running screen
/// profile. A celebration names its points with an enumeration whose values are the table's point numbers, so its
/// script says `at(FrogPoint::Worm)` and never a bare number.
class CelebrationPlaces {
public:
    /// Sets the level key from the level being played and copies the running profile's column of the table of
    /// `celebration` (every point (0, 0) on a profile past the tables).
    void load(rules::Celebration celebration);

    /// The named point `point`, in design units.
    template <class Point> engine::Vec2 at(Point point) const { return numbered(static_cast<int>(point)); }

    /// The level key ("end1" to "end4"; empty before `load` and on a level without one).
    const std::string& levelKey() const { return levelKey_; }
    /// `pattern` with its "%s" replaced by the level key.
    std::string keyed(const char* pattern) const;
    const rules::CelebrationPositions& positions() const { return positions_; }

private:
    engine::Vec2 numbered(int n) const;

    std::string levelKey_;
    rules::CelebrationPositions positions_;
};
