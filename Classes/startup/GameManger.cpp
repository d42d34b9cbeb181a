/*
 * Turns the installed JSON files and asset folders into the state that the scenes share.
 * Registering the search paths also picks the screen profile and stores its index; gamedata.json
 * is then found through those paths and parsed into d, and saveValues builds the shared records
 * from d for that index. Functions that pick a profile by window share the rule in chooseProfile.
 * A file that cannot be used ends the game through stopForBadContent, except in the two queries
 * meant for a window not yet open, which give a neutral answer instead.
 */
#include "startup/GameManger.h"

#include "host/ActivityController.h"
#include "host/JNIBridge.h"
#include "rules/Editions.h"
#include "rules/GameDataCheck.h"
#include "rules/MenuLayout.h"
#include "rules/SearchPaths.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kGameDataFile = "gamedata.json";
const char* const kProfileFile = "gamedata1.json";
// The status the process ends with when the installed content cannot be read.
const int kBadContentStatus = 1;

// Callers do not rely on this ending the process: each one returns straight after it with a
// failure result or with dataFailed_ set.
void stopForBadContent(const std::string& message) {
    const std::string line = "Cannot start the game: " + message;
    engine::log("%s", line.c_str());
    // The host shows it too: whoever sits at the machine may never see the log.
    engine::platform::exitProcessWithMessage(kBadContentStatus, line);
}

/// Reads and checks "gamedata1.json" into `document`; false (after stopping the game, unless `quiet`) when it
/// cannot be used.
bool readProfiles(rapidjson::Document& document, bool quiet = false) {
    // Every failure below leaves through this helper, so the quiet test stands in one place and
    // the result is false either way.
    const auto stop = [quiet](const std::string& message) {
        if (!quiet) {
            stopForBadContent(message);
        }
        return false;
    };
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kProfileFile);
    if (path.empty()) {
        return stop(std::string("\"") + kProfileFile + "\" was not found in any asset search path");
    }
    const std::string unreadable = GameDataCheck::parse(document, files->getStringFromFile(path), "\"" + path + "\"");
    if (!unreadable.empty()) {
        return stop(unreadable);
    }
    // Parsing only proves that the text is JSON. This check has to pass before any caller uses
    // getters such as GetInt, which rapidjson allows only on a value of the matching type.
    const std::string problem = GameDataCheck::checkProfiles(document);
    if (!problem.empty()) {
        return stop("\"" + path + "\": " + problem);
    }
    return true;
}

/// The entry of `screens` that fits a window of `window` pixels (height above 0): the first whose aspect ratio
/// equals the window's exactly, else the nearest (a tie keeps the earlier entry).
int chooseProfile(const rapidjson::Value& screens, const engine::Size& window) {
    const float aspect = window.width / window.height;
    const auto ratio = [&screens](rapidjson::SizeType i) {
        return static_cast<float>(screens[i]["width"].GetInt()) / static_cast<float>(screens[i]["height"].GetInt());
    };
    // Exact float comparison works for sizes of the same shape: 2048 x 1536 and 1024 x 768 both
    // divide to the same rounded value. A 1366 x 768 window gives about 1.7786, misses a 16:9
    // entry at 1.7778 and is left to the nearest search below.
    for (rapidjson::SizeType i = 0; i < screens.Size(); ++i) {
        if (ratio(i) == aspect) {
            return static_cast<int>(i);
        }
    }
    int chosen = 0;
    float best = 100000.0f;
    for (rapidjson::SizeType i = 0; i < screens.Size(); ++i) {
        const float distance = std::fabs(aspect - ratio(i));
        if (distance < best) { // strict: a tie keeps the earlier entry
            best = distance;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

std::string profileNameOf(const rapidjson::Document& profiles, int chosen) {
    const rapidjson::Value& entry = profiles["screens"][static_cast<rapidjson::SizeType>(chosen)];
    return std::string(entry["profile"].GetString(), entry["profile"].GetStringLength());
}

} // namespace

rapidjson::Document GameManger::d;
int GameManger::index = 0;
int GameManger::fontSizeInstruction = 0;
int GameManger::fontSizeRead = 0;
std::vector<engine::Vec2> GameManger::stars;
std::vector<std::string> GameManger::praises;
std::unique_ptr<KIVAnimation> GameManger::animations;
std::unique_ptr<KIVGameAnchor> GameManger::gameAnchors;
engine::Vec2 GameManger::settingAnchor;
engine::Vec2 GameManger::guideAnchor;
engine::Vec2 GameManger::creditAnchor;
engine::Vec2 GameManger::kivAnchor;

// The table pairs each key pair with the static that saveValues filled from the same keys. Keys
// are compared as text, not by pointer, and both x and y must match. The table holds references,
// so each call sees the current anchors.
engine::Vec2 GameManger::secondMenuAnchor(const rules::AnchorKeys& keys) {
    const struct {
        const rules::AnchorKeys& keys;
        const engine::Vec2& anchor;
    } anchors[] = {{rules::kSettingsAnchor, settingAnchor},
                   {rules::kGuideAnchor, guideAnchor},
                   {rules::kCreditsAnchor, creditAnchor},
                   {rules::kMakerAnchor, kivAnchor}};
    for (const auto& a : anchors) {
        if (std::string(a.keys.x) == keys.x && std::string(a.keys.y) == keys.y) {
            return a.anchor;
        }
    }
    return engine::Vec2();
}
std::vector<std::unique_ptr<LSLevel>> GameManger::levels;
std::vector<std::string> GameManger::gameLevels;
std::unique_ptr<LSMainObject> GameManger::mainObject;
std::vector<std::unique_ptr<KIVLevel>> GameManger::plevels;
int GameManger::currentLevel = 0;
int GameManger::currentIndex = 0;
std::string GameManger::selectedCharacter;
std::string GameManger::selectedLevel;
// Links the two loading steps: once readGameData has failed, saveValues does nothing, so one bad
// file is reported once.
bool GameManger::dataFailed_ = false;

// ---- game data ----

void GameManger::readGameData() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kGameDataFile);
    d.SetObject();
    // Raised before the first test, so every early return leaves it set; only a complete parse
    // clears it.
    dataFailed_ = true;
    if (path.empty()) {
        stopForBadContent(std::string("\"") + kGameDataFile + "\" was not found in any asset search path");
        return;
    }
    const std::string unreadable = GameDataCheck::parse(d, files->getStringFromFile(path), "\"" + path + "\"");
    if (!unreadable.empty()) {
        stopForBadContent(unreadable);
        return;
    }
    dataFailed_ = false;
}

