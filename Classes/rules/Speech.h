#pragma once

#include <string>
#include <vector>

/// Where the game's speech lies and what it is called: one folder per kind of speech and accent, the praise
/// names, and the word recordings' names per accent and edition.
namespace rules {

/// The stored "ACCENT" values.
enum Accent : int { kAustralian = 0, kBritish = 1, kAmerican = 2 };

/// One accent of the speech, by its stored value (its index in kAccents): what the settings show, where its
/// recordings lie and what the generator makes of it.
struct AccentRow {
    const char* name;         ///< "Australian": what the settings call it
    const char* code;         ///< "au": the generator's voice for it
    const char* folderSuffix; ///< "" for "letters/", "-uk" for "letters-uk/", ...
    const char* flagPrefix;   ///< "aus": its flag ("ausFlag.png", faded "ausFlagHover.png") and caption ("ausText.png")
    const char* country;      ///< "Australia": the caption under its flag
    const char* voice;        ///< The speech synthesiser's voice the generator speaks it with
};
/// The accents in the order of their stored values: the settings panel shows a flag for each.
constexpr AccentRow kAccents[] = {
    // The synthesiser has no Australian voice: the generator makes one of this name (content/gen/Sound.cpp).
    {"Australian", "au", "", "aus", "Australia", "australian"},
    {"British", "uk", "-uk", "uk", "Britain", "en-gb-x-rp"},
    {"American", "us", "-us", "usa", "America", "en-us+f3"},
};
constexpr int kAccentCount = static_cast<int>(sizeof(kAccents) / sizeof(kAccents[0]));

/// The stored value of the accent whose folders end in `folderSuffix` ("" , "-uk", ...); -1 for none.
int accentForFolderSuffix(const std::string& folderSuffix);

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
