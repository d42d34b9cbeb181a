/*
 * Passes audio requests on to a replaceable back end through its on... hooks. Methods that take a
 * file name first turn it into a Sound, which carries both the name and the path found by
 * FileUtils. One back end is shared by the whole program and is created on first use unless
 * another was installed before.
 */
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "sdl/SdlAudioEngine.h"

#include <utility>

namespace engine {
namespace {

std::shared_ptr<AudioEngine>& current() {
    static std::shared_ptr<AudioEngine> engine;
    return engine;
}

} // namespace

// The pointer is borrowed and should not be kept across setInstance or end. A call after end
// creates a new back end.
AudioEngine* AudioEngine::getInstance() {
    if (!current()) {
        current() = SdlAudioEngine::create();
    }
    return current().get();
}

void AudioEngine::setInstance(std::shared_ptr<AudioEngine> engine) {
    // Swap first so that the old back end's destructor never sees itself as current.
    std::shared_ptr<AudioEngine> old = std::move(current());
    current() = std::move(engine);
    // If this was the last reference, the old back end is destroyed here, with its replacement
    // already in place.
    old.reset();
}

void AudioEngine::end() {
    setInstance(nullptr);
}

AudioEngine::~AudioEngine() = default;

// A failed lookup is logged but still returned, with the name set and the path empty, so the hooks
// have to expect an empty path. An empty name skips the lookup.
AudioEngine::Sound AudioEngine::resolve(const char* operation, const std::string& name) {
    Sound sound;
    sound.name = name;
    if (!name.empty()) {
        sound.path = FileUtils::getInstance()->fullPathForFilename(name);
    }
    if (sound.path.empty()) {
        log("AudioEngine %s: sound file not found: \"%s\"", operation, name.c_str());
    }
    return sound;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    onPreloadBackgroundMusic(resolve("preloadBackgroundMusic", path));
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    onPlayBackgroundMusic(resolve("playBackgroundMusic", path), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    onStopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    onPauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    onResumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return onIsBackgroundMusicPlaying();
}

void AudioEngine::preloadEffect(const std::string& path) {
    onPreloadEffect(resolve("preloadEffect", path));
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    return onPlayEffect(resolve("playEffect", path), loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned soundId) {
    onStopEffect(soundId);
}

void AudioEngine::stopAllEffects() {
    onStopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    onPauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    onResumeAllEffects();
}

// The name is looked up afresh, so it gives the path of an earlier preload only while the search
// still finds the same file.
void AudioEngine::unloadEffect(const std::string& path) {
    onUnloadEffect(resolve("unloadEffect", path));
}

} // namespace engine
