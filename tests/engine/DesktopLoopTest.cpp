/*
 * Runs the desktop loop with small applications that record their hooks and frames and push SDL
 * events from inside a frame's update, so that the loop meets them as it would real input. The
 * loop draws into an offscreen view attached beforehand, or opens its own window on SDL's dummy
 * display. The director is shared by all of this and is gone after a run, so a test that runs the
 * loop again must first attach a new view or start afresh. The command-line and renderer-name
 * parsers are checked at the end without an engine.
 */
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace test {
namespace {

/// Runs an empty scene whose update records each frame's time and, at chosen frames, posts window events.
class LoopApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        hooks.push_back("launch");
        // Leaving before a scene exists means that no update can record a frame for a failed
        // launch.
        if (!launchOk) {
            return false;
        }
        Scene* scene = Scene::create();
        scene->schedule(
            [this, scene](float dt) {
                dts.push_back(dt);
                // The step is stored first, so frames count from 1 here: the first update sees
                // frame 1.
                const std::size_t frame = dts.size();
                // A new position each frame gives the loop a changed picture every time.
                if (moving) {
                    scene->setPositionX(static_cast<float>(frame));
                }
                if (frame == 2) {
                    post(SDL_WINDOWEVENT_MINIMIZED);
                } else if (frame == 4) {
                    // This is reached only if updates go on after the minimise event of frame 2;
                    // otherwise the window would never be restored.
                    post(SDL_WINDOWEVENT_RESTORED);
                } else if (frame == quitAt) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    // SDL copies the event into its queue, so a local variable is enough.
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
    // The frame, counted from 1, whose update posts the quit; 0 matches no frame. Frames 2 and 4
    // are taken by the branches tested before it, so a quit set there would not be posted.
    std::size_t quitAt = 0;
};

class DesktopLoopTest : public EngineTest {
protected:
    // With a view already on the director, the loop keeps it and opens no window.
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
        // The small margin allows for the rounding between the option's value and the float step.
        EXPECT_LE(dt, 0.001f + 1e-6f);
    }
    EXPECT_EQ(Director::peekInstance(), nullptr) << "the loop tears the director down";
}

TEST_F(DesktopLoopTest, QuitEndsTheLoopAndAFailedLaunchRunsNoFrame) {
    LoopApp quitting;
    quitting.quitAt = 3;
    DesktopLoopOptions options;
    // Only an upper bound: if the quit were missed, the run would still end, but with 600 frames
    // instead of 3.
    options.maxFrames = 600;
    EXPECT_EQ(runDesktopLoop(quitting, options), 0);
    EXPECT_EQ(quitting.dts.size(), 3u);

    // The first run destroyed the director and its view with it, so the second needs a new one.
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
    // Every one of the 90 frames is updated, but only one in 30 is drawn: 90 / 30 = 3. As the
    // scene moves in each frame, the low count comes from the option and not from a still picture.
    EXPECT_EQ(h.logCount("frame statistics: 90 frames, 3 drawn"), 1u);
}

// "LUMO_FRAME_LOG" asks for one line a frame, in order, on the monotonic clock other processes read; a path that
// cannot be written is said once and the game runs on.
TEST_F(DesktopLoopTest, TheFrameTimeLogHasOneLineAFrameOnTheMonotonicClock) {
    const std::string path = h.tempDir() + "frames.log";
    setenv("LUMO_FRAME_LOG", path.c_str(), 1);
    LoopApp app;
    app.moving = true;
    DesktopLoopOptions options;
    options.maxFrames = 5;
    // This reading and the one after the run enclose every logged time, which works only if the
    // log uses the same steady clock in milliseconds.
    const double before =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const int status = runDesktopLoop(app, options);
    const double after =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Cleared before the checks, since a failing ASSERT leaves the test at once and would hand the
    // variable on to later tests.
    unsetenv("LUMO_FRAME_LOG");
    EXPECT_EQ(status, 0);

    std::ifstream log(path);
    std::vector<double> times;
    // The log numbers its frames from 0, unlike the count LoopApp keeps.
    long long expected = 0;
    for (std::string line; std::getline(log, line);) {
        long long frame = -1;
        double at = 0, work = -1;
        char drawn[16] = {};
        // The width 15 leaves room for the terminating zero in the 16 bytes; all four fields must
        // be read for the line to count.
        ASSERT_EQ(std::sscanf(line.c_str(), "frame %lld at %lf ms work %lf ms %15s", &frame, &at, &work, drawn), 4)
            << line;
        EXPECT_EQ(frame, expected++);
        EXPECT_GE(at, before);
        // The frame's start plus its work is its end, which cannot lie after the clock reading
        // taken when the loop returned.
        EXPECT_LE(at + work, after);
        EXPECT_GE(work, 0.0);
        EXPECT_TRUE(std::string(drawn) == "drawn" || std::string(drawn) == "not-drawn") << line;
        if (!times.empty()) {
            EXPECT_GT(at, times.back()) << "frames follow one another";
        }
        times.push_back(at);
    }
    EXPECT_EQ(times.size(), 5u);

    OffscreenView::create(Size(32, 32))->attachToDirector();
    // The folder does not exist, so opening the log fails. The run still returns 0 and plays both
    // frames, and the message comes once, not once a frame.
    setenv("LUMO_FRAME_LOG", (h.tempDir() + "no-such-folder/frames.log").c_str(), 1);
    LoopApp unlogged;
    options.maxFrames = 2;
    EXPECT_EQ(runDesktopLoop(unlogged, options), 0);
    unsetenv("LUMO_FRAME_LOG");
    EXPECT_EQ(unlogged.dts.size(), 2u);
    EXPECT_EQ(h.logCount("cannot write the frame-time log"), 1u);
}

// Programs that step the frames themselves (the scene benchmark) start and end the desktop as the loop does.
TEST_F(DesktopLoopTest, BeginKeepsTheGivenViewAndClaimsTheThreadAndEndTearsDown) {
    LoopApp app;
    View* given = Director::getInstance()->getView();
    ASSERT_TRUE(beginDesktop(app, DesktopLoopOptions()));
    // Only the context hook has run: launching is left to the caller, which does it by hand below.
    EXPECT_EQ(app.hooks, std::vector<std::string>{"context"});
    EXPECT_EQ(Director::getInstance()->getView(), given);
    EXPECT_TRUE(engine_thread::isCurrent());
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // One step by hand gives one update, since the scene's callback is scheduled with interval 0.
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
    // Both flags start with the opposite of the value expected, so a callback that never ran
    // cannot pass.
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
    // Ending removes the director and the given view, so the next start finds none and has to open
    // a window.
    endDesktop();

#if defined(__SANITIZE_ADDRESS__)
    // The macro returns from the test, so under the address sanitizer only the part with the given
    // view is checked.
    GTEST_SKIP() << "the system's window libraries keep a few allocations for good, which the leak checker blames on "
                    "the test";
#endif
    // SDL's dummy display and its own drawing: a window anywhere, the same.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const bool began = beginDesktop(app, options);
    // Looked up before endDesktop, because the view goes away with the director.
    const bool windowMade = began && dynamic_cast<WindowView*>(Director::getInstance()->getView()) != nullptr;
    if (began) {
        endDesktop();
    }
    // The hints are process-wide, so they are reset before any skip or failed check can leave the
    // test.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!began) {
        GTEST_SKIP() << "no window can be opened here";
    }
    EXPECT_TRUE(windowMade);
    // Exactly one call in both starts together; it also guards the access to the first element
    // below.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Size(320, 200));
    EXPECT_FALSE(hadView);
    EXPECT_TRUE(sdlUp);
}

/// Runs an empty scene in the loop's own window and, at frame `at`, posts `event` for that window (its id filled
/// in); records each frame and whether the window was fullscreen.
class WindowApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        scene->schedule(
            [this](float) {
                ++frames;
                // The cast gives null for any other kind of view; the frame is then recorded as
                // not fullscreen and no event is sent.
                auto* window = dynamic_cast<WindowView*>(Director::getInstance()->getView());
                fullscreen.push_back(window && window->isFullscreen());
                if (frames == at && window) {
                    // The stored event is a template: the window's id is known only once the loop
                    // has opened it, so it is filled into a copy here. A quit event names no
                    // window and is sent as it is.
                    SDL_Event e = event;
                    if (e.type == SDL_WINDOWEVENT) {
                        e.window.windowID = SDL_GetWindowID(window->getWindow());
                    } else if (e.type == SDL_KEYDOWN) {
                        e.key.windowID = SDL_GetWindowID(window->getWindow());
                    }
                    SDL_PushEvent(&e);
                }
            },
            0.f, "frames");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    SDL_Event event{};
    // Frame 1 passes undisturbed, so its record shows the state before the event.
    int at = 2;
    int frames = 0;
    std::vector<bool> fullscreen;
};

