#pragma once

#include "rules/AnchorKeys.h"
#include "startup/GameRecords.h"

#include "engine/Geometry.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Everything shared between scenes: the content read from "gamedata.json", the screen profile chosen from
/// "gamedata1.json", the asset search paths of the running edition, and the progress of the level in play.
/// Static members only; they live for the whole process.
class GameManger {
public:
    GameManger() = delete;

    // ---- game data ----
    /// Finds "gamedata.json" through the search paths and parses it into `d`. A missing or malformed file
    /// stops the game: one log line names the file and the problem, then the process exits with status 1.
    static void readGameData();
    /// Builds every content static from `d` for the screen entry `index`. The whole document is checked
    /// first; a problem stops the game as above and leaves the statics untouched. Runs once per process.
    static void saveValues();

    // ---- screen profiles ("gamedata1.json", read afresh at every call) ----
    /// Index of the profile that fits the window best (exact aspect ratio first, else the nearest);
    /// also stored in `index`.
    static int getProfileIndex();
    /// Name of the chosen profile (logged as "using proifle: %s").
    static std::string getProfileName();
    /// Design width and height of the chosen profile.
    static engine::Size getDesignSize();
    /// The name of the profile that a window of `pixels` gets at start-up, chosen as `getProfileIndex` chooses,
    /// for work done before the window exists: nothing is logged, `index` is left alone, and an unreadable
    /// profile file gives an empty name (the start-up says what is wrong with it).
    static std::string profileNameForWindow(const engine::Size& pixels);
    /// The size a window opens at on a screen whose usable area is `screen` pixels: the largest profile (by
    /// area) that fits whole, so the window gets that profile exactly; when none fits, the smallest one scaled
    /// down to fit. `fallback` when the profile file cannot be read or the screen is unknown. Nothing is logged.
    static engine::Size windowSizeForScreen(const engine::Size& screen, const engine::Size& fallback);

    // ---- editions and search paths ----
    /// Folder title of an edition code: "Lumo Sprint 1A" .. "Lumo Sprint 1D"; empty for any other code.
    static std::string editionTitle(int code);
    /// Appends the expansion archive's and the running edition's folders to the search paths.
    static void addSearchPathsAndroid();
    /// The same for a platform without an expansion archive.
    static void addSearchPathsIOS();
    /// What the game reads before its first menu, once the expansion content is ready: the search paths
    /// (`addSearchPathsAndroid`), then the game data (`readGameData`, `saveValues`). The intro runs it; a tool
    /// that opens a later scene directly runs it first.
    static void readyContent();

    // ---- content ----
    static rapidjson::Document d;
    static int index;
    static int fontSizeInstruction;
    static int fontSizeRead;
    static std::vector<engine::Vec2> stars;
    static std::vector<std::string> praises;
    static std::unique_ptr<KIVAnimation> animations;
    static std::unique_ptr<KIVGameAnchor> gameAnchors;
    static engine::Vec2 settingAnchor;
    static engine::Vec2 guideAnchor;
    static engine::Vec2 creditAnchor;
    static engine::Vec2 kivAnchor;
    /// The anchor of a second-menu icon by its keys in the game data: one of the four above (origin otherwise).
    static engine::Vec2 secondMenuAnchor(const rules::AnchorKeys& keys);
    static std::vector<std::unique_ptr<LSLevel>> levels;
    static std::vector<std::string> gameLevels;
    static std::unique_ptr<LSMainObject> mainObject;
    static std::vector<std::unique_ptr<KIVLevel>> plevels;

    // ---- progress ----
    static int currentLevel;
    static int currentIndex;
    static std::string selectedCharacter;
    static std::string selectedLevel;
    /// The still unanswered word indexes of the level in play, in play order (see arrangeRandomIndexes).
    static std::vector<int> unAnsweredIndexes;
    /// A new random order of all word indexes of level `currentLevel` into `unAnsweredIndexes`.
    static void arrangeRandomIndexes();
    /// The name of level `level` in the game data ("Level 1", a teacher's "Short a"); empty for no such level.
    static std::string levelName(int level);

private:
    // Puts every static back at its process-start value, for tests and tools that load several times in one
    // process; it is built into those alone.
    friend struct GameMangerTestAccess;

    static void appendEditionFolders(const std::string& title);
    static void appendFolders(std::size_t beforeProfile,
                              const std::function<std::vector<std::string>(const std::string&)>& folders);
    static bool dataFailed_;
};

// Ownership: the records are created once by saveValues and owned by these statics until the process ends.
