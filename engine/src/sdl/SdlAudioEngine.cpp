#include "sdl/SdlAudioEngine.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkBytes = 2048;
constexpr int kEffectChannels = 32;
} // namespace

namespace {

// SDL_mixer keeps its decoding and mixing state in globals, and a call on the engine thread beside a background
// decode once left every later load of the run failing ("No conversion from source format to float available").
// Every SDL_mixer call holds this lock; none waits for the decoder while it holds it (the decoder needs it).
std::recursive_mutex& mixerMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

struct MixerLock {
    std::lock_guard<std::recursive_mutex> held{mixerMutex()};
};

} // namespace

struct SdlAudioEngine::Impl {
    bool opened = false;
    // Final once set: later calls to open() return false without trying the device again.
    bool failed = false;
    // Opened ahead: the opening's note waits for the first sound.
    bool quiet = false;
    std::vector<std::string> heldNotes;
    bool pitchWarned = false;
    bool decodersWarned = false;
    int frequency = kFrequency;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int outputChannels = kChannels;
    // Cached by resolved path; the names map requested names to paths for the queries.
    std::unordered_map<std::string, Mix_Music*> music;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_map<std::string, std::string> effectNames;
    Mix_Music* currentMusic = nullptr;
    std::string currentMusicPath;
    // One slot per mixer channel with the id of the sound last started there, or 0. A sound that
    // ends by itself leaves its id in place, so a match alone does not mean it is still playing.
    std::vector<unsigned> channelIds;
    // Starts at 1 because 0 means that no sound was started.
    unsigned nextId = 1;

    // A device being opened off the engine thread (openInBackground); the engine thread takes its outcome.
    std::thread opener;
    // Written by the opener thread and read only after join(), which is what makes the values
    // visible without a lock.
    bool openerOk = false;
    std::string openerReason;

    // Preloaded effects decode on a thread of their own, so that no frame pays a decode (a few milliseconds
    // each); the first use of one takes its outcome, waiting for the rest of its decode.
    struct Decode {
        std::string name;
        std::string path;
        Mix_Chunk* chunk = nullptr; // guarded by decodeMutex until done
        std::string error;          // guarded by decodeMutex until done
        bool done = false;          // guarded by decodeMutex
    };
    std::mutex decodeMutex;
    std::condition_variable decodeChanged;

    std::deque<std::shared_ptr<Decode>> decodeQueue;                   // guarded by decodeMutex
    bool decoderStopping = false;                                      // guarded by decodeMutex
    std::unordered_map<std::string, std::shared_ptr<Decode>> decoding; // engine thread only, by path
    std::thread decoder;

    void startDecode(const Sound& sound) {
        auto job = std::make_shared<Decode>();
        job->name = sound.name;
        job->path = sound.path;
        decoding.emplace(sound.path, job);
        {
            std::lock_guard<std::mutex> lock(decodeMutex);
            decodeQueue.push_back(job);
        }
        decodeChanged.notify_all();
        if (!decoder.joinable()) {
            decoder = std::thread([this] { decodeLoop(); });
        }
    }

    void decodeLoop() {
        for (;;) {
            std::shared_ptr<Decode> job;
            {
                std::unique_lock<std::mutex> lock(decodeMutex);
                decodeChanged.wait(lock, [this] { return decoderStopping || !decodeQueue.empty(); });
                if (decodeQueue.empty()) {
                    break;
                }
                job = decodeQueue.front();
                decodeQueue.pop_front();
            }
            Mix_Chunk* chunk = nullptr;
            std::string error;
            {
                MixerLock load;
                chunk = Mix_LoadWAV(job->path.c_str());
                error = chunk ? std::string() : Mix_GetError();
            }
            {
                std::lock_guard<std::mutex> lock(decodeMutex);
                job->chunk = chunk;
                job->error = error;
                job->done = true;
            }
            decodeChanged.notify_all();
        }
        // SDL keeps per-thread error text for threads it did not start; free it here.
        SDL_TLSCleanup();
    }

