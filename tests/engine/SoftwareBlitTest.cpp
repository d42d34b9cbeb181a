/*
 * Holds the engine's own software copies against SDL's software renderer, which draws the same
 * thing into a second surface. Axis-aligned copies start from equal random pixels and are compared
 * byte by byte, and a table fixes which targets and blends are accepted or refused. Pictures drawn
 * through four corners are compared with the texel worked out from the quad's own map and with
 * SDL's triangles, then checked for clipping and for refusing a shape that is no parallelogram.
 */
#include "sdl/SoftwareBlit.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace engine {
namespace sdl {
namespace {

// Alpha of 0 and 255 as often as anything between: both have their own short cuts.
std::uint8_t randomAlpha(std::mt19937& random) {
    // Picks 0 and 1 give the two ends and the others draw a second number, so about half of the
    // values are spread over the whole range.
    const int pick = static_cast<int>(random() % 4);
    return pick == 0 ? 0 : pick == 1 ? 255 : static_cast<std::uint8_t>(random() % 256);
}

// 255 leaves a channel as it is. Four of them together by chance are rare, about one look in
// eighty, so the test also sets them on purpose.
std::uint8_t randomModulation(std::mt19937& random) {
    return random() % 3 == 0 ? 255 : static_cast<std::uint8_t>(random() % 256);
}

struct Target {
    Uint32 format;
    const char* name;
};

// Every pixel's bytes, the spare byte of a target without alpha included.
std::vector<std::uint8_t> bytesOf(const SDL_Surface* s) {
    // Rows are packed without the padding a pitch may add, so surfaces of one size compare index
    // by index. Each pixel is taken to have 4 bytes.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(s->w) * 4 * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(&bytes[static_cast<std::size_t>(y) * 4 * static_cast<std::size_t>(s->w)],
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(s->w) * 4);
    }
    return bytes;
}

