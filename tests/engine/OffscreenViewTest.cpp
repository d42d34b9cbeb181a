#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "sdl/OffscreenView.h"
#include "sdl/SdlRenderer.h"
#include "sdl/TextureAccess.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace engine {
namespace test {
namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255);

class OffscreenViewTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        writeSolidPng(h.tempDir() + "assets/red16.png", 16, 16, kRed);
        writeSolidPng(h.tempDir() + "assets/white64.png", 64, 64, kWhite);
        // Left half red, right half blue.
        writePng(h.tempDir() + "assets/halves.png", 16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; });
        scene = h.runEmptyScene();
    }

    void expectPixel(const Vec2& p, Color4B expected, int tolerance = 2) {
        const Color4B actual = pixelAt(p);
        EXPECT_TRUE(near(actual, expected, tolerance))
            << "at (" << p.x << ", " << p.y << "): " << describe(actual) << " expected " << describe(expected);
    }

    Scene* scene = nullptr;
};

TEST_F(OffscreenViewTest, SpriteOfKnownColourLandsWhereItsTransformSays) {
    Sprite* s = Sprite::create("red16.png");
    s->setPosition(20, 40);
    scene->addChild(s);
    h.step();
    expectPixel(Vec2(20, 40), kRed);
    expectPixel(Vec2(13, 33), kRed); // just inside the lower-left corner (12, 32)
    expectPixel(Vec2(27, 47), kRed);
    expectPixel(Vec2(30, 40), kBlack); // beyond the right edge at 28
    expectPixel(Vec2(20, 50), kBlack); // above the top edge at 48
    expectPixel(Vec2(20, 30), kBlack);

    // A child of a turned, enlarged parent: its centre at the parent's corner, in the world where the
    // transform puts it.
    s->setRotation(90);
    s->setScale(2);
    Sprite* child = Sprite::create("red16.png");
    child->setScale(0.25f);
    child->setColor(Color3B(0, 255, 0)); // tints red to black, so check the tint on a white picture instead
    s->addChild(child);
    Sprite* marker = Sprite::create("white64.png");
    marker->setScale(4.f / 64);
    marker->setPosition(16, 0); // the parent's bottom-right corner
    marker->setColor(Color3B(0, 255, 0));
    s->addChild(marker);
    h.step();
    // Bottom-right of the parent is (8, -8) from its anchor, doubled (16, -16), turned clockwise (-16, -16).
    expectPixel(Vec2(4, 24), kGreen, 4);
}

TEST_F(OffscreenViewTest, HalfTransparentSpriteBlendsWithWhatIsBelow) {
    Sprite* back = Sprite::create("white64.png");
    back->setPosition(32, 32);
    scene->addChild(back);
    Sprite* s = Sprite::create("red16.png");
    s->setPosition(32, 32);
    s->setOpacity(128);
    scene->addChild(s);
    h.step();
    expectPixel(Vec2(32, 32), Color4B(255, 127, 127, 255), 3);
    expectPixel(Vec2(5, 5), kWhite);
}

TEST_F(OffscreenViewTest, HigherZIsDrawnOnTopWhateverTheOrderOfAddition) {
    Sprite* top = Sprite::create("red16.png");
    Sprite* bottom = Sprite::create("white64.png");
    top->setPosition(32, 32);
    bottom->setPosition(32, 32);
    scene->addChild(top, 2);
    scene->addChild(bottom, 1);
    h.step();
    expectPixel(Vec2(32, 32), kRed);
    expectPixel(Vec2(60, 60), kWhite);
}

TEST_F(OffscreenViewTest, MirroredSpriteShowsItsPictureReversed) {
    Sprite* s = Sprite::create("halves.png");
    s->setPosition(32, 32);
    s->setScale(2);
    scene->addChild(s);
    h.step();
    expectPixel(Vec2(26, 32), kRed);
    expectPixel(Vec2(38, 32), kBlue);
    s->setFlippedX(true);
    h.step();
    expectPixel(Vec2(26, 32), kBlue);
    expectPixel(Vec2(38, 32), kRed);
}

