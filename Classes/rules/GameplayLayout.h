#pragma once

#include "rules/AnchorKeys.h"

#include <array>
#include <string>

/// Where the gameplay scene puts its pictures that do not come from the game data: the back button and the
/// characters peeking out of the score strip. The scene builds them so, and the audit checks the pack's
/// layout against the same numbers.
namespace rules {

/// Where the word picture stands (its y key in lower case, as the data has always spelled it), where the score
/// strip stands, and the three answer buttons, left to right.
constexpr AnchorKeys kWordPictureAnchor{"gameCharacterX", "gameCharactery"};
constexpr AnchorKeys kScoreStripAnchor{"gameObjectX", "gameObjectY"};
constexpr std::array<AnchorKeys, 3> kAnswerButtonAnchors{
    {{"gameButton1X", "gameButton1Y"}, {"gameButton2X", "gameButton2Y"}, {"gameButton3X", "gameButton3Y"}}};

/// The scene's own pictures: its background, the back button and the light disc the word picture stands in.
constexpr const char* kBackgroundFrame = "gameScreenBackground.jpg";
constexpr const char* kBackButtonFrame = "backButton.png";
constexpr const char* kCharacterShadowFrame = "characterShadow.png";
/// The answer buttons of a level (0 for the first) as drawn ("gameButton0.png") and pressed
/// ("gameButtonPressed0.png"), and the character peeking out of its score strip ("gameCharacter0.png").
std::string answerButtonFrame(int level);
std::string answerButtonPressedFrame(int level);
std::string peekingCharacterFrame(int level);

/// Centre of the back button: 0.6 of its own width from the left edge, halfway up the screen.
float backButtonX(float buttonWidth);
float backButtonY(float screenHeight);

/// The score strip swings this far either way (degrees) about the middle of its bottom edge at each step.
constexpr float kStripWobble = 3.f;

/// A character peeking out of the score strip, in the strip's own coordinates (origin at its lower-left
/// corner): its position, the point of the character that stands there (0 to 1 of its width and height), its
/// turn in degrees (clockwise) and its drawing order in the strip.
struct PeekPlacement {
    bool shown = false; ///< False where the edition has no such character.
    float x = 0, y = 0;
    float anchorX = 0.5f, anchorY = 0.5f;
    float rotation = 0;
    int z = 0;
};
/// The peeking character of an edition for a strip `stripWidth` by `stripHeight` and a character
/// `characterHeight` high; an unknown edition code peeks as 1B does. `second` asks for 1A's second character.
PeekPlacement peekPlacement(int editionCode, float stripWidth, float stripHeight, float characterHeight,
                            bool second = false);

} // namespace rules
