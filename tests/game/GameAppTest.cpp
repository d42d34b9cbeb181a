/*
 * Calls the application's launch, background and foreground hooks directly and reads the results
 * back from the director, the view and a recording audio engine. Time moves when a test steps or
 * advances the harness, which is how the tests show frames stopping and going on. The screen list
 * written in SetUp has to be in place before launch, because the design size is picked from it.
 */
#include "GameTestFixture.h"

#include "intro/IntroScene.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "RecordingAudioEngine.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/View.h"

namespace {

using engine::RecordingAudioEngine;

// A 1280 x 800 surface and no host.
class GameAppTest : public GameTestFixture {
protected:
    GameAppTest() : GameTestFixture(engine::Size(1280, 800)) { withFakeHost = false; }

    void SetUp() override {
        GameTestFixture::SetUp();
        // The surface's ratio is 1280 / 800 = 1.6. The entries have 1.33 and 1.78, which lie 0.27
        // and 0.18 away, so the second must win.
        h.writeFile("assets/gamedata1.json",
                    R"({"screens": [{"width": 1024, "height": 768, "profile": "ipad"},
                                    {"width": 1280, "height": 720, "profile": "hd"}]})");
    }
    GameApp app;
};

TEST_F(GameAppTest, StartUpInstallsTheProfilesDesignSizeAndRunsTheIntro) {
    engine::Director* director = h.director();
    engine::View* view = director->getView();
    // Both settings start at values that launch has to change, so the checks below cannot pass on
    // leftovers.
    director->setDisplayStats(true);
    director->setAnimationInterval(0.5);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(director->getView(), view) << "the host's view is kept";
    EXPECT_TRUE(view->hasDesignResolution());
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1280, 720)) << "nearest ratio to 1280 x 800";
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    h.step();
    EXPECT_TRUE(dynamic_cast<IntroScene*>(director->getRunningScene()));
}

TEST_F(GameAppTest, WithoutAViewStartUpMakesOneTitledMyGame) {
    h.director()->setView(nullptr);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    engine::View* view = h.director()->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "My Game");
    EXPECT_TRUE(view->hasDesignResolution());
}

TEST_F(GameAppTest, TheBackgroundFreezesFramesAndMusicAndTheForegroundContinuesThem) {
    h.writeFile("assets/music.mp3", "recorded, never decoded");
    // Started before launch, so the single PlayMusic counted at the end shows that neither launch
    // nor the return to the foreground starts the music again.
    audio->playBackgroundMusic("music.mp3", true);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    h.advance(1.0);
    const double before = h.director()->getTotalTime();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(h.director()->isAnimating());
    EXPECT_TRUE(audio->isMusicPaused());
    h.advance(2.0);
    EXPECT_DOUBLE_EQ(h.director()->getTotalTime(), before) << "no frames run in the background";

    app.applicationWillEnterForeground();
    EXPECT_TRUE(h.director()->isAnimating());
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_EQ(audio->count(RecordingAudioEngine::Op::PlayMusic), 1u) << "resumed, not restarted";
    h.step();
    EXPECT_GT(h.director()->getTotalTime(), before);
}

TEST_F(GameAppTest, TheBackgroundPausesMusicOnlyThroughTheSoundControllerWhenSomethingPlays) {
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    h.advance(0.5);
    // Drops the calls recorded during launch, so the counts below belong to the two transitions
    // alone.
    audio->clear();
    app.applicationDidEnterBackground();
    EXPECT_EQ(audio->count(RecordingAudioEngine::Op::IsMusicPlaying), 1u) << "the sound controller asks first";
    EXPECT_EQ(audio->count(RecordingAudioEngine::Op::PauseMusic), 0u) << "nothing plays, nothing is paused";
    app.applicationWillEnterForeground();
    // The resume is sent on even though nothing was paused.
    EXPECT_EQ(audio->count(RecordingAudioEngine::Op::ResumeMusic), 1u);
}

TEST_F(GameAppTest, TheDrawingContextHasEightBitChannelsDepth24AndStencil8) {
    // Ones everywhere first, so that each expected value must come from the call below.
    engine::Application::setContextAttributes(engine::ContextAttributes{1, 1, 1, 1, 1, 1});
    app.initContextAttributes();
    const engine::ContextAttributes a = engine::Application::getContextAttributes();
    EXPECT_EQ(std::vector<int>({a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

} // namespace
