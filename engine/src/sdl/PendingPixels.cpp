/*
 * Decodes one picture exactly once, on whichever thread claims it first by setting started_. The
 * mutex guards only the handover of bytes and results, not the decoding itself, so isDone() is not
 * held up by a long decode.
 */
#include "sdl/PendingPixels.h"

#include "sdl/OpaqueSpans.h"
#include "sdl/RendererRegistry.h"

#include <SDL.h>

#include <utility>

namespace engine::sdl {

PendingPixels::PendingPixels(std::string path, std::string bytes, int width, int height)
    : path_(std::move(path)), width_(width), height_(height), bytes_(std::move(bytes)) {}

// Starts out as done, so decode() returns at once and take() gives null with the error without
// waiting. refusal_ is declared before error_, so it copies the text before the move empties it.
PendingPixels::PendingPixels(std::string path, std::string error)
    : path_(std::move(path)), width_(0), height_(0), refusal_(error), started_(true), done_(true),
      error_(std::move(error)) {}

PendingPixels::~PendingPixels() {
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

void PendingPixels::decode() {
    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (started_) {
            return;
        }
        started_ = true;
        bytes.swap(bytes_);
    }
    std::string error;
    SDL_Surface* surface = decodeBytes(bytes, error);
    // width() and height() have already been given out, so a surface of another size counts as a
    // failure.
    if (surface && (surface->w != width_ || surface->h != height_)) {
        SDL_FreeSurface(surface);
        surface = nullptr;
        error = "cannot be decoded (its pixels do not match the size in its header)";
    }
    // Measured before publishing: once done_ is set, take() may give the surface away.
    std::shared_ptr<const OpaqueSpans> opaque = OpaqueSpans::measure(surface);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        surface_ = surface;
        opaque_ = std::move(opaque);
        error_ = std::move(error);
        done_ = true;
    }
    doneChanged_.notify_all();
}

bool PendingPixels::isDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

SDL_Surface* PendingPixels::take(std::string& error) {
    decode();
    std::unique_lock<std::mutex> lock(mutex_);
    // decode() returns early while another thread is decoding, hence the wait.
    doneChanged_.wait(lock, [this] { return done_; });
    error = error_;
    // Leaves null behind, so the destructor does not free a surface the caller now owns.
    return std::exchange(surface_, nullptr);
}

std::shared_ptr<const OpaqueSpans> PendingPixels::opaqueSpans() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opaque_;
}

} // namespace engine::sdl
