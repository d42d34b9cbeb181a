#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace engine {
namespace test {
namespace {

class TextureCacheTest : public EngineTest {
protected:
    void SetUp() override {
        writePng(h.tempDir() + "assets/pic.png", 12, 7, [](int x, int) {
            return x < 6 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 128);
        });
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 24, SDL_PIXELFORMAT_RGB24);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 200, 0));
        ASSERT_EQ(IMG_SaveJPG(s, (h.tempDir() + "assets/photo.jpg").c_str(), 90), 0);
        SDL_FreeSurface(s);
        h.writeFile("assets/broken.png", "\x89PNG this is not really a picture");
        h.runEmptyScene();
    }
    TextureCache* cache() { return TextureCache::getInstance(); }

    /// Steps frames until `done` or `cap` frames; the decode itself is awaited (with a time limit) first.
    void stepUntil(const std::function<bool()>& done, int cap = 10) {
        ASSERT_TRUE(cache()->waitForDecodes(30.0)) << "the decoder did not finish";
        for (int i = 0; i < cap && !done(); ++i) {
            h.step();
        }
    }
};

TEST_F(TextureCacheTest, LoadsPngAndJpegOnceAndKnowsTheirSize) {
    Texture* png = cache()->addImage("pic.png");
    Texture* jpg = cache()->addImage("photo.jpg");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(png->getContentSize(), Size(12, 7));
    EXPECT_EQ(jpg->getContentSize(), Size(20, 10));
    EXPECT_EQ(png->getPixel(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(png->getPixel(11, 6), Color4B(0, 0, 255, 128));
    EXPECT_NEAR(jpg->getPixel(5, 5).g, 200, 4);
    EXPECT_EQ(cache()->addImage("pic.png"), png);
    EXPECT_EQ(cache()->getTextureForKey("pic.png"), png);
    EXPECT_EQ(cache()->getTextureForKey(png->getPath()), png);
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureIsNullWithOneLogLine) {
    EXPECT_EQ(cache()->addImage("absent.png"), nullptr);
    EXPECT_EQ(h.logCount("missing image: absent.png"), 1u);
    EXPECT_EQ(cache()->addImage("broken.png"), nullptr);
    EXPECT_EQ(h.logCount("broken.png cannot be decoded"), 1u);
}

TEST_F(TextureCacheTest, RemovedTexturesStayAliveForTheirUsers) {
    Texture* t = cache()->addImage("pic.png");
    RefPtr<Texture> user(t);
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->getTextureForKey("pic.png"), nullptr);
    EXPECT_EQ(user->getPixelsWide(), 12);
    EXPECT_NE(cache()->addImage("pic.png"), nullptr);
}

TEST_F(TextureCacheTest, BackgroundLoadCompletesOnTheEngineThreadThroughTheFrameLoop) {
    const std::thread::id engineThread = std::this_thread::get_id();
    std::vector<Texture*> results;
    bool rightThread = true;
    auto done = [&](Texture* t) {
        rightThread = rightThread && std::this_thread::get_id() == engineThread;
        results.push_back(t);
    };
    cache()->addImageAsync("pic.png", done);
    cache()->addImageAsync("pic.png", done);   // joins the first
    EXPECT_EQ(cache()->pendingAsyncLoads(), 1u);
    ASSERT_TRUE(cache()->waitForDecodes(30.0));
    EXPECT_TRUE(results.empty()) << "completion waits for the engine thread's next frame";
    h.step();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(rightThread);
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0]->getContentSize(), Size(12, 7));
    EXPECT_EQ(cache()->getTextureForKey("pic.png"), results[0]);
    EXPECT_EQ(cache()->pendingAsyncLoads(), 0u);

    // Already cached: the callback still comes on the next frame, never inside the request.
    Texture* again = nullptr;
    cache()->addImageAsync("pic.png", [&](Texture* t) { again = t; });
    EXPECT_EQ(again, nullptr);
    h.step();
    EXPECT_EQ(again, results[0]);
}

TEST_F(TextureCacheTest, BackgroundLoadOfAMissingOrBrokenPictureCompletesWithNull) {
    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {{"absent.png", "missing image: absent.png"}, {"broken.png", "cannot be decoded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bool called = false;
        Texture* result = reinterpret_cast<Texture*>(1);
        cache()->addImageAsync(c.file, [&](Texture* t) {
            called = true;
            result = t;
        });
        stepUntil([&] { return called; });
        EXPECT_TRUE(called);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(h.logCount(c.logged), 1u);
    }
}

TEST_F(TextureCacheTest, CompletionMayStartTheNextBackgroundLoad) {
    // The shape of a scene that loads one sheet's picture after the other.
    Texture* second = nullptr;
    bool firstDone = false;
    cache()->addImageAsync("pic.png", [&](Texture*) {
        firstDone = true;
        cache()->addImageAsync("photo.jpg", [&](Texture* t) { second = t; });
    });
    stepUntil([&] { return firstDone; });
    ASSERT_TRUE(firstDone);
    stepUntil([&] { return second != nullptr; });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getContentSize(), Size(20, 10));
}

TEST_F(TextureCacheTest, DestroyingTheCacheWithALoadInFlightIsSafe) {
    bool called = false;
    for (int i = 0; i < 5; ++i) {
        cache()->addImageAsync(i % 2 ? "pic.png" : "photo.jpg", [&](Texture*) { called = true; });
    }
    TextureCache::destroyInstance();
    h.steps(3);
    EXPECT_FALSE(called) << "a destroyed cache calls back nobody";
}

} // namespace
} // namespace test
} // namespace engine