void GameManger::saveValues() {
    if (dataFailed_) {
        return; // readGameData has said why already
    }
    // The whole check runs before the first static is written, so bad content never leaves them
    // half filled.
    const std::string problem = GameDataCheck::checkGameData(d, index);
    if (!problem.empty()) {
        dataFailed_ = true;
        stopForBadContent(std::string("\"") + kGameDataFile + "\": " + problem);
        return;
    }

    // The index was chosen among the screens of gamedata1.json but is applied to those of
    // gamedata.json, so both files must list their screens in the same order.
    const rapidjson::Value& screen = d["screens"][static_cast<rapidjson::SizeType>(index)];
    const rapidjson::Value& anchors = screen["anchors"];
    fontSizeInstruction = screen["fontSizeInstruction"].GetInt();
    fontSizeRead = screen["fontSizeRead"].GetInt();
    animations = std::make_unique<KIVAnimation>(d["animations"]);
    // Stars are the one optional anchor group here; without them the vector stays empty.
    if (anchors.HasMember("stars")) {
        for (const auto& star : anchors["stars"].GetArray()) {
            stars.emplace_back(static_cast<float>(star["x"].GetInt()), static_cast<float>(star["y"].GetInt()));
        }
    }
    // The lists are appended to without being cleared, so a second run would double their entries.
    for (const auto& praise : d["praises"].GetArray()) {
        praises.emplace_back(praise.GetString(), praise.GetStringLength());
    }
    gameAnchors = std::make_unique<KIVGameAnchor>(anchors);
    const auto anchor = [&anchors](const rules::AnchorKeys& keys) {
        return engine::Vec2(static_cast<float>(anchors[keys.x].GetInt()), static_cast<float>(anchors[keys.y].GetInt()));
    };
    settingAnchor = anchor(rules::kSettingsAnchor);
    guideAnchor = anchor(rules::kGuideAnchor);
    creditAnchor = anchor(rules::kCreditsAnchor);
    kivAnchor = anchor(rules::kMakerAnchor);
    for (const auto& button : anchors["levels"].GetArray()) {
        levels.push_back(std::make_unique<LSLevel>(button));
    }
    for (const auto& name : d["gameLevels"].GetArray()) {
        gameLevels.emplace_back(name.GetString(), name.GetStringLength());
    }
    mainObject = std::make_unique<LSMainObject>(anchors["gameobject"]);
    for (const auto& level : d["levels"].GetArray()) {
        plevels.push_back(std::make_unique<KIVLevel>(level));
    }
}

// ---- screen profiles ----

int GameManger::getProfileIndex() {
    const engine::Size window = engine::Director::getInstance()->getWinSizeInPixels();
    // Reset first, so that both early returns below fall back to the first profile.
    index = 0;
    rapidjson::Document profiles;
    if (!readProfiles(profiles)) {
        return index;
    }
    // Written as a negation so that a NaN height is caught along with zero; chooseProfile divides
    // by this value.
    if (!(window.height > 0.f)) {
        engine::log("GameManger: window has no height yet; using the first screen profile");
        return index;
    }
    index = chooseProfile(profiles["screens"], window);
    return index;
}

std::string GameManger::profileNameForWindow(const engine::Size& pixels) {
    rapidjson::Document profiles;
    // The height is tested first, so an unknown window costs no file read.
    if (!(pixels.height > 0.f) || !readProfiles(profiles, true)) {
        return std::string();
    }
    return profileNameOf(profiles, chooseProfile(profiles["screens"], pixels));
}

