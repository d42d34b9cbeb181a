#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

struct SDL_Surface;

namespace engine::sdl {

class OpaqueSpans;

/// The pixels of one picture file on their way: the file's bytes go in (read and header-checked on the engine
/// thread, so the size is known at once), a worker or the engine thread decodes them, and the texture takes
/// the RGBA32 surface out. Whoever needs the pixels first does the decode, so a texture drawn before a worker
/// got to it never waits behind other pictures.
class PendingPixels {
public:
    PendingPixels(std::string path, std::string bytes, int width, int height);
    /// A picture refused before decoding (unreadable, empty, a bad header): done, with `error` as the reason.
    PendingPixels(std::string path, std::string error);
    ~PendingPixels();
    PendingPixels(const PendingPixels&) = delete;
    PendingPixels& operator=(const PendingPixels&) = delete;

    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Whether it was refused before decoding; `refusal()` says why.
    bool isRefused() const { return width_ == 0; }
    const std::string& refusal() const { return refusal_; }

    /// Decodes now unless someone already did or is doing it (then returns at once). Any thread.
    void decode();
    /// Whether the decode has finished (either way). Any thread.
    bool isDone() const;
    /// Decodes here when no one has started, else waits for the decode; then hands out the surface (once: the
    /// caller owns it) or null with `error` set.
    SDL_Surface* take(std::string& error);
    /// Where the decoded picture is fully opaque (measured by the decode, off the engine thread when a worker
    /// decodes); null before the decode finished, when it failed, or when nothing is opaque.
    std::shared_ptr<const OpaqueSpans> opaqueSpans() const;

private:
    const std::string path_;
    const int width_;
    const int height_;
    const std::string refusal_;
    mutable std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::string bytes_; // guarded; emptied when the decode starts
    bool started_ = false;
    bool done_ = false;
    SDL_Surface* surface_ = nullptr;            // guarded; owned until taken
    std::shared_ptr<const OpaqueSpans> opaque_; // guarded
    std::string error_;
};

} // namespace engine::sdl
