// The software presenter's own drawing, per pixel, beside the floor it is measured against: SDL copying the same
// number of pixels between two surfaces of the window's format (what a bare window surface does for a changed
// rectangle). Compare each case's time per pixel with BM_FloorSameFormatCopy of the same run.
//
// The picture is a figure on a clear ground, as the game's pictures are: a quarter of its texels fully clear, half
// fully opaque, the rest in between.

#include "sdl/SoftwareBlit.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace engine::sdl;

namespace {

constexpr int kPicture = 256, kTarget = 512;

std::vector<std::uint8_t> makePicture() {
    std::vector<std::uint8_t> p(4 * kPicture * kPicture);
    for (int y = 0; y < kPicture; ++y) {
        for (int x = 0; x < kPicture; ++x) {
            std::uint8_t* t = &p[static_cast<std::size_t>(4 * (y * kPicture + x))];
            t[0] = static_cast<std::uint8_t>(x), t[1] = static_cast<std::uint8_t>(y), t[2] = 90;
            const int band = (x / 16 + y / 16) % 4;
            t[3] = band == 0 ? 0 : band == 3 ? static_cast<std::uint8_t>(40 + (x + y) % 200) : 255;
        }
    }
    return p;
}

struct Setup {
    std::vector<std::uint8_t> picture = makePicture();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kTarget, kTarget, 32, SDL_PIXELFORMAT_RGB888);
    PicturePixels pixels{picture.data(), 4 * kPicture, kPicture, kPicture};
    SDL_Rect all{0, 0, kTarget, kTarget};
    Setup() { SDL_FillRect(target, nullptr, 0x336699); }
    ~Setup() { SDL_FreeSurface(target); }
};

// The picture's square turned by `degrees` about the target's middle.
void turned(double degrees, PixelCorner quad[4]) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a), half = kPicture / 2.0;
    const double corners[4][4] = {{-half, half, 0, 1}, {half, half, 1, 1}, {half, -half, 1, 0}, {-half, -half, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i][0], y = corners[i][1];
        quad[i] = PixelCorner{static_cast<float>(kTarget / 2.0 + x * c - y * s),
                              static_cast<float>(kTarget / 2.0 + x * s + y * c),
                              static_cast<float>(corners[i][2]),
                              static_cast<float>(corners[i][3]),
                              255,
                              255,
                              255,
                              255};
    }
}

void BM_FloorSameFormatCopy(benchmark::State& state) {
    Setup s;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, kPicture, kPicture, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(from, nullptr, 0x808080);
    for (auto _ : state) {
        SDL_Rect to{10, 10, kPicture, kPicture};
        SDL_BlitSurface(from, nullptr, s.target, &to);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(from);
    state.SetItemsProcessed(state.iterations() * kPicture * kPicture);
}
BENCHMARK(BM_FloorSameFormatCopy);

// A turned picture, blended (the rocking figures of a menu).
void BM_TurnedQuad(benchmark::State& state) {
    Setup s;
    PixelCorner quad[4];
    turned(static_cast<double>(state.range(0)), quad);
    CopyLook look;
    look.blend = state.range(1) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    for (auto _ : state) {
        blendAffineQuad(s.pixels, quad, s.target, 0, 0, s.all, look);
        benchmark::ClobberMemory();
    }
    // Pixels of the quad's area (the picture's), what a floor would copy for it.
    state.SetItemsProcessed(state.iterations() * kPicture * kPicture);
}
BENCHMARK(BM_TurnedQuad)->Args({7, 1})->Args({7, 0})->Args({0, 1});

// A faded plain copy, blended.
void BM_FadedCopy(benchmark::State& state) {
    Setup s;
    CopyLook look;
    look.a = 200;
    const SDL_Rect from{0, 0, kPicture, kPicture};
    for (auto _ : state) {
        blendCopy(s.pixels, from, s.target, 10, 10, s.all, look);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPicture * kPicture);
}
BENCHMARK(BM_FadedCopy);

// An unmodulated copy (a background without blending, a label blended), through whatever draws it.
void BM_PlainCopy(benchmark::State& state) {
    Setup s;
    CopyLook look;
    look.blend = state.range(0) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    const SDL_Rect from{0, 0, kPicture, kPicture};
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(s.picture.data(), kPicture, kPicture, 32, 4 * kPicture,
                                                              SDL_PIXELFORMAT_RGBA32);
    SDL_SetSurfaceBlendMode(picture, look.blend);
    for (auto _ : state) {
        if (!blendCopy(s.pixels, from, s.target, 10, 10, s.all, look)) {
            SDL_Rect to{10, 10, kPicture, kPicture};
            SDL_BlitSurface(picture, nullptr, s.target, &to);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(picture);
    state.SetItemsProcessed(state.iterations() * kPicture * kPicture);
}
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
