#pragma once

#include "rules/Speech.h"

#include <string>

/// The stored user settings the settings panel writes and the rest of the game reads: their keys, their
/// ranges, what a value outside the range means to the game, and the panel's frame names for each value.
namespace rules {

constexpr const char* kAccentKey = "ACCENT"; ///< integer: 0 Australian, 1 British, 2 American; absent = 0
constexpr const char* kMusicKey = "MUSIC";   ///< boolean: music on; absent = off
constexpr const char* kSpeedKey = "SPEED";   ///< integer: 0 slow, 1 medium, 2 fast; absent = 0
/// boolean: the desktop game fills the screen; absent = a window (F11 switches and keeps it here)
constexpr const char* kFullscreenKey = "FULLSCREEN";
/// boolean: classroom mode (fullscreen; leaving the game and the settings ask a grown-up); absent = off
constexpr const char* kClassroomKey = "KIOSK";

constexpr int kSpeedChoices = 3;
constexpr int kNoAccent = -1;

/// The accent the speech uses for a stored value: the value itself when it is 0, 1 or 2; kNoAccent for any
/// other (a hand-edited or older file), for which no speech folder exists and nothing is spoken.
int accentInForce(int stored);

/// The letter speed the game uses for a stored value: the value itself when it is 0, 1 or 2; slow (0) for
/// any other.
int letterSpeedInForce(int stored);

/// Seconds between two letters of a word at a stored speed: (3 - speed) x 1.5, with the speed in force.
double letterInterval(int stored);

/// What analytics calls a speed: 1 slow, 2 medium, 3 fast.
inline int skillLevelForSpeed(int speed) {
    return speed + 1;
}

/// The accent's flag prefix ("aus", "uk", "usa" for accents 0 to 2, from kAccents); empty otherwise.
std::string accentPrefix(int accent);
/// "slow", "med", "fast" for speeds 0 to 2; empty otherwise.
std::string speedPrefix(int speed);

/// A flag's normal image: full ("ausFlag.png") when its accent is in force, faded ("ausFlagHover.png")
/// otherwise. Its selected image is always the full one.
std::string flagFrame(int accent, bool inForce);
/// The caption under a flag ("ausText.png").
std::string flagCaptionFrame(int accent);
/// A speed icon's normal image, full ("slowIcon.png") or faded ("slowIconHover.png"); selected: the full one.
std::string speedIconFrame(int speed, bool inForce);
/// The caption under a speed icon ("slowText.png").
std::string speedCaptionFrame(int speed);

/// The music radios: the one in force shows kRadioOnFrame, the other kRadioOffFrame; both select as on.
constexpr const char* kRadioOnFrame = "onButton.png";
constexpr const char* kRadioOffFrame = "offButton.png";
constexpr const char* kOnCaptionFrame = "onText.png";
constexpr const char* kOffCaptionFrame = "offText.png";

} // namespace rules