TEST(SoftwareBlit, CopiesWriteExactlyWhatSdlsBlitterWrites) {
    constexpr int kWide = 64, kHigh = 48, kPicture = 24;
    // ARGB8888 and RGB888 have red in bits 16 to 23, the other three elsewhere, which decides who
    // writes an unmodulated blend. RGB888 and BGR888 leave one byte to no channel.
    const Target targets[] = {{SDL_PIXELFORMAT_ARGB8888, "ARGB8888"},
                              {SDL_PIXELFORMAT_RGB888, "RGB888"},
                              {SDL_PIXELFORMAT_ABGR8888, "ABGR8888"},
                              {SDL_PIXELFORMAT_RGBA8888, "RGBA8888"},
                              {SDL_PIXELFORMAT_BGR888, "BGR888"}};
    const SDL_BlendMode blends[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
    // The fixed seed gives every run the same sequence, so a failing round can be reached again.
    // An added draw shifts all later values.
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
                // On a little-endian machine the fourth byte is alpha or spare in every target
                // here except RGBA8888, where it is red and alpha comes first.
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
            // Every fifth round is unmodulated. As 5 and 3 share no factor, these rounds meet
            // every blend: round 0 has NONE, round 5 ADD, round 10 BLEND.
            if (round % 5 == 0) {
                look.r = look.g = look.b = look.a = 255;
            }
            look.blend = blends[round % 3];
            // A viewport away from the corner, sometimes a clip rectangle in it, copies that reach past both.
            const SDL_Rect viewport{static_cast<int>(random() % 9), static_cast<int>(random() % 9), kWide - 12,
                                    kHigh - 10};
            // The viewport is 52 x 38 and starts at 8, 8 at most, so it ends by 60, 46 and stays
            // inside the target.
            SDL_RenderSetViewport(renderer, &viewport);
            const SDL_Rect clip{static_cast<int>(random() % 20), static_cast<int>(random() % 20),
                                static_cast<int>(random() % 40), static_cast<int>(random() % 40)};
            // The clip rectangle counts from the viewport's corner and may be empty, as its sides
            // run from 0 to 39. Null turns clipping off.
            SDL_RenderSetClipRect(renderer, round % 4 == 0 ? nullptr : &clip);
            SDL_Rect from;
            // The size is drawn first and the corner from the room left, which keeps the rectangle
            // in the picture: a width of 24 leaves only x = 0.
            from.w = 1 + static_cast<int>(random() % kPicture);
            from.h = 1 + static_cast<int>(random() % kPicture);
            from.x = static_cast<int>(random() % static_cast<unsigned>(kPicture - from.w + 1));
            from.y = static_cast<int>(random() % static_cast<unsigned>(kPicture - from.h + 1));
            // Equal sizes mean no scaling. The corner runs from -20 to 49 across: at 49 a copy 24
            // wide ends at 73, past the viewport's 52, and at -20 a narrow one misses it
            // altogether.
            const SDL_Rect to{static_cast<int>(random() % 70) - 20, static_cast<int>(random() % 60) - 20, from.w,
                              from.h};

            SDL_SetTextureColorMod(texture, look.r, look.g, look.b);
            SDL_SetTextureAlphaMod(texture, look.a);
            SDL_SetTextureBlendMode(texture, look.blend);
            ASSERT_EQ(SDL_RenderCopy(renderer, texture, &from, &to), 0) << SDL_GetError();
            // SDL may queue its drawing, so without the flush bySdl could still hold the bare
            // background when it is read.
            SDL_RenderFlush(renderer);

            int originX = 0, originY = 0;
            SDL_Rect area;
            // Must follow the viewport and clip calls, whose result it reports. The destination
            // counts from the viewport but blendCopy takes a place on the target, hence the added
            // origin.
            ASSERT_TRUE(softwareDrawArea(renderer, originX, originY, area));
            const PicturePixels pixels{picture.data(), 4 * kPicture, kPicture, kPicture};
            // The AND of four bytes is 255 only if each one is: a single 254 among them gives 254.
            const bool modulated = (look.r & look.g & look.b & look.a) != 255;
            // Unmodulated, SDL takes fast paths of its own, with other rounding: their blend is written here for
            // targets with red in the third byte (the window surfaces), and left to SDL for others; their add is left
            // to SDL. Unblended, SDL's fast path leaves the spare byte of a target without alpha as it was; it is
            // written as 0 here.
            const SDL_PixelFormat* format = byUs->format;
            const bool notBlended = look.blend == SDL_BLENDMODE_NONE;
            const bool redThird = format->Rmask == 0xff0000u && format->Bmask == 0xffu;
            // Modulated copies are taken for every target and blend tried here. Unmodulated, ADD
            // is refused everywhere, and BLEND for ABGR8888, RGBA8888 and BGR888.
            const bool taken = modulated || notBlended || (look.blend == SDL_BLENDMODE_BLEND && redThird);
            ASSERT_EQ(blendCopy(pixels, from, byUs, originX + to.x, originY + to.y, area, look), taken)
                << target.name << " blend " << look.blend;
            if (!taken) {
                continue;
            }
            // The bits no channel uses: RGB888's masks join to 0x00ffffff, which leaves
            // 0xff000000. With an alpha channel nothing is left.
            const std::uint32_t spareBits = ~(format->Rmask | format->Gmask | format->Bmask | format->Amask);

            const std::vector<std::uint8_t> expected = bytesOf(bySdl), got = bytesOf(byUs);
            for (std::size_t i = 0; i < expected.size() && mismatches < 3; ++i) {
                const bool spare = (spareBits >> (8 * (i % 4)) & 0xffu) != 0;
                // The spare byte is let off only in unmodulated copies without blending. In all
                // others that are taken it must match SDL's too.
                if (expected[i] != got[i] && !(spare && !modulated && notBlended)) {
                    ++mismatches;
                    ADD_FAILURE() << target.name << " round " << round << " blend " << look.blend << " mod "
                                  << int(look.r) << "," << int(look.g) << "," << int(look.b) << "," << int(look.a)
                                  << ": pixel " << (i / 4) % kWide << ", " << (i / 4) / kWide << " byte " << i % 4
                                  << ": " << int(got[i]) << " instead of " << int(expected[i]);
                }
            }
        }
        // The texture goes before its renderer, since destroying a renderer frees its textures,
        // and the surface goes after the renderer that draws on it.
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
    // Accepted targets have 4 byte pixels with a whole byte for each channel. RGB565 and RGB24
    // have smaller pixels, ARGB2101010 has channels of 10 bits, and MOD is refused for the blend,
    // not the target.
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
        // An alpha of 128 makes the look modulated. Unmodulated, the ADD row would be refused, as
        // the loop further down expects.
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
    SDL_Surface* otherWay = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 0, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_TRUE(otherWay) << SDL_GetError();
    for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
        CopyLook unmodulated;
        unmodulated.blend = blend;
        EXPECT_EQ(canBlendCopy(target->format, unmodulated), blend != SDL_BLENDMODE_ADD) << blend;
        EXPECT_EQ(canBlendCopy(otherWay->format, unmodulated), blend == SDL_BLENDMODE_NONE)
            << "an unmodulated copy blended onto red in the first byte is SDL's own fast path";
    }
    SDL_FreeSurface(otherWay);
    SDL_FreeSurface(target);
}