/// The loop in a window of SDL's dummy display with SDL's own drawing; false when none can be opened here.
class WindowLoopTest : public EngineTest {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // A skip in SetUp keeps the test body from running; TearDown still runs.
        GTEST_SKIP() << "the system's window libraries keep a few allocations for good, which the leak checker "
                        "blames on the test";
#endif
    }
    /// A director without a view, so the loop opens its own window (SDL's end clears the hints: set each time).
    static void freshStart() {
        Director::destroyInstance();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    static SDL_Event windowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        return e;
    }
};

// Closing the window is the game's to answer (classroom mode asks first); a quit from outside ends it at once.
TEST_F(WindowLoopTest, ClosingTheWindowAsksTheGameFirstAndAQuitFromOutsideDoesNot) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        const char* what;
        SDL_Event event;
        int answer; // -1: no question set
        int frames;
        int asked;
    };
    // With a cap of 12 frames, a refused close lets the loop reach all 12. Otherwise the frame
    // that posted the event is the last, which gives 2. The final row has a question set that
    // would refuse, yet it is never asked.
    const Case cases[] = {
        {"close, the game keeps the window", windowEvent(SDL_WINDOWEVENT_CLOSE), 0, 12, 1},
        {"close, the game lets it close", windowEvent(SDL_WINDOWEVENT_CLOSE), 1, 2, 1},
        {"close, nobody asked", windowEvent(SDL_WINDOWEVENT_CLOSE), -1, 2, 0},
        {"quit from outside, the game would keep it", quit, 0, 2, 0},
    };
    for (const Case& c : cases) {
        WindowApp app;
        app.event = c.event;
        int asked = 0;
        DesktopLoopOptions options;
        options.windowSize = Size(160, 120);
        options.maxFrames = 12;
        options.fixedStep = true;
        if (c.answer >= 0) {
            options.onCloseRequest = [&asked, &c] {
                ++asked;
                return c.answer == 1;
            };
        }
        freshStart();
        // Failure without a single frame is taken as no window being available. A failure after
        // some frames goes on to the checks.
        if (runDesktopLoop(app, options) != 0 && app.frames == 0) {
            GTEST_SKIP() << "no window can be opened here";
        }
        EXPECT_EQ(app.frames, c.frames) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST_F(WindowLoopTest, F11SwitchesFullscreenAndSaysSoUnlessTheKeyIsOff) {
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    for (const bool keyOn : {true, false}) {
        WindowApp app;
        app.event = f11;
        std::vector<bool> told;
        DesktopLoopOptions options;
        options.windowSize = Size(160, 120);
        options.maxFrames = 5;
        options.fixedStep = true;
        options.fullscreenKey = keyOn;
        options.onFullscreenSwitched = [&told](bool on) { told.push_back(on); };
        freshStart();
        if (runDesktopLoop(app, options) != 0 && app.frames == 0) {
            GTEST_SKIP() << "no window can be opened here";
        }
        ASSERT_EQ(app.fullscreen.size(), 5u);
        // Each update records the state before it posts the key, so frames 1 and 2 are still
        // windowed and the switch can show from frame 3 on.
        EXPECT_FALSE(app.fullscreen.front());
        EXPECT_EQ(app.fullscreen.back(), keyOn);
        // One press gives one notice; with the key off there is none.
        EXPECT_EQ(told, keyOn ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

// SDL falls back to drawing nowhere when no display opens: that is a failure, said in one line, unless a driver
// was asked for.
TEST_F(DesktopLoopTest, WithNoDisplayTheStartFailsAndSaysSo) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = SDL_getenv(name)) {
            // The value is copied into a string, because the pointer from SDL_getenv need not stay
            // valid after unsetenv. Variables that were not set are not saved and so stay unset.
            saved.emplace_back(name, value);
        }
        unsetenv(name);
    }
    LoopApp app;
    // The fixture has attached an offscreen view, and the start is still expected to fail without
    // a display.
    const bool began = beginDesktop(app, DesktopLoopOptions());
    if (began) {
        endDesktop();
    }
    // The environment is put back before the checks so that later tests see it unchanged whatever
    // the outcome.
    for (const auto& [name, value] : saved) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    EXPECT_FALSE(began);
    EXPECT_EQ(h.logCount("cannot show the game: no display"), 1u);
}

TEST(DesktopLoopArguments, FrameCountAndStatisticsAreReadFromTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        long long frames;
        bool stats = false;
        std::string renderer = "";
    };
    // A value may follow its option as the next argument or after "=". Unknown arguments such as
    // "--other" are passed over, while a missing, non-numeric, negative or unknown value is
    // refused and leaves the option at its default.
    const Case cases[] = {
        {{"demo", "--renderer", "software", "--frames=3"}, true, 3, false, "software"},
        {{"demo", "--renderer=gpu"}, true, 0, false, "gpu"},
        {{"demo", "--renderer", "fast"}, false, 0},
        {{"demo", "--renderer"}, false, 0},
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
        // The parser takes writable char pointers, so the constant arguments are copied. The copy
        // is complete before any pointer is taken and lives until the parse is over.
        std::vector<std::string> storage = c.args;
        for (std::string& a : storage) {
            argv.push_back(a.data());
        }
        DesktopLoopOptions options;
        EXPECT_EQ(parseDesktopLoopArguments(static_cast<int>(argv.size()), argv.data(), options), c.ok);
        EXPECT_EQ(options.maxFrames, c.frames);
        EXPECT_EQ(options.showStats, c.stats);
        EXPECT_EQ(options.renderer, c.renderer);
    }
}

