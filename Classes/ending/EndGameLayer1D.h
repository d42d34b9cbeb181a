#pragma once

#include "ending/CelebrationPlaces.h"
#include "ending/CelebrationPraise.h"
#include "ending/CelebrationScript.h"
#include "ending/CelebrationStage.h"

#include "engine/Geometry.h"
#include "engine/Scene.h"

#include <string>
#include <vector>

/// The frog celebration: two frogs sit in the grass. An insect (the level's character) walks up to the left frog,
/// which stretches its head, shoots out its tongue and eats it; insects dance, a moth flies past and both frogs get
/// butterfly eyes for a moment. A second insect walks up and the right frog eats it the same way; the dance, a
/// moth, a worm and the butterfly eyes follow, while a ladybug climbs the right edge all along. At 10.23 s the
/// music stops and a praise is shown and spoken; 1.5 s later the exit rule leads to the next pass or to the main
/// menu. It takes no input. Edition codes other than those of 1A, 1B and 1C play it too.
class EndGameLayer1D : public engine::Layer {
public:
    static EndGameLayer1D* create();
    /// The pictures the layer reads whole (not from a sheet), in the order it first reads them: the end scene
    /// decodes them ahead from this list.
    static const std::vector<std::string>& pictures();
    bool init() override;
    ~EndGameLayer1D() override;

    void initPositions(); ///< The level key and the position table of the running screen profile.

    // A frog stretches its head through pictures 04 to 01 and shoots its tongue; it lowers its head again
    // through 02, 03, 04 back to its resting picture 07.
    void starMovingLeftFrogHead();
    void starMovingLeftFrogHead1();
    void starMovingLeftFrogHead2();
    void starMovingLeftFrogHead3();
    void starMovingRightFrogHead();
    void starMovingRightFrogHead1();
    void starMovingRightFrogHead2();
    void starMovingRightFrogHead3();
    void starRemovingLeftFrogHead();
    void starRemovingLeftFrogHead1();
    void starRemovingLeftFrogHead2();
    void starRemovingLeftFrogHead3();
    void starRemovingRightFrogHead();
    void starRemovingRightFrogHead1();
    void starRemovingRightFrogHead2();
    void starRemovingRightFrogHead3();

    // The tongues: out in two steps, in again piece by piece.
    void addFirstTongue();
    void addFirstTongue1();
    void addFirstTongueRight();
    void addFirstTongue1Right();
    void removeFirstTongue();
    void removeFirstTongue1();
    void removeFirstTongue2();
    void removeSecondTongue();
    void removeSecondTongue1();
    void removeSecondTongue2();

    void moveSecondEatbleBug();   ///< The second insect walks up to the right frog.
    void removeFirstEatbleBug();  ///< The left frog eats the first insect; what follows is timed from here.
    void removeSecondEatbleBug(); ///< The right frog eats the second insect; what follows is timed from here.

    // Butterflies over both frogs' eyes; the last ones stay.
    void simuLateBigEyesFlies();
    void simuLateBigEyesFlies1();
    void simuLateBigEyesFlies2();
    void simuLateBigEyesFliesLast();
    void simuLateBigEyesFlies1Last();

    // The insects' dance: three run in, five strike a pose, three run out.
    void charAnimationStart();
    void charAnimationStart1();
    void charAnimationStart2();
    void charAnimationStart3();

    void moveMothLeftToRight();
    void moveMothRightToLeft();

    // The ladybug climbing the right edge, changing pace three times.
    void addRightLadyBug();
    void addRightLadyBug1();
    void addRightLadyBug2();
    void addRightLadyBug3();

    void addWorm();
    void removeWorm();

    void playPraises();
    void moveToMainMenu(); ///< The exit rule: another pass while more than four words are left, else the menu.

    const std::string& getLevelKey() const { return places_.levelKey(); }
    const std::string& getChosenPraise() const { return praise_.chosen(); }

private:
    void walkInsect(const engine::Vec2& end, int tag);
    void eat(int tag, const char* step);
    void runningInsect(const engine::Vec2& from, const engine::Vec2& to, bool mirrored, int tag);
    void ladyBugStep(float frameDelay, float toHeight, float seconds, const char* step);
    CelebrationStage::FrameLoop insectLoop(float delay, const char* what) const;

    CelebrationStage stage_{this, "EndGameLayer1D"};
    CelebrationScript script_{this};
    CelebrationPlaces places_;
    CelebrationPraise praise_;
};

// Ownership: every sprite is a child of the layer; timers and actions end with the layer. The stage and the script
// runner are the layer's own parts and hold only a plain pointer back to it.
