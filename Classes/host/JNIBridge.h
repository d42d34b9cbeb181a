#pragma once

#include <string>

/// One static function per host method: each looks the Java method up (class, name, signature), calls it
/// on the calling thread (attached when needed) and releases what it made. A missing class or method makes
/// the call do nothing; the text-returning functions then return empty text.
class JNIBridge {
public:
    JNIBridge() = delete;

    /// "a/b/AppActivity" and "a/b/GAnalyticsHandler" under the package path the build was configured with.
    static std::string activityClassName();
    static std::string analyticsClassName();
    /// Replaces the package path ("a/b"); empty restores the configured one. Not thread-safe: set it before
    /// the game runs (tests point the bridge at other host classes with it).
    static void setJavaPackage(const std::string& packagePath);

    // ---- analytics (GAnalyticsHandler) ----
    static void initializeTrackerWithID();
    static void homeViewed();
    static void characterSelected(const std::string& character);
    static void levelSelected(const std::string& level);
    static void settingViewed();
    static void guideViewed();
    static void creditsViewed();
    static void aboutUsViewed();
    static void accentSelected(int accent);
    static void soundSwitched(int on);
    static void skillLevelSelected(int skillLevel);
    static void userPlayedGame();
    static void gamePlayViewed();
    static void durationOfGame(int milliseconds);
    static void levelDuration(const std::string& level, int milliseconds);
    static void sceneSelected(const std::string& scene);
    static void pickACharacterViewed();
    static void pickASceneViewed();
    static void pickALevelViewed();
    static void testJniMethod();

    // ---- progress events: only a host that declares the method gets them (the lookup skips the others) ----
    /// "levelStarted" (Ljava/lang/String;Ljava/lang/String;)V: the edition ("1A") and the chosen level's name.
    static void levelStarted(const std::string& edition, const std::string& level);
    /// "levelFinished" (same signature): the level was played to its end (no word left for another pass).
    static void levelFinished(const std::string& edition, const std::string& level);
    /// "wordAnswered" (Ljava/lang/String;I)V: the word and how it went (1 right first time, 2 right on the
    /// second try, 0 missed).
    static void wordAnswered(const std::string& word, int result);
    /// "playClosed" (I)V: milliseconds of a pass whose play ended without its time sent (the window closed).
    static void playClosed(int milliseconds);

    // ---- host requests (AppActivity) ----
    /// The host application's identifier.
    static std::string getPackgeName();
    /// Absolute path of the mounted expansion archive.
    static std::string getMountedObbPath();
    /// Asks the host to confirm leaving play; it answers later through exitGame or resumeGame.
    static void gameExitConfirmation();
    static void showProgress();
    static void removeProgress();
};