TEST(PresenterChoice, NamesAndTheCpuOpenGlRenderersAreKnown) {
    struct Named {
        const char* text;
        bool ok;
        Presenter presenter;
    };
    // Names must match in case: "Software" is refused where "software" is taken.
    for (const Named& n : {Named{"auto", true, Presenter::Automatic}, Named{"gpu", true, Presenter::Gpu},
                           Named{"software", true, Presenter::Software}, Named{"Software", false, Presenter::Gpu},
                           Named{"", false, Presenter::Gpu}}) {
        // A refused name must leave the variable alone, so it starts at Gpu, the value the refused
        // rows expect.
        Presenter got = Presenter::Gpu;
        EXPECT_EQ(parsePresenter(n.text, got), n.ok) << n.text;
        EXPECT_EQ(got, n.presenter) << n.text;
    }
    struct Gl {
        const char* renderer;
        bool cpu;
    };
    // The word LLVM alone decides nothing: it appears in the llvmpipe name, which draws on the
    // CPU, and also in the Radeon name, which is a real graphics card.
    for (const Gl& g : {Gl{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Gl{"softpipe", true},
                        Gl{"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
                        Gl{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false}, Gl{"Software Rasterizer", true},
                        Gl{"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)", false}}) {
        EXPECT_EQ(isSoftwareOpenGlRenderer(g.renderer), g.cpu) << g.renderer;
    }
}

} // namespace
} // namespace test
} // namespace engine
