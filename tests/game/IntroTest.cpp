/*
 * Runs the intro scene frame by frame in a harness and checks when it polls for expansion data,
 * when it loads, what splash it shows and how it leaves for the main menu. A test writes its files
 * and sets GameApp::isExpansionLoaded, then runs the scene and advances time by frames. Results
 * are read back from the log, recorded audio calls, exit statuses, texture and frame caches and
 * the layer itself. The flag, GameManger's fields and the caches are reached statically, so a test
 * that runs several cases has to reset or rewrite what the previous case left.
 */
#include "GameTestFixture.h"
#include "MediaFixtures.h"

#include "intro/IntroLayer.h"
#include "intro/IntroScene.h"
#include "menus/MainMenuScene.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "RecordingAudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/InputCodes.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cstdio>

namespace {

// No host: the intro waits for the flag the test sets.
class IntroTest : public GameTestFixture {
protected:
    // Set in the constructor because GoogleTest calls SetUp after construction, so the choice is
    // already in place when the base SetUp runs.
    IntroTest() { withFakeHost = false; }

    void SetUp() override {
        GameTestFixture::SetUp();
        writeStartupFiles();
    }

    // Entry 0 is the 4:3 screen and entry 1 the 16:9 one, and the expected profile names and font
    // size depend on that order. Tests that restart the world call this again or write their own
    // files.
    void writeStartupFiles() {
        h.writeFile("assets/gamedata1.json",
                    R"({"screens": [{"width": 1024, "height": 768, "profile": "ipad"},
                                    {"width": 1280, "height": 720, "profile": "hd"}]})");
        h.writeFile("assets/gamedata.json", readFixture("startup/gamedata.json"));
    }

    // Returns before any frame has been stepped, so the caller must step or advance the harness
    // before it expects timed work to have happened.
    void startIntro() { h.director()->runWithScene(IntroScene::create()); }
    bool loaded() const { return h.logContains("Starting LOADING..."); }
};

TEST_F(IntroTest, WithTheFlagAlreadySetLoadingStartsAQuarterSecondAfterTheSceneRuns) {
    GameApp::isExpansionLoaded.store(true);
    startIntro();
    // Stops one frame short of 0.25 s, so the single step below pins loading to one exact frame
    // and would expose it coming either early or late.
    h.steps(engine::test::Harness::framesFor(0.25) - 1);
    EXPECT_FALSE(loaded());
    h.step();
    EXPECT_TRUE(loaded());
    EXPECT_EQ(h.logCount("Expansion loaded is false."), 0u);
    EXPECT_EQ(GameManger::plevels.size(), 3u) << "the game data was read";
    EXPECT_TRUE(h.exitStatuses().empty());
}

TEST_F(IntroTest, TheFlagIsPolledEveryHalfSecondUntilTheHostSetsIt) {
    startIntro();
    h.advance(1.2);
    EXPECT_EQ(h.logCount("Expansion loaded is false."), 3u) << "checks at 0, 0.5 and 1.0 s";
    // Set at 1.2 s, between two polls, so it goes unnoticed until 1.5 s. The next advance ends at
    // 1.7 s, just before loading is due at 1.75 s, and the one after that ends at 1.8 s.
    GameApp::isExpansionLoaded.store(true);
    h.advance(0.5);
    EXPECT_FALSE(loaded()) << "the check at 1.5 s schedules loading for 1.75 s";
    h.advance(0.1);
    EXPECT_TRUE(loaded());
    EXPECT_EQ(h.logCount("Expansion loaded is false."), 3u);
    EXPECT_EQ(GameManger::plevels.size(), 3u);
}

TEST_F(IntroTest, WithoutTheHostTheSplashWaitsIndefinitely) {
    startIntro();
    // Deliberately not a multiple of 0.5, which keeps the end away from a poll. 29.9 / 0.5 is
    // 59.8, cut to 59, and the check at time 0 makes 60.
    const double waited = 29.9;
    h.advance(waited);
    EXPECT_FALSE(loaded());
    EXPECT_EQ(h.logCount("Expansion loaded is false."), static_cast<std::size_t>(waited / 0.5) + 1);
}