TEST_F(OffscreenViewTest, RotatedAndTrimmedFramesFromASheetShowUpright) {
    // The upright picture: 8 x 6 in four coloured quarters (top-left red, top-right green, bottom-left blue,
    // bottom-right yellow). The sheet stores it turned clockwise at (2, 3), so 6 wide and 8 high.
    auto quarter = [](int x, int y) {
        const bool left = x < 4, topHalf = y < 3;
        return topHalf ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
    };
    writePng(h.tempDir() + "assets/quarters.png", 32, 32, [&](int sx, int sy) {
        // A 16 x 16 picture with transparent margins trimmed to its 8 x 6 middle at (20, 2)...
        if (sx >= 20 && sx < 28 && sy >= 2 && sy < 8) {
            return quarter(sx - 20, sy - 2);
        }
        // ...and the turned copy: stored (X, Y) shows upright (Y, 5 - X).
        if (sx >= 2 && sx < 8 && sy >= 3 && sy < 11) {
            const int X = sx - 2, Y = sy - 3;
            return quarter(Y, 5 - X);
        }
        return Color4B(0, 0, 0, 0);
    });
    PlistFrame turned{"turned.png", Rect(2, 3, 8, 6), true, Vec2(), Size(8, 6)};
    // Trimmed from 16 x 16: its centre 2 right of and 3 above the untrimmed centre.
    PlistFrame trimmed{"trimmed.png", Rect(20, 2, 8, 6), false, Vec2(2, 3), Size(16, 16)};
    h.writeFile("assets/quarters.plist", plistFormat2({turned, trimmed}, "quarters.png"));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("quarters.plist");

    Sprite* a = Sprite::createWithSpriteFrameName("turned.png");
    a->setScale(2);
    a->setPosition(16, 48);
    scene->addChild(a);
    Sprite* b = Sprite::createWithSpriteFrameName("trimmed.png");
    b->setScale(2);
    b->setPosition(40, 16);
    scene->addChild(b);
    h.step();
    // a covers x 8..24, y 42..54.
    expectPixel(Vec2(10, 52), kRed);
    expectPixel(Vec2(22, 52), kGreen);
    expectPixel(Vec2(10, 44), kBlue);
    expectPixel(Vec2(22, 44), kYellow);
    // b: untrimmed 32 x 32 box at 24..56, 0..32; the trimmed 16 x 12 part centred 4 right of and 6 above
    // the box centre: x 36..52, y 16..28.
    EXPECT_EQ(b->getContentSize(), Size(16, 16));
    expectPixel(Vec2(38, 26), kRed);
    expectPixel(Vec2(50, 26), kGreen);
    expectPixel(Vec2(38, 18), kBlue);
    expectPixel(Vec2(50, 18), kYellow);
    expectPixel(Vec2(34, 22), kBlack);
    expectPixel(Vec2(44, 14), kBlack);
}

TEST_F(OffscreenViewTest, DesignAreaIsStretchedToTheTargetExactly) {
    h.view()->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    useTarget(Size(128, 64));
    Sprite* s = Sprite::create("red16.png");
    s->setScale(0.5f);     // 8 x 8 design units
    s->setPosition(8, 24); // covers x 4..12, y 20..28
    scene->addChild(s);
    h.step();
    EXPECT_EQ(target->readPixel(4 * 8, 64 - 2 * 24), kRed); // design (8, 24) in pixels
    EXPECT_EQ(target->readPixel(4 * 4 + 1, 64 - 2 * 28 + 1), kRed);
    EXPECT_EQ(target->readPixel(4 * 14, 64 - 2 * 24), kBlack);
    EXPECT_EQ(target->readPixel(4 * 8, 64 - 2 * 18), kBlack);
}

