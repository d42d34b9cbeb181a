#pragma once

#include "engine/AudioEngine.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// An audio back end that plays nothing and keeps every call: its operation, the requested name, the
/// resolved path (empty when missing) and the engine time (Director::getTotalTime). It also keeps the state a
/// real back end would have (music playing or paused, effects playing), so the game sees consistent answers.
class RecordingAudioEngine : public AudioEngine {
public:
    enum class Op {
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        IsMusicPlaying,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        UnloadEffect,
    };

    struct Call {
        Op op;
        std::string name;         ///< As requested (empty for operations without a name).
        std::string path;         ///< Resolved through FileUtils; empty when missing or without a name.
        double time = 0.0;        ///< Engine time of the call.
        bool loop = false;        ///< PlayMusic, PlayEffect.
        float pitch = 1.0f;       ///< PlayEffect.
        float pan = 0.0f;         ///< PlayEffect.
        float gain = 1.0f;        ///< PlayEffect.
        bool releaseData = false; ///< StopMusic.
        unsigned soundId = 0;     ///< PlayEffect: the id handed out (0 when missing); StopEffect: the id asked for.
        bool result = false;      ///< IsMusicPlaying: the answer given.
    };

    RecordingAudioEngine() = default;
    /// A fresh recorder, installed as the current back end.
    static std::shared_ptr<RecordingAudioEngine> install();

    static const char* opName(Op op); ///< "PlayEffect", ...

    // ---- queries ----
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsOf(Op op) const;
    std::size_t count(Op op) const;
    /// Requested names of the calls of `op`, in call order.
    std::vector<std::string> namesOf(Op op) const;
    /// The latest call of `op`, or null.
    const Call* last(Op op) const;
    void clear(); ///< Forgets the calls (keeps the playing state).

    // ---- the modelled playing state ----
    const std::string& currentMusic() const { return music_; } ///< Name of the music started last, or "".
    bool isMusicLooping() const { return musicLoop_; }
    bool isMusicPaused() const { return musicPaused_; }
    /// Lets music that plays once come to its end.
    void finishBackgroundMusic();
    /// Ids of the effects that are playing (paused ones included).
    const std::set<unsigned>& playingEffects() const { return effects_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    /// Lets one effect come to its end.
    void finishEffect(unsigned soundId);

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
    Call& record(Op op, const Sound* sound = nullptr);

    std::vector<Call> calls_;
    std::string music_;
    bool musicStarted_ = false;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    std::set<unsigned> effects_;
    std::map<unsigned, std::string> effectPaths_;
    bool effectsPaused_ = false;
    unsigned nextId_ = 1;
};

} // namespace engine
