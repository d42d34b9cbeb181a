/*
 * Builds the frame names and positions of the gameplay scene's own pictures. The functions keep no
 * state: peekPlacement picks its numbers by the edition's row, the others depend on their
 * arguments alone.
 */
#include "rules/GameplayLayout.h"

#include "rules/Editions.h"

namespace rules {

std::string answerButtonFrame(int level) {
    return "gameButton" + std::to_string(level) + ".png";
}

std::string answerButtonPressedFrame(int level) {
    return "gameButtonPressed" + std::to_string(level) + ".png";
}

std::string peekingCharacterFrame(int level) {
    return "gameCharacter" + std::to_string(level) + ".png";
}

// A button 100 wide is centred at 60, which leaves a gap of 10 at the left edge.
float backButtonX(float buttonWidth) {
    return static_cast<float>(buttonWidth * 0.6);
}

float backButtonY(float screenHeight) {
    return screenHeight / 2;
}

PeekPlacement peekPlacement(int editionCode, float sw, float sh, float ch, bool second) {
    PeekPlacement p;
    p.shown = true;
    switch (editionRow(editionCode).peek) {
    case PeekLook::TiltedPair:
        // Two characters, tilted away from each other, one near each side of the strip.
        if (second) {
            p.x = static_cast<float>(0.15 * sw);
            p.y = static_cast<float>(1.5 * ch);
            p.rotation = -45;
            p.z = 2;
        } else {
            p.x = static_cast<float>(0.95 * sw);
            p.y = ch;
            p.rotation = 45;
            p.z = 1;
        }
        return p;
    case PeekLook::Corner:
        if (second) {
            // An empty placement has `shown` false, which tells the caller that there is no second
            // character.
            return {};
        }
        p.anchorX = 0;
        p.anchorY = 1;
        p.x = static_cast<float>(0.08 * sw);
        // The anchor is the character's top-left corner, so on a strip 100 high its top stands at
        // 109, 9 above the strip.
        p.y = static_cast<float>(sh + 0.09 * sh);
        p.z = 6;
        return p;
    case PeekLook::Centre:
        if (second) {
            return {};
        }
        p.x = sw / 2;
        p.y = sh / 2;
        p.z = 6;
        return p;
    // Leaves the switch for the placement below it, which unknown edition codes get too through
    // their row.
    case PeekLook::Beside:
        break;
    }
    if (second) {
        return {};
    }
    p.x = static_cast<float>(sw / 1.6);
    p.y = static_cast<float>(sh / 2.5);
    p.z = 1;
    return p;
}

} // namespace rules
