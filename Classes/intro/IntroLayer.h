#pragma once

#include "engine/Scene.h"

#include <string>

namespace engine {
class Event;
class Sprite;
} // namespace engine

/// Set by the logo animation when the logo text had to move down to leave room for the letters above it;
/// the intro layer clears it when it is set up.
extern bool adjustForLogoAndKIV;

/// Shows the splash, waits for the expansion content, then loads what the menus need and plays the studio's
/// logo animation (10.75 s) before the main menu. The back key ends the process while it shows.
class IntroLayer : public engine::Layer {
public:
    static IntroLayer* create();
    bool init() override;

    /// The splash picture of the screen profile `profile`: "splash-<profile>.png".
    static std::string splashFileName(const std::string& profile);
    /// Readies what the intro's first frames draw for the screen profile `profile`, before the intro is made
    /// (even before the window opens): the splash and the intro's first sheet, and, when the expansion content is
    /// there already, the loading step's pictures. Each is decoded in the background and taken by its own load
    /// later, in that load's order; what is missing or damaged is left for that load to report. Readied for a
    /// profile the intro then does not use, they are dropped when it starts.
    static void readyAhead(const std::string& profile);

    /// One check of the expansion flag: schedules the loading, or itself again 0.5 s later.
    void wiatForExapnsionFile();
    /// Search paths, game data and the menus' sheets; then the logo animation.
    void loadSheets(float elapsed);
    /// Starts the logo animation: the tracker, the splash fading, the beat, and the timeline of the steps below.
    void beginIntro();

    // The steps of the timeline, in the order they run.
    void addBackPanel();  ///< 0.65 s: the panel, and the three letters hidden on it.
    void addLogoText();   ///< 1.35 s: the logo text, moved down when the letters need the room.
    void addK();          ///< 2.27 s: the first letter grows; the three children come out from behind the panel.
    void animateLegs();   ///< 2.57 s: the legs' endless steps.
    void playVocals();    ///< 2.30 s: the voice track.
    void addI();          ///< 2.95 s: the second letter grows beside the first.
    void addV();          ///< 3.82 s: the third letter grows beside the second.
    void playYeah();      ///< 6.18 s: the first star, the cheer, smiling faces.
    void laughKeyframe(); ///< 8.43 s: the second star, bouncing, laughing faces.
    /// 10.75 s: ends the intro: stops the children's motions, stops and frees the beat, opens the main menu
    /// through a 0.5 s fade and frees the intro's effects. Safe at any time, also before anything was built.
    void goToMainMenu();

    // The logo's pieces, null until the step that makes them. Each is a child of the layer or of another piece.
    engine::Sprite* backPanel = nullptr;
    engine::Sprite* logoText = nullptr;      ///< On the panel.
    engine::Sprite* logoLetter1 = nullptr;   ///< On the panel.
    engine::Sprite* logoLetter2 = nullptr;   ///< On the panel.
    engine::Sprite* logoLetter3 = nullptr;   ///< On the panel.
    engine::Sprite* leftChildBody = nullptr; ///< Holds its head (tag 10) and arm (tag 11).
    engine::Sprite* leftChildLeg1 = nullptr;
    engine::Sprite* leftChildLeg2 = nullptr;
    engine::Sprite* middleChildBody = nullptr; ///< Holds its head (tag 12) and arms (tags 13 and 14).
    engine::Sprite* middleChildLeg1 = nullptr;
    engine::Sprite* middleChildLeg2 = nullptr;
    engine::Sprite* rightChildBody = nullptr; ///< Holds its head (tag 15) and its arm.
    engine::Sprite* rightChildArm = nullptr;
    engine::Sprite* rightChildSkirt = nullptr; ///< Holds both legs of the right child.
    engine::Sprite* rightChildLeg2 = nullptr;
    engine::Sprite* rightChildLeg1 = nullptr;
    engine::Sprite* splash = nullptr; ///< The splash picture.

private:
    void onKeyReleased(int keyCode, engine::Event* event);
    /// Starts decoding the pictures the loading step will load for `profile`, found where its search paths will
    /// find them.
    static void readySheetsAhead(const std::string& profile);
    /// The left margin of the three letters side by side on the panel.
    float letterMargin() const;

    std::string profile_; ///< The screen profile the splash was chosen for.
};

// Ownership: every member is a non-owning handle; the node tree owns the pieces and the layer's actions and
// timers end with it.
