// Every damaged variant of every file kind the game loads goes through the real loader: a damaged game-data or
// profile file stops the game with one clear message and status 1; a damaged frame list, picture, sound, font
// or settings file is logged and skipped (or read as defaults) and the game goes on. Nothing crashes or hangs.

#include "DamagedCorpus.h"
#include "GameTestAccess.h"
#include "Harness.h"

#include "startup/GameManger.h"

#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/UserSettings.h"
#include "sdl/SdlAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A good file of each kind: from the sample pack when it was generated, else from the test fixtures.
fs::path goodFile(const char* packPath, const char* fixturePath) {
    const fs::path pack = fs::path(LUMO_CONTENT) / "assets" / packPath;
    return fs::exists(pack) ? pack : fs::path(LUMO_FIXTURES_DIR) / fixturePath;
}

class DamagedCorpusTest : public engine::test::EngineTest {
protected:
    std::string assets() const { return h.tempDir() + "assets/"; }

    /// Installs each variant of `kind` made from `good` as `assets()/name` and runs `load` on it.
    void runAll(corpus::Kind kind, const fs::path& good, const std::string& name,
                const std::function<void(const corpus::Variant&)>& load) {
        ASSERT_TRUE(fs::exists(good)) << good;
        fs::create_directories(assets());
        const auto variants = corpus::damagedVariants(kind, readAll(good));
        EXPECT_GE(variants.size(), 50u) << corpus::kindName(kind);
        for (const corpus::Variant& v : variants) {
            SCOPED_TRACE(std::string(corpus::kindName(kind)) + ": " + v.name);
            std::string error;
            fs::remove_all(assets() + name + ".damaged");
            ASSERT_TRUE(corpus::install(v, assets() + name, error)) << error;
            h.clearLog();
            ::alarm(60); // a load that hangs fails here instead of holding the suite
            load(v);
            ::alarm(0);
            ++cases;
        }
        std::printf("%s: %zu variants through the loader\n", corpus::kindName(kind), variants.size());
    }

    std::size_t cases = 0;
};