    /// Takes the outcome of the decode of `path`, if one was begun: the effect is then loaded, or the preload's
    /// failure said as it said it when it loaded on the engine thread.
    void settleDecode(const std::string& path) {
        auto found = decoding.find(path);
        if (found == decoding.end()) {
            return;
        }
        std::shared_ptr<Decode> job = found->second;
        decoding.erase(found);
        {
            std::unique_lock<std::mutex> lock(decodeMutex);
            decodeChanged.wait(lock, [&job] { return job->done; });
        }
        if (!job->chunk) {
            log("AudioEngine: cannot load effect \"%s\": %s", job->name.c_str(), job->error.c_str());
            return;
        }
        chunks.emplace(job->path, job->chunk);
        effectNames[job->name] = job->path;
    }

    void settleDecodes() {
        while (!decoding.empty()) {
            settleDecode(decoding.begin()->first);
        }
    }

    void stopDecoder() {
        if (!decoder.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(decodeMutex);
            decoderStopping = true;
        }
        decodeChanged.notify_all();
        decoder.join();
        decoderStopping = false;
    }

    void note(const std::string& text, bool hold = false) {
        if (quiet || hold) {
            heldNotes.push_back(text);
        } else {
            log("%s", text.c_str());
        }
    }

    void sayHeldNotes() {
        for (const std::string& held : heldNotes) {
            log("%s", held.c_str());
        }
        heldNotes.clear();
    }

    void startOpening() {
        // A finished thread stays joinable until open() joins it, so this also stops a second
        // opening while the first one's outcome is still waiting.
        if (opened || failed || opener.joinable()) {
            return;
        }
        opener = std::thread([this] {
            // Logs nothing from here: what the open has to say is held for the engine thread.
            openerOk = openDevice(openerReason, true);
            // SDL keeps per-thread error text for threads it did not start; free it here.
            SDL_TLSCleanup();
        });
    }

    bool open() {
        std::string reason;
        bool ok = opened;
        if (!opened && !failed) {
            if (opener.joinable()) {
                opener.join();
                ok = openerOk;
                reason = openerReason;
            } else {
                ok = openDevice(reason, false);
            }
        }
        if (!quiet) {
            sayHeldNotes();
        }
        if (opened) {
            return true;
        }
        if (failed) {
            return false;
        }
        if (!ok) {
            // No sound card (or no sound server): play on through SDL's dummy driver, which keeps every
            // sound's timing, so the game behaves the same, only silently. The hint is set here, on the
            // engine thread, whichever thread tried the device first.
            const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
            if (chosen && SDL_strcasecmp(chosen, "dummy") == 0) {
                note("AudioEngine: cannot open the audio device: " + reason);
                failed = true;
                return false;
            }
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            std::string again;
            if (!openDevice(again, false)) {
                note("AudioEngine: cannot open the audio device: " + reason);
                failed = true;
                return false;
            }
            note("AudioEngine: no audio device could be opened (" + reason +
                 "); playing silently (SDL's dummy audio driver)");
        }
        MixerLock lock;
        Mix_QuerySpec(&frequency, &format, &outputChannels);
        const int allocated = Mix_AllocateChannels(kEffectChannels);
        channelIds.assign(static_cast<std::size_t>(std::max(allocated, 0)), 0);
        opened = true;
        return true;
    }