// A frame of another shape shows the whole design area undistorted, centred, the bars in the clear colour.
TEST_F(OffscreenViewTest, KeptAspectDrawsTheDesignAreaInALetterboxAndLeavesTheBarsClear) {
    h.view()->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    useTarget(Size(128, 64)); // the 32 x 32 design area becomes 64 x 64 pixels at x 32..96
    target->setKeepsAspect(true);
    Sprite* s = Sprite::create("white64.png");
    s->setScale(0.5f); // 32 x 32 design units: the whole design area
    s->setPosition(16, 16);
    scene->addChild(s);
    Sprite* corner = Sprite::create("red16.png");
    corner->setScale(0.25f); // 4 x 4 design units in the lower-left corner: pixels x 32..39, y 56..63
    corner->setPosition(2, 2);
    scene->addChild(corner);
    h.step();
    struct Case {
        int x, y;
        Color4B colour;
    };
    const Case cases[] = {
        {0, 32, kBlack}, {31, 32, kBlack}, {32, 32, kWhite}, {95, 32, kWhite}, {96, 32, kBlack}, {127, 0, kBlack},
        {64, 0, kWhite}, {64, 63, kWhite}, {33, 62, kRed},   {39, 57, kRed},   {41, 62, kWhite}, {33, 55, kWhite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(target->readPixel(c.x, c.y), c.colour) << "pixel (" << c.x << ", " << c.y << ")";
    }
    // The game's design area is the same as without the letterbox.
    EXPECT_EQ(target->getDesignResolutionSize(), Size(32, 32));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(32, 32));
}

TEST_F(OffscreenViewTest, SpritesOfOneSheetGoOutInOneBatch) {
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::create("red16.png");
        s->setPosition(static_cast<float>(i * 3), 10);
        scene->addChild(s);
    }
    h.step();
    EXPECT_EQ(target->getRenderer()->getBatchesLastFrame(), 1u);
    Sprite* other = Sprite::create("white64.png");
    scene->addChild(other, 0);
    Sprite* again = Sprite::create("red16.png");
    scene->addChild(again, 0);
    h.step();
    EXPECT_EQ(target->getRenderer()->getBatchesLastFrame(), 3u);
}