TEST_F(DamagedCorpusTest, EveryDamagedVariantOfEveryLoadedFileKind) {
    // ---- the game data and the screen profiles: a clear stop with status 1, or read whole ----
    const fs::path good = goodFile("Lumo Sprint 1A/gamedata.json", "startup/gamedata.json");
    fs::create_directories(assets());
    h.writeFile("assets/gamedata1.json", "{\"screens\": [{\"width\": 1024, \"height\": 768, \"profile\": \"p\"}]}");
    const std::size_t before = h.exitStatuses().size();
    runAll(corpus::Kind::GameData, good, "gamedata.json", [&](const corpus::Variant&) {
        GameMangerTestAccess::resetForTesting();
        const std::size_t exitsBefore = h.exitStatuses().size();
        GameManger::readGameData();
        GameManger::saveValues();
        const bool stopped = h.exitStatuses().size() > exitsBefore;
        EXPECT_LE(h.exitStatuses().size(), exitsBefore + 1) << "one stop";
        if (!stopped) {
            EXPECT_FALSE(GameManger::plevels.empty());
            EXPECT_EQ(h.logCount("Cannot start the game: "), 0u);
        } else {
            EXPECT_EQ(h.exitStatuses().back(), 1);
            EXPECT_EQ(h.logCount("Cannot start the game: "), 1u);
            EXPECT_EQ(h.logCount("gamedata.json"), 1u);
            EXPECT_TRUE(GameManger::plevels.empty()) << "nothing half-read";
        }
    });
    GameMangerTestAccess::resetForTesting();
    fs::remove_all(assets() + "gamedata.json");
    h.writeFile("good-profiles.json",
                readAll(goodFile("gamedata1.json", "none")).empty()
                    ? std::string("{\"screens\": [{\"width\": 1024, \"height\": 768, \"profile\": \"p\"}]}")
                    : readAll(goodFile("gamedata1.json", "none")));
    runAll(corpus::Kind::Profiles, h.tempDir() + "good-profiles.json", "gamedata1.json", [&](const corpus::Variant&) {
        const std::size_t exitsBefore = h.exitStatuses().size();
        const engine::Size design = GameManger::getDesignSize();
        const bool stopped = h.exitStatuses().size() > exitsBefore;
        if (!stopped) {
            EXPECT_GT(design.width, 0.f);
            EXPECT_GT(design.height, 0.f);
        } else {
            EXPECT_EQ(h.exitStatuses().back(), 1);
            EXPECT_EQ(h.logCount("Cannot start the game: "), 1u);
            EXPECT_EQ(h.logCount("gamedata1.json"), 1u);
        }
    });
    EXPECT_GT(h.exitStatuses().size(), before);
    GameMangerTestAccess::resetForTesting();

    // ---- a sheet's frame list, beside its good picture: logged and skipped ----
    const fs::path list = goodFile("Lumo Sprint 1A/1024x768/Main Menu.plist", "startup/Intro1.plist");
    const fs::path picture = fs::path(list).replace_extension(".png");
    fs::copy_file(fs::exists(picture) ? picture : fs::path(LUMO_FIXTURES_DIR) / "startup/sheet.png",
                  assets() + "sheet.png");
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const auto listed = [&frames]() {
        frames->removeSpriteFrames();
        frames->addSpriteFramesWithFile("sheet.plist", "sheet.png");
    };
    std::size_t goodFrames = 0;
    runAll(corpus::Kind::FrameList, list, "sheet.plist", [&](const corpus::Variant& v) {
        listed();
        std::size_t loaded = 0;
        for (const std::string& name : frames->getFrameNames()) {
            engine::SpriteFrame* frame = frames->findSpriteFrame(name);
            ASSERT_NE(frame, nullptr);
            const engine::Rect r = frame->getRect();
            EXPECT_TRUE(std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
                        std::isfinite(r.size.height))
                << name;
            EXPECT_NE(engine::Sprite::createWithSpriteFrame(frame), nullptr);
            ++loaded;
        }
        if (v.name == "twice over") {
            goodFrames = loaded;
        }
        if (loaded == 0 && v.name != "twice over") {
            EXPECT_GE(h.logCount("SpriteFrameCache: "), 1u) << "a list that gives nothing says why";
        }
    });
    EXPECT_GT(goodFrames, 0u);
    frames->removeSpriteFrames();

    // ---- pictures: PNG and JPEG ----
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* name : {"pic.png", "pic.jpg"}) {
        const bool png = std::string(name) == "pic.png";
        const fs::path good2 = png ? fs::path(LUMO_FIXTURES_DIR) / "startup/sheet.png"
                                   : goodFile("Lumo Sprint 1A/1024x768/endScreenBackground-2.jpg", "startup/sheet.png");
        const fs::path goodPicture = good2;
        runAll(corpus::Kind::Picture, goodPicture, name, [&](const corpus::Variant&) {
            textures->unloadAll();
            engine::Texture* t = textures->load(name);
            if (t) {
                EXPECT_LE(t->getPixelsWide(), 8192);
                EXPECT_LE(t->getPixelsHigh(), 8192);
            } else {
                EXPECT_EQ(h.logCount("TextureCache: "), 1u) << "one line names the picture";
            }
        });
    }
    textures->unloadAll();

    // ---- sounds, decoded by the real mixer back end on the dummy device ----
    auto mixer = engine::SdlAudioEngine::create();
    engine::AudioEngine::setInstance(mixer);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const char* name : {"sound.mp3", "sound.ogg"}) {
        const std::string fixture = std::string(LUMO_FIXTURES_DIR) + "/audio/tone" + (name[6] == 'm' ? ".mp3" : ".ogg");
        runAll(corpus::Kind::Sound, fixture, name, [&](const corpus::Variant&) {
            audio->preloadEffect(name);
            audio->playEffect(name);
            audio->playBackgroundMusic(name, false);
            audio->stopBackgroundMusic(true);
            audio->stopAllEffects();
            audio->unloadEffect(name);
        });
    }
    engine::AudioEngine::setInstance(nullptr);

    // ---- fonts ----
    const fs::path font = goodFile("Lumo Sprint 1A/fonts/Century-Gothic.ttf", "none");
    if (fs::exists(font)) {
        runAll(corpus::Kind::Font, font, "font.ttf", [&](const corpus::Variant& v) {
            // Every variant has a name of its own: open fonts are kept by path and size for the process.
            const std::string own = "font-" + std::to_string(cases) + ".ttf";
            std::string error;
            ASSERT_TRUE(corpus::install(v, assets() + own, error));
            engine::Label* label = engine::Label::createWithTTF("cat", own, 40.f);
            if (label) {
                label->setString("ship");
            }
        });
    }

    // ---- the settings file ----
    engine::UserSettings* settings = engine::UserSettings::getInstance();
    h.writeFile("good-settings.ini", "ACCENT=2\nMUSIC=false\nSPEED=1\n");
    runAll(corpus::Kind::Settings, h.tempDir() + "good-settings.ini", "settings.ini", [&](const corpus::Variant&) {
        settings->setFilePath(assets() + "settings.ini");
        settings->getIntegerForKey("ACCENT", 0);
        settings->getBoolForKey("MUSIC", true);
        // A well-formed value out of range ("ACCENT=3") is the readers' business; damage is said and kept.
        if (h.logContains("UserSettings: ")) {
            EXPECT_TRUE(h.logContains(".damaged") || h.logContains("cannot read"));
        }
    });
    std::printf("%zu damaged files tried\n", cases);
}

} // namespace