    // Starts SDL audio, the decoders and the mixer on the driver SDL chooses; on failure leaves all closed
    // again with `reason` set. With `hold` its notes wait for the engine thread (it may run off it).
    bool openDevice(std::string& reason, bool hold) {
        MixerLock lock;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
            reason = SDL_GetError();
            return false;
        }
        const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
        const int got = Mix_Init(wanted);
        if ((got & wanted) != wanted && !decodersWarned) {
            decodersWarned = true;
            note(std::string("AudioEngine: some decoders are unavailable (MP3 ") +
                     ((got & MIX_INIT_MP3) ? "ok" : "missing") + ", OGG " + ((got & MIX_INIT_OGG) ? "ok" : "missing") +
                     "): " + Mix_GetError(),
                 hold);
        }
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkBytes) < 0) {
            reason = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void close() {
        if (opener.joinable()) {
            open(); // takes the outcome, so that a device opened in the background is closed below
        }
        settleDecodes();
        stopDecoder();
        if (!opened) {
            return;
        }
        MixerLock lock;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : chunks) {
            Mix_FreeChunk(entry.second);
        }
        chunks.clear();
        effectNames.clear();
        for (auto& entry : music) {
            Mix_FreeMusic(entry.second);
        }
        music.clear();
        currentMusic = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        opened = false;
    }

    Mix_Music* loadMusic(const Sound& sound) {
        if (sound.path.empty() || !open()) {
            return nullptr;
        }
        auto found = music.find(sound.path);
        if (found != music.end()) {
            return found->second;
        }
        Mix_Music* loaded = nullptr;
        std::string error;
        {
            MixerLock load;
            loaded = Mix_LoadMUS(sound.path.c_str());
            error = loaded ? std::string() : Mix_GetError();
        }
        if (!loaded) {
            log("AudioEngine: cannot load music \"%s\": %s", sound.name.c_str(), error.c_str());
            return nullptr;
        }
        music.emplace(sound.path, loaded);
        return loaded;
    }

    Mix_Chunk* loadChunk(const Sound& sound) {
        if (sound.path.empty() || !open()) {
            return nullptr;
        }
        settleDecode(sound.path);
        auto found = chunks.find(sound.path);
        if (found != chunks.end()) {
            return found->second;
        }
        Mix_Chunk* loaded = nullptr;
        std::string error;
        {
            MixerLock load;
            loaded = Mix_LoadWAV(sound.path.c_str());
            error = loaded ? std::string() : Mix_GetError();
        }
        if (!loaded) {
            log("AudioEngine: cannot load effect \"%s\": %s", sound.name.c_str(), error.c_str());
            return nullptr;
        }
        chunks.emplace(sound.path, loaded);
        effectNames[sound.name] = sound.path;
        return loaded;
    }

    int channelOf(unsigned soundId) const {
        // 0 also marks unused slots, so without this check it would match the first of them.
        if (soundId == 0) {
            return -1;
        }
        for (std::size_t c = 0; c < channelIds.size(); ++c) {
            if (channelIds[c] == soundId) {
                return static_cast<int>(c);
            }
        }
        return -1;
    }
};

std::shared_ptr<SdlAudioEngine> SdlAudioEngine::create() {
    return std::make_shared<SdlAudioEngine>();
}

SdlAudioEngine::SdlAudioEngine() : impl_(std::make_unique<Impl>()) {}

SdlAudioEngine::~SdlAudioEngine() {
    impl_->close();
}

bool SdlAudioEngine::open() {
    return impl_->open();
}

void SdlAudioEngine::openInBackground() {
    impl_->startOpening();
}

void SdlAudioEngine::openAhead() {
    // While quiet is set, whatever the opening has to say is kept for the first ordinary open().
    impl_->quiet = true;
    impl_->open();
    impl_->quiet = false;
}

bool SdlAudioEngine::isOpen() const {
    return impl_->opened;
}

double SdlAudioEngine::getLoadedEffectSeconds(const std::string& name) const {
    impl_->settleDecodes();
    auto path = impl_->effectNames.find(name);
    if (path == impl_->effectNames.end()) {
        return 0.0;
    }
    auto chunk = impl_->chunks.find(path->second);
    if (chunk == impl_->chunks.end()) {
        return 0.0;
    }
    const int bytesPerSample = SDL_AUDIO_BITSIZE(impl_->format) / 8;
    const double bytesPerSecond = double(impl_->frequency) * bytesPerSample * impl_->outputChannels;
    return bytesPerSecond > 0 ? chunk->second->alen / bytesPerSecond : 0.0;
}

bool SdlAudioEngine::isEffectPlaying(unsigned soundId) const {
    const int channel = impl_->channelOf(soundId);
    MixerLock lock;
    return channel >= 0 && impl_->opened && Mix_Playing(channel) != 0;
}

void SdlAudioEngine::onPreloadBackgroundMusic(const Sound& sound) {
    impl_->loadMusic(sound);
}

void SdlAudioEngine::onPlayBackgroundMusic(const Sound& sound, bool loop) {
    Mix_Music* music = impl_->loadMusic(sound);
    if (!music) {
        return;
    }
    MixerLock lock;
    if (Mix_PlayMusic(music, loop ? -1 : 0) < 0) {
        log("AudioEngine: cannot play music \"%s\": %s", sound.name.c_str(), Mix_GetError());
        return;
    }
    impl_->currentMusic = music;
    impl_->currentMusicPath = sound.path;
}

