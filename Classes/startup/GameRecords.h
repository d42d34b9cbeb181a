#pragma once

#include "engine/Geometry.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

// The records built from "gamedata.json". Each constructor takes the JSON object it is built from; the loader
// checks the whole document first (GameDataCheck), so the constructors read without further tests.

/// One word of a level.
struct KIVWord {
    explicit KIVWord(const rapidjson::Value& object);

    std::string sound;
    std::string image;
    std::string word;
    std::vector<std::string> components;
};

/// One playable level.
struct KIVLevel {
    explicit KIVLevel(const rapidjson::Value& object);

    std::string name;
    std::string cloudName;
    std::vector<std::unique_ptr<KIVWord>> words; ///< In file order; a word is addressed by its index.
};

/// One level button of the main menu.
struct LSLevel {
    explicit LSLevel(const rapidjson::Value& object);

    engine::Vec2 position;
    std::string imageName;
    std::string shadowName; ///< Empty: no extra picture.
    std::string numberName;
    engine::Vec2 numberPosition;
};

/// The main-object button of the second menu.
struct LSMainObject {
    explicit LSMainObject(const rapidjson::Value& object);

    std::string imageName; ///< Empty: the button is not shown.
    engine::Vec2 position;
};

/// Positions of the gameplay scene and the score strip.
struct KIVGameAnchor {
    explicit KIVGameAnchor(const rapidjson::Value& anchors);

    engine::Vec2 gameCharacter;
    engine::Vec2 gameObject;
    engine::Vec2 gameButton1;
    engine::Vec2 gameButton2;
    engine::Vec2 gameButton3;
};

/// Wiggle durations of the menu buttons, in seconds.
struct KIVAnimation {
    explicit KIVAnimation(const rapidjson::Value& object);

    std::vector<double> mainMenuDurations; ///< Entry i: level button i.
    double gameObjectDuration = 0.0;
};

// Ownership: a KIVLevel owns its words. The loader creates every record once; they live until the process
// ends (the statics of GameManger hold them).
