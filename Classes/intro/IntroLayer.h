#pragma once

#include "engine/Scene.h"

namespace engine {
class Event;
class Sprite;
} // namespace engine

/// Shared with the logo animation; the intro layer clears it when it is set up.
extern bool adjustForLogoAndKIV;

/// Shows the splash, waits for the expansion content, then loads what the menus need and starts the logo.
/// The back key ends the process while it shows.
class IntroLayer : public engine::Layer {
public:
    static IntroLayer* create();
    bool init() override;

    /// One check of the expansion flag: schedules the loading, or itself again 0.5 s later.
    void wiatForExapnsionFile();
    /// Search paths, game data and the menus' sheets; then the logo animation.
    void loadSheets(float elapsed);
    /// Starts the logo animation, whose end leads to the main menu.
    void beginIntro();
    /// Ends the intro: stops its music, opens the main menu through a 0.5 s fade and frees the intro's effects.
    void goToMainMenu();

    engine::Sprite* splash = nullptr; ///< The splash picture (a child).

private:
    void onKeyReleased(int keyCode, engine::Event* event);
};
