#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace engine {
namespace test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + count; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, value >>= 8) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    }
}

/// A real PNG whose header (with a valid checksum) claims `w` x `h` pixels.
std::string pngClaiming(const std::string& png, std::uint32_t w, std::uint32_t h) {
    std::string bytes = png;
    putBigEndian(bytes, 16, w, 4);
    putBigEndian(bytes, 20, h, 4);
    putBigEndian(bytes, 29, crc32(bytes, 12, 17), 4);
    return bytes;
}

/// A real JPEG whose frame header claims `w` x `h` pixels.
std::string jpegClaiming(const std::string& jpeg, std::uint32_t w, std::uint32_t h) {
    std::string bytes = jpeg;
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xC0) {
            putBigEndian(bytes, i + 5, h, 2);
            putBigEndian(bytes, i + 7, w, 2);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

class TextureCacheTest : public EngineTest {
protected:
    void SetUp() override {
        writePng(h.tempDir() + "assets/pic.png", 12, 7,
                 [](int x, int) { return x < 6 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 128); });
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
    Texture* png = cache()->load("pic.png");
    Texture* jpg = cache()->load("photo.jpg");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(png->getContentSize(), Size(12, 7));
    EXPECT_EQ(jpg->getContentSize(), Size(20, 10));
    EXPECT_EQ(png->getPixel(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(png->getPixel(11, 6), Color4B(0, 0, 255, 128));
    EXPECT_NEAR(jpg->getPixel(5, 5).g, 200, 4);
    EXPECT_EQ(cache()->load("pic.png"), png);
    EXPECT_EQ(cache()->getTextureForKey("pic.png"), png);
    EXPECT_EQ(cache()->getTextureForKey(png->getPath()), png);
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureIsNullWithOneLogLine) {
    EXPECT_EQ(cache()->load("absent.png"), nullptr);
    EXPECT_EQ(h.logCount("missing image: absent.png"), 1u);
    EXPECT_EQ(cache()->load("broken.png"), nullptr);
    EXPECT_EQ(h.logCount("broken.png cannot be decoded"), 1u);
}

TEST_F(TextureCacheTest, PicturesClaimingHugeSizesAreRefusedBeforeDecoding) {
    const std::string png = readAll(h.tempDir() + "assets/pic.png");
    const std::string jpeg = readAll(h.tempDir() + "assets/photo.jpg");
    const struct {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"wide.png", pngClaiming(png, 60000, 60000), "claims 60000x60000 pixels"},
        {"huge.png", pngClaiming(png, 100000, 100000), "claims 100000x100000 pixels"},
        {"tall.png", pngClaiming(png, 12, 8193), "claims 12x8193 pixels"},
        {"empty.png", pngClaiming(png, 0, 7), "claims 0x7 pixels"},
        {"wide.jpg", jpegClaiming(jpeg, 60000, 60000), "claims 60000x60000 pixels"},
        {"cut.png", png.substr(0, 20), "no size in its header"},
        {"bitmap.png", std::string("BM") + std::string(60, '\0'), "not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.writeFile(std::string("assets/") + c.name, c.bytes);
        h.clearLog();
        EXPECT_EQ(cache()->load(c.name), nullptr);
        EXPECT_EQ(h.logCount(std::string(c.name) + " "), 1u);
        EXPECT_EQ(h.logCount(c.logged), 1u);
        Texture* async = reinterpret_cast<Texture*>(1);
        cache()->loadInBackground(c.name, [&async](Texture* t) { async = t; });
        stepUntil([&async] { return async != reinterpret_cast<Texture*>(1); });
        EXPECT_EQ(async, nullptr) << "the background load refuses it too";
    }
    // The same rewriting with the picture's own size still loads: only the claimed size was refused.
    h.writeFile("assets/limit.png", pngClaiming(png, 12, 7));
    EXPECT_NE(cache()->load("limit.png"), nullptr);
}

TEST_F(TextureCacheTest, RemovedTexturesStayAliveForTheirUsers) {
    Texture* t = cache()->load("pic.png");
    RefPtr<Texture> user(t);
    cache()->unloadAll();
    EXPECT_EQ(cache()->getTextureForKey("pic.png"), nullptr);
    EXPECT_EQ(user->getPixelsWide(), 12);
    EXPECT_NE(cache()->load("pic.png"), nullptr);
}

// Unloading forgets one picture, under its name or its full path, loaded or prefetched and not asked for yet:
// the next load reads the file again, while the textures in use stay as they were.
TEST_F(TextureCacheTest, UnloadForgetsOnePictureLoadedOrPrefetchedAndTheNextLoadReadsItsFileAgain) {
    const std::string full = h.tempDir() + "assets/pic.png";
    const struct {
        const char* how;
        bool prefetched; // else loaded
        bool byFullPath; // else by the name it was loaded by
    } cases[] = {{"loaded, unloaded by name", false, false},
                 {"loaded, unloaded by full path", false, true},
                 {"prefetched, unloaded by full path", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        writePng(full, 12, 7, [](int, int) { return Color4B(255, 0, 0, 255); });
        Texture* kept = cache()->load("photo.jpg");
        ASSERT_NE(kept, nullptr);
        RefPtr<Texture> before;
        if (c.prefetched) {
            cache()->prefetch(full);
        } else {
            before = RefPtr<Texture>(cache()->load("pic.png"));
            ASSERT_NE(before.get(), nullptr);
        }
        ASSERT_TRUE(cache()->waitForDecodes(30.0));
        h.step();
        cache()->unload(c.byFullPath ? full : "pic.png");
        EXPECT_EQ(cache()->getTextureForKey("pic.png"), nullptr);
        EXPECT_EQ(cache()->getTextureForKey(full), nullptr);
        EXPECT_EQ(cache()->getTextureForKey("photo.jpg"), kept) << "the other pictures stay";
        if (before) {
            EXPECT_EQ(before->getPixel(0, 0), Color4B(255, 0, 0, 255)) << "in use, so alive";
        }

        writePng(full, 5, 3, [](int, int) { return Color4B(0, 0, 255, 255); });
        Texture* again = cache()->load("pic.png");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getContentSize(), Size(5, 3)) << "read afresh, not taken from what was forgotten";
        EXPECT_EQ(again->getPixel(4, 2), Color4B(0, 0, 255, 255));
        cache()->unloadAll();
        h.step();
    }
    EXPECT_EQ(h.logCount("TextureCache: "), 0u);
}

TEST_F(TextureCacheTest, BackgroundLoadCompletesOnTheEngineThreadThroughTheFrameLoop) {
    const std::thread::id engineThread = std::this_thread::get_id();
    std::vector<Texture*> results;
    bool rightThread = true;
    auto done = [&](Texture* t) {
        rightThread = rightThread && std::this_thread::get_id() == engineThread;
        results.push_back(t);
    };
    cache()->loadInBackground("pic.png", done);
    cache()->loadInBackground("pic.png", done); // joins the first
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
    cache()->loadInBackground("pic.png", [&](Texture* t) { again = t; });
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
        cache()->loadInBackground(c.file, [&](Texture* t) {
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
    cache()->loadInBackground("pic.png", [&](Texture*) {
        firstDone = true;
        cache()->loadInBackground("photo.jpg", [&](Texture* t) { second = t; });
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
        cache()->loadInBackground(i % 2 ? "pic.png" : "photo.jpg", [&](Texture*) { called = true; });
    }
    TextureCache::destroyInstance();
    h.steps(3);
    EXPECT_FALSE(called) << "a destroyed cache calls back nobody";
}

} // namespace
} // namespace test
} // namespace engine

namespace engine {
namespace test {
namespace {

// A picture a coming scene needs is decoded in the background; the scene's synchronous load then takes that
// decode (waiting for it when it is still running) instead of reading the file again, and a background load's
// callback still comes on the next frame with the same texture.
TEST_F(TextureCacheTest, ASynchronousLoadTakesOverThePrefetchInFlight) {
    cache()->loadInBackground("pic.png");
    Texture* announced = nullptr;
    int calls = 0;
    cache()->loadInBackground("pic.png", [&](Texture* t) {
        announced = t;
        ++calls;
    });
    // Straight away, while the decode may still run.
    Texture* now = cache()->load("pic.png");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getContentSize(), Size(12, 7));
    EXPECT_EQ(now->getPixel(11, 6), Color4B(0, 0, 255, 128));
    EXPECT_EQ(calls, 0) << "callbacks never run inside a call";
    h.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(announced, now);
    EXPECT_EQ(cache()->pendingAsyncLoads(), 0u);

    // Prefetched and decoded already: the later load takes the result.
    cache()->loadInBackground("photo.jpg");
    ASSERT_TRUE(cache()->waitForDecodes(30.0));
    Texture* photo = cache()->load("photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getContentSize(), Size(20, 10));

    // A prefetch of a cached, missing or broken picture does nothing harmful; the load that needs it says why.
    cache()->loadInBackground("pic.png");
    cache()->loadInBackground("nothing-here.png");
    cache()->loadInBackground("broken.png");
    EXPECT_EQ(cache()->load("broken.png"), nullptr);
    EXPECT_EQ(h.logCount("broken.png cannot be decoded"), 1u);
    stepUntil([this] { return cache()->pendingAsyncLoads() == 0; });
    EXPECT_EQ(cache()->pendingAsyncLoads(), 0u);
}

// Where a picture is opaque is measured once, by its decode, and comes with the pixels however they arrive:
// decoded by the load that asks, by a background load, or in the background before a load takes them.
TEST_F(TextureCacheTest, APictureKnowsWhereItIsOpaqueHoweverItsDecodeArrived) {
    for (const char* name : {"now.png", "later.png", "taken.png"}) {
        writePng(h.tempDir() + "assets/" + name, 40, 7,
                 [](int x, int) { return x < 20 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 128); });
    }
    Texture* now = cache()->load("now.png");
    Texture* later = nullptr;
    cache()->loadInBackground("later.png", [&](Texture* t) { later = t; });
    stepUntil([&] { return later != nullptr; });
    cache()->loadInBackground("taken.png");
    ASSERT_TRUE(cache()->waitForDecodes(30.0));
    Texture* taken = cache()->load("taken.png");
    for (Texture* texture : {now, later, taken}) {
        ASSERT_NE(texture, nullptr);
        SCOPED_TRACE(texture->getPath());
        EXPECT_TRUE(texture->isRegionOpaque(0, 0, 20, 7));
        EXPECT_FALSE(texture->isRegionOpaque(0, 0, 21, 7));
        EXPECT_EQ(texture->getPixel(39, 6), Color4B(0, 0, 255, 128));
    }
}

// A picture readied ahead of a load still to come (its folder not searched yet) is decoded in the background but
// cached only when the load asks for it: the load then takes that texture, in its own order. A file that
// cannot be used is left for the load, which says why once.
TEST_F(TextureCacheTest, APictureReadiedAheadIsCachedOnlyByTheLoadThatAsksForIt) {
    h.writeFile("later/pic2.png", readAll(h.tempDir() + "assets/pic.png"));
    h.writeFile("later/broken2.png", "\x89PNG this is not really a picture");
    const std::string later = h.tempDir() + "later/";
    cache()->prefetch(later + "pic2.png");
    cache()->prefetch(later + "broken2.png");
    cache()->prefetch(later + "absent.png");
    ASSERT_TRUE(cache()->waitForDecodes(30.0));
    h.step();
    EXPECT_EQ(cache()->getTextureForKey(later + "pic2.png"), nullptr) << "not cached before its load";
    EXPECT_EQ(cache()->getCachedPixelBytes(), 0u);
    EXPECT_EQ(h.logLines(), std::vector<std::string>{}) << "nothing said ahead of the loads";

    FileUtils::getInstance()->addSearchPath(later);
    Texture* taken = cache()->load("pic2.png");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->getContentSize(), Size(12, 7));
    EXPECT_EQ(taken->getPixel(11, 6), Color4B(0, 0, 255, 128));
    EXPECT_EQ(cache()->getTextureForKey("pic2.png"), taken);
    EXPECT_EQ(cache()->load("pic2.png"), taken);
    EXPECT_EQ(cache()->load("broken2.png"), nullptr);
    EXPECT_EQ(h.logCount("broken2.png cannot be decoded"), 1u);
    EXPECT_EQ(cache()->load("absent.png"), nullptr);
    EXPECT_EQ(h.logCount("missing image: absent.png"), 1u);

    // A background load takes a readied picture too, rather than decode it again; one whose pixels failed
    // after a good header is said once, by the load that asks for it.
    std::string damaged = readAll(h.tempDir() + "assets/pic.png");
    ASSERT_GT(damaged.size(), 45u);
    for (std::size_t i = 41; i < damaged.size() - 4; ++i) {
        damaged[i] = static_cast<char>(0xFF); // inside the pixel data, past the signature and header
    }
    h.writeFile("later/damaged.png", damaged);
    h.writeFile("later/pic3.png", readAll(h.tempDir() + "assets/pic.png"));
    cache()->prefetch(later + "damaged.png");
    cache()->prefetch(later + "pic3.png");
    ASSERT_TRUE(cache()->waitForDecodes(30.0));
    h.clearLog();
    Texture* announced = reinterpret_cast<Texture*>(1);
    cache()->loadInBackground("pic3.png", [&announced](Texture* t) { announced = t; });
    EXPECT_EQ(cache()->pendingAsyncLoads(), 1u) << "only the callback to come, no second decode";
    h.step();
    EXPECT_EQ(announced, cache()->getTextureForKey("pic3.png"));
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(cache()->load("damaged.png"), nullptr);
    EXPECT_EQ(h.logCount("damaged.png cannot be decoded"), 1u);
    EXPECT_EQ(h.logCount("TextureCache: "), 1u);
}

} // namespace
} // namespace test
} // namespace engine
