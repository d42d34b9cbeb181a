#pragma once

#include "engine/Scene.h"

/// The first scene: holds the intro's sprite sheets for as long as it lives, and the intro layer.
class IntroScene : public engine::Scene {
public:
    static IntroScene* create();
    bool init() override;
    ~IntroScene() override;

    /// The intro's sheets: "Intro1", and "Intro2" when its frame list exists.
    static void addIntroSheets();
};
