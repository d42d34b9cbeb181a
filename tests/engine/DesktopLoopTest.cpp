#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EngineThread.h"
#include "engine/Scene.h"
#include "sdl/DesktopLoop.h"
#include "sdl/OffscreenView.h"
#include "sdl/WindowView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace test {
namespace {

/// Runs an empty scene whose update records each frame's time and, at chosen frames, posts window events.
class LoopApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        hooks.push_back("launch");
        if (!launchOk) {
            return false;
        }
        Scene* scene = Scene::create();
        scene->schedule(
            [this, scene](float dt) {
                dts.push_back(dt);
                const std::size_t frame = dts.size();
                if (moving) {
                    scene->setPositionX(static_cast<float>(frame));
                }
                if (frame == 2) {
                    post(SDL_WINDOWEVENT_MINIMIZED);
                } else if (frame == 4) {
                    post(SDL_WINDOWEVENT_RESTORED);
                } else if (frame == quitAt) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
            },
            0.f, "frames");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void initContextAttributes() override { hooks.push_back("context"); }
    void applicationDidEnterBackground() override { hooks.push_back("background"); }
    void applicationWillEnterForeground() override { hooks.push_back("foreground"); }

    static void post(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

    std::vector<std::string> hooks;
    std::vector<float> dts;
    bool launchOk = true;
    bool moving = false;
    std::size_t quitAt = 0;
};

class DesktopLoopTest : public EngineTest {
protected:
    void SetUp() override { OffscreenView::create(Size(32, 32))->attachToDirector(); }
};

TEST_F(DesktopLoopTest, RunsTheHooksAndTheGivenNumberOfClampedFrames) {
    LoopApp app;
    DesktopLoopOptions options;
    options.maxFrames = 6;
    options.maxFrameSeconds = 0.001; // real frames take longer, so every measured step is clamped
    EXPECT_EQ(runDesktopLoop(app, options), 0);
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"context", "launch", "background", "foreground"}));
    ASSERT_EQ(app.dts.size(), 6u);
    for (float dt : app.dts) {
        EXPECT_LE(dt, 0.001f + 1e-6f);
    }
    EXPECT_EQ(Director::peekInstance(), nullptr) << "the loop tears the director down";
}

TEST_F(DesktopLoopTest, QuitEndsTheLoopAndAFailedLaunchRunsNoFrame) {
    LoopApp quitting;
    quitting.quitAt = 3;
    DesktopLoopOptions options;
    options.maxFrames = 600;
    EXPECT_EQ(runDesktopLoop(quitting, options), 0);
    EXPECT_EQ(quitting.dts.size(), 3u);

    OffscreenView::create(Size(32, 32))->attachToDirector();
    LoopApp failing;
    failing.launchOk = false;
    EXPECT_EQ(runDesktopLoop(failing, options), 1);
    EXPECT_TRUE(failing.dts.empty());
}

// Scripted fixed-step runs draw one frame in N however much moves; the statistics summary says so at the end.
TEST_F(DesktopLoopTest, AFixedStepRunDrawsEveryNthFrameAndTheStatisticsSummaryCountsThem) {
    LoopApp app;
    app.moving = true;
    DesktopLoopOptions options;
    options.maxFrames = 90;
    options.fixedStep = true;
    options.drawEveryNthFrame = 30;
    options.showStats = true;
    EXPECT_EQ(runDesktopLoop(app, options), 0);
    EXPECT_EQ(app.dts.size(), 90u);
    EXPECT_EQ(h.logCount("frame statistics: 90 frames, 3 drawn"), 1u);
}

// Programs that step the frames themselves (the scene benchmark) start and end the desktop as the loop does.
TEST_F(DesktopLoopTest, BeginKeepsTheGivenViewAndClaimsTheThreadAndEndTearsDown) {
    LoopApp app;
    View* given = Director::getInstance()->getView();
    ASSERT_TRUE(beginDesktop(app, DesktopLoopOptions()));
    EXPECT_EQ(app.hooks, std::vector<std::string>{"context"});
    EXPECT_EQ(Director::getInstance()->getView(), given);
    EXPECT_TRUE(engine_thread::isCurrent());
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(app.dts.size(), 1u);
    endDesktop();
    EXPECT_FALSE(engine_thread::isRunning());
    EXPECT_EQ(Director::peekInstance(), nullptr);
}

// Work the first frame needs and the window does not (the game's first pictures, the sound device) runs once SDL
// is up and before the window opens, with the size the window is asked for; not at all beside a given view.
TEST_F(DesktopLoopTest, WorkBeforeTheWindowRunsBeforeTheLoopOpensItsWindowAndOnlyThen) {
    LoopApp app;
    std::vector<Size> asked;
    bool hadView = true;
    bool sdlUp = false;
    DesktopLoopOptions options;
    options.windowSize = Size(320, 200);
    options.beforeWindow = [&](const Size& pixels) {
        asked.push_back(pixels);
        hadView = Director::getInstance()->getView() != nullptr;
        sdlUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    };
    ASSERT_TRUE(beginDesktop(app, options));
    EXPECT_TRUE(asked.empty()) << "the offscreen view was given";
    endDesktop();

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the system's window libraries keep a few allocations for good, which the leak checker blames on "
                    "the test";
#endif
    // SDL's dummy display and its own drawing: a window anywhere, the same.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const bool began = beginDesktop(app, options);
    const bool windowMade = began && dynamic_cast<WindowView*>(Director::getInstance()->getView()) != nullptr;
    if (began) {
        endDesktop();
    }
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!began) {
        GTEST_SKIP() << "no window can be opened here";
    }
    EXPECT_TRUE(windowMade);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Size(320, 200));
    EXPECT_FALSE(hadView);
    EXPECT_TRUE(sdlUp);
}

TEST(DesktopLoopArguments, FrameCountAndStatisticsAreReadFromTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        long long frames;
        bool stats = false;
    };
    const Case cases[] = {
        {{"demo"}, true, 0},
        {{"demo", "--frames", "120"}, true, 120},
        {{"demo", "--other", "--frames=7"}, true, 7},
        {{"demo", "--stats", "--frames=7"}, true, 7, true},
        {{"demo", "--frames"}, false, 0},
        {{"demo", "--frames", "ten"}, false, 0},
        {{"demo", "--frames", "-3"}, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        std::vector<std::string> storage = c.args;
        for (std::string& a : storage) {
            argv.push_back(a.data());
        }
        DesktopLoopOptions options;
        EXPECT_EQ(parseDesktopLoopArguments(static_cast<int>(argv.size()), argv.data(), options), c.ok);
        EXPECT_EQ(options.maxFrames, c.frames);
        EXPECT_EQ(options.showStats, c.stats);
    }
}

} // namespace
} // namespace test
} // namespace engine
