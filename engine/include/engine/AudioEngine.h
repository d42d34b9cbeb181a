#pragma once

#include <memory>
#include <string>

namespace engine {

/// One background-music channel and any number of overlapping effects.
///
/// Every name is looked up through FileUtils. A name that no search path holds logs one line naming it and
/// plays nothing. The public operations do the lookup and the logging and then hand the resolved path to the
/// back end (the protected `on...` operations), so every back end behaves the same for missing files.
/// All calls are made on the engine thread; playback itself runs asynchronously.
class AudioEngine {
public:
    /// The current back end: the one installed by setInstance, else the SDL2_mixer one (created on first use,
    /// the audio device opened lazily on the first operation that needs it).
    static AudioEngine* getInstance();
    /// Installs `engine` as the current back end (shared with the caller); null drops the current one, so
    /// that the next getInstance makes the SDL2_mixer back end afresh.
    static void setInstance(std::shared_ptr<AudioEngine> engine);
    /// Drops the current back end (stops its sound and closes its device when nobody else holds it).
    static void end();

    virtual ~AudioEngine();

    /// Starts readying the sound device off the engine thread, so that the first sound need not wait for it
    /// (opening a device can take a tenth of a second). Nothing for back ends without a device.
    virtual void openInBackground() {}

    // ---- background music ----
    void preloadBackgroundMusic(const std::string& path); ///< Loads the music without playing it.
    /// Starts `path` as the background music (replacing what plays), looping or once.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    /// Stops the music; with `releaseData` its loaded data is freed too.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();  ///< Holds the music where it is.
    void resumeBackgroundMusic(); ///< Continues paused music; else nothing.
    /// True while music is started and neither paused, stopped nor finished.
    bool isBackgroundMusicPlaying();

    // ---- effects ----
    void preloadEffect(const std::string& path); ///< Loads (decodes) an effect.
    /// Plays `path` as an effect beside the others; returns its id, 0 when nothing plays. `pitch` 1 is the
    /// recorded speed, `pan` -1 (left) to 1 (right), `gain` 0 to 1.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned soundId); ///< Unknown or finished ids are ignored.
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void unloadEffect(const std::string& path); ///< Stops it where it plays and frees it.

protected:
    AudioEngine() = default;

    /// What a call asked for: the name as given and its resolved path (empty when no search path holds it).
    struct Sound {
        std::string name;
        std::string path;
    };

    // Back-end operations. A `Sound` with an empty path must play nothing (the miss is already logged).
    virtual void onPreloadBackgroundMusic(const Sound& sound) = 0;
    virtual void onPlayBackgroundMusic(const Sound& sound, bool loop) = 0;
    virtual void onStopBackgroundMusic(bool releaseData) = 0;
    virtual void onPauseBackgroundMusic() = 0;
    virtual void onResumeBackgroundMusic() = 0;
    virtual bool onIsBackgroundMusicPlaying() = 0;
    virtual void onPreloadEffect(const Sound& sound) = 0;
    virtual unsigned onPlayEffect(const Sound& sound, bool loop, float pitch, float pan, float gain) = 0;
    virtual void onStopEffect(unsigned soundId) = 0;
    virtual void onStopAllEffects() = 0;
    virtual void onPauseAllEffects() = 0;
    virtual void onResumeAllEffects() = 0;
    virtual void onUnloadEffect(const Sound& sound) = 0;

private:
    /// Looks `name` up; logs one line when it is missing.
    static Sound resolve(const char* operation, const std::string& name);
};

// Ownership: the engine keeps the current back end in a shared pointer; getInstance hands out a plain pointer
// that stays valid until the back end is replaced or ended.

} // namespace engine
