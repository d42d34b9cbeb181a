#pragma once

#include "ending/CelebrationPraise.h"
#include "ending/CelebrationScript.h"
#include "ending/CelebrationStage.h"

#include "engine/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

/// The rocket celebration: the rocket shakes, lifts off and fades away, a cloud covers the sky, then the space
/// character crosses the top while a praise grows and is spoken and two dancers bob; 13 s after the start the
/// exit rule leads to the next pass or to the main menu. It takes no input.
class EndGameLayer : public engine::Layer {
public:
    static EndGameLayer* create();
    /// The pictures the layer reads whole (not from a sheet), in the order it first reads them: the end scene
    /// decodes them ahead from this list.
    static const std::vector<std::string>& pictures();
    bool init() override;
    ~EndGameLayer() override;

    void addCharacters();     ///< Second half: space character, praise, dancers.
    void mainMenuDealy();     ///< Stops the layer and schedules the exit half a second later.
    void playEndGameEffect(); ///< The rocket blast sound.
    void moveToMainMenu();    ///< The exit rule: another pass while more than four words are left, else the menu.

    /// The eleven praises, in pick order; the picture is name + ".png", the sound name + ".mp3".
    static const std::vector<std::string>& praiseList();
    /// The praise for one random draw (draw modulo the list size).
    static const std::string& praiseForDraw(std::uint32_t draw);
    const std::string& getChosenPraise() const { return praise_.chosen(); }

private:
    CelebrationStage stage_{this, "EndGameLayer"};
    CelebrationScript script_{this};
    CelebrationPraise praise_;
};

// Ownership: every sprite is a child of the layer; timers and actions end with the layer. The stage and the script
// runner are the layer's own parts and hold only a plain pointer back to it.
