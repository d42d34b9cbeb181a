#pragma once

#include <string>
#include <vector>

/// Where the game's speech lies and what it is called: one folder per kind of speech and accent, the praise
/// names, and the word recordings' names per accent and edition.
namespace rules {

/// The stored "ACCENT" values.
enum Accent : int { kAustralian = 0, kBritish = 1, kAmerican = 2 };
constexpr int kAccentCount = 3;

enum class Speech { Letters, Words, Praises, Instructions };

/// The folder of one kind of speech for an accent: "letters/", "letters-uk/", "letters-us/", ...; empty for an
/// accent the settings never store.
std::string speechFolder(Speech kind, int accent);

/// The name under which a word's recording is played: British recordings are all MP3 outside edition 1C
/// (whose names already say what they are), so there the name's last four bytes become ".mp3". A name too
/// short to carry an extension is kept as it is (`tooShort` then says so).
std::string wordSoundName(const std::string& name, int accent, int editionCode, bool* tooShort = nullptr);

/// The file of a letter or letter group's recording: the component + ".mp3".
std::string letterSoundName(const std::string& component);

/// The eleven praise names the end scenes pick from; the game data's praise list is the same names + ".mp3".
const std::vector<std::string>& praiseNames();

} // namespace rules
