#include "sdl/SoftwareBlit.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace engine {
namespace sdl {
namespace {

// Alpha of 0 and 255 as often as anything between: both have their own short cuts.
std::uint8_t randomAlpha(std::mt19937& random) {
    const int pick = static_cast<int>(random() % 4);
    return pick == 0 ? 0 : pick == 1 ? 255 : static_cast<std::uint8_t>(random() % 256);
}

std::uint8_t randomModulation(std::mt19937& random) {
    return random() % 3 == 0 ? 255 : static_cast<std::uint8_t>(random() % 256);
}

struct Target {
    Uint32 format;
    const char* name;
};

// Every pixel's bytes, the spare byte of a target without alpha included.
std::vector<std::uint8_t> bytesOf(const SDL_Surface* s) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(s->w) * 4 * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(&bytes[static_cast<std::size_t>(y) * 4 * static_cast<std::size_t>(s->w)],
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(s->w) * 4);
    }
    return bytes;
}

TEST(SoftwareBlit, ModulatedCopiesWriteExactlyWhatSdlsBlitterWrites) {
    constexpr int kWide = 64, kHigh = 48, kPicture = 24;
    const Target targets[] = {{SDL_PIXELFORMAT_ARGB8888, "ARGB8888"},
                              {SDL_PIXELFORMAT_RGB888, "RGB888"},
                              {SDL_PIXELFORMAT_ABGR8888, "ABGR8888"},
                              {SDL_PIXELFORMAT_RGBA8888, "RGBA8888"},
                              {SDL_PIXELFORMAT_BGR888, "BGR888"}};
    const SDL_BlendMode blends[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
    std::mt19937 random(20270102);
    for (const Target& target : targets) {
        SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, target.format);
        SDL_Surface* byUs = SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, target.format);
        ASSERT_TRUE(bySdl && byUs) << SDL_GetError();
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
        ASSERT_TRUE(renderer) << SDL_GetError();
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPicture, kPicture);
        ASSERT_TRUE(texture) << SDL_GetError();
        std::vector<std::uint8_t> picture(4 * kPicture * kPicture);
        int mismatches = 0;
        for (int round = 0; round < 400 && mismatches == 0; ++round) {
            for (std::size_t i = 0; i < picture.size(); ++i) {
                picture[i] = i % 4 == 3 ? randomAlpha(random) : static_cast<std::uint8_t>(random() % 256);
            }
            ASSERT_EQ(SDL_UpdateTexture(texture, nullptr, picture.data(), 4 * kPicture), 0);
            for (int y = 0; y < kHigh; ++y) {
                auto* row = static_cast<std::uint8_t*>(bySdl->pixels) + y * bySdl->pitch;
                for (int x = 0; x < 4 * kWide; ++x) {
                    row[x] = x % 4 == 3 ? randomAlpha(random) : static_cast<std::uint8_t>(random() % 256);
                }
                std::memcpy(static_cast<std::uint8_t*>(byUs->pixels) + y * byUs->pitch, row, 4 * kWide);
            }
            CopyLook look;
            look.r = randomModulation(random);
            look.g = randomModulation(random);
            look.b = randomModulation(random);
            look.a = randomModulation(random);
            if (round % 10 == 0) {
                look.r = look.g = look.b = look.a = 255;
            }
            look.blend = blends[round % 3];
            // A viewport away from the corner, sometimes a clip rectangle in it, copies that reach past both.
            const SDL_Rect viewport{static_cast<int>(random() % 9), static_cast<int>(random() % 9), kWide - 12,
                                    kHigh - 10};
            SDL_RenderSetViewport(renderer, &viewport);
            const SDL_Rect clip{static_cast<int>(random() % 20), static_cast<int>(random() % 20),
                                static_cast<int>(random() % 40), static_cast<int>(random() % 40)};
            SDL_RenderSetClipRect(renderer, round % 4 == 0 ? nullptr : &clip);
            SDL_Rect from;
            from.w = 1 + static_cast<int>(random() % kPicture);
            from.h = 1 + static_cast<int>(random() % kPicture);
            from.x = static_cast<int>(random() % static_cast<unsigned>(kPicture - from.w + 1));
            from.y = static_cast<int>(random() % static_cast<unsigned>(kPicture - from.h + 1));
            const SDL_Rect to{static_cast<int>(random() % 70) - 20, static_cast<int>(random() % 60) - 20, from.w,
                              from.h};

            SDL_SetTextureColorMod(texture, look.r, look.g, look.b);
            SDL_SetTextureAlphaMod(texture, look.a);
            SDL_SetTextureBlendMode(texture, look.blend);
            ASSERT_EQ(SDL_RenderCopy(renderer, texture, &from, &to), 0) << SDL_GetError();
            SDL_RenderFlush(renderer);

            int originX = 0, originY = 0;
            SDL_Rect area;
            ASSERT_TRUE(softwareDrawArea(renderer, originX, originY, area));
            const PicturePixels pixels{picture.data(), 4 * kPicture, kPicture, kPicture};
            const bool modulated = (look.r & look.g & look.b & look.a) != 255;
            // An unmodulated copy is one of SDL's own fast paths, with other rounding: left to it.
            ASSERT_EQ(blendCopy(pixels, from, byUs, originX + to.x, originY + to.y, area, look), modulated);
            if (!modulated) {
                continue;
            }

            const std::vector<std::uint8_t> expected = bytesOf(bySdl), got = bytesOf(byUs);
            for (std::size_t i = 0; i < expected.size() && mismatches < 3; ++i) {
                if (expected[i] != got[i]) {
                    ++mismatches;
                    ADD_FAILURE() << target.name << " round " << round << " blend " << look.blend << " mod "
                                  << int(look.r) << "," << int(look.g) << "," << int(look.b) << "," << int(look.a)
                                  << ": pixel " << (i / 4) % kWide << ", " << (i / 4) / kWide << " byte " << i % 4
                                  << ": " << int(got[i]) << " instead of " << int(expected[i]);
                }
            }
        }
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byUs);
    }
}

