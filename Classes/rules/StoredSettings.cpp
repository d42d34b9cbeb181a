/*
 * Turns stored numbers into the values the game uses, and those into frame names made of a prefix
 * and a fixed ending. Values outside the range are caught here: an accent becomes kNoAccent, a
 * speed becomes slow.
 */
#include "rules/StoredSettings.h"

namespace rules {

namespace {
// Indexed by speed. Raising kSpeedChoices without adding a prefix would leave a null pointer for
// speedPrefix to turn into a string.
const char* const kSpeedPrefixes[kSpeedChoices] = {"slow", "med", "fast"};
} // namespace

int accentInForce(int stored) {
    return stored >= 0 && stored < kAccentCount ? stored : kNoAccent;
}

int letterSpeedInForce(int stored) {
    return stored >= 0 && stored < kSpeedChoices ? stored : 0;
}

double letterInterval(int stored) {
    // Gives 4.5, 3 and 1.5 seconds. A stored 7 counts as slow, so the result cannot be zero or
    // negative.
    return (3 - letterSpeedInForce(stored)) * 1.5;
}

std::string accentPrefix(int accent) {
    return accent >= 0 && accent < kAccentCount ? kAccents[accent].flagPrefix : "";
}

std::string speedPrefix(int speed) {
    return speed >= 0 && speed < kSpeedChoices ? kSpeedPrefixes[speed] : "";
}

std::string flagFrame(int accent, bool inForce) {
    return accentPrefix(accent) + (inForce ? "Flag.png" : "FlagHover.png");
}

std::string flagCaptionFrame(int accent) {
    return accentPrefix(accent) + "Text.png";
}

std::string speedIconFrame(int speed, bool inForce) {
    return speedPrefix(speed) + (inForce ? "Icon.png" : "IconHover.png");
}

std::string speedCaptionFrame(int speed) {
    return speedPrefix(speed) + "Text.png";
}

} // namespace rules
