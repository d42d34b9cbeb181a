#pragma once

#include "ending/CelebrationPlaces.h"
#include "ending/CelebrationPraise.h"
#include "ending/CelebrationScript.h"
#include "ending/CelebrationStage.h"

#include "engine/Scene.h"

#include <string>
#include <vector>

/// The monkey celebration: over 9.7 s a jungle of sky, trees and grass fills with monkeys (a big one growing in
/// front of a tree, others behind trees, on a branch, seated and standing in the grass); they move their arms,
/// blink and close their eyes while eight of the level's characters join them; then a praise is shown and spoken
/// and 1.5 s later the exit rule leads to the next pass or to the main menu. It takes no input.
class EndGameLayer1B : public engine::Layer {
public:
    static EndGameLayer1B* create();
    /// The pictures the layer reads whole (not from a sheet), in the order it first reads them: the end scene
    /// decodes them ahead from this list.
    static const std::vector<std::string>& pictures();
    bool init() override;
    ~EndGameLayer1B() override;

    void initPositions(); ///< The level key and the position table of the running screen profile.
    void addSecondMonkey();
    void addSecondMonkeyWithBanana();
    void addHandsonTree();
    void addMonkeyOnBranch();
    void addMonkeyTwoMonkey();
    void addbottomRightMonkey();
    void raplaceEyesAddCharacters(); ///< The first blink, raised arms, the grass monkey and the swinging legs.
    void removeEyes();
    void againAddEyesAndActions(); ///< Eyes closed for good, arms down, the rotations and the level's characters.
    void playPraises();
    void moveToMainMenu(); ///< The exit rule: another pass while more than four words are left, else the menu.

    const std::string& getLevelKey() const { return places_.levelKey(); }
    const rules::CelebrationPositions& getPositions() const { return places_.positions(); }
    const std::string& getChosenPraise() const { return praise_.chosen(); }

private:
    CelebrationStage stage_{this, "EndGameLayer1B"};
    CelebrationScript script_{this};
    CelebrationPlaces places_;
    CelebrationPraise praise_;
};

// Ownership: every sprite is a child of the layer; timers and actions end with the layer. The stage and the script
// runner are the layer's own parts and hold only a plain pointer back to it.
