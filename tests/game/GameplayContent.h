#pragma once

#include "engine/Geometry.h"

#include <string>
#include <utility>
#include <vector>

/// Small content made at test time for the gameplay tests: sprite sheets (a PNG of plain coloured boxes and
/// its frame list), the font, and the game-data statics of GameManger built from a fixture JSON file.
namespace GameplayContent {

struct Frame {
    std::string name;
    engine::Size size;
};

/// Writes "<dir>/<sheet>.png" and "<dir>/<sheet>.plist" holding `frames` (boxes side by side).
void writeSheet(const std::string& dir, const std::string& sheet, const std::vector<Frame>& frames);

/// Writes every sheet, picture and the font the gameplay scene asks for into `dir`, for levels 0 .. 2.
void writeGameplayAssets(const std::string& dir);

/// Fills GameManger's statics from "tests/fixtures/gameplay/gamedata.json" (levels, anchors, praises,
/// strip pictures, font sizes). `resetForTesting` clears them again.
void loadGameData();

/// The sizes used for the frames (tests derive expected layouts from them).
constexpr float kButtonWidth = 240, kButtonHeight = 100;
constexpr float kStripWidth = 60, kStripHeight = 300;
constexpr float kCharacterWidth = 40, kCharacterHeight = 50;
constexpr float kCometWidth = 120, kCometHeight = 40;
constexpr float kShadowWidth = 200, kShadowHeight = 40;
constexpr float kBackWidth = 80, kBackHeight = 80;

} // namespace GameplayContent
