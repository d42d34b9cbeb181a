#pragma once

#include "engine/AudioEngine.h"

#include <memory>
#include <string>

namespace engine {

/// The SDL2_mixer back end: MP3, OGG and WAV. The audio device is opened on the first operation that needs
/// it; when it cannot be opened, one line is logged and every operation plays nothing. With the dummy audio
/// driver sound is still decoded and mixed, only not heard.
class SdlAudioEngine : public AudioEngine {
public:
    static std::shared_ptr<SdlAudioEngine> create();
    SdlAudioEngine();
    ~SdlAudioEngine() override;

    /// Opens the device now (otherwise done lazily); false when it cannot be opened.
    bool open();
    /// Opens the device ahead of the first sound, so that no frame with a sound in it pays for the opening;
    /// what the opening has to say (no device, playing silently) is logged at that first sound, as it would
    /// have been without this.
    void openAhead();
    /// Starts opening the device on a thread of its own; the first operation that needs it (or openAhead)
    /// takes the outcome, waiting for the rest of the open, and its notes come as they would without this.
    void openInBackground() override;
    bool isOpen() const;
    /// Length in seconds of the decoded effect `name` (as requested), 0 when it is not loaded.
    double getLoadedEffectSeconds(const std::string& name) const;
    /// Whether the effect with `soundId` is still playing.
    bool isEffectPlaying(unsigned soundId) const;

protected:
    void onPreloadBackgroundMusic(const Sound& sound) override;
    void onPlayBackgroundMusic(const Sound& sound, bool loop) override;
    void onStopBackgroundMusic(bool releaseData) override;
    void onPauseBackgroundMusic() override;
    void onResumeBackgroundMusic() override;
    bool onIsBackgroundMusicPlaying() override;
    void onPreloadEffect(const Sound& sound) override;
    unsigned onPlayEffect(const Sound& sound, bool loop, float pitch, float pan, float gain) override;
    void onStopEffect(unsigned soundId) override;
    void onStopAllEffects() override;
    void onPauseAllEffects() override;
    void onResumeAllEffects() override;
    void onUnloadEffect(const Sound& sound) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Ownership: owns every music and effect it loaded (cached by resolved path) and frees them when unloaded,
// stopped with releaseData, or when the engine is destroyed, which also closes the device.

} // namespace engine