TEST_F(IntroTest, LoadingAddsTheSearchPathsReadsTheDataAndGoesOnToTheMainMenuAfterTheLogo) {
    GameApp::isExpansionLoaded.store(true);
    startIntro();
    h.advance(1.0);
    EXPECT_EQ(GameManger::fontSizeRead, 52) << "screen entry 0 for the 4:3 surface";
    // Brings the clock to 10.9 s. The logo ends at 0.25 + 10.75 = 11.0 s, so the 0.2 s advance
    // that follows crosses that moment.
    h.advance(9.9);
    EXPECT_FALSE(h.logContains("Going to Main Menu")) << "the logo plays for 10.75 s from the loading at 0.25 s";
    h.advance(0.2);
    const auto lines = h.logLines();
    const auto at = [&lines](const std::string& text) {
        // A line that was not logged gives lines.size(). The last comparison below requires the
        // final message to be present, and the chain of less-than checks then proves the two
        // earlier ones present as well.
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    EXPECT_LT(at("Adding search paths android ..."), at("Starting LOADING..."));
    EXPECT_LT(at("Starting LOADING..."), at("Going to Main Menu"));
    EXPECT_LT(at("Going to Main Menu"), static_cast<long>(lines.size()));
    // Reaches 11.6 s, past the end of a 0.5 s fade begun at 11.0 s. The count shows that the
    // change of scene is not started twice.
    h.advance(0.5);
    EXPECT_EQ(h.logCount("Going to Main Menu"), 1u);
    EXPECT_TRUE(dynamic_cast<MainMenuScene*>(h.director()->getRunningScene())) << "after the 0.5 s fade";
}

TEST_F(IntroTest, TheBackKeyEndsTheProcessWithStatusZeroInEveryState) {
    const struct {
        const char* state;
        // Times are picked around the schedule: 0.7 s falls between the polls at 0.5 and 1.0 s,
        // and 0.3 s just after loading at 0.25 s.
        bool flag;
        double after;
    } cases[] = {{"waiting", false, 0.7},
                 {"just loaded", true, 0.3},
                 {"after loading, splash fading", true, 0.5},
                 {"during the logo animation", true, 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case needs a restarted world, since the exit statuses are compared with exactly one
        // zero and would otherwise include those of earlier cases. The game data files are written
        // again for the same reason of starting afresh.
        restartWorld();
        h.writeFile("assets/gamedata1.json", R"({"screens": [{"width": 4, "height": 3, "profile": "a"}]})");
        h.writeFile("assets/gamedata.json", readFixture("startup/gamedata.json"));
        GameApp::isExpansionLoaded.store(c.flag);
        h.director()->runWithScene(IntroScene::create());
        h.advance(c.after);
        h.director()->getEventDispatcher()->dispatchKeyPressed(engine::KEY_UP_ARROW);
        h.director()->getEventDispatcher()->dispatchKeyReleased(engine::KEY_UP_ARROW);
        EXPECT_TRUE(h.exitStatuses().empty()) << "other keys are ignored";
        // Only the release is sent, with no press before it, so it is the release of the key that
        // ends the process.
        h.director()->getEventDispatcher()->dispatchKeyReleased(engine::KEY_ESCAPE);
        EXPECT_EQ(h.exitStatuses(), std::vector<int>{0});
        EXPECT_TRUE(h.director()->hasEnded());
    }
}

TEST_F(IntroTest, TheSecondIntroSheetIsUsedOnlyWhereItsFrameListExists) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "with Intro2.plist" : "without Intro2.plist");
        // The frame cache is a shared instance, so frames left from the previous pass would hide
        // whether this scene loaded its own sheets.
        frames->removeSpriteFrames();
        h.writeFile("assets/Intro1.plist", readFixture("startup/Intro1.plist"));
        h.writeFile("assets/Intro1.png", readFixture("startup/sheet.png"));
        if (second) {
            h.writeFile("assets/Intro2.plist", readFixture("startup/Intro2.plist"));
            h.writeFile("assets/Intro2.png", readFixture("startup/sheet.png"));
        }
        {
            // This reference keeps the scene alive until the block closes, even after the director
            // has replaced it. The removal checks therefore come after the brace and one further
            // step.
            engine::RefPtr<IntroScene> scene(IntroScene::create());
            EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("Intro1.plist"));
            EXPECT_EQ(frames->isSpriteFramesWithFileLoaded("Intro2.plist"), second);
            EXPECT_EQ(frames->findSpriteFrame("intro extra.png") != nullptr, second);
            h.director()->runWithScene(scene.get());
            GameApp::isExpansionLoaded.store(true);
            h.advance(1.0);
            EXPECT_TRUE(frames->findSpriteFrame("intro background.png"));
            h.director()->replaceScene(engine::Scene::create());
            h.advance(1.0);
        }
        h.step();
        EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("Intro1.plist")) << "removed with the scene";
        EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("Intro2.plist"));
        std::remove((h.tempDir() + "assets/Intro2.plist").c_str());
    }
}