struct TurnedQuad {
    const char* name;
    float degrees, scaleX, scaleY; // a negative scale mirrors
    float centreX, centreY;
};

// The corners of a 64 x 48 picture turned and scaled about its centre.
void turnedQuad(const TurnedQuad& c, PixelCorner quad[4]) {
    const double a = c.degrees * 3.14159265358979 / 180, ca = std::cos(a), sa = std::sin(a);
    // The corners go from bottom left to bottom right, top right and top left. Later sums rely on
    // this order: side 0 to 1 runs along u, side 0 to 3 against v.
    const double local[4][2] = {{-32, 24}, {32, 24}, {32, -24}, {-32, -24}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before turning. Mirrored and turned 180 degrees about 80.7, 59.9, corner 0
        // goes from (-32, 24) to (32, 24), then (-32, -24), and lands at 48.7, 35.9.
        const double x = local[i][0] * c.scaleX, y = local[i][1] * c.scaleY;
        quad[i] = PixelCorner{static_cast<float>(c.centreX + ca * x - sa * y),
                              static_cast<float>(c.centreY + sa * x + ca * y),
                              uv[i][0],
                              uv[i][1],
                              255,
                              255,
                              255,
                              255};
    }
}

// Measures from the pixel's centre to the endless line through each side: the cross product
// divided by the side's length. For a side from 0, 0 to 10, 0, pixel 3, 0 is 0.5 away and counts,
// while pixel 3, 1 is exactly 1.5 away and does not. No side may have length 0.
bool nearAnEdge(const PixelCorner quad[4], int x, int y) {
    for (int i = 0; i < 4; ++i) {
        const PixelCorner &p = quad[i], &q = quad[(i + 1) % 4];
        const double dx = q.x - p.x, dy = q.y - p.y;
        if (std::fabs(dx * (y + 0.5 - p.y) - dy * (x + 0.5 - p.x)) / std::hypot(dx, dy) < 1.5) {
            return true;
        }
    }
    return false;
}