TEST(SoftwareBlit, TargetsItCannotWriteAreLeftToSdl) {
    struct Case {
        Uint32 format;
        SDL_BlendMode blend;
        bool handled;
    };
    const Case cases[] = {{SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND, true},
                          {SDL_PIXELFORMAT_XRGB8888, SDL_BLENDMODE_NONE, true},
                          {SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_ADD, true},
                          {SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_MOD, false},
                          {SDL_PIXELFORMAT_RGB565, SDL_BLENDMODE_BLEND, false},
                          {SDL_PIXELFORMAT_ARGB2101010, SDL_BLENDMODE_BLEND, false},
                          {SDL_PIXELFORMAT_RGB24, SDL_BLENDMODE_NONE, false}};
    const std::uint8_t picture[4] = {10, 20, 30, 40};
    for (const Case& c : cases) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 0, c.format);
        ASSERT_TRUE(target) << SDL_GetError();
        SDL_FillRect(target, nullptr, 0);
        CopyLook look;
        look.a = 128;
        look.blend = c.blend;
        EXPECT_EQ(canBlendCopy(target->format, look), c.handled) << SDL_GetPixelFormatName(c.format);
        EXPECT_EQ(
            blendCopy(PicturePixels{picture, 4, 1, 1}, SDL_Rect{0, 0, 1, 1}, target, 1, 1, SDL_Rect{0, 0, 4, 4}, look),
            c.handled);
        SDL_FreeSurface(target);
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 0, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(target) << SDL_GetError();
    for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
        CopyLook unmodulated;
        unmodulated.blend = blend;
        EXPECT_FALSE(canBlendCopy(target->format, unmodulated)) << "an unmodulated copy is SDL's own fast path";
    }
    SDL_FreeSurface(target);
}

} // namespace
} // namespace sdl
} // namespace engine
