#pragma once

#include "engine/Node.h"

#include <string>

/// The game's one way to the host: analytics events, the edition, the exit confirmation, and the host's
/// answers turned into the notifications "DID_EXIT" and "DID_CANCEL" on the engine thread.
/// One shared instance, created on first use (from any thread) and kept until the process ends.
class ActivityController : public engine::Node {
public:
    static ActivityController* getSharedInstance();
    static ActivityController* sharedInstance;

    // ---- analytics: forwarded to the bridge unchanged ----
    void initializeTracker();
    void homeViewed();
    void characterSelected(const std::string& character);
    void levelSelected(const std::string& level);
    void settingViewed();
    void guideViewed();
    void creditsViewed();
    void aboutUsViewed();
    void accentSelected(int accent);         ///< 0 Australian, 1 British, 2 American.
    void soundSwitched(int on);              ///< 1 music on, 0 off.
    void skillLevelSelected(int skillLevel); ///< Letter speed plus one: 1 slow .. 3 fast.
    void userPlayedGame();
    void gamePlayViewed();
    void durationOfGame(int milliseconds);
    void levelDuration(const std::string& level, int milliseconds);
    void sceneSelected(const std::string& scene);
    void pickACharacterViewed();
    void pickASceneViewed();
    void pickALevelViewed();
    void testJniMethod();
    // Progress events beside the ones above; a host without the method gets nothing (see JNIBridge).
    void levelStarted(const std::string& edition, const std::string& level);
    void levelFinished(const std::string& edition, const std::string& level);
    /// One word answered: `result` is 1 right first time, 2 right on the second try, 0 missed.
    void wordAnswered(const std::string& word, int result);
    void playClosed(int milliseconds);
    /// Does nothing (kept for the gameplay layer, which calls it when play resumes or is left).
    void nullifyDelgate();

    // ---- host requests ----
    void gameExitConfirmation();
    /// The running edition: 0 = 1A, 1 = 1B, 2 = 1C, 3 = 1D, -1 = identifier not recognised.
    int getBuildConstant();
    /// The edition code of an application identifier (exact, case-sensitive; editions in order 1A..1D).
    static int editionCodeForIdentifier(const std::string& identifier);

    // ---- the host's answers; safe from any thread at any time ----
    /// Posts "DID_EXIT" on the engine thread: at once there, else at the start of the next frame; while no
    /// frame loop runs (before the game starts, after it ended) the answer is ignored with a log line.
    void exitGame();
    /// Posts "DID_CANCEL" the same way.
    void resumeTheGame();

    /// Whether the calling thread is the one running the frame loop.
    bool isEngineThread() const;

private:
    void postOnEngineThread(const char* name);
};

// Ownership: the shared instance holds one reference of its own and is never released.
