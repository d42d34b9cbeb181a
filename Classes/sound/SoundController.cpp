#include "sound/SoundController.h"

#include "host/ActivityController.h"
#include "rules/Speech.h"
#include "startup/GameManger.h"

#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserSettings.h"

bool SoundController::isMainMusic = false;

namespace {

using rules::Speech;

int accent() {
    return engine::UserSettings::getInstance()->getIntegerForKey("ACCENT", 0);
}

bool musicOn() {
    return engine::UserSettings::getInstance()->getBoolForKey("MUSIC", false);
}

// The folder of one kind of speech for the stored accent; empty for an accent the settings never store.
std::string folderFor(Speech kind, int accentValue) {
    std::string folder = rules::speechFolder(kind, accentValue);
    if (folder.empty()) {
        engine::log("SoundController: unknown accent %d, nothing spoken", accentValue);
    }
    return folder;
}

void playEffect(const std::string& path) {
    engine::AudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void speak(Speech kind, const std::string& name) {
    const std::string folder = folderFor(kind, accent());
    if (!folder.empty()) {
        playEffect(folder + name);
    }
}

void stopMusicIfPlaying() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        audio->stopBackgroundMusic(false);
    }
}

void restartMusic(const char* path, bool loop) {
    stopMusicIfPlaying();
    engine::AudioEngine::getInstance()->playBackgroundMusic(path, loop);
}

} // namespace

void SoundController::speakLetter(std::string name) {
    speak(Speech::Letters, rules::letterSoundName(name));
}

void SoundController::speakWord(std::string name) {
    const int accentValue = accent();
    const std::string folder = folderFor(Speech::Words, accentValue);
    if (folder.empty()) {
        return;
    }
    bool tooShort = false;
    const std::string played =
        rules::wordSoundName(name, accentValue, ActivityController::getSharedInstance()->getBuildConstant(), &tooShort);
    if (tooShort) {
        engine::log("SoundController: word sound \"%s\" is too short to carry an extension; played as named",
                    name.c_str());
    }
    playEffect(folder + played);
}

void SoundController::readeTheWord() {
    speak(Speech::Instructions, "read the word.mp3");
}

void SoundController::instructRetry() {
    const std::uint32_t r = engine::platform::random32();
    speak(Speech::Instructions, (r & 1u) ? "give it another go.mp3" : "try again.mp3");
}

void SoundController::praise() {
    if (GameManger::praises.empty()) {
        engine::log("SoundController: no praise names in the game data, nothing spoken");
        return;
    }
    const std::uint32_t r = engine::platform::random32();
    speak(Speech::Praises, GameManger::praises[r % GameManger::praises.size()]);
}

void SoundController::playPraise(std::string name) {
    speak(Speech::Praises, name);
}

void SoundController::playMainMusic() {
    if (!musicOn()) {
        return;
    }
    if (!isMainMusic) {
        restartMusic("music/main menu loop.mp3", true);
    }
    isMainMusic = true;
}

void SoundController::playGameMusic() {
    if (!musicOn()) {
        return;
    }
    restartMusic("music/in game loop.mp3", true);
    isMainMusic = false;
}

void SoundController::playEndGameMusic1b() {
    restartMusic("music/lumo1bEnding.mp3", false);
    isMainMusic = false;
}

void SoundController::playEndGameMusic1c() {
    restartMusic("music/lumo1cEnding.mp3", true);
    isMainMusic = false;
}

void SoundController::playEndGameMusic1d() {
    restartMusic("music/lumo1dEnding.mp3", false);
    isMainMusic = false;
}

void SoundController::stopMusic() {
    stopMusicIfPlaying();
    isMainMusic = false;
}

void SoundController::startMusic() {
    if (musicOn()) {
        restartMusic("music/main menu loop.mp3", true);
    }
}

void SoundController::pauseBackgroundMusic() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        audio->pauseBackgroundMusic();
    }
}

void SoundController::resumeBackgroundMusic() {
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}

void SoundController::playCorrectWordEffect() {
    playEffect("effects/correct word effect.mp3");
}
void SoundController::playCharacterPop() {
    playEffect("effects/characterPop.mp3");
}
void SoundController::playNextWordEffect() {
    playEffect("effects/next word effect.mp3");
}

void SoundController::playCharacterEffect(int n) {
    playEffect("effects/characterSound" + std::to_string(n) + ".mp3");
}

void SoundController::playMainMenuEffect() {
    playEffect("effects/rocket laser.mp3");
}
void SoundController::playRocketBlastEffect() {
    playEffect("effects/rocket blast off.mp3");
}
void SoundController::stopEffects() {
    engine::AudioEngine::getInstance()->stopAllEffects();
}
void SoundController::preLoadEffects() {
    engine::AudioEngine::getInstance()->preloadEffect("effects/rocket blast off.mp3");
}
