#include "host/ActivityController.h"

#include "host/JNIBridge.h"
#include "rules/Editions.h"

#include "engine/Director.h"
#include "engine/Notifications.h"
#include "engine/Scheduler.h"

#include <string>

ActivityController* ActivityController::sharedInstance = nullptr;

ActivityController* ActivityController::create() {
    return engine::createAutoreleased<ActivityController>();
}

ActivityController* ActivityController::getSharedInstance() {
    if (!sharedInstance) {
        sharedInstance = create();
        sharedInstance->retain();
    }
    return sharedInstance;
}

bool ActivityController::init() {
    if (!Node::init()) {
        return false;
    }
    engineThread_ = std::this_thread::get_id();
    return true;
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

void ActivityController::gameExitConfirmation() {
    JNIBridge::gameExitConfirmation();
}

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

void ActivityController::postOnEngineThread(const char* name) {
    const std::string notification(name);
    if (isEngineThread()) {
        engine::NotificationCenter::getInstance()->postNotification(notification);
        return;
    }
    // The observers change scenes, which only the engine thread may do.
    engine::Director::getInstance()->getScheduler()->performInEngineThread(
        [notification] { engine::NotificationCenter::getInstance()->postNotification(notification); });
}
