/*
 * Passes the game's events and requests to JNIBridge and brings the host's answers back as
 * notifications. Outgoing calls go straight through on the calling thread, with no queue or state
 * here. Incoming answers may arrive on another thread, so exitGame and resumeTheGame both go
 * through postOnEngineThread, which delivers them where scenes may be changed. The one shared
 * instance is created under a lock on first use.
 */
#include "host/ActivityController.h"

#include "host/JNIBridge.h"
#include "rules/Editions.h"

#include "engine/EngineThread.h"
#include "engine/Log.h"
#include "engine/Notifications.h"

#include <atomic>
#include <mutex>
#include <string>

ActivityController* ActivityController::sharedInstance = nullptr;

namespace {
// `sharedInstance` stays a plain pointer for its readers; creation is published through this one.
std::atomic<ActivityController*> published{nullptr};

// A function-local static is initialised on first use, and the language makes that thread-safe, so
// the lock is ready however early the first call comes.
std::mutex& creationMutex() {
    static std::mutex m;
    return m;
}
} // namespace

ActivityController* ActivityController::getSharedInstance() {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object, and it skips the lock.
    ActivityController* instance = published.load(std::memory_order_acquire);
    if (instance) {
        return instance;
    }
    // The host may call first, from its own thread: made once, without the engine's autorelease pool.
    std::lock_guard<std::mutex> lock(creationMutex());
    // Checked again under the lock, since another thread may have created the instance while this
    // one waited. Relaxed order is enough here because the mutex already orders the two threads.
    instance = published.load(std::memory_order_relaxed);
    if (!instance) {
        instance = engine::createRetained<ActivityController>();
        // Set before the pointer is published, so a thread that gets the instance from the fast
        // path also finds this one filled in.
        sharedInstance = instance;
        published.store(instance, std::memory_order_release);
    }
    return instance;
}

bool ActivityController::isEngineThread() const {
    return engine::engine_thread::isCurrent();
}

void ActivityController::initializeTracker() {
    JNIBridge::initializeTrackerWithID();
}
void ActivityController::homeViewed() {
    JNIBridge::homeViewed();
}
void ActivityController::characterSelected(const std::string& character) {
    JNIBridge::characterSelected(character);
}
void ActivityController::levelSelected(const std::string& level) {
    JNIBridge::levelSelected(level);
}
void ActivityController::settingViewed() {
    JNIBridge::settingViewed();
}
void ActivityController::guideViewed() {
    JNIBridge::guideViewed();
}
void ActivityController::creditsViewed() {
    JNIBridge::creditsViewed();
}
void ActivityController::aboutUsViewed() {
    JNIBridge::aboutUsViewed();
}
void ActivityController::accentSelected(int accent) {
    JNIBridge::accentSelected(accent);
}
void ActivityController::soundSwitched(int on) {
    JNIBridge::soundSwitched(on);
}
void ActivityController::skillLevelSelected(int skillLevel) {
    JNIBridge::skillLevelSelected(skillLevel);
}
void ActivityController::userPlayedGame() {
    JNIBridge::userPlayedGame();
}
void ActivityController::gamePlayViewed() {
    JNIBridge::gamePlayViewed();
}
void ActivityController::durationOfGame(int milliseconds) {
    JNIBridge::durationOfGame(milliseconds);
}
void ActivityController::levelDuration(const std::string& level, int milliseconds) {
    JNIBridge::levelDuration(level, milliseconds);
}
void ActivityController::levelStarted(const std::string& edition, const std::string& level) {
    JNIBridge::levelStarted(edition, level);
}
void ActivityController::levelFinished(const std::string& edition, const std::string& level) {
    JNIBridge::levelFinished(edition, level);
}
void ActivityController::wordAnswered(const std::string& word, int result) {
    JNIBridge::wordAnswered(word, result);
}
void ActivityController::playClosed(int milliseconds) {
    JNIBridge::playClosed(milliseconds);
}
void ActivityController::sceneSelected(const std::string& scene) {
    JNIBridge::sceneSelected(scene);
}
void ActivityController::pickACharacterViewed() {
    JNIBridge::pickACharacterViewed();
}
void ActivityController::pickASceneViewed() {
    JNIBridge::pickASceneViewed();
}
void ActivityController::pickALevelViewed() {
    JNIBridge::pickALevelViewed();
}
void ActivityController::testJniMethod() {
    JNIBridge::testJniMethod();
}
void ActivityController::nullifyDelgate() {}

// Only sends the question and returns at once with no result. The answer comes later through
// exitGame or resumeTheGame, so the caller has to observe the two notifications.
void ActivityController::gameExitConfirmation() {
    JNIBridge::gameExitConfirmation();
}

// The identifier is fetched from the bridge and looked up again on each call; nothing is cached
// here, so callers that need the code often should keep it.
int ActivityController::getBuildConstant() {
    return editionCodeForIdentifier(JNIBridge::getPackgeName());
}

int ActivityController::editionCodeForIdentifier(const std::string& identifier) {
    return rules::editionCodeForIdentifier(identifier);
}

void ActivityController::exitGame() {
    postOnEngineThread("DID_EXIT");
}
void ActivityController::resumeTheGame() {
    postOnEngineThread("DID_CANCEL");
}

// On the engine thread the observers run before this returns; from another thread it returns first
// and they run later. A caller must not count on either order.
void ActivityController::postOnEngineThread(const char* name) {
    // The queued task captures its own copy of this string, so it does not depend on the caller's
    // pointer once this method has returned.
    const std::string notification(name);
    if (engine::engine_thread::isCurrent()) {
        engine::NotificationCenter::getInstance()->postNotification(notification);
        return;
    }
    // The observers change scenes, which only the engine thread may do.
    if (!engine::engine_thread::post(
            [notification] { engine::NotificationCenter::getInstance()->postNotification(notification); })) {
        engine::log("ActivityController: the host's %s came while the game is not running; ignored", name);
    }
}
