#pragma once

#include "ending/CelebrationPlaces.h"
#include "ending/CelebrationPraise.h"
#include "ending/CelebrationScript.h"
#include "ending/CelebrationStage.h"

#include "engine/Scene.h"

#include <string>
#include <vector>

/// The dinosaur celebration: the big dinosaur on the left grows into view and blows smoke while a butterfly
/// flutters and flowers come up; the dinosaur on the right slides in, turns its head, opens its mouth and
/// breathes fire while a small flying dinosaur crosses the sky; both puff smoke, a big butterfly swoops across,
/// and at 8.4 s the music stops and a praise is shown and spoken; 1.5 s later the exit rule leads to the next
/// pass or to the main menu. It takes no input.
class EndGameLayer1C : public engine::Layer {
public:
    static EndGameLayer1C* create();
    /// The pictures the layer reads whole (not from a sheet), in the order it first reads them: the end scene
    /// decodes them ahead from this list.
    static const std::vector<std::string>& pictures();
    bool init() override;
    ~EndGameLayer1C() override;

    void initPositions(); ///< The level key and the position table of the running screen profile.
    void addSmokeAndFlies();
    void moveRightDinoHead();
    void addFlowerRotateFliesRemoveLeftSmoke();
    void addFlower2RoateFlies();
    void openRightDinoMouth();
    void fire1BigEyes(); ///< Eyes and the first flame; the flying dinosaur sets off.
    void fire2Add();
    void addSmokeRightDino();
    void fadeOutRightDinoSmokeAndFire();
    void removeBigEyesRightDino(); ///< A fresh open-mouth face; the big butterfly sets off.
    void addSmokeToBothDino();
    void removeLast();
    void playPraises();
    void moveToMainMenu(); ///< The exit rule: another pass while more than four words are left, else the menu.

    const std::string& getLevelKey() const { return places_.levelKey(); }
    const std::string& getChosenPraise() const { return praise_.chosen(); }

private:
    CelebrationStage stage_{this, "EndGameLayer1C"};
    CelebrationScript script_{this};
    CelebrationPlaces places_;
    CelebrationPraise praise_;
};

// Ownership: every sprite is a child of the layer; timers and actions end with the layer. The stage and the script
// runner are the layer's own parts and hold only a plain pointer back to it.