TEST_F(OffscreenViewTest, SavedPngHoldsTheFrame) {
    Sprite* s = Sprite::create("red16.png");
    s->setPosition(8, 56);
    scene->addChild(s);
    h.step();
    const std::string path = h.tempDir() + "frame.png";
    ASSERT_TRUE(target->saveFrameToPNG(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    Texture* t = sdl::textureFromSurface(loaded, path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_EQ(t->getPixel(8, 8), kRed);
    EXPECT_EQ(t->getPixel(40, 40), kBlack);

    EXPECT_FALSE(target->saveFrameToPNG(h.tempDir() + "no/such/folder/frame.png"));
    EXPECT_TRUE(h.logContains("cannot save"));
}

TEST_F(OffscreenViewTest, TextureLoadedBeforeTheTargetExistedStillDraws) {
    // Loaded while the director has no renderer at all, then drawn by a target made later.
    h.director()->setRenderer(nullptr);
    Texture* t = TextureCache::getInstance()->load("red16.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(16, 16));
    useTarget(Size(64, 64));
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(32, 32);
    scene->addChild(s);
    h.step();
    expectPixel(Vec2(32, 32), kRed);
    // A second target (a new renderer) uploads again rather than reuse the first one's texture.
    useTarget(Size(64, 64));
    h.step();
    expectPixel(Vec2(32, 32), kRed);
}

// A picture made in memory from RGBA rows, their pitch wider than the picture or not, reads and draws as given, on
// the renderer there is and on one made later; rows that cannot be a picture are refused with a log line.
TEST_F(OffscreenViewTest, APictureMadeFromPixelsReadsAndDrawsAsGivenAndBadRowsAreRefused) {
    for (int pad : {0, 12}) {
        SCOPED_TRACE("bytes after each row: " + std::to_string(pad));
        const int width = 8, height = 4, pitch = width * 4 + pad;
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(pitch * height), 0xEE);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color4B c = x < 4 ? kRed : (y < 2 ? kYellow : kBlue);
                std::uint8_t* p = &rows[static_cast<std::size_t>(y * pitch + x * 4)];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
        RefPtr<Texture> made(Texture::createWithPixels(width, height, rows.data(), pitch, "rows"));
        ASSERT_NE(made.get(), nullptr);
        EXPECT_EQ(made->getContentSize(), Size(8, 4));
        EXPECT_EQ(made->getPixel(0, 0), kRed);
        EXPECT_EQ(made->getPixel(7, 0), kYellow) << "top row first";
        EXPECT_EQ(made->getPixel(7, 3), kBlue);
        for (int target = 0; target < 2; ++target) {
            useTarget(Size(64, 64));
            scene->removeAllChildren();
            Sprite* sprite = Sprite::createWithTexture(made.get());
            sprite->setScale(8.f); // 64 x 32 pixels, the picture's top at the target's top
            sprite->setPosition(32, 48);
            scene->addChild(sprite);
            h.step();
            expectPixel(Vec2(8, 56), kRed);
            expectPixel(Vec2(56, 56), kYellow);
            expectPixel(Vec2(56, 40), kBlue);
        }
    }
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    const struct {
        const char* what;
        int width, height, pitch;
        const void* rgba;
    } refused[] = {{"no pixels", 1, 1, 4, nullptr},
                   {"no width", 0, 1, 4, pixel},
                   {"negative height", 1, -1, 4, pixel},
                   {"rows shorter than the picture", 2, 1, 4, pixel}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        h.clearLog();
        EXPECT_EQ(Texture::createWithPixels(c.width, c.height, c.rgba, c.pitch, "bad"), nullptr);
        EXPECT_EQ(h.logCount("Texture: no pixels for bad"), 1u);
    }
}

// A picture read from a file is held once: after its upload only the renderer has it. A new renderer, or a
// pixel read, decodes the file again; a picture made from pixels (a label's) keeps them.
TEST_F(OffscreenViewTest, APictureFromAFileDropsItsDecodedCopyOnceUploadedAndReadsTheFileAgainWhenNeeded) {
    Texture* t = TextureCache::getInstance()->load("halves.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isReloadableFromFile());
    EXPECT_TRUE(t->hasDecodedPixels());
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(32, 32);
    scene->addChild(s);
    h.step();
    EXPECT_FALSE(t->hasDecodedPixels());
    expectPixel(Vec2(28, 32), kRed);
    expectPixel(Vec2(36, 32), kBlue);
    EXPECT_EQ(t->getPixel(0, 0), kRed);
    EXPECT_EQ(t->getPixel(15, 7), kBlue);
    EXPECT_FALSE(t->hasDecodedPixels()) << "a read does not keep a copy";

    useTarget(Size(64, 64));
    h.step();
    expectPixel(Vec2(28, 32), kRed);
    expectPixel(Vec2(36, 32), kBlue);
    EXPECT_FALSE(t->hasDecodedPixels());

    std::vector<std::uint8_t> green;
    for (int i = 0; i < 4 * 4; ++i) {
        green.insert(green.end(), {0, 255, 0, 255});
    }
    Texture* made = Texture::createWithPixels(4, 4, green.data(), 4 * 4, "made in memory");
    Sprite* m = Sprite::createWithTexture(made);
    m->setPosition(8, 8);
    scene->addChild(m);
    h.step();
    EXPECT_TRUE(made->hasDecodedPixels());
    EXPECT_FALSE(made->isReloadableFromFile());
}

// Loaded pictures, in the background or not, are uploaded in the frames after their load and before anything
// draws them, a budget of bytes a frame: small ones share a frame, a big one spreads over frames, and a draw in
// between finishes it and shows all of it.
TEST_F(OffscreenViewTest, LoadedPicturesAreUploadedAheadOfTheirFirstDrawABudgetAFrame) {
    // 1024 x 1024 x 4 bytes: two frames' budget.
    const auto topWhite = [](int, int y) { return y < 512 ? kWhite : kRed; };
    writePng(h.tempDir() + "assets/big.png", 1024, 1024, topWhite);
    writePng(h.tempDir() + "assets/big2.png", 1024, 1024, topWhite);
    Texture* big = TextureCache::getInstance()->load("big.png");
    ASSERT_NE(big, nullptr);
    std::vector<Texture*> loaded;
    for (const char* name : {"red16.png", "white64.png"}) {
        TextureCache::getInstance()->loadInBackground(name, [&loaded](Texture* t) { loaded.push_back(t); });
    }
    ASSERT_TRUE(TextureCache::getInstance()->waitForDecodes(30.0));
    h.step();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(big->hasDecodedPixels()) << "half uploaded: the copy stays until all of it is there";
    h.step();
    EXPECT_FALSE(big->hasDecodedPixels()) << "uploaded, so the decoded copy went";
    EXPECT_TRUE(loaded[0]->hasDecodedPixels()) << "the budget went to the picture loaded first";
    EXPECT_TRUE(loaded[1]->hasDecodedPixels());
    h.step();
    EXPECT_FALSE(loaded[0]->hasDecodedPixels()) << "small pictures share a frame";
    EXPECT_FALSE(loaded[1]->hasDecodedPixels());

    Texture* second = TextureCache::getInstance()->load("big2.png");
    ASSERT_NE(second, nullptr);
    h.step();
    EXPECT_TRUE(second->hasDecodedPixels());
    Sprite* s = Sprite::createWithTexture(second);
    s->setScale(64.f / 1024.f);
    s->setPosition(32, 32);
    scene->addChild(s);
    h.step();
    expectPixel(Vec2(32, 48), kWhite);
    expectPixel(Vec2(32, 16), kRed);
    EXPECT_FALSE(second->hasDecodedPixels());
}

// A picture whose header reads well but whose pixels do not decode is cached at its header's size; the failure
// is said once, however often it is drawn, and it draws nothing while the rest of the frame is drawn.
TEST_F(OffscreenViewTest, APictureThatFailsToDecodeAfterItsHeaderSaysSoOnceAndDrawsNothing) {
    std::ifstream in(h.tempDir() + "assets/red16.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 60u);
    for (std::size_t i = 41; i < 60; ++i) {
        bytes[i] = static_cast<char>(0xFF); // inside the pixel data, past the 33 bytes of signature and header
    }
    h.writeFile("assets/bad.png", bytes);
    Texture* bad = TextureCache::getInstance()->load("bad.png");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getContentSize(), Size(16, 16));
    Sprite* s = Sprite::createWithTexture(bad);
    s->setPosition(16, 16);
    scene->addChild(s);
    Sprite* kept = Sprite::create("white64.png");
    kept->setScale(0.25f);
    kept->setPosition(48, 48);
    scene->addChild(kept);
    for (int frame = 0; frame < 3; ++frame) {
        kept->setPositionX(48.f - static_cast<float>(frame)); // a visible change: every frame is drawn
        h.step();
    }
    expectPixel(Vec2(16, 16), kBlack);
    expectPixel(Vec2(46, 48), kWhite);
    EXPECT_TRUE(bad->isBroken());
    EXPECT_EQ(h.logCount("bad.png cannot be decoded"), 1u);
}

// The file went away after the picture was uploaded: a new renderer cannot read it again, says so once and
// draws nothing there; the rest of the frame is drawn.
TEST_F(OffscreenViewTest, APictureWhoseFileVanishedAfterUploadIsLeftOutOfANewRenderer) {
    Sprite* gone = Sprite::create("red16.png");
    gone->setPosition(16, 16);
    scene->addChild(gone);
    Sprite* kept = Sprite::create("white64.png");
    kept->setScale(0.25f);
    kept->setPosition(48, 48);
    scene->addChild(kept);
    h.step();
    expectPixel(Vec2(16, 16), kRed);
    ASSERT_EQ(std::remove((h.tempDir() + "assets/red16.png").c_str()), 0);
    useTarget(Size(64, 64));
    h.step();
    expectPixel(Vec2(16, 16), kBlack);
    expectPixel(Vec2(48, 48), kWhite);
    kept->setPositionX(47);
    h.step();
    EXPECT_EQ(h.logCount("red16.png cannot be read"), 1u);
}

} // namespace
} // namespace test
} // namespace engine
