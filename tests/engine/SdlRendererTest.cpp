#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/VisibleChange.h"
#include "sdl/OffscreenView.h"
#include "sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace engine {
namespace test {
namespace {

// Opaque black is what the tests expect where nothing was drawn. White cannot be mistaken for
// picture content, because the blue of a block is at most 192.
const Color4B kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255);

// Every 8-pixel block of the picture has its own colour, so a pixel read back tells where it came from.
Color4B blockColour(int x, int y) {
    return Color4B(static_cast<std::uint8_t>((x / 8) * 2 % 256), static_cast<std::uint8_t>((y / 8) * 3 % 256),
                   static_cast<std::uint8_t>(64 + (x / 8 + y / 8) % 2 * 128), 255);
}

// A picture of `sourceSize`, of which the part `kept` (top-left origin) is stored in a sheet of `sheetSize`
// at `stored`, turned clockwise when `rotated`. Everything else in the sheet is opaque white.
struct SheetCase {
    const char* name;
    Size sheetSize;
    // Top-left corner of the stored rectangle in sheet pixels, with y counting down.
    Vec2 stored;
    bool rotated;
    // Measured in the unturned picture even when the part is stored turned. Its edges are
    // multiples of 8 in the cases here, so a block centre never falls on the border of the trimmed
    // area.
    Rect kept;
    Size sourceSize;
    // Size of the output in pixels. It may have another aspect ratio than sourceSize, and the
    // picture is then stretched differently along x and y.
    Size targetSize;
};

// GoogleTest finds this by argument-dependent lookup, so failures show the case name instead of a
// dump of the struct's bytes.
void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.name;
}

class SdlRendererTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        scene = h.runEmptyScene();
    }

    // Writes the sheet and its frame list, loads them and returns a sprite of the frame "back.jpg".
    Sprite* loadSheetFrame(const SheetCase& c) {
        // Casting to int loses nothing as long as the case uses whole pixels, which the pixel
        // painter below relies on.
        const int keptX = static_cast<int>(c.kept.origin.x), keptY = static_cast<int>(c.kept.origin.y);
        const int keptW = static_cast<int>(c.kept.size.width), keptH = static_cast<int>(c.kept.size.height);
        const int storedX = static_cast<int>(c.stored.x), storedY = static_cast<int>(c.stored.y);
        // A quarter turn swaps the sides: a 960 x 640 part occupies 640 x 960 in the sheet.
        const int storedW = c.rotated ? keptH : keptW, storedH = c.rotated ? keptW : keptH;
        writePng(h.tempDir() + "assets/sheet.png", static_cast<int>(c.sheetSize.width),
                 static_cast<int>(c.sheetSize.height), [&](int sx, int sy) {
                     const int X = sx - storedX, Y = sy - storedY;
                     if (X < 0 || Y < 0 || X >= storedW || Y >= storedH) {
                         // White around the stored part makes sampling beyond its edge show up as
                         // a wrong colour. It also supplies the pixels of the "white.png" frame,
                         // so the stored part must stay clear of the sheet's bottom right 16 x 16
                         // corner.
                         return kWhite;
                     }
                     // Turned clockwise, stored (X, Y) shows the kept part's (Y, keptH - 1 - X).
                     return c.rotated ? blockColour(keptX + Y, keptY + keptH - 1 - X)
                                      : blockColour(keptX + X, keptY + Y);
                 });
        // The kept part's centre relative to the picture's centre, y up.
        const Vec2 offset(c.kept.origin.x + c.kept.size.width / 2 - c.sourceSize.width / 2,
                          c.sourceSize.height / 2 - (c.kept.origin.y + c.kept.size.height / 2));
        // The frame rectangle keeps the unturned width and height, with the turn given by the flag
        // alone. For the part (24, 16, 1200, 760) of a 1280 x 800 picture the offset is (-16, 4):
        // 24 + 600 - 640 and 400 - (16 + 380).
        h.writeFile(
            "assets/sheet.plist",
            plistFormat2({PlistFrame{"back.jpg", Rect(c.stored.x, c.stored.y, c.kept.size.width, c.kept.size.height),
                                     c.rotated, offset, c.sourceSize},
                          PlistFrame{"white.png", Rect(c.sheetSize.width - 16, c.sheetSize.height - 16, 16, 16), false,
                                     Vec2(), Size(16, 16)}},
                         "sheet.png"));
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        return Sprite::createWithSpriteFrameName("back.jpg");
    }

    // Compares the frame with the picture at the centre of every block of the picture that `sprite` shows
    // at one design unit per picture pixel, filling the design area; outside the kept part lies the black
    // clear colour.
    void expectPictureAtEveryBlock(const SheetCase& c) {
        int wrong = 0;
        for (int y = 4; y < static_cast<int>(c.sourceSize.height); y += 8) {
            for (int x = 4; x < static_cast<int>(c.sourceSize.width); x += 8) {
                const bool kept = c.kept.containsPoint(Vec2(static_cast<float>(x), static_cast<float>(y)));
                const Color4B expected = kept ? blockColour(x, y) : kBlack;
                const Color4B got = pixelAt(Vec2(x + 0.5f, c.sourceSize.height - y - 0.5f));
                // The counter rises only on a mismatch, thanks to the short circuit, and just the
                // first five are described so a broken picture does not flood the log.
                if (!near(got, expected, 2) && ++wrong <= 5) {
                    ADD_FAILURE() << "picture pixel (" << x << ", " << y << "): " << describe(got) << " expected "
                                  << describe(expected);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "blocks drawn wrong";
    }

    // Set anew by SetUp for each test; sprites have to be added here to be drawn by h.step().
    Scene* scene = nullptr;
};

class SdlRendererSheetTest : public SdlRendererTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SdlRendererSheetTest, FullScreenFrameMatchesItsPictureUpToTheFarCorner) {
    const SheetCase& c = GetParam();
    h.view()->setDesignResolutionSize(c.sourceSize.width, c.sourceSize.height, ResolutionPolicy::ExactFit);
    useTarget(c.targetSize);
    Sprite* back = loadSheetFrame(c);
    ASSERT_NE(back, nullptr);
    // Centring a sprite of the design size makes it fill the design area, which the block check
    // assumes.
    back->setPosition(c.sourceSize.width / 2, c.sourceSize.height / 2);
    scene->addChild(back);
    h.step();
    expectPictureAtEveryBlock(c);
}

// The cases vary where the part lies in the sheet, whether it is turned or trimmed, and whether
// the target differs from the design size. The generator turns each name into part of the test's
// name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sheets, SdlRendererSheetTest,
                         ::testing::Values(SheetCase{"AtTheOriginOfAGameScreenSizedSheet", Size(1238, 1256), Vec2(0, 0),
                                                     false, Rect(0, 0, 960, 640), Size(960, 640), Size(960, 640)},
                                           SheetCase{"FarIntoA2048SheetStretchedToAWiderTarget", Size(2048, 2048),
                                                     Vec2(1000, 1300), false, Rect(0, 0, 960, 640), Size(960, 640),
                                                     Size(1280, 800)},
                                           SheetCase{"StoredTurned", Size(2048, 2048), Vec2(1300, 900), true,
                                                     Rect(0, 0, 960, 640), Size(960, 640), Size(960, 640)},
                                           SheetCase{"TrimmedAndStoredTurned", Size(2048, 2048), Vec2(1200, 800), true,
                                                     Rect(24, 16, 1200, 760), Size(1280, 800), Size(1280, 800)},
                                           SheetCase{"TrimmedOnAWiderTarget", Size(2048, 1024), Vec2(1040, 200), false,
                                                     Rect(40, 24, 880, 600), Size(960, 640), Size(1136, 640)}),
                         [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

TEST_F(SdlRendererTest, ZoomedTurnedSpriteShowsTheRightPartOfItsPicture) {
    h.view()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
    useTarget(Size(960, 640));
    const SheetCase c{
        "", Size(2048, 2048), Vec2(1000, 1300), false, Rect(0, 0, 960, 640), Size(960, 640), Size(960, 640)};
    Sprite* back = loadSheetFrame(c);
    ASSERT_NE(back, nullptr);
    // Far larger than the screen: most of it lies outside, and its triangles are huge.
    back->setScale(12);
    back->setRotation(30);
    back->setPosition(400, 300);
    scene->addChild(back);
    h.step();
    int checked = 0, wrong = 0;
    for (int py = 2; py < 640; py += 12) {
        for (int px = 2; px < 960; px += 12) {
            // Output rows count down and the design size equals the target size, so flipping y is
            // enough to get from an output pixel to a design point. The sprite's own transform is
            // then undone to find the picture pixel that belongs there.
            const Vec2 local = back->convertToNodeSpace(Vec2(px + 0.5f, 640 - py - 0.5f));
            const float X = local.x, Y = 640 - local.y;
            const float inX = std::fmod(X, 8.f), inY = std::fmod(Y, 8.f);
            // Points at least a texel inside a block: the rasteriser truncates texel coordinates, so a magnified
            // picture may trail by up to one texel.
            if (X < 0 || Y < 0 || X >= 960 || Y >= 640 || inX < 1 || inX > 7 || inY < 1 || inY > 7) {
                continue;
            }
            // The grid has 80 x 54 = 4320 points and about nine in sixteen lie far enough inside a
            // block. The lower bound of 1000 after the loop keeps the test from passing because
            // nearly everything was skipped.
            ++checked;
            const Color4B expected = blockColour(static_cast<int>(X), static_cast<int>(Y));
            const Color4B got = target->readPixel(px, py);
            if (!near(got, expected, 2) && ++wrong <= 5) {
                ADD_FAILURE() << "output (" << px << ", " << py << "): " << describe(got) << " expected "
                              << describe(expected);
            }
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0) << "of " << checked << " points";
}

TEST_F(SdlRendererTest, BigFrameAndSmallFramesOfOneSheetStillGoOutInOneBatch) {
    h.view()->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
    useTarget(Size(960, 640));
    const SheetCase c{
        "", Size(2048, 2048), Vec2(1000, 1300), false, Rect(0, 0, 960, 640), Size(960, 640), Size(960, 640)};
    Sprite* back = loadSheetFrame(c);
    ASSERT_NE(back, nullptr);
    back->setPosition(480, 320);
    scene->addChild(back);
    Sprite* left = Sprite::createWithSpriteFrameName("white.png");
    left->setPosition(100, 100);
    scene->addChild(left);
    Sprite* right = Sprite::createWithSpriteFrameName("white.png");
    right->setPosition(900, 600);
    scene->addChild(right);
    h.step();
    // All three sprites use the same sheet texture, so handling the large quad specially must not
    // break the batch apart.
    EXPECT_EQ(target->getRenderer()->getBatchesLastFrame(), 1u);
    EXPECT_EQ(pixelAt(Vec2(100, 100)), kWhite);
    EXPECT_EQ(pixelAt(Vec2(900, 600)), kWhite);
    // Design point (940.5, 20.5) is picture pixel (940, 619), near the bottom right corner and far
    // from both white sprites.
    EXPECT_TRUE(near(pixelAt(Vec2(940.5f, 20.5f)), blockColour(940, 619), 2));
}

TEST_F(SdlRendererTest, QuadWithCornersAtNoNumberIsSkippedWithALogLineAndTheRestDraws) {
    h.view()->setDesignResolutionSize(64, 64, ResolutionPolicy::ExactFit);
    writeSolidPng(h.tempDir() + "assets/white16.png", 16, 16, kWhite);
    // Added before the good sprite, so the test also shows that skipping one quad leaves the ones
    // after it intact.
    Sprite* broken = Sprite::create("white16.png");
    broken->setPosition(std::numeric_limits<float>::quiet_NaN(), 20);
    scene->addChild(broken);
    Sprite* fine = Sprite::create("white16.png");
    fine->setPosition(40, 40);
    scene->addChild(fine);
    h.step();
    EXPECT_EQ(pixelAt(Vec2(40, 40)), kWhite);
    EXPECT_EQ(pixelAt(Vec2(10, 20)), kBlack);
    EXPECT_TRUE(h.logContains("SdlRenderer: skipped a quad that cannot be drawn"));
}

// A sheet of two 32 x 32 frames with a transparent gap between them: "solid.png" is opaque, "holed.png" has
// one transparent pixel (picture (10, 10)).
class SdlRendererCostTest : public SdlRendererTest {
protected:
    void SetUp() override {
        SdlRendererTest::SetUp();
        h.view()->setDesignResolutionSize(96, 64, ResolutionPolicy::ExactFit);
        useTarget(Size(96, 64));
        writePng(h.tempDir() + "assets/parts.png", 80, 32, [](int x, int y) {
            if (x >= 32 && x < 40) {
                return Color4B(0, 0, 0, 0);
            }
            if (x == 50 && y == 10) {
                return Color4B(255, 255, 255, 0);
            }
            return blockColour(x, y);
        });
        h.writeFile("assets/parts.plist",
                    plistFormat2({PlistFrame{"solid.png", Rect(0, 0, 32, 32), false, Vec2(), Size(32, 32)},
                                  PlistFrame{"holed.png", Rect(40, 0, 32, 32), false, Vec2(), Size(32, 32)}},
                                 "parts.png"));
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("parts.plist");
    }

    Sprite* add(const char* frame, float x, float y, std::uint8_t opacity = 255) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
        sprite->setPosition(x, y);
        sprite->setOpacity(opacity);
        scene->addChild(sprite);
        return sprite;
    }

    RenderCounts counts() const { return target->getRenderer()->countFrameSoFar(); }
};

TEST_F(SdlRendererCostTest, OnlyQuadsShowingFullyOpaquePixelsInFullColourAreDrawnWithoutBlending) {
    add("solid.png", 16, 16);
    add("holed.png", 48, 16);
    add("solid.png", 16, 48, 128);
    // Turned and scaled, a frame is sampled smoothly and may read a texel beyond it: here the transparent gap.
    Sprite* turned = add("solid.png", 70, 40);
    turned->setRotation(30);
    turned->setScale(0.5f);
    // A whole picture has no texel beyond its edge (a read past it repeats the edge): opaque however turned.
    writeSolidPng(h.tempDir() + "assets/opaque.png", 16, 16, kWhite);
    Sprite* whole = Sprite::create("opaque.png");
    whole->setPosition(80, 16);
    whole->setRotation(30);
    whole->setScale(0.7f);
    scene->addChild(whole);
    h.step();
    EXPECT_EQ(counts().quads, 5u);
    EXPECT_EQ(counts().opaqueQuads, 2u);
    EXPECT_EQ(counts().skippedQuads, 0u);
    // Drawn without blending or not, each shows what blending shows.
    EXPECT_EQ(pixelAt(Vec2(5.5f, 20.5f)), blockColour(5, 11));
    EXPECT_EQ(pixelAt(Vec2(32 + 20.5f, 20.5f)), blockColour(60, 11));
    EXPECT_EQ(pixelAt(Vec2(32 + 10.5f, 32 - 10.5f)), kBlack) << "the transparent pixel shows what lies below";
    const Color4B half = pixelAt(Vec2(5.5f, 32 + 20.5f)), full = blockColour(5, 11);
    EXPECT_TRUE(near(half, Color4B(full.r / 2, full.g / 2, full.b / 2, 255), 2)) << describe(half);
    EXPECT_EQ(pixelAt(Vec2(80.5f, 16.5f)), kWhite);
}

TEST_F(SdlRendererCostTest, QuadsThatCannotShowAnythingAreNotDrawnAndTheRestIs) {
    add("solid.png", -40, 16); // left of the output
    add("solid.png", 16, 200); // above it
    add("holed.png", 48, 16);  // on it
    Sprite* flat = add("solid.png", 16, 48);
    flat->setScaleY(0); // without area
    h.step();
    EXPECT_EQ(counts().skippedQuads, 3u);
    EXPECT_EQ(counts().quads, 1u);
    EXPECT_EQ(pixelAt(Vec2(32 + 20.5f, 20.5f)), blockColour(60, 11));

    // A fully transparent colour leaves what is below as it is, added or blended.
    SdlRenderer* renderer = target->getRenderer();
    renderer->beginFrame();
    QuadVertex corners[4];
    const Vec2 at[4] = {Vec2(0, 0), Vec2(32, 0), Vec2(32, 32), Vec2(0, 32)};
    for (int i = 0; i < 4; ++i) {
        corners[i].position = at[i];
        corners[i].color = Color4B(255, 255, 255, 0);
    }
    renderer->drawQuads(nullptr, corners, 1, BlendMode::Alpha);
    renderer->drawQuads(nullptr, corners, 1, BlendMode::Additive);
    renderer->endFrame();
    EXPECT_EQ(counts().skippedQuads, 2u);
    EXPECT_EQ(counts().quads, 0u);
}

TEST_F(SdlRendererCostTest, SeeThroughPicturesLookTheSameAndTheSoftwareRasteriserDrawsThemWhole) {
    // 96 x 64, see-through but for a block at the top left and a pixel at the bottom right, over an opaque frame.
    // (Where that pixel lands, the rasteriser's stepping decides: it may trail by a texel.)
    const Color4B seen(200, 40, 90, 180);
    writePng(h.tempDir() + "assets/cloud.png", 96, 64, [&](int x, int y) {
        return (x >= 8 && x < 20 && y >= 4 && y < 14) || (x == 90 && y == 60) ? seen : Color4B(0, 0, 0, 0);
    });
    add("solid.png", 16, 48);
    Sprite* cloud = Sprite::create("cloud.png");
    cloud->setPosition(48, 32);
    scene->addChild(cloud);
    h.step();
    // It steps texels from each triangle's corners: a piece could land a texel beside where the whole would.
    EXPECT_EQ(counts().trimmedQuads, 0u);
    EXPECT_EQ(counts().quads, 2u);
    const auto blend = [&](Color4B below) {
        const auto mix = [&](int s, int d) {
            return static_cast<std::uint8_t>((s * seen.a + d * (255 - seen.a)) / 255);
        };
        return Color4B(mix(seen.r, below.r), mix(seen.g, below.g), mix(seen.b, below.b), 255);
    };
    EXPECT_TRUE(near(pixelAt(Vec2(10.5f, 64 - 5.5f)), blend(blockColour(10, 5)), 2)) << "over the frame";
    EXPECT_EQ(pixelAt(Vec2(25.5f, 64 - 20.5f)), blockColour(25, 20)) << "the frame shows through";
    EXPECT_EQ(pixelAt(Vec2(60.5f, 30.5f)), kBlack);
}

TEST_F(SdlRendererCostTest, PlainCopiesShowWhatTrianglesShowWithinRounding) {
    const Color4B seen(200, 40, 90, 180);
    writePng(h.tempDir() + "assets/cloud.png", 40, 30,
             [&](int x, int y) { return (x >= 8 && x < 20 && y >= 4 && y < 14) ? seen : Color4B(0, 0, 0, 0); });
    // Side by side, none over another: a copy and the triangles may each show a texel beside the other's.
    add("solid.png", 16, 16); // opaque, drawn without blending: both in one batch as triangles
    add("solid.png", 16, 48);
    add("holed.png", 48, 16, 128);                            // faded, with a see-through pixel
    add("solid.png", 90, 60)->setColor(Color3B(255, 128, 0)); // tinted, half off the output
    Sprite* cloud = Sprite::create("cloud.png");              // see-through but for a block
    cloud->setPosition(52, 48);
    scene->addChild(cloud);

    SdlRenderer* renderer = target->getRenderer();
    SDL_Surface* shown = target->getSurface();
    std::vector<std::uint32_t> triangles;
    unsigned callsAsTriangles = 0;
    for (const bool plain : {false, true}) {
        renderer->setPlainCopies(plain);
        markVisibleChange();
        h.step();
        const RenderCounts drawn = counts();
        EXPECT_EQ(drawn.quads, 5u);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(shown->w * shown->h));
        for (int y = 0; y < shown->h; ++y) {
            std::memcpy(&pixels[static_cast<std::size_t>(y * shown->w)],
                        static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch,
                        static_cast<std::size_t>(shown->w) * 4);
        }
        if (!plain) {
            triangles = pixels;
            callsAsTriangles = drawn.drawCalls;
            continue;
        }
        EXPECT_GT(drawn.drawCalls, callsAsTriangles) << "the plain quads went as copies, one call each";
        // The rasteriser steps texels from each triangle's corners and so may show a texel beside the one a copy
        // (texels one to one on pixels, exactly) shows: a pixel matches when it or one beside it (either way or
        // both) matches.
        const auto close = [](std::uint32_t a, std::uint32_t b) {
            for (int channel = 0; channel < 4; ++channel) {
                if (std::abs(static_cast<int>(a >> (8 * channel) & 0xff) -
                             static_cast<int>(b >> (8 * channel) & 0xff)) > 2) {
                    return false;
                }
            }
            return true;
        };
        int wrong = 0;
        for (int y = 0; y < shown->h; ++y) {
            for (int x = 0; x < shown->w; ++x) {
                const std::uint32_t b = triangles[static_cast<std::size_t>(y * shown->w + x)];
                bool matched = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        matched = matched || (nx >= 0 && ny >= 0 && nx < shown->w && ny < shown->h &&
                                              close(pixels[static_cast<std::size_t>(ny * shown->w + nx)], b));
                    }
                }
                if (!matched && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex
                                  << pixels[static_cast<std::size_t>(y * shown->w + x)] << " against " << b;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SdlRendererCostTest, FadedAndTintedPlainCopiesWrittenHereMatchSdlsCopiesByteForByte) {
    const Color4B seen(200, 40, 90, 180);
    writePng(h.tempDir() + "assets/cloud.png", 40, 30, [&](int x, int y) {
        return (x >= 8 && x < 20 && y >= 4 && y < 14) ? seen : Color4B(static_cast<std::uint8_t>(x * 6), 90, 30, 60);
    });
    // Over one another, faded, tinted and both, one reaching past the output's edge.
    add("solid.png", 20, 20);
    add("holed.png", 30, 24, 128);
    add("solid.png", 40, 30)->setColor(Color3B(255, 128, 0));
    add("holed.png", 88, 58, 77)->setColor(Color3B(10, 200, 99));
    Sprite* cloud = Sprite::create("cloud.png");
    cloud->setPosition(52, 40);
    cloud->setOpacity(201);
    scene->addChild(cloud);

    SdlRenderer* renderer = target->getRenderer();
    SDL_Surface* shown = target->getSurface();
    renderer->setPlainCopies(true);
    std::vector<std::uint8_t> bySdl;
    for (SDL_Surface* written : {static_cast<SDL_Surface*>(nullptr), shown}) {
        // Without the target surface the copies go through SDL.
        renderer->setTargetSurface(written);
        markVisibleChange();
        h.step();
        EXPECT_EQ(counts().quads, 5u);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(shown->w) * 4 * static_cast<std::size_t>(shown->h));
        for (int y = 0; y < shown->h; ++y) {
            std::memcpy(&bytes[static_cast<std::size_t>(y * shown->w * 4)],
                        static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch,
                        static_cast<std::size_t>(shown->w) * 4);
        }
        if (!written) {
            bySdl = bytes;
            continue;
        }
        int differing = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            differing += bytes[i] != bySdl[i];
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
} // namespace test
} // namespace engine
