#pragma once

#include <functional>
#include <string>
#include <vector>

class CelebrationScript;
class CelebrationStage;

/// How a celebration shows its praise: the picture grows from scale 0.2 by `growth` in 1 s, centred across the
/// window at `height` (a share of the window's height), at `z`; the effects and the music are stopped first when
/// `silenceFirst`.
struct PraiseLook {
    float height;
    float growth;
    int z;
    bool silenceFirst;
};

/// The praise of a celebration: the eleven praise names, one picked at random, its picture shown and its sound
/// spoken in the chosen accent.
class CelebrationPraise {
public:
    CelebrationPraise();

    /// Picks a praise with one random draw (draw modulo the list size), shows its picture (name + ".png") as `look`
    /// says and speaks it (name + ".mp3"). Returns the praise chosen.
    const std::string& show(CelebrationStage& stage, const PraiseLook& look);
    /// The praise step of the scripted celebrations: the praise at the top of the window (growing to scale 0.8, the
    /// effects and music stopped first when `silenceFirst`), then after 1.5 s `leave`.
    void play(CelebrationStage& stage, CelebrationScript& script, bool silenceFirst, std::function<void()> leave);

    /// The praise names, in pick order.
    const std::vector<std::string>& names() const { return names_; }
    /// The praise chosen; empty until one is.
    const std::string& chosen() const { return chosen_; }

private:
    std::vector<std::string> names_;
    std::string chosen_;
};