TEST_F(IntroTest, TheSplashIsTheProfilesPictureAtTheCentreBehindEverything) {
    h.writeFile("assets/splash-ipad.png", readFixture("startup/sheet.png"));
    startIntro();
    h.step();
    auto* layer = dynamic_cast<IntroLayer*>(h.director()->getRunningScene()->getChildren().front());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->splash, nullptr);
    EXPECT_EQ(layer->splash->getContentSize(), engine::Size(4, 4)) << "the file splash-ipad.png";
    // Half of the 1024 x 768 window in each direction. The negative z-order below puts the splash
    // behind children at zero or above.
    EXPECT_EQ(layer->splash->getPosition(), engine::Vec2(512, 384));
    EXPECT_EQ(layer->splash->getLocalZOrder(), -2);
}

// ---- what the first frames show, readied before the window opens ----

// The profile a window of a given size will get, chosen before the window exists: the start-up's own choice,
// only quiet (no line, `index` untouched) and empty when the window has no size or the profile file is unusable.
TEST_F(IntroTest, TheProfileOfAWindowToComeIsTheStartUpsChoiceMadeQuietly) {
    // The choice follows shape, not size: 2048 x 1536 and 800 x 600 are both 4:3 and get ipad.
    // 1280 x 800 is 1.6, which is nearer to 1.78 than to 1.33, hence hd.
    const struct {
        engine::Size pixels;
        const char* profile;
    } cases[] = {{{1024, 768}, "ipad"}, {{2048, 1536}, "ipad"}, {{1280, 720}, "hd"},
                 {{1280, 800}, "hd"},   {{800, 600}, "ipad"},   {{0, 0}, ""}};
    // A value that neither of the two screen entries could produce, so any write to index by the
    // calls below would show.
    GameManger::index = 7;
    for (const auto& c : cases) {
        EXPECT_EQ(GameManger::profileNameForWindow(c.pixels), c.profile) << c.pixels.width << "x" << c.pixels.height;
    }
    EXPECT_EQ(GameManger::index, 7);
    EXPECT_EQ(h.logCount("using proifle"), 0u);

    h.writeFile("assets/gamedata1.json", "{ not json");
    EXPECT_EQ(GameManger::profileNameForWindow(engine::Size(1024, 768)), "");
    EXPECT_TRUE(h.exitStatuses().empty()) << "the start-up itself stops for it, with its message";
    EXPECT_TRUE(h.logLines().empty());
}

// The splash decoded before the window opens is the one the intro shows: read then, it is what shows even when
// its file has changed by the time the intro starts.
TEST_F(IntroTest, TheSplashReadiedBeforeTheWindowIsTheOneShown) {
    // The 8 x 6 size differs from the 4 x 4 sheet written later, so the content size alone tells
    // which file the splash came from.
    engine::test::writeSolidPng(h.tempDir() + "assets/splash-ipad.png", 8, 6, engine::Color4B(0, 0, 255, 255));
    GameApp::readyFirstFrames(engine::Size(1024, 768));
    // The decode has to finish before the file is replaced, otherwise it might read the new
    // picture and the test would prove nothing.
    ASSERT_TRUE(engine::TextureCache::getInstance()->waitForDecodes(30.0));
    h.writeFile("assets/splash-ipad.png", readFixture("startup/sheet.png"));
    startIntro();
    h.step();
    auto* layer = dynamic_cast<IntroLayer*>(h.director()->getRunningScene()->getChildren().front());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->splash, nullptr);
    EXPECT_EQ(layer->splash->getContentSize(), engine::Size(8, 6)) << "the picture read before the window";
    EXPECT_EQ(h.logCount("splash-ipad.png"), 0u);
}

// A window that opens in another shape than asked gets its own profile's splash; what was readied for the
// other shape is not kept.
TEST_F(IntroTest, ASplashReadiedForAnotherWindowShapeIsDroppedForTheProfilesOwn) {
    h.writeFile("assets/splash-hd.png", readFixture("startup/sheet.png"));
    h.writeFile("assets/splash-ipad.png", readFixture("startup/sheet.png"));
    GameApp::readyFirstFrames(engine::Size(1280, 720));
    ASSERT_TRUE(engine::TextureCache::getInstance()->waitForDecodes(30.0));
    startIntro(); // the harness's window is 1024 x 768
    h.step();
    auto* layer = dynamic_cast<IntroLayer*>(h.director()->getRunningScene()->getChildren().front());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->splash, nullptr);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    EXPECT_NE(textures->getTextureForKey("splash-ipad.png"), nullptr);
    // With the file gone, a successful load could only come from a kept copy. The null result and
    // the single missing-image line show that none was held.
    std::remove((h.tempDir() + "assets/splash-hd.png").c_str());
    EXPECT_EQ(textures->load("splash-hd.png"), nullptr) << "read afresh, not taken from what was readied";
    EXPECT_EQ(h.logCount("missing image: splash-hd.png"), 1u);
}

