#pragma once
// The sample content pack's description, shared by the generator and the audit: screen profiles, editions
// with their words, and the manifest expanded into one item per file or frame.

#include "rules/WordNeighbours.h"

#include <map>
#include <string>
#include <vector>

namespace pack {

struct Profile {
    std::string name;
    int width = 0;
    int height = 0;
};

struct Word {
    std::string word;
    std::string emoji;
    std::vector<std::string> components;
};

struct Level {
    std::string name;
    std::string cloudName;
    std::vector<Word> words;
};

struct Edition {
    std::string code;       // "1A"
    std::string title;      // "Lumo Sprint 1A"
    std::string folder;     // "assets/Lumo Sprint 1A"
    std::string sourceText; // the edition file as read, for the generator's own settings
    std::vector<Level> levels;
    std::vector<std::string> components; // every distinct component of its words, in first-use order
    bool anyLetterOrder = false;         // a teacher's own list: its levels need not follow the phonics course
};

// The eleven praise names the end scenes pick from (the game's own, rules::praiseNames).
const std::vector<std::string>& praiseNames();

// One line of the manifest.
struct Entry {
    int line = 0;
    std::string where, editions, kind, name, size, art, shows;
};

// One expanded file or frame.
struct Item {
    const Entry* entry = nullptr;
    std::string kind;  // data, font, text, image, sheet, frame, sound
    std::string file;  // path relative to the pack root: the file itself, or for a frame its sheet's base path
    std::string sheet; // frames: sheet base name ("Game Screen")
    std::string frame; // frames: frame name
    int width = 0;     // pictures: expected size in pixels (0 when not a picture)
    int height = 0;
    std::string art; // the recipe with its values filled in
    std::string shows;
    std::string edition;                       // "" for items outside the editions
    std::string profile;                       // "" for items not per profile
    std::map<std::string, std::string> values; // word, emoji, component, praise, accent, ...
};

struct Pack {
    std::vector<Profile> profiles;
    std::vector<Edition> editions;
    std::vector<Entry> entries;
    std::vector<Item> items;
};

// Reads profiles.json, editions/*.json (1A to 1D) and manifest.txt from the content source folder and
// expands the manifest. On failure returns false with a message naming the file and line.
bool loadPack(const std::string& sourceDir, Pack& pack, std::string& error);

// An edition's levels as the course rules read them (rules::courseProblems, rules::oneSoundSummary).
std::vector<rules::CourseLevel> courseLevels(const Edition& edition);

// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& text);

// The phonics table (phonics.txt): each component and the espeak-ng phonemes of its pure sound. Lines starting
// with '#' and lines without two fields are skipped.
std::map<std::string, std::string> parsePhonics(const std::string& text);
// The components the phonics table gives a sound, as a word list's reader checks them.
std::vector<std::string> phonicsComponents(const std::string& text);

// Brace expansion of one name: "{a,b}x{1..2}" gives four names with their picked values.
struct Expansion {
    std::string text;
    std::vector<std::string> picks;
};
bool expandBraces(const std::string& pattern, std::vector<Expansion>& out, std::string& error);

// The folders the game searches, first to last, for an edition and profile (relative to the pack root): the
// game's own order (rules::searchOrder) with "assets" as the default location and "expansion" as the archive.
std::vector<std::string> searchOrder(const Edition& edition, const std::string& profile);

// Pictures per profile are scaled by the profile's height over the first profile's height.
int scaled(int base, const Profile& profile, const Profile& first);

// A rectangle in design units, origin at the bottom left, y upwards.
struct Area {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Where the game's name stands on the main-menu background of a screen of this size: the generator fits the
// name inside it, and the audit keeps the menu's buttons, icons and flashing stars clear of it. It scales with
// the screen height, like every other menu position.
Area menuTitleArea(int width, int height);

} // namespace pack