engine::Size GameManger::windowSizeForScreen(const engine::Size& screen, const engine::Size& fallback) {
    rapidjson::Document profiles;
    if (!(screen.width > 0.f) || !(screen.height > 0.f) || !readProfiles(profiles, true)) {
        return fallback;
    }
    // Both sizes start empty. For best that means area 0, so the first profile that fits is taken,
    // and a later one must be strictly larger to replace it.
    engine::Size best;
    engine::Size smallest;
    for (const auto& entry : profiles["screens"].GetArray()) {
        const engine::Size size(static_cast<float>(entry["width"].GetInt()),
                                static_cast<float>(entry["height"].GetInt()));
        if (!(size.width > 0.f) || !(size.height > 0.f)) {
            continue;
        }
        const float area = size.width * size.height;
        if (size.width <= screen.width && size.height <= screen.height && area > best.width * best.height) {
            best = size;
        }
        // A width of 0 marks that no usable entry has been seen yet.
        if (!(smallest.width > 0.f) || area < smallest.width * smallest.height) {
            smallest = size;
        }
    }
    if (best.width > 0.f) {
        return best;
    }
    if (!(smallest.width > 0.f)) {
        return fallback;
    }
    // The smaller ratio keeps the profile's shape and fits both sides. With a smallest profile of
    // 1024 x 768 on an 800 x 480 screen the ratios are 0.78125 and 0.625, so the window becomes
    // 640 x 480. Rounding down keeps it within the screen.
    const float scale = std::min(screen.width / smallest.width, screen.height / smallest.height);
    return engine::Size(std::floor(smallest.width * scale), std::floor(smallest.height * scale));
}

std::string GameManger::getProfileName() {
    rapidjson::Document profiles;
    if (!readProfiles(profiles)) {
        return std::string();
    }
    // This call also stores the choice in index, which saveValues later depends on. It reads the
    // profile file a second time, and its result is used as a position in the copy parsed here.
    const std::string name = profileNameOf(profiles, getProfileIndex());
    engine::log("using proifle: %s", name.c_str());
    return name;
}

engine::Size GameManger::getDesignSize() {
    rapidjson::Document profiles;
    if (!readProfiles(profiles)) {
        return engine::Size();
    }
    const int chosen = getProfileIndex();
    const rapidjson::Value& entry = profiles["screens"][static_cast<rapidjson::SizeType>(chosen)];
    return engine::Size(static_cast<float>(entry["width"].GetInt()), static_cast<float>(entry["height"].GetInt()));
}

// ---- editions and search paths ----

std::string GameManger::editionTitle(int code) {
    return rules::editionTitle(code);
}

void GameManger::addSearchPathsAndroid() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string archive = JNIBridge::getMountedObbPath();
    engine::log("Adding search paths android ...");
    // The callback may capture locals by reference because appendFolders calls it only before
    // returning and does not keep it.
    appendFolders(rules::kArchiveFoldersBeforeProfile, [&archive, files](const std::string& profile) {
        return rules::archiveFolders(archive, profile, files->getDefaultResourceRootPath());
    });
    const std::string title = editionTitle(ActivityController::getSharedInstance()->getBuildConstant());
    engine::log("Targe is: %s", title.c_str());
    engine::log("Adding search paths android ...");
    appendEditionFolders(title);
}

void GameManger::readyContent() {
    // This step must come first: it registers the folders in which readGameData looks for its file
    // and sets the index that saveValues uses.
    addSearchPathsAndroid();
    readGameData();
    saveValues();
}

void GameManger::addSearchPathsIOS() {
    const std::string title = editionTitle(ActivityController::getSharedInstance()->getBuildConstant());
    engine::log("Targe is: %s", title.c_str());
    engine::log("Adding search paths ios ...");
    appendEditionFolders(title);
}

void GameManger::appendEditionFolders(const std::string& title) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    appendFolders(rules::kEditionFoldersBeforeProfile, [&title, files](const std::string& profile) {
        return rules::editionFolders(title, profile, files->getDefaultResourceRootPath());
    });
}

void GameManger::appendFolders(std::size_t beforeProfile,
                               const std::function<std::vector<std::string>(const std::string&)>& folders) {
    // The profile file is found through the folders registered so far, so the group's leading folders go in
    // first; the profile is looked up (and logged) even where no folder names it.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The callback runs twice, first with an empty profile name. With beforeProfile 1 and three
    // folders, entry 0 of this list is added, the profile is looked up, and entries 1 and 2 come
    // from the second list. The leading entries must therefore not depend on the profile.
    const std::vector<std::string> leading = folders(std::string());
    for (std::size_t i = 0; i < beforeProfile && i < leading.size(); ++i) {
        files->addSearchPath(leading[i]);
    }
    const std::vector<std::string> all = folders(getProfileName());
    for (std::size_t i = beforeProfile; i < all.size(); ++i) {
        files->addSearchPath(all[i]);
    }
}

std::string GameManger::levelName(int level) {
    // Until saveValues has run, plevels is empty and every level number gives an empty name.
    if (level < 0 || level >= static_cast<int>(plevels.size()) || !plevels[static_cast<std::size_t>(level)]) {
        return std::string();
    }
    return plevels[static_cast<std::size_t>(level)]->name;
}
