// N sprites from one sheet, each moving and turning every frame, drawn to the offscreen target: the engine's
// whole frame (node updates, transforms, batching, SDL_RenderGeometry) beside a plain SDL program that draws
// the same quads with one SDL_RenderGeometry call (the floor). Compare the two times of the same N. The same
// frame letterboxed (the design area kept in shape on a wider target, as a window does) is compared with the
// engine's own plain frame of the same N.

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "sdl/OffscreenView.h"
#include "sdl/SdlRenderer.h"
#include "sdl/TextureAccess.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// The sheet holds kSheet / kCell = 8 cells a side, 64 in all; the literal 8 and 64 further down
// rest on this, so changing either size means changing them too.
constexpr int kW = 1024, kH = 768, kSheet = 256, kCell = 32;

SDL_Surface* makeSheet() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSheet, kSheet, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kSheet; ++y) {
        // Rows step by pitch, which is in bytes and may be larger than 4 * kSheet.
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < kSheet; ++x) {
            row[4 * x + 0] = static_cast<Uint8>(x);
            row[4 * x + 1] = static_cast<Uint8>(y);
            row[4 * x + 2] = 200;
            // A checker of 4 pixel squares, alpha 160 at (0, 0) and 255 at (4, 0): no texel is
            // fully clear, and the 160s need real blending.
            row[4 * x + 3] = ((x / 4 + y / 4) % 2) ? 255 : 160;
        }
    }
    return s;
}

/// Where sprite i is at frame f: the same path for both programs.
void place(int i, long long f, float& x, float& y, float& degrees) {
    // Time comes from the frame number, not a clock, so frame f looks the same however long the
    // frames take. Sprite 30 circles about x = 1110 % 1024 = 86, and at f = 60 (t = 1) it stands
    // at 120 degrees.
    const float t = static_cast<float>(f) / 60.f;
    x = static_cast<float>((i * 37) % kW) + 20.f * std::sin(t + i);
    y = static_cast<float>((i * 91) % kH) + 20.f * std::cos(t + i);
    degrees = 90.f * t + static_cast<float>(i % 360);
}

void engineSprites(benchmark::State& state, bool letterboxed) {
    const int n = static_cast<int>(state.range(0));
    Director::destroyInstance();
    Director* director = Director::getInstance();
    // Letterboxed: the same 1024 x 768 pixels of picture, with 128 pixel bars either side.
    RefPtr<OffscreenView> view(OffscreenView::create(Size(letterboxed ? kW + 256 : kW, kH)));
    view->setDesignResolutionSize(kW, kH, ResolutionPolicy::ExactFit);
    view->setKeepsAspect(letterboxed);
    view->attachToDirector();
    RefPtr<Texture> sheet(sdl::textureFromSurface(makeSheet(), "sheet"));
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int k = 0; k < 64; ++k) {
        // Cells run row by row: k = 10 is column 2, row 1, so its corner is at (64, 32).
        frames.emplace_back(SpriteFrame::create(sheet.get(), Rect((k % 8) * kCell, (k / 8) * kCell, kCell, kCell),
                                                false, Vec2(), Size(kCell, kCell)));
    }
    Scene* scene = Scene::create();
    // Plain pointers, used only in the loop below, while the scene is still running.
    std::vector<Sprite*> sprites;
    for (int i = 0; i < n; ++i) {
        // Sprites share the 64 frames in turn, all cut from one texture, so no texture change need
        // split a batch.
        Sprite* s = Sprite::createWithSpriteFrame(frames[static_cast<std::size_t>(i % 64)].get());
        scene->addChild(s);
        sprites.push_back(s);
    }
    director->runWithScene(scene);
    long long f = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            float x, y, r;
            place(i, f, x, y, r);
            sprites[static_cast<std::size_t>(i)]->setPosition(x, y);
            sprites[static_cast<std::size_t>(i)]->setRotation(r);
        }
        // The step matches the 1/60 s a frame that place() assumes.
        director->mainLoop(1.f / 60.f);
        ++f;
    }
    // Read before the teardown, as the renderer is reached through the view; it counts the last
    // frame alone.
    state.counters["batches"] = view->getRenderer()->getBatchesLastFrame();
    director->end();
    view.reset();
    Director::destroyInstance();
}

void BM_EngineSprites(benchmark::State& state) {
    engineSprites(state, false);
}

void BM_EngineSpritesLetterboxed(benchmark::State& state) {
    engineSprites(state, true);
}

void BM_PlainSdlFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* sheet = makeSheet();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, sheet);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices(static_cast<std::size_t>(n) * 4);
    // The indices depend only on n, so they are filled once, outside the timed loop; only the
    // vertices change per frame.
    std::vector<int> indices(static_cast<std::size_t>(n) * 6);
    for (int i = 0; i < n; ++i) {
        const int b = 4 * i;
        // Two triangles sharing the diagonal b to b + 2: quad 2 gives 8, 9, 10 and 8, 10, 11.
        const int quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        for (int k = 0; k < 6; ++k) {
            indices[static_cast<std::size_t>(6 * i + k)] = quad[k];
        }
    }
    long long f = 0;
    const float half = kCell / 2.f;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            float x, y, r;
            place(i, f, x, y, r);
            // The corners are worked out with y upwards, where a negative angle turns clockwise.
            const float rad = -r * 3.14159265f / 180.f;
            const float c = std::cos(rad), s = std::sin(rad);
            const int k = i % 64;
            // The cell's corner as a share of the sheet: k = 10 gives u0 = 64 / 256 = 0.25 and v0
            // = 32 / 256 = 0.125. k / 8 must stay an integer division, as it picks the row.
            const float u0 = (k % 8) * kCell / float(kSheet), v0 = (k / 8) * kCell / float(kSheet);
            const float u1 = u0 + kCell / float(kSheet), v1 = v0 + kCell / float(kSheet);
            const float cx[4] = {-half, half, half, -half}, cy[4] = {-half, -half, half, half};
            // The corners start at the bottom left, and v grows down the sheet, so the bottom pair
            // takes v1.
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
            for (int q = 0; q < 4; ++q) {
                SDL_Vertex& v = vertices[static_cast<std::size_t>(4 * i + q)];
                const float wx = x + cx[q] * c - cy[q] * s, wy = y + cx[q] * s + cy[q] * c;
                v.position.x = wx;
                // SDL's y grows downwards, so the height is flipped: wy = 0 lands at 768.
                v.position.y = kH - wy;
                v.color = SDL_Color{255, 255, 255, 255};
                v.tex_coord.x = us[q];
                v.tex_coord.y = vs[q];
            }
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), 4 * n, indices.data(), 6 * n);
        // Makes SDL carry out anything still queued, so that the drawing is timed within its own
        // frame.
        SDL_RenderFlush(renderer);
        ++f;
    }
    // The texture goes before the renderer it belongs to, and the renderer before the surface it
    // draws on.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(sheet);
    SDL_FreeSurface(target);
}

} // namespace

BENCHMARK(BM_PlainSdlFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSpritesLetterboxed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
