#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rules {

/// Which celebration an edition plays after the fifth right answer of a pass.
enum class Celebration { Rocket, Monkeys, Dinosaurs, Frogs };

/// The celebration of edition code `edition`: 1A the rocket, 1B the monkeys, 1C the dinosaurs, and every other code
/// (1D, and kUnknownEdition for an identifier that was not recognised) the frogs.
Celebration celebrationForEdition(int edition);

/// The key ("end1" to "end4") that the level-specific pictures of `celebration` carry for level index `level`.
/// The monkeys and the frogs use "end1" to "end4" for the levels 0 to 3 and no key (empty) for any other level;
/// the dinosaurs use "end2" for level 0 and "end1" for every other level; the rocket has no key.
std::string celebrationLevelKey(Celebration celebration, int level);

/// A point in the design units of one screen profile, origin bottom-left.
struct CelebrationPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CelebrationPoint& o) const { return x == o.x && y == o.y; }
};

/// The built-in named positions of one celebration for one screen profile (the profile index of the screen-profile
/// file, 0 to 4). Points are numbered from 1. For a profile outside 0 to 4 every point is (0, 0).
class CelebrationPositions {
public:
    CelebrationPositions() = default;
    static CelebrationPositions forProfile(Celebration celebration, int profile);

    /// Point `n` (1-based); (0, 0) for a number outside the table.
    CelebrationPoint point(int n) const;
    std::size_t size() const { return points_.size(); }

    /// How many screen profiles the tables have a column for.
    static constexpr int kProfiles = 5;

private:
    std::vector<CelebrationPoint> points_;
};

} // namespace rules