// A missing or damaged splash says the same, readied ahead or not, and the intro goes on to its loading.
TEST_F(IntroTest, AMissingOrDamagedSplashSaysTheSameReadiedAheadOrNot) {
    std::string corrupt = readFixture("startup/sheet.png");
    ASSERT_GT(corrupt.size(), 60u);
    // A PNG's 8-byte signature and 25-byte header chunk end at offset 33, and the next chunk's
    // length and type take it to 41. Bytes 41 to 59 are overwritten, which the size check above
    // keeps in bounds.
    for (std::size_t i = 41; i < 60; ++i) {
        corrupt[i] = static_cast<char>(0xFF); // inside the pixel data, past the signature and the header
    }
    const struct {
        const char* kind;
        const char* bytes; // null: no file
    } cases[] = {{"missing", nullptr}, {"not a picture", "not a picture"}, {"pixels damaged", corrupt.c_str()}};
    for (const auto& c : cases) {
        // Index 0 collects the messages without readying and index 1 those with it. Both start
        // empty for each kind of damage.
        std::vector<std::string> said[2];
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + (ahead ? ", readied ahead" : ""));
            restartWorld();
            writeStartupFiles();
            std::remove((h.tempDir() + "assets/splash-ipad.png").c_str());
            // Compares pointers, not text, to recognise the damaged picture. It is written from
            // the std::string because PNG data contains zero bytes, at which a C string would be
            // cut short. The string must stay unmodified so that the pointer remains valid.
            if (c.bytes == corrupt.c_str()) {
                h.writeFile("assets/splash-ipad.png", corrupt);
            } else if (c.bytes) {
                h.writeFile("assets/splash-ipad.png", c.bytes);
            }
            GameApp::isExpansionLoaded.store(true);
            if (ahead) {
                GameApp::readyFirstFrames(engine::Size(1024, 768));
                ASSERT_TRUE(engine::TextureCache::getInstance()->waitForDecodes(30.0));
            }
            startIntro();
            // A decode that fails is said when its picture is taken: by the first frames once it has finished.
            ASSERT_TRUE(engine::TextureCache::getInstance()->waitForDecodes(30.0));
            h.advance(0.3);
            EXPECT_TRUE(loaded());
            for (const std::string& line : h.logLines()) {
                if (line.find("splash-ipad.png") != std::string::npos) {
                    // Keeps the text from the file name onwards, so the comparison ignores
                    // whatever precedes it in the line.
                    said[ahead ? 1 : 0].push_back(line.substr(line.find("splash-ipad.png")));
                }
            }
        }
        // Without this, two empty lists would compare equal and a splash that failed silently
        // would pass.
        EXPECT_FALSE(said[0].empty()) << c.kind;
        EXPECT_EQ(said[1], said[0]) << c.kind;
    }
}

TEST_F(IntroTest, LeavingStopsAndReleasesTheMusicBeforeTheMenuAndThenFreesTheIntroEffects) {
    using Op = engine::RecordingAudioEngine::Op;
    GameApp::isExpansionLoaded.store(true);
    startIntro();
    auto* layer = dynamic_cast<IntroLayer*>(h.director()->getRunningScene()->getChildren().front());
    ASSERT_NE(layer, nullptr);
    // Drops the calls made while the intro started, so the positions compared below belong to the
    // leaving alone.
    audio->clear();
    // Called directly, with no frame stepped, so neither loading nor the logo has to play first.
    layer->goToMainMenu();
    engine::AudioEngine::setInstance(nullptr);

    const auto& calls = audio->calls();
    const auto first = [&calls](Op op) {
        // Gives the position of the first call of that kind, or calls.size() when there is none.
        // The assertion below makes sure StopMusic has a real position before it is compared.
        return std::find_if(calls.begin(), calls.end(), [op](const auto& c) { return c.op == op; }) - calls.begin();
    };
    ASSERT_GE(audio->count(Op::StopMusic), 1u);
    EXPECT_TRUE(audio->callsOf(Op::StopMusic).front().releaseData);
    EXPECT_EQ(audio->namesOf(Op::UnloadEffect),
              (std::vector<std::string>{"effects/complete audio.mp3", "effects/yeah and laugh.mp3"}));
    EXPECT_LT(first(Op::StopMusic), first(Op::UnloadEffect));
    EXPECT_LT(first(Op::StopMusic), first(Op::PreloadEffect)) << "the menu is created after the music stops";
    EXPECT_EQ(h.logCount("Going to Main Menu"), 1u);
}

TEST_F(IntroTest, TheLayerClearsTheLogoAdjustmentFlag) {
    // Raised beforehand so that false afterwards proves a reset. No frame is stepped, so the reset
    // must happen while the scene is created or handed to the director.
    adjustForLogoAndKIV = true;
    startIntro();
    EXPECT_FALSE(adjustForLogoAndKIV);
}

} // namespace