// Each texel of the picture says where it is (red 4 x its column, green 5 x its row), so a pixel read back tells
// which texel it shows: the one its centre falls on in the quad's map, and near the one SDL's triangles show.
TEST(SoftwareBlit, TurnedQuadsShowTheNearestTexelOfTheirMapAndWhatSdlsTrianglesShowWithinTheirRounding) {
    constexpr int kWide = 160, kHigh = 120, kPictureW = 64, kPictureH = 48;
    constexpr std::uint32_t kBelow = 0xff0000ffu; // blue, which no texel has
    // One negative scale reverses the sense in which the corners go round, so both senses are
    // drawn. The last case crosses the left and bottom borders.
    const TurnedQuad cases[] = {
        {"turned 1", 1, 1, 1, 80.3f, 60.2f},
        {"turned 10", 10, 1, 1, 80.3f, 60.2f},
        {"turned 33", 33, 1, 1, 80.3f, 60.2f},
        {"turned -47", -47, 1, 1, 79.5f, 60.5f},
        {"turned 71, stretched", 71, 1.3f, 0.8f, 80, 60},
        {"turned 180, mirrored", 180, -1, 1, 80.7f, 59.9f},
        {"turned -3, upside down", -3, 1, -1, 80.3f, 60.2f},
        {"turned 5, shrunk", 5, 0.6f, 0.6f, 81.1f, 60.4f},
        {"upright, grown", 0, 1.7f, 1.7f, 80.3f, 60.2f},
        {"turned 2, grown", 2, 1.5f, 1.5f, 80.3f, 60.2f},
        {"half off the target", 20, 1, 1, 10.2f, 100.7f},
    };
    std::vector<std::uint8_t> picture(4 * kPictureW * kPictureH);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            std::uint8_t* p = &picture[static_cast<std::size_t>(4 * (y * kPictureW + x))];
            // The largest values are 4 x 63 = 252 and 5 x 47 = 235, so both codes fit a byte
            // without wrapping.
            p[0] = static_cast<std::uint8_t>(4 * x), p[1] = static_cast<std::uint8_t>(5 * y), p[2] = 0, p[3] = 255;
        }
    }
    for (const TurnedQuad& c : cases) {
        SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* byUs = SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(bySdl && byUs) << SDL_GetError();
        SDL_FillRect(bySdl, nullptr, kBelow);
        SDL_FillRect(byUs, nullptr, kBelow);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
        ASSERT_TRUE(renderer) << SDL_GetError();
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPictureW, kPictureH);
        ASSERT_TRUE(texture);
        SDL_UpdateTexture(texture, nullptr, picture.data(), 4 * kPictureW);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        PixelCorner quad[4];
        turnedQuad(c, quad);
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        // One array serves as positions, colours and texture places, so x and y, u and v, and the
        // four colour bytes must each lie side by side in PixelCorner.
        constexpr int stride = sizeof(PixelCorner);
        ASSERT_EQ(SDL_RenderGeometryRaw(renderer, texture, &quad[0].x, stride,
                                        reinterpret_cast<const SDL_Color*>(&quad[0].r), stride, &quad[0].u, stride, 4,
                                        indices, 6, sizeof(int)),
                  0)
            << SDL_GetError();
        SDL_RenderFlush(renderer);
        CopyLook look;
        look.blend = SDL_BLENDMODE_NONE;
        ASSERT_TRUE(blendAffineQuad(PicturePixels{picture.data(), 4 * kPictureW, kPictureW, kPictureH}, quad, byUs, 0,
                                    0, SDL_Rect{0, 0, kWide, kHigh}, look));
        // The quad's own map, in doubles: (s, t) across it from corner 0, the texel its pixel centre falls on.
        const double e1x = quad[1].x - quad[0].x, e1y = quad[1].y - quad[0].y;
        const double e2x = quad[3].x - quad[0].x, e2y = quad[3].y - quad[0].y, det = e1x * e2y - e1y * e2x;
        int covered = 0, otherTexel = 0, farApart = 0, coverDiffers = 0, coverAwayFromEdge = 0, notNearest = 0;
        for (int y = 0; y < kHigh; ++y) {
            for (int x = 0; x < kWide; ++x) {
                const auto at = [&](SDL_Surface* s) {
                    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                  y * s->pitch)[x];
                };
                const std::uint32_t theirs = at(bySdl), ours = at(byUs);
                const double px = x + 0.5 - quad[0].x, py = y + 0.5 - quad[0].y;
                // Solves p = s * e1 + t * e2. In that unturned quad a centre 16 right of and 12
                // above corner 0 gives s = -768 / -3072 = 0.25 and t = 0.25, so u = 16 and v =
                // 0.75 * 48 = 36. Corner 0 has v = 1, hence 1 - t.
                const double s = (px * e2y - py * e2x) / det, t = (e1x * py - e1y * px) / det;
                const double u = s * kPictureW, v = (1 - t) * kPictureH;
                const bool inside = s >= 0 && s < 1 && t >= 0 && t < 1;
                // A centre this close to a border between texels can fall to either side by
                // rounding alone, so no exact texel is asked of it.
                const bool onABoundary = std::fabs(u - std::round(u)) < 1e-3 || std::fabs(v - std::round(v)) < 1e-3 ||
                                         std::fabs(s) < 1e-6 || std::fabs(t) < 1e-6;
                if (!onABoundary) {
                    // With u = 10.7 and v = 20.2 the texel is column 10, row 20: red 40, green
                    // 100, or 0xff286400. Outside the quad the background must be untouched.
                    const std::uint32_t nearest =
                        inside
                            ? 0xff000000u |
                                  static_cast<std::uint32_t>(4 * std::min(kPictureW - 1, static_cast<int>(u))) << 16 |
                                  static_cast<std::uint32_t>(5 * std::min(kPictureH - 1, static_cast<int>(v))) << 8
                            : kBelow;
                    notNearest += ours != nearest;
                }
                if (theirs == kBelow && ours == kBelow) {
                    continue;
                }
                ++covered;
                // With only one side drawn there is no second texel to compare. This is allowed
                // along the edges, where rounding decides.
                if (theirs == kBelow || ours == kBelow) {
                    ++coverDiffers;
                    coverAwayFromEdge += !nearAnEdge(quad, x, y);
                    continue;
                }
                const int du = static_cast<int>((ours >> 16 & 0xff) / 4) - static_cast<int>((theirs >> 16 & 0xff) / 4);
                const int dv = static_cast<int>((ours >> 8 & 0xff) / 5) - static_cast<int>((theirs >> 8 & 0xff) / 5);
                otherTexel += du != 0 || dv != 0;
                farApart += std::abs(du) > 2 || std::abs(dv) > 2;
            }
        }
        std::printf("%-24s %5d pixels: %4d (%4.1f %%) show another texel than SDL's triangles (at most 2 apart), %3d "
                    "(%4.1f %%) are covered by one of the two (at the edge)\n",
                    c.name, covered, otherTexel, 100.0 * otherTexel / std::max(covered, 1), coverDiffers,
                    100.0 * coverDiffers / std::max(covered, 1));
        // Catches a quad that was barely drawn, which could leave the other counts at 0. The
        // shrunk case has about 0.36 x 3072 = 1106 pixels.
        EXPECT_GT(covered, 400) << c.name;
        EXPECT_EQ(notNearest, 0) << c.name << ": pixels not showing the texel their centre falls on";
        // SDL's rasteriser rounds its corners and steps texels from them: it strays up to two texels from the map.
        EXPECT_EQ(farApart, 0) << c.name << ": texels further than two apart";
        EXPECT_EQ(coverAwayFromEdge, 0) << c.name << ": covered by one of the two away from the edge";
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byUs);
    }
}

