/*
 * Finds the runs of alpha 255 in each row of a picture once, then answers whether a rectangle lies
 * wholly inside them. The runs of all rows share one flat array, with an index telling where each
 * row begins. The result is handed out as const, and queries only read it.
 */
#include "sdl/OpaqueSpans.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

std::shared_ptr<const OpaqueSpans> OpaqueSpans::measure(const SDL_Surface* surface) {
    if (!surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_RGBA32 || surface->w <= 0 ||
        surface->h <= 0) {
        return nullptr;
    }
    auto spans = std::make_shared<OpaqueSpans>();
    spans->width_ = surface->w;
    spans->height_ = surface->h;
    spans->rowStart_.reserve(static_cast<std::size_t>(surface->h) + 1);
    for (int y = 0; y < surface->h; ++y) {
        // A row without spans gets the same start as the next: rows holding 2, 0 and 1 spans give
        // 0, 2, 2, 3 with the closing entry.
        spans->rowStart_.push_back(static_cast<std::uint32_t>(spans->spans_.size()));
        const auto* alpha = static_cast<const std::uint8_t*>(surface->pixels) +
                            static_cast<std::ptrdiff_t>(y) * surface->pitch + 3; // RGBA32: alpha is the 4th byte
        int x = 0;
        while (x < surface->w) {
            while (x < surface->w && alpha[4 * x] != 255) {
                ++x;
            }
            const int from = x;
            while (x < surface->w && alpha[4 * x] == 255) {
                ++x;
            }
            // With pixels 0 to 9 and 20 to 39 opaque, only [20, 40) is kept. covers() may
            // therefore say false for opaque pixels, but not true for others.
            if (x - from >= kShortestSpan) {
                spans->spans_.push_back(Span{from, x});
            }
        }
    }
    spans->rowStart_.push_back(static_cast<std::uint32_t>(spans->spans_.size()));
    if (spans->spans_.empty()) {
        return nullptr;
    }
    return spans;
}

bool OpaqueSpans::covers(int x0, int y0, int x1, int y1) const {
    if (x0 >= x1 || y0 >= y1 || x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_) {
        return false;
    }
    for (int y = y0; y < y1; ++y) {
        const auto first = spans_.begin() + rowStart_[static_cast<std::size_t>(y)];
        const auto last = spans_.begin() + rowStart_[static_cast<std::size_t>(y) + 1];
        // The last span starting at or before x0 is the only one that can hold [x0, x1).
        auto after = std::upper_bound(first, last, x0, [](int x, const Span& s) { return x < s.from; });
        // Runs are separated by a gap, so one span must hold the whole stretch. With [0, 20) and
        // [30, 60), 35 to 50 passes since 60 >= 50; 25 to 50 finds [0, 20) and fails.
        if (after == first || std::prev(after)->to < x1) {
            return false;
        }
    }
    return true;
}

} // namespace engine::sdl
