/*
 * Plays the game's speech, effects and background music through the audio engine. Speech is put
 * together from the stored accent's folder and a file name and then played as an effect, so it
 * shares the effects' controls. Music goes through restartMusic, which ends the running track
 * before starting the next. preloadTurnSpeech loads a turn's recordings ahead, one a frame, under
 * the same paths that the speaking methods use later.
 */
#include "sound/SoundController.h"

#include "host/ActivityController.h"
#include "rules/Speech.h"
#include "startup/GameManger.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scheduler.h"
#include "engine/UserSettings.h"

// Tells playMainMusic that the menu loop is already under way, so that coming back to the menu
// does not start it afresh. The game and end tracks and stopMusic clear it.
bool SoundController::isMainMusic = false;

namespace {

using rules::Speech;

int accent() {
    // Read afresh for each request, so a changed accent counts from the next recording on.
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
    // Without this test a bare file name would be played as if it were a path.
    if (!folder.empty()) {
        playEffect(folder + name);
    }
}

constexpr const char* kReadTheWord = "read the word.mp3";
constexpr const char* kRetries[] = {"try again.mp3", "give it another go.mp3"};

// The word's sound file as speakWord plays it; `tooShort` tells a name too short to carry an extension.
std::string wordSoundFile(const std::string& name, int accentValue, bool* tooShort) {
    // The build constant serves as the edition code, which decides whether a British name gets its
    // ending replaced.
    return rules::wordSoundName(name, accentValue, ActivityController::getSharedInstance()->getBuildConstant(),
                                tooShort);
}

// Loads `paths[next]` and hands the rest to the next frame.
void preloadOneAFrame(std::vector<std::string> paths, std::size_t next) {
    // Covers an empty list; later calls arrive only with an index in range.
    if (next >= paths.size()) {
        return;
    }
    engine::AudioEngine::getInstance()->preloadEffect(paths[next]);
    if (next + 1 < paths.size()) {
        // The list is moved from one frame's task to the next instead of being copied. The lambda
        // is mutable because it moves its own captured list out again. Nothing is scheduled after
        // the last path, which ends the chain.
        engine::Director::getInstance()->getScheduler()->performInEngineThread(
            [paths = std::move(paths), next]() mutable { preloadOneAFrame(std::move(paths), next + 1); });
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
    // With accent 1, the component "ck" plays "letters-uk/ck.mp3".
    speak(Speech::Letters, rules::letterSoundName(name));
}

void SoundController::speakWord(std::string name) {
    // Read once, so that the folder and the file name belong to the same accent. Outside edition
    // 1C, "cat.wav" with accent 1 plays "words-uk/cat.mp3".
    const int accentValue = accent();
    const std::string folder = folderFor(Speech::Words, accentValue);
    if (folder.empty()) {
        return;
    }
    bool tooShort = false;
    const std::string played = wordSoundFile(name, accentValue, &tooShort);
    if (tooShort) {
        engine::log("SoundController: word sound \"%s\" is too short to carry an extension; played as named",
                    name.c_str());
    }
    playEffect(folder + played);
}

void SoundController::readeTheWord() {
    speak(Speech::Instructions, kReadTheWord);
}

void SoundController::instructRetry() {
    const std::uint32_t r = engine::platform::random32();
    // The lowest bit gives index 0 or 1, which fits exactly two retries: a third entry would never
    // be chosen.
    speak(Speech::Instructions, kRetries[r & 1u]);
}

void SoundController::praise() {
    // Must come before the draw below, where an empty list would mean a remainder by zero. With 11
    // names, a random 25 picks index 3.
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

void SoundController::preloadTurnSpeech(const KIVWord& word) {
    // The accent is fixed here for the whole list; changing the setting while files are still
    // loading does not alter the queued paths.
    const int accentValue = accent();
    // An accent the settings never store speaks nothing; speaking says so.
    const std::string instructions = rules::speechFolder(Speech::Instructions, accentValue);
    const std::string letters = rules::speechFolder(Speech::Letters, accentValue);
    const std::string words = rules::speechFolder(Speech::Words, accentValue);
    const std::string praises = rules::speechFolder(Speech::Praises, accentValue);
    if (instructions.empty() || letters.empty() || words.empty() || praises.empty()) {
        return;
    }
    // The order is the loading order, so the instruction, letters and word come before the retries
    // and praises, which are needed later in a turn if at all. Three components and 11 praises
    // make 1 + 3 + 1 + 2 + 11 = 18 files, one a frame.
    std::vector<std::string> paths;
    paths.push_back(instructions + kReadTheWord);
    for (const std::string& component : word.components) {
        paths.push_back(letters + rules::letterSoundName(component));
    }
    // Filled in but not reported here; speakWord logs a short name when it plays it.
    bool tooShort = false;
    paths.push_back(words + wordSoundFile(word.sound, accentValue, &tooShort));
    for (const char* retry : kRetries) {
        paths.push_back(instructions + retry);
    }
    for (const std::string& name : GameManger::praises) {
        paths.push_back(praises + name);
    }
    // Even the first file waits for the scheduler, so this call itself loads nothing.
    engine::Director::getInstance()->getScheduler()->performInEngineThread(
        [paths = std::move(paths)]() mutable { preloadOneAFrame(std::move(paths), 0); });
}

void SoundController::playMainMusic() {
    // With music off the method leaves before touching isMainMusic, so a later call with music on
    // can still start the loop.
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
    // Starts from the beginning on each call, unlike the menu loop. Clearing the flag afterwards
    // lets the next playMainMusic replace this track.
    restartMusic("music/in game loop.mp3", true);
    isMainMusic = false;
}

void SoundController::playEndGameMusic1b() {
    // Passes false for looping, so the ending plays once, as in 1d; the 1c ending loops.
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
    // Without this, playMainMusic would take the stopped loop as still running and stay silent.
    isMainMusic = false;
}

void SoundController::startMusic() {
    if (musicOn()) {
        restartMusic("music/main menu loop.mp3", true);
    }
}

void SoundController::pauseBackgroundMusic() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // Pausing leaves isMainMusic as it was, so a paused menu loop is carried on by
    // resumeBackgroundMusic and not restarted by playMainMusic.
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
    // The number goes into the name unchecked, 3 giving "effects/characterSound3.mp3", so callers
    // must pass one that has a recording.
    playEffect("effects/characterSound" + std::to_string(n) + ".mp3");
}

void SoundController::playMainMenuEffect() {
    playEffect("effects/rocket laser.mp3");
}
void SoundController::playRocketBlastEffect() {
    playEffect("effects/rocket blast off.mp3");
}
void SoundController::stopEffects() {
    // Cuts off speech as well, since speech is played through playEffect; background music has its
    // own calls.
    engine::AudioEngine::getInstance()->stopAllEffects();
}
void SoundController::preLoadEffects() {
    // Uses the same path as playRocketBlastEffect; the two must stay equal for the preload to
    // help.
    engine::AudioEngine::getInstance()->preloadEffect("effects/rocket blast off.mp3");
}