TEST(SoftwareBlit, TurnedQuadsAreClippedAndRefuseWhatIsNotAParallelogram) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(target);
    SDL_FillRect(target, nullptr, 0);
    const std::uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const PicturePixels picture{white, 8, 2, 2};
    CopyLook look;
    look.blend = SDL_BLENDMODE_NONE;
    // A square turned 45 degrees over the whole target, clipped to its middle.
    PixelCorner quad[4] = {{20, -10, 0, 1, 255, 255, 255, 255},
                           {50, 20, 1, 1, 255, 255, 255, 255},
                           {20, 50, 1, 0, 255, 255, 255, 255},
                           {-10, 20, 0, 0, 255, 255, 255, 255}};
    // The turned square holds the points where |x - 20| + |y - 20| is at most 30. The clip's
    // furthest corner, 10, 12, gives 10 + 8 = 18, so every pixel of the clip must be lit.
    ASSERT_TRUE(blendAffineQuad(picture, quad, target, 0, 0, SDL_Rect{10, 12, 20, 16}, look));
    int drawn = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool lit = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(target->pixels) +
                                                                    y * target->pitch)[x] != 0;
            const bool inClip = x >= 10 && x < 30 && y >= 12 && y < 28;
            EXPECT_EQ(lit, inClip) << x << ", " << y;
            drawn += lit;
        }
    }
    EXPECT_EQ(drawn, 20 * 16);
    // Corner 2 pulled in: no longer one affine map.
    quad[2].x = 25;
    // In a parallelogram the opposite corners have equal sums. Across, both pairs gave 40 (20 + 20
    // and 50 - 10). Now corners 0 and 2 give 45, so the quad must be refused.
    EXPECT_FALSE(blendAffineQuad(picture, quad, target, 0, 0, SDL_Rect{0, 0, 40, 40}, look));
    SDL_FreeSurface(target);
}

} // namespace
} // namespace sdl
} // namespace engine
