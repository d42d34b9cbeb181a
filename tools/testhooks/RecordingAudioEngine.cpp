/*
 * Stands in for an audio back end: each hook appends a Call to one log, and the hooks that start,
 * stop, pause or resume sound also update a small model of what would be playing. Queries filter
 * that log by operation, in call order, while the finish methods change only the model, so a test
 * can end a sound without adding a call. An empty resolved path means the sound is missing: the
 * request is still logged, but the model stays as it was.
 */
#include "RecordingAudioEngine.h"

#include "engine/Director.h"

#include <algorithm>

namespace engine {

std::shared_ptr<RecordingAudioEngine> RecordingAudioEngine::install() {
    auto recorder = std::make_shared<RecordingAudioEngine>();
    AudioEngine::setInstance(recorder);
    return recorder;
}

const char* RecordingAudioEngine::opName(Op op) {
    switch (op) {
    case Op::PreloadMusic:
        return "PreloadMusic";
    case Op::PlayMusic:
        return "PlayMusic";
    case Op::StopMusic:
        return "StopMusic";
    case Op::PauseMusic:
        return "PauseMusic";
    case Op::ResumeMusic:
        return "ResumeMusic";
    case Op::IsMusicPlaying:
        return "IsMusicPlaying";
    case Op::PreloadEffect:
        return "PreloadEffect";
    case Op::PlayEffect:
        return "PlayEffect";
    case Op::StopEffect:
        return "StopEffect";
    case Op::StopAllEffects:
        return "StopAllEffects";
    case Op::PauseAllEffects:
        return "PauseAllEffects";
    case Op::ResumeAllEffects:
        return "ResumeAllEffects";
    case Op::UnloadEffect:
        return "UnloadEffect";
    }
    return "?";
}

// Returns copies, so the result stays valid when later calls are recorded or the log is cleared.
std::vector<RecordingAudioEngine::Call> RecordingAudioEngine::callsOf(Op op) const {
    std::vector<Call> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result), [op](const Call& c) { return c.op == op; });
    return result;
}

std::size_t RecordingAudioEngine::count(Op op) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [op](const Call& c) { return c.op == op; }));
}

std::vector<std::string> RecordingAudioEngine::namesOf(Op op) const {
    std::vector<std::string> names;
    for (const Call& call : calls_) {
        if (call.op == op) {
            names.push_back(call.name);
        }
    }
    return names;
}

// Searches from the newest call backwards. The pointer refers into the log itself, so use it
// before another call is recorded or clear() runs, since either can invalidate it.
const RecordingAudioEngine::Call* RecordingAudioEngine::last(Op op) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->op == op) {
            return &*it;
        }
    }
    return nullptr;
}

void RecordingAudioEngine::clear() {
    calls_.clear();
}

// Both containers hold the same ids and must lose them together. An id that isn't playing is
// ignored.
void RecordingAudioEngine::finishEffect(unsigned soundId) {
    effects_.erase(soundId);
    effectPaths_.erase(soundId);
}

// Looping music has no natural end, so it carries on here; only a stop ends it.
void RecordingAudioEngine::finishBackgroundMusic() {
    if (!musicLoop_) {
        musicStarted_ = false;
        musicPaused_ = false;
    }
}

// The returned reference lets a hook fill in the fields its operation has. It holds only until the
// next record(), as growing the vector may move the calls.
RecordingAudioEngine::Call& RecordingAudioEngine::record(Op op, const Sound* sound) {
    Call call;
    call.op = op;
    if (sound) {
        call.name = sound->name;
        call.path = sound->path;
    }
    call.time = Director::getInstance()->getTotalTime();
    calls_.push_back(std::move(call));
    return calls_.back();
}

void RecordingAudioEngine::onPreloadBackgroundMusic(const Sound& sound) {
    record(Op::PreloadMusic, &sound);
}

void RecordingAudioEngine::onPlayBackgroundMusic(const Sound& sound, bool loop) {
    record(Op::PlayMusic, &sound).loop = loop;
    // A missing track leaves the earlier music, its loop flag and its paused state untouched.
    if (sound.path.empty()) {
        return;
    }
    music_ = sound.name;
    musicLoop_ = loop;
    musicStarted_ = true;
    musicPaused_ = false;
}

void RecordingAudioEngine::onStopBackgroundMusic(bool releaseData) {
    record(Op::StopMusic).releaseData = releaseData;
    musicStarted_ = false;
    musicPaused_ = false;
}

void RecordingAudioEngine::onPauseBackgroundMusic() {
    record(Op::PauseMusic);
    // Without started music there is nothing to pause, so a later start isn't affected.
    if (musicStarted_) {
        musicPaused_ = true;
    }
}

void RecordingAudioEngine::onResumeBackgroundMusic() {
    record(Op::ResumeMusic);
    musicPaused_ = false;
}

bool RecordingAudioEngine::onIsBackgroundMusicPlaying() {
    // Worked out before the call is logged, so the log holds the same answer the caller gets.
    const bool playing = musicStarted_ && !musicPaused_;
    record(Op::IsMusicPlaying).result = playing;
    return playing;
}

void RecordingAudioEngine::onPreloadEffect(const Sound& sound) {
    record(Op::PreloadEffect, &sound);
}

unsigned RecordingAudioEngine::onPlayEffect(const Sound& sound, bool loop, float pitch, float pan, float gain) {
    Call& call = record(Op::PlayEffect, &sound);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    if (sound.path.empty()) {
        return 0;
    }
    // Ids count up from 1, which keeps 0 free to mean that nothing was started. A missing effect
    // uses up no id: playing found, missing, found gives 1, 0, 2.
    call.soundId = nextId_++;
    effects_.insert(call.soundId);
    effectPaths_[call.soundId] = sound.path;
    return call.soundId;
}

void RecordingAudioEngine::onStopEffect(unsigned soundId) {
    record(Op::StopEffect).soundId = soundId;
    finishEffect(soundId);
}

void RecordingAudioEngine::onStopAllEffects() {
    record(Op::StopAllEffects);
    effects_.clear();
    effectPaths_.clear();
}

void RecordingAudioEngine::onPauseAllEffects() {
    record(Op::PauseAllEffects);
    effectsPaused_ = true;
}

void RecordingAudioEngine::onResumeAllEffects() {
    record(Op::ResumeAllEffects);
    effectsPaused_ = false;
}

void RecordingAudioEngine::onUnloadEffect(const Sound& sound) {
    record(Op::UnloadEffect, &sound);
    if (sound.path.empty()) {
        return;
    }
    // Unloading stops the effect wherever it still plays, as a real back end must before freeing it.
    for (auto it = effectPaths_.begin(); it != effectPaths_.end();) {
        // One path may be playing under several ids, so the whole map is searched. With ids 1 and
        // 3 on the unloaded path and 2 on another, only 2 remains. Taking the iterator erase()
        // returns keeps the loop valid after a removal.
        if (it->second == sound.path) {
            effects_.erase(it->first);
            it = effectPaths_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