void SdlAudioEngine::onStopBackgroundMusic(bool releaseData) {
    if (!impl_->opened) {
        return;
    }
    MixerLock lock;
    Mix_HaltMusic();
    if (releaseData && impl_->currentMusic) {
        impl_->music.erase(impl_->currentMusicPath);
        Mix_FreeMusic(impl_->currentMusic);
        impl_->currentMusic = nullptr;
        impl_->currentMusicPath.clear();
    }
}

void SdlAudioEngine::onPauseBackgroundMusic() {
    if (impl_->opened) {
        MixerLock lock;
        Mix_PauseMusic();
    }
}

void SdlAudioEngine::onResumeBackgroundMusic() {
    if (impl_->opened) {
        MixerLock lock;
        Mix_ResumeMusic();
    }
}

bool SdlAudioEngine::onIsBackgroundMusicPlaying() {
    MixerLock lock;
    return impl_->opened && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::onPreloadEffect(const Sound& sound) {
    // The device first, here on the engine thread: a decode makes the samples in the device's format.
    if (sound.path.empty() || !impl_->open() || impl_->chunks.count(sound.path) != 0 ||
        impl_->decoding.count(sound.path) != 0) {
        return;
    }
    impl_->startDecode(sound);
}

unsigned SdlAudioEngine::onPlayEffect(const Sound& sound, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = impl_->loadChunk(sound);
    if (!chunk) {
        return 0;
    }
    if (pitch != 1.0f && !impl_->pitchWarned) {
        // SDL2_mixer has no resampling per channel; effects play at their recorded speed.
        log("AudioEngine: pitch %.2f is not supported, effects play at their own pitch", pitch);
        impl_->pitchWarned = true;
    }
    MixerLock lock;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= impl_->channelIds.size()) {
        log("AudioEngine: cannot play effect \"%s\": %s", sound.name.c_str(), Mix_GetError());
        if (channel >= 0) {
            Mix_HaltChannel(channel);
        }
        return 0;
    }
    const float clampedGain = std::min(std::max(gain, 0.0f), 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(clampedGain * MIX_MAX_VOLUME)));
    const float clampedPan = std::min(std::max(pan, -1.0f), 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - clampedPan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + clampedPan)));
    Mix_SetPanning(channel, left, right);
    const unsigned id = impl_->nextId++;
    if (impl_->nextId == 0) {
        impl_->nextId = 1;
    }
    impl_->channelIds[static_cast<std::size_t>(channel)] = id;
    return id;
}

void SdlAudioEngine::onStopEffect(unsigned soundId) {
    const int channel = impl_->channelOf(soundId);
    if (channel >= 0 && impl_->opened) {
        MixerLock lock;
        Mix_HaltChannel(channel);
        impl_->channelIds[static_cast<std::size_t>(channel)] = 0;
    }
}

void SdlAudioEngine::onStopAllEffects() {
    if (impl_->opened) {
        MixerLock lock;
        Mix_HaltChannel(-1);
        std::fill(impl_->channelIds.begin(), impl_->channelIds.end(), 0u);
    }
}

void SdlAudioEngine::onPauseAllEffects() {
    if (impl_->opened) {
        MixerLock lock;
        Mix_Pause(-1);
    }
}

void SdlAudioEngine::onResumeAllEffects() {
    if (impl_->opened) {
        MixerLock lock;
        Mix_Resume(-1);
    }
}

void SdlAudioEngine::onUnloadEffect(const Sound& sound) {
    impl_->settleDecode(sound.path);
    auto found = impl_->chunks.find(sound.path);
    if (found == impl_->chunks.end()) {
        return;
    }
    MixerLock lock;
    // A chunk must not be freed while a channel still mixes it.
    for (std::size_t c = 0; c < impl_->channelIds.size(); ++c) {
        const int channel = static_cast<int>(c);
        if (Mix_GetChunk(channel) == found->second) {
            Mix_HaltChannel(channel);
            impl_->channelIds[c] = 0;
        }
    }
    Mix_FreeChunk(found->second);
    impl_->chunks.erase(found);
    for (auto it = impl_->effectNames.begin(); it != impl_->effectNames.end();) {
        if (it->second == sound.path) {
            it = impl_->effectNames.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
