#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Damaged copies of the files the game loads, made from a good one: truncations, flipped bits, garbage,
/// invalid UTF-8, huge and non-finite numbers, wrong types, missing keys, deep nesting, and special files in
/// the file's place. Deterministic: the same good file gives the same variants.
namespace corpus {

enum class Kind {
    GameData,  ///< "gamedata.json"
    Profiles,  ///< "gamedata1.json"
    FrameList, ///< a sprite sheet's ".plist"
    Picture,   ///< a ".png" or ".jpg"
    Settings,  ///< the user settings file
    Sound,     ///< an ".mp3" or ".ogg"
    Font,      ///< a ".ttf"
    WordList,  ///< a teacher's word list for the pack maker
    Analytics, ///< the analytics file the progress page reads, one event a line
};

/// What stands in the file's place.
enum class Special {
    None,         ///< a regular file holding `bytes`
    Fifo,         ///< a named pipe nobody writes to
    LinkToZero,   ///< a symbolic link to /dev/zero
    Directory,    ///< a folder
    DanglingLink, ///< a symbolic link to nothing
};

struct Variant {
    std::string name;  ///< What was done, e.g. "truncated to 25%" or "levels[0].words: wrong type (null)".
    std::string bytes; ///< The file's content (Special::None only).
    Special special = Special::None;
};

const char* kindName(Kind kind);

/// At least 50 damaged variants of `good`, a valid file of `kind`.
std::vector<Variant> damagedVariants(Kind kind, const std::string& good);

/// Puts `variant` at `path` (replacing what is there). False with `error` set when that failed.
bool install(const Variant& variant, const std::string& path, std::string& error);

} // namespace corpus
