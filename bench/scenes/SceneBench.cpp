// The scene benchmark: the real scenes on the real content pack, drawn by the renderer the game's window uses,
// each figure beside a floor measured in the same run.
//
//   bench_scenes [--quick]          (under a display, e.g. xvfb-run -a build/release/bench/scenes/bench_scenes)
//   bench_scenes --paced            the intro and the main menu in real time, 60 frames a second as the game's
//                                   own loop waits them out, so that work handed to other threads gets the time
//                                   it has in the game (in fixed steps as fast as the machine goes, a wait for it
//                                   shows as main-thread work); the floor is paced the same way, since a frame
//                                   that follows a wait finds the renderer's threads asleep and costs more
//   bench_scenes --startup [ROUNDS] (only the start-up figures)
//   bench_scenes --real-start [ROUNDS] (only the real start)
//   bench_scenes --idle-only [SECONDS [ROUNDS]] (only the idle cost of the still screens)
//
// Every measurement runs in a child process of its own (this program with a mode), so start-up and memory
// are those of a fresh process:
// - start-up to the first frame: a bare window and the game started by turns, many times, medians and spread;
// - the floors: a bare window (start-up to its first presented frame), and a bare SDL program drawing a
//   full-screen picture and a few quads each frame (main-thread work per frame, peak memory);
// - per edition, the game from its intro through the main menu, a level chosen, one pass of five right
//   answers and the end scene, in fixed steps of 1/60 s as fast as the machine goes (the intro's first second in
//   real time, as the game's loop runs it, so that the pictures decoded in the background have the time a real
//   start gives them): per scene the median, 99th percentile and worst main-thread frame (the director's whole
//   frame: timers, actions, scene changes, drawing and presenting) and the frames over 16.7 ms; start-up to the
//   first frame and to the main menu taking input; peak memory against the decoded size of the pictures loaded;
// - a real start: the game's library through the Java desktop host, each edition in turn, its frames read from
//   the frame-time log the desktop loop writes when "LUMO_FRAME_LOG" names a file: the first frame after the
//   launch, the worst frames and every frame over 16.7 ms in the first seconds;
// - idle cost, per edition: the process's CPU use in real time at 60 frames a second on every still screen (the
//   main menu, each overlay its icons open, the end scene as it plays, the answer buttons waiting), each beside
//   two floors measured just after it that show the game's last picture with the same pixel rectangles changing
//   at the same 1/60 s ticks: copied onto a bare window's surface updating only those rectangles, and drawn whole
//   through SDL's OpenGL renderer; the menu's peak memory beside the floors'; a verdict against the targets.

#include "ending/EndGameScene.h"
#include "gameplay/GamePlayLayer.h"
#include "gameplay/GamePlayScene.h"
#include "intro/IntroScene.h"
#include "menus/MainMenuLayer.h"
#include "menus/MainMenuScene.h"
#include "rules/Editions.h"
#include "rules/MenuLayout.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "GameplayFakeHost.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameStatistics.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"
#include "engine/UserSettings.h"
#include "engine/VisibleChange.h"
#include "sdl/DesktopLoop.h"
#include "sdl/SdlRenderer.h"
#include "sdl/WindowView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

constexpr float kFrame = 1.f / 60.f;
constexpr double kBudgetMs = 1000.0 / 60.0;

double sinceStartMs() {
    return std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
}

// Peak resident memory of this process, in bytes.
long long peakRssBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atoll(line.c_str() + 6) * 1024;
        }
    }
    return 0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Results go to standard output as "RESULT key value" lines for the parent.
void result(const std::string& key, double value) {
    std::printf("RESULT %s %.4f\n", key.c_str(), value);
}

void resultStats(const std::string& scene, const engine::FrameStatistics& s) {
    result(scene + ".frames", static_cast<double>(s.frames()));
    result(scene + ".median", s.percentileMs(0.5));
    result(scene + ".p99", s.percentileMs(0.99));
    result(scene + ".worst", s.worstMs());
    result(scene + ".over", static_cast<double>(s.framesOver(kBudgetMs)));
}

std::string className(const engine::Node* node) {
    if (!node) {
        return "none";
    }
    std::string name = typeid(*node).name();
    // Itanium names of top-level classes are their length and the name.
    std::size_t i = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
        ++i;
    }
    return name.substr(i);
}

template <class T> T* layerOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

engine::Scene* settledScene() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    if (!running || director->isInTransition() || director->getNextScene()) {
        return nullptr;
    }
    return running;
}

// The settings every child plays with, in a file of the benchmark's own.
std::string benchSettingsPath() {
    return engine::UserSettings::defaultFilePath("lumo-bench");
}

void writeBenchSettings() {
    engine::UserSettings* settings = engine::UserSettings::getInstance();
    settings->setFilePath(benchSettingsPath());
    settings->setIntegerForKey("SPEED", 2);
    settings->setBoolForKey("MUSIC", true);
}

void pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// ---- the floors ----

// The video driver and renderer a child drew with, so that the parent can check floor and game used the same.
void resultRenderer(const std::string& who, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("DRIVER %s %s/%s\n", who.c_str(), SDL_GetCurrentVideoDriver(), info.name);
}

// A bare window: start-up to its first presented frame; then (unless `startOnly`) a full-screen picture and
// eight quads a frame, back to back or (`paced`) one every 1/60 s.
int runFloor(const std::string& picture, int frames, bool startOnly, bool paced) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    result("floor.phase.sdl", sinceStartMs());
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "floor: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    result("floor.phase.window", sinceStartMs());
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    result("floor.firstFrame", sinceStartMs());
    resultRenderer("floor", renderer);
    if (startOnly) {
        result("floor.peakRss", static_cast<double>(peakRssBytes()));
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
    }

    SDL_Surface* surface = IMG_Load(picture.c_str());
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    if (surface) {
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        std::fprintf(stderr, "floor: no picture %s\n", picture.c_str());
        return 1;
    }
    engine::FrameStatistics stats;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        pumpEvents();
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        for (int q = 0; q < 8; ++q) {
            const SDL_Rect target{40 + q * 110, 300 + (i + q * 7) % 60, 96, 96};
            const SDL_Rect source{q * 64, 0, 64, 64};
            SDL_RenderCopy(renderer, texture, &source, &target);
        }
        SDL_RenderPresent(renderer);
        const std::chrono::duration<double> work = Clock::now() - start;
        stats.addFrame(work.count(), true, 9, 9);
        if (paced) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
    }
    resultStats("floor", stats);
    result("floor.peakRss", static_cast<double>(peakRssBytes()));
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The floors of a still screen: the picture a game child left at `shotPath` (".bmp"), in a bare window, with the
// same pixel rectangles changing at the same 1/60 s ticks as in the game (".rects"), in real time for `seconds`.
// In software, onto the window's surface, copying only those rectangles and updating only them; with `gl`, through
// SDL's accelerated (OpenGL) renderer, the whole picture drawn and presented at each changed tick.
int runScreenFloor(const std::string& shotPath, double seconds, bool gl) {
    const std::string who = gl ? "glFloor" : "surfaceFloor";
    // The window's own surface, never one SDL would make through the graphics library (as the game's window).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: %s\n", who.c_str(), SDL_GetError());
        return 1;
    }
    SDL_Surface* shot = SDL_LoadBMP((shotPath + ".bmp").c_str());
    if (!shot) {
        std::fprintf(stderr, "%s: no picture %s.bmp\n", who.c_str(), shotPath.c_str());
        return 1;
    }
    // The game's ticks, and those that changed something with their rectangles; replayed in a loop.
    std::map<long long, std::vector<SDL_Rect>> changes;
    long long ticks = 0;
    std::ifstream rects(shotPath + ".rects");
    std::string header;
    rects >> header >> ticks;
    for (std::string line; std::getline(rects, line);) {
        if (line.empty()) {
            continue;
        }
        std::istringstream in(line);
        long long tick = 0;
        in >> tick;
        std::vector<SDL_Rect>& list = changes[tick];
        for (double x, y, w, h; in >> x >> y >> w >> h;) {
            list.push_back(
                SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)});
        }
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shot->w, shot->h,
                                          gl ? SDL_WINDOW_OPENGL : 0);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    if (window && gl) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        texture = renderer ? SDL_CreateTextureFromSurface(renderer, shot) : nullptr;
    } else if (window) {
        surface = SDL_GetWindowSurface(window);
    }
    if (!texture && !surface) {
        std::fprintf(stderr, "%s: no window to draw on: %s\n", who.c_str(), SDL_GetError());
        return 1;
    }
    if (renderer) {
        resultRenderer(who, renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    } else {
        std::printf("DRIVER %s %s/window surface\n", who.c_str(), SDL_GetCurrentVideoDriver());
        SDL_BlitSurface(shot, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window);
    }
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    long long tick = 0, drawn = 0;
    while (std::chrono::duration<double>(Clock::now() - wall0).count() < seconds) {
        const auto start = Clock::now();
        pumpEvents();
        auto change = changes.find(ticks > 0 ? tick % ticks : tick);
        if (change != changes.end()) {
            ++drawn;
            if (renderer) {
                SDL_RenderClear(renderer);
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                SDL_RenderPresent(renderer);
            } else if (!change->second.empty()) {
                for (SDL_Rect r : change->second) {
                    SDL_Rect target = r;
                    SDL_BlitSurface(shot, &r, surface, &target);
                }
                SDL_UpdateWindowSurfaceRects(window, change->second.data(), static_cast<int>(change->second.size()));
            }
        }
        ++tick;
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        const double wait = 1.0 / 60.0 - spent;
        if (wait > 0.001) {
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    result(who + ".cpuPercent", 100.0 * (cpuSeconds() - cpu0) / wall);
    result(who + ".drawnPerSecond", static_cast<double>(drawn) / wall);
    result(who + ".peakRss", static_cast<double>(peakRssBytes()));
    if (texture) {
        SDL_DestroyTexture(texture);
    }
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(shot);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// ---- the game ----

struct GameRun {
    std::string edition;
    bool quick = false;
    bool paced = false;
    // Frames before this game time run in real time, as the game's loop runs them: the pictures the start decodes
    // in the background get the time they have in a real start (in fast fixed steps the intro's loading step
    // comes within a tenth of a second and would wait for decodes that a real start has long finished).
    double realTimeUntil = 0;

    GameApp app;
    std::unique_ptr<GameplayFakeHost> host;
    std::size_t peakPictureBytes = 0;
    std::string segment = "intro"; // the scene the frames are counted for
    long long segmentFrame = 0;    // frames into that scene, from 0

    // The desktop start as the host's runner does it (content root, settings file, then the engine's desktop
    // start), phase by phase.
    bool open() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LUMO_CONTENT_DIR) + "/assets/");
        host = std::make_unique<GameplayFakeHost>();
        host->setEdition(rules::editionCodeForName(edition));
        host->expansion = std::string(LUMO_CONTENT_DIR) + "/expansion";
        // The desktop host mounts the expansion content on a thread it starts before the game, which has it
        // ready long before the window is open.
        GameApp::isExpansionLoaded.store(true);
        // Written by the parent before any child starts: a game start reads its settings, it does not write them.
        engine::UserSettings::getInstance()->setFilePath(benchSettingsPath());
        result("game.phase.setup", sinceStartMs());
        engine::DesktopLoopOptions options;
        options.title = "Lumo Sprint";
        options.appName = "lumosprint";
        options.iconPath = std::string(LUMO_CONTENT_DIR) + "/assets/lumosprint-icon.png";
        options.windowSize = engine::Size(1024, 768);
        options.beforeWindow = GameApp::readyFirstFrames;
        if (!engine::beginDesktop(app, options)) {
            return false;
        }
        auto* window = dynamic_cast<engine::WindowView*>(engine::Director::getInstance()->getView());
        if (!window) {
            return false;
        }
        result("game.phase.window", sinceStartMs());
        resultRenderer("game", SDL_GetRenderer(window->getWindow()));
        return true;
    }

    void close() {
        engine::endDesktop();
        host.reset();
    }

    // Opens the game as its start-up does and steps it to its first drawn frame.
    bool start() {
        if (!open()) {
            return false;
        }
        engine::Director* director = engine::Director::getInstance();
        if (!app.applicationDidFinishLaunching()) {
            return false;
        }
        result("game.phase.scene", sinceStartMs());
        director->resetFrameStatistics();
        for (int i = 0; i < 600; ++i) {
            frame();
            if (director->wasLastFrameDrawn()) {
                result("game.firstFrame", sinceStartMs());
                return true;
            }
        }
        std::fprintf(stderr, "game: no frame drawn\n");
        return false;
    }

    int firstFrame() {
        const bool ok = start();
        result("game.peakRss", static_cast<double>(peakRssBytes()));
        close();
        return ok ? 0 : 1;
    }

    void frame() {
        const auto start = Clock::now();
        pumpEvents();
        engine::Director* director = engine::Director::getInstance();
        director->mainLoop(kFrame);
        // Which frames are over, and where: the parent lists them under their scene.
        const engine::FrameStatistics& stats = director->getFrameStatistics();
        if (stats.lastWorkMs() > kBudgetMs) {
            std::printf("OVER %s %lld %.3f %.2f %s\n", segment.c_str(), segmentFrame, director->getTotalTime(),
                        stats.lastWorkMs(), director->wasLastFrameDrawn() ? "drawn" : "not-drawn");
        }
        ++segmentFrame;
        peakPictureBytes = std::max(peakPictureBytes, engine::TextureCache::getInstance()->getCachedPixelBytes());
        if (paced || director->getTotalTime() < realTimeUntil) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
    }

    // Plays intro, main menu, level 0, one pass and the end scene; per scene its frame statistics.
    int play() {
        realTimeUntil = 1.0; // through the intro's loading step and the start of the splash's fade
        if (!start()) {
            return 1;
        }
        engine::Director* director = engine::Director::getInstance();
        std::string scene = "IntroScene";
        std::map<std::string, int> seen;
        bool menuReady = false;
        double menuSince = -1, answerAt = -1;
        for (long long i = 0; i < 60LL * 60 * 5; ++i) {
            frame();
            const double now = director->getTotalTime();
            engine::Scene* settled = settledScene();
            const std::string name = className(director->getRunningScene());
            if (name != scene && !director->isInTransition()) {
                // A scene change: the frames so far belong to the scene that was running.
                resultStats(segment, director->getFrameStatistics());
                director->resetFrameStatistics();
                scene = name;
                const int n = ++seen[name];
                segmentFrame = 0;
                segment = name == "MainMenuScene"   ? (n == 1 ? "menu" : "menuAgain")
                          : name == "GamePlayScene" ? (n == 1 ? "level" : "levelAgain")
                          : name == "EndGameScene"  ? "ending"
                                                    : name;
                if (segment == "menuAgain" || segment == "levelAgain" || (paced && segment == "level")) {
                    break;
                }
            }
            if (auto* menu = layerOf<MainMenuLayer>(settled)) {
                if (!menuReady && menu->getLevelMenu() && menu->getLevelMenu()->isEnabled()) {
                    menuReady = true;
                    result("game.menuReady", sinceStartMs());
                    menuSince = now;
                }
                if (menuReady && !menu->isLevelChosen() && now - menuSince >= (quick ? 0.5 : 2.0)) {
                    menu->mainMenuCallback(0);
                }
            }
            if (auto* layer = layerOf<GamePlayLayer>(settled)) {
                if (layer->optionsShown && layer->answerMenu && layer->answerMenu->isEnabled()) {
                    if (answerAt < 0) {
                        answerAt = now + 0.5;
                    } else if (now >= answerAt) {
                        layer->mainCallback(layer->correctOption);
                        answerAt = -1;
                    }
                }
            }
        }
        result("game.peakRss", static_cast<double>(peakRssBytes()));
        result("game.pictureBytes", static_cast<double>(peakPictureBytes));
        close();
        return 0;
    }

    // The still screens whose idle cost is measured, as the child's argument names them.
    static bool isOverlayScreen(const std::string& screen, rules::Overlay& overlay) {
        const std::pair<const char*, rules::Overlay> overlays[] = {{"settings", rules::Overlay::Settings},
                                                                   {"guide", rules::Overlay::Guide},
                                                                   {"credits", rules::Overlay::Credits},
                                                                   {"maker", rules::Overlay::Maker}};
        for (const auto& entry : overlays) {
            if (screen == entry.first) {
                overlay = entry.second;
                return true;
            }
        }
        return false;
    }

    // Steps fast (fixed steps) to `screen`: "menu", an overlay of the main menu ("settings", "guide", "credits",
    // "maker"), "buttons" (the answer buttons waiting) or "ending" (the end scene just started, as it plays).
    bool reach(const std::string& screen) {
        engine::Director* director = engine::Director::getInstance();
        rules::Overlay overlay = rules::Overlay::Settings;
        const bool overlayScreen = isOverlayScreen(screen, overlay);
        double answerAt = -1, settledAt = -1;
        for (long long i = 0; i < 60LL * 60 * 3; ++i) {
            frame();
            const double now = director->getTotalTime();
            engine::Scene* settled = settledScene();
            if (screen == "ending" && className(settled) == "EndGameScene") {
                return true;
            }
            auto* menu = layerOf<MainMenuLayer>(settled);
            if (menu && menu->getLevelMenu() && menu->getLevelMenu()->isEnabled()) {
                if (screen == "menu") {
                    return true;
                }
                if (overlayScreen && !menu->isOverlayOpen()) {
                    const auto& icons = rules::secondMenuIcons();
                    for (std::size_t k = 0; k < icons.size(); ++k) {
                        if (icons[k].overlay == overlay) {
                            menu->secondMenuCallback(static_cast<int>(k));
                        }
                    }
                    if (!menu->isOverlayOpen()) {
                        std::fprintf(stderr, "idle: the %s overlay did not open\n", screen.c_str());
                        return false;
                    }
                } else if (!overlayScreen && !menu->isLevelChosen()) {
                    menu->mainMenuCallback(0);
                }
            }
            if (overlayScreen && menu && menu->isOverlayOpen()) {
                // Opened; once its fade is over it stands still.
                if (settledAt < 0) {
                    settledAt = now + 1.0;
                } else if (now >= settledAt) {
                    return true;
                }
            }
            auto* layer = layerOf<GamePlayLayer>(settled);
            if (layer && layer->optionsShown && layer->answerMenu && layer->answerMenu->isEnabled() &&
                layer->answerItems[0]->getNumberOfRunningActions() == 0 &&
                layer->answerItems[2]->getNumberOfRunningActions() == 0) {
                if (answerAt < 0) {
                    answerAt = now + 0.5; // the buttons settled
                } else if (now >= answerAt) {
                    if (screen == "buttons") {
                        return true;
                    }
                    layer->mainCallback(layer->correctOption);
                    answerAt = -1;
                }
            }
        }
        std::fprintf(stderr, "idle: never reached the %s\n", screen.c_str());
        return false;
    }

    // Real time at 60 frames a second on a still screen: the process's CPU use over `seconds`, and peak memory.
    // The pixel rectangles each 1/60 s changed on screen and the last frame's picture go to `shotPath` (".rects"
    // and ".bmp"), for the floors to show the same changes of the same picture.
    int idle(const std::string& screen, double seconds, const std::string& shotPath) {
        if (!start() || !reach(screen)) {
            return 1;
        }
        engine::Director* director = engine::Director::getInstance();
        auto* window = dynamic_cast<engine::WindowView*>(director->getView());
        engine::SdlRenderer* renderer = window ? window->getRenderer() : nullptr;
        SDL_Renderer* sdlRenderer = window ? SDL_GetRenderer(window->getWindow()) : nullptr;
        int outW = 0, outH = 0;
        if (sdlRenderer) {
            SDL_GetRendererOutputSize(sdlRenderer, &outW, &outH);
        }
        const bool keepsFrame = window && window->drawsInSoftware();
        // The game's own frame loop: measured time, waiting out the rest of each 1/60 s.
        std::ostringstream ticks;
        double changedPixels = 0;
        const double cpu0 = cpuSeconds();
        const auto wall0 = Clock::now();
        const unsigned long long drawn0 = director->getFrameStatistics().drawnFrames();
        auto last = Clock::now();
        long long tick = 0;
        while (std::chrono::duration<double>(Clock::now() - wall0).count() < seconds) {
            const auto start = Clock::now();
            pumpEvents();
            director->mainLoop(static_cast<float>(std::chrono::duration<double>(start - last).count()));
            last = start;
            const double spent = std::chrono::duration<double>(Clock::now() - start).count();
            // A frame drawn with nothing changed on screen (the same quads) presents nothing: the floors skip it too.
            if (director->wasLastFrameDrawn() && renderer &&
                (!keepsFrame || !renderer->getRedrawnLastFrame().empty())) {
                ticks << tick;
                if (keepsFrame) {
                    for (const engine::Rect& r : renderer->getRedrawnLastFrame()) {
                        ticks << ' ' << r.origin.x << ' ' << r.origin.y << ' ' << r.size.width << ' ' << r.size.height;
                        changedPixels += static_cast<double>(r.size.width) * r.size.height;
                    }
                } else {
                    ticks << " 0 0 " << outW << ' ' << outH;
                    changedPixels += static_cast<double>(outW) * outH;
                }
                ticks << '\n';
            }
            ++tick;
            const double wait = 1.0 / 60.0 - spent;
            if (wait > 0.001) {
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        const double cpu = cpuSeconds() - cpu0;
        const unsigned long long drawn = director->getFrameStatistics().drawnFrames() - drawn0;
        const std::string key = "idle." + screen;
        result(key + ".cpuPercent", 100.0 * cpu / wall);
        result(key + ".drawnPerSecond", static_cast<double>(drawn) / wall);
        result(key + ".ticks", static_cast<double>(tick));
        result(key + ".changedShare",
               drawn > 0 && outW > 0 ? changedPixels / (static_cast<double>(drawn) * outW * outH) : 0.0);
        result(key + ".peakRss", static_cast<double>(peakRssBytes()));
        bool saved = false;
        if (sdlRenderer && outW > 0 && outH > 0) {
            SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
            saved =
                shot &&
                SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
                SDL_SaveBMP(shot, (shotPath + ".bmp").c_str()) == 0;
            SDL_FreeSurface(shot);
        }
        std::ofstream(shotPath + ".rects") << "ticks " << tick << '\n' << ticks.str();
        close();
        if (!saved) {
            std::fprintf(stderr, "idle: the %s could not be read back\n", screen.c_str());
            return 1;
        }
        return 0;
    }
};

// ---- the parent ----

// The drivers each kind of child drew with ("floor", "game"); every child of a kind must have used the same.
std::map<std::string, std::string> drivers;
bool driversDiffer = false;
// The frames over budget the last child reported, by scene: "frame N at T s: W ms (drawn)".
std::map<std::string, std::vector<std::string>> framesOver;

std::map<std::string, double> runChild(const std::string& self, const std::string& args) {
    std::map<std::string, double> values;
    const std::string command = "'" + self + "' " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return values;
    }
    framesOver.clear();
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char key[256];
        char drawn[32];
        double value = 0, at = 0;
        long long index = 0;
        if (std::sscanf(line, "OVER %255s %lld %lf %lf %31s", key, &index, &at, &value, drawn) == 5) {
            char text[160];
            std::snprintf(text, sizeof text, "frame %lld at %.3f s: %.2f ms (%s)", index, at, value, drawn);
            framesOver[key].push_back(text);
        } else if (std::sscanf(line, "RESULT %255s %lf", key, &value) == 2) {
            values[key] = value;
        } else if (std::sscanf(line, "DRIVER %255s", key) == 1) {
            const std::string who = key;
            std::string driver = line + 7 + who.size() + 1;
            driver.erase(driver.find_last_not_of("\r\n") + 1);
            auto known = drivers.find(who);
            if (known == drivers.end()) {
                drivers[who] = driver;
            } else if (known->second != driver) {
                driversDiffer = true;
            }
        }
    }
    const int status = pclose(pipe);
    if (status != 0) {
        std::printf("(the run \"%s\" ended with status %d)\n", args.c_str(), status);
    }
    return values;
}

double get(const std::map<std::string, double>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? -1 : it->second;
}

void printScene(const std::string& label, const std::map<std::string, double>& game, const std::string& key,
                const std::map<std::string, double>& floor) {
    const double frames = get(game, key + ".frames");
    if (frames < 0) {
        std::printf("  %-22s (not reached)\n", label.c_str());
        return;
    }
    const double fm = get(floor, "floor.median"), fp = get(floor, "floor.p99"), fw = get(floor, "floor.worst");
    std::printf("  %-22s %6.0f frames  median %6.2f ms (%4.2fx)  p99 %6.2f ms (%4.2fx)  worst %7.2f ms (%5.2fx)  "
                "over 16.7 ms: %.0f\n",
                label.c_str(), frames, get(game, key + ".median"), get(game, key + ".median") / fm,
                get(game, key + ".p99"), get(game, key + ".p99") / fp, get(game, key + ".worst"),
                get(game, key + ".worst") / fw, get(game, key + ".over"));
    for (const std::string& over : framesOver[key]) {
        std::printf("    over: %s\n", over.c_str());
    }
}

// A sample's median and spread.
struct Spread {
    double median = 0, low = 0, high = 0, q1 = 0, q3 = 0;
};

Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) {
        return s;
    }
    std::sort(v.begin(), v.end());
    auto at = [&v](double q) {
        const double pos = q * static_cast<double>(v.size() - 1);
        const std::size_t i = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(i);
        return i + 1 < v.size() ? v[i] * (1 - frac) + v[i + 1] * frac : v[i];
    };
    s.median = at(0.5);
    s.q1 = at(0.25);
    s.q3 = at(0.75);
    s.low = v.front();
    s.high = v.back();
    return s;
}

std::string describe(const Spread& s, const char* unit, int decimals) {
    char text[160];
    std::snprintf(text, sizeof text, "median %.*f%s (quartiles %.*f-%.*f, range %.*f-%.*f)", decimals, s.median, unit,
                  decimals, s.q1, decimals, s.q3, decimals, s.low, decimals, s.high);
    return text;
}

// Start-up to the first frame: a bare window and the game, started by turns (which goes first alternates), so
// that both see the same machine; each game start beside the floor started next to it.
void measureStartup(const std::string& self, const std::string& picture, int rounds) {
    const char* editions[] = {"1A", "1B", "1C", "1D"};
    std::map<std::string, std::vector<double>> samples;
    std::vector<double> ratios;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const char* edition : editions) {
            const bool floorFirst = (round + (edition - editions[0])) % 2 == 0;
            std::map<std::string, double> floor, game;
            if (floorFirst) {
                floor = runChild(self, "--floor-start '" + picture + "'");
            }
            game = runChild(self, std::string("--first-frame ") + edition);
            if (!floorFirst) {
                floor = runChild(self, "--floor-start '" + picture + "'");
            }
            const double f = get(floor, "floor.firstFrame"), g = get(game, "game.firstFrame");
            if (f <= 0 || g <= 0) {
                ++failed;
                continue;
            }
            ratios.push_back(g / f);
            for (const auto& entry : floor) {
                samples[entry.first].push_back(entry.second);
            }
            for (const auto& entry : game) {
                samples[entry.first].push_back(entry.second);
            }
        }
    }
    std::printf("start-up to the first frame, %zu pairs (%d rounds of the four editions, floor and game by turns)",
                ratios.size(), rounds);
    if (failed > 0) {
        std::printf(", %d pairs failed", failed);
    }
    std::printf("\n");
    const Spread floor = spreadOf(samples["floor.firstFrame"]), game = spreadOf(samples["game.firstFrame"]);
    std::printf("  bare window (SDL, window, renderer, one frame): %s\n", describe(floor, " ms", 1).c_str());
    std::printf("  game (to its first drawn frame):                %s\n", describe(game, " ms", 1).c_str());
    std::printf("  game / bare window, pair by pair: %s; ratio of the medians %.2fx\n",
                describe(spreadOf(ratios), "x", 2).c_str(), game.median / floor.median);
    auto phase = [&samples](const std::string& key) { return spreadOf(samples[key]).median; };
    std::printf("  where it goes (medians, ms since the process started): floor: SDL %.1f, window and renderer "
                "%.1f, first frame %.1f; game: host and settings file %.1f, SDL, window and renderer %.1f, launched "
                "(intro scene built) %.1f, first frame %.1f\n",
                phase("floor.phase.sdl"), phase("floor.phase.window"), phase("floor.firstFrame"),
                phase("game.phase.setup"), phase("game.phase.window"), phase("game.phase.scene"),
                phase("game.firstFrame"));
}

// A real start: the game's library through the Java desktop host, as a player starts it, with the frame-time log
// the desktop loop writes when "LUMO_FRAME_LOG" names a file; `seconds` of real time from the first frame, then
// the game is ended. Each round starts every edition once; the host's data folder is one of the benchmark's own.
void measureRealStart(int rounds, double seconds) {
#if defined(LUMO_GAME_LIBRARY) && defined(LUMO_HOST_JAR) && defined(LUMO_HOST_MAIN) && defined(LUMO_JAVA)
    char folder[] = "/tmp/lumo-bench-start-XXXXXX";
    if (!mkdtemp(folder)) {
        std::printf("real start: no temporary folder\n");
        return;
    }
    const std::string log = std::string(folder) + "/frames.log";
    const std::string library = LUMO_GAME_LIBRARY;
    const std::string libraryFolder = library.substr(0, library.rfind('/'));
    std::printf("real start (the Java host and the game's library, as a player starts it; %d rounds of the four "
                "editions, %.1f s from the first frame, frame times from the frame-time log)\n",
                rounds, seconds);
    std::vector<double> firstFrames, worsts;
    int over = 0, frames = 0, failed = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const char* edition : {"1A", "1B", "1C", "1D"}) {
            std::remove(log.c_str());
            const auto launched = Clock::now();
            const pid_t pid = fork();
            if (pid == 0) {
                ::setenv("LUMO_FRAME_LOG", log.c_str(), 1);
                ::setenv("XDG_DATA_HOME", folder, 1);
                const std::string property = "-Dlumosprint.library=" + library;
                const std::string path = "-Djava.library.path=" + libraryFolder;
                const int devNull = ::open("/dev/null", O_WRONLY);
                if (devNull >= 0) {
                    ::dup2(devNull, 1);
                    ::dup2(devNull, 2);
                }
                ::execl(LUMO_JAVA, LUMO_JAVA, "-XX:-UsePerfData", property.c_str(), path.c_str(), "-cp", LUMO_HOST_JAR,
                        LUMO_HOST_MAIN, "--edition", edition, static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid < 0) {
                ++failed;
                continue;
            }
            const double launchedAt = std::chrono::duration<double, std::milli>(launched.time_since_epoch()).count();
            // Frames read as the log grows, until `seconds` after the first or 30 s with none.
            struct Frame {
                long long index;
                double at, work;
                bool drawn;
            };
            std::vector<Frame> seen;
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                seen.clear();
                std::ifstream in(log);
                for (std::string line; std::getline(in, line);) {
                    Frame f{};
                    char drawn[16] = {};
                    if (std::sscanf(line.c_str(), "frame %lld at %lf ms work %lf ms %15s", &f.index, &f.at, &f.work,
                                    drawn) == 4) {
                        f.drawn = std::strcmp(drawn, "drawn") == 0;
                        seen.push_back(f);
                    }
                }
                const double waited = std::chrono::duration<double>(Clock::now() - launched).count();
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    break; // ended by itself (no display, a failed start)
                }
                if ((!seen.empty() && seen.back().at - seen.front().at >= seconds * 1000.0) ||
                    (seen.empty() && waited > 30)) {
                    ::kill(pid, SIGTERM);
                    ::waitpid(pid, &status, 0);
                    break;
                }
            }
            if (seen.empty()) {
                std::printf("  %s round %d: no frame\n", edition, round + 1);
                ++failed;
                continue;
            }
            const double first = seen.front().at - launchedAt;
            firstFrames.push_back(first);
            std::vector<const Frame*> byWork;
            for (const Frame& f : seen) {
                byWork.push_back(&f);
            }
            std::sort(byWork.begin(), byWork.end(), [](const Frame* a, const Frame* b) { return a->work > b->work; });
            std::string overs;
            int overHere = 0;
            for (const Frame& f : seen) {
                if (f.work > kBudgetMs) {
                    ++overHere;
                    char text[96];
                    std::snprintf(text, sizeof text, "%s frame %lld at %.0f ms: %.2f ms", overs.empty() ? "" : ";",
                                  f.index, f.at - launchedAt, f.work);
                    overs += text;
                }
            }
            over += overHere;
            frames += static_cast<int>(seen.size());
            worsts.push_back(byWork.front()->work);
            std::printf("  %s round %d: first frame %.0f ms after launch, %zu frames; worst", edition, round + 1, first,
                        seen.size());
            for (std::size_t i = 0; i < byWork.size() && i < 3; ++i) {
                std::printf(" %.2f ms (frame %lld at %.0f ms)", byWork[i]->work, byWork[i]->index,
                            byWork[i]->at - launchedAt);
            }
            std::printf("; over 16.7 ms: %d\n", overHere);
            if (!overs.empty()) {
                std::printf("    over:%s\n", overs.c_str());
            }
        }
    }
    std::remove(log.c_str());
    std::string remove = std::string("rm -rf '") + folder + "'";
    if (std::system(remove.c_str()) != 0) {
        std::printf("  (the temporary folder %s stays)\n", folder);
    }
    std::printf("  real start: first frame %s; worst frame %s; %d of %d frames over 16.7 ms%s\n",
                describe(spreadOf(firstFrames), " ms", 0).c_str(), describe(spreadOf(worsts), " ms", 2).c_str(), over,
                frames, failed > 0 ? (", " + std::to_string(failed) + " starts failed").c_str() : "");
#else
    (void)rounds;
    (void)seconds;
    std::printf("real start: not built (no Java host or game library in this build)\n");
#endif
}

// The idle cost of every still screen of every edition, each beside its floors measured just after it: the same
// picture with the same rectangles changing at the same times, copied onto a bare window's surface (updating only
// those rectangles), and drawn whole through SDL's OpenGL renderer.
void measureIdle(const std::string& self, double seconds, int rounds) {
    // Every child on one core, the same for game and floors: a process that moves between cores pays for it, by
    // chance and up to twice over, which hides what is measured.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int core = -1;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        // The quietest of the cores allowed: the most idle over a second (the system's own work keeps to some).
        const auto idleTicks = [] {
            std::map<int, long long> idle;
            std::ifstream stat("/proc/stat");
            for (std::string line; std::getline(stat, line);) {
                int cpu = -1;
                long long user, nice, system, idleTime;
                if (std::sscanf(line.c_str(), "cpu%d %lld %lld %lld %lld", &cpu, &user, &nice, &system, &idleTime) ==
                    5) {
                    idle[cpu] = idleTime;
                }
            }
            return idle;
        };
        const auto before = idleTicks();
        SDL_Delay(1000);
        const auto after = idleTicks();
        long long most = -1;
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            const auto a = after.find(c), b = before.find(c);
            const long long idle = a != after.end() && b != before.end() ? a->second - b->second : 0;
            if (CPU_ISSET(c, &allowed) && idle > most) {
                most = idle;
                core = c;
            }
        }
    }
    if (core >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) {
            core = -1;
        }
    }
    struct RestoreCores {
        cpu_set_t mask;
        bool set;
        ~RestoreCores() {
            if (set) {
                sched_setaffinity(0, sizeof mask, &mask);
            }
        }
    } restore{allowed, core >= 0};
    char folder[] = "/tmp/lumo-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::printf("idle cost: no temporary folder for the screens' pictures\n");
        return;
    }
    struct Screen {
        const char* key;
        const char* label;
    };
    const Screen screens[] = {{"menu", "main menu"},        {"settings", "settings overlay"},
                              {"guide", "guide overlay"},   {"credits", "credits overlay"},
                              {"maker", "maker overlay"},   {"ending", "end scene playing"},
                              {"buttons", "answer buttons"}};
    constexpr double kMostCpu = 5.0, kMostTimesFloor = 2.0, kButtonsBefore = 0.9, kMostMenuMiB = 130.0;
    int missed = 0, checked = 0;
    std::printf(
        "idle cost: process CPU in real time at 60 frames a second, %.0f s a screen, the median of %d rounds of "
        "game and surface floor by turns (%% of a core); target: at most %.0f %% and at most %.0fx the surface "
        "floor (answer buttons: as before, at most %.1f %%)\n",
        seconds, rounds, kMostCpu, kMostTimesFloor, kButtonsBefore);
    if (core >= 0) {
        std::printf("  game and floors alike on core %d\n", core);
    }
    std::printf("  floors: the same picture and changed rectangles at the same ticks; surface: a bare window's surface "
                "updating only those rectangles; OpenGL: SDL's OpenGL renderer drawing the whole picture\n");
    const std::string time = std::to_string(seconds);
    for (const char* edition : {"1A", "1B", "1C", "1D"}) {
        std::printf("edition %s              game  drawn/s changed | surface floor    ratio | OpenGL floor    ratio | "
                    "target\n",
                    edition);
        for (const Screen& screen : screens) {
            const std::string shot = std::string(folder) + "/" + edition + "-" + screen.key;
            const std::string key = std::string("idle.") + screen.key;
            // The game and its surface floor by turns, a few rounds: the medians (the machine's load changes).
            std::map<std::string, double> game, surface;
            std::vector<double> cpus, floors;
            for (int round = 0; round < rounds; ++round) {
                game = runChild(self,
                                std::string("--idle ") + edition + " " + screen.key + " " + time + " '" + shot + "'");
                if (get(game, key + ".cpuPercent") < 0) {
                    break;
                }
                surface = runChild(self, "--surface-floor '" + shot + "' " + time);
                cpus.push_back(get(game, key + ".cpuPercent"));
                floors.push_back(get(surface, "surfaceFloor.cpuPercent"));
            }
            if (cpus.size() < static_cast<std::size_t>(rounds)) {
                std::printf("  %-18s (not reached)\n", screen.label);
                ++missed;
                continue;
            }
            const auto median = [](std::vector<double> values) {
                std::sort(values.begin(), values.end());
                const std::size_t n = values.size();
                return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
            };
            const double cpu = median(cpus);
            const auto gl = runChild(self, "--gl-floor '" + shot + "' " + time);
            const double sf = median(floors), gf = get(gl, "glFloor.cpuPercent");
            auto ratio = [cpu](double floor) {
                char text[32];
                if (floor <= 0.05) {
                    std::snprintf(text, sizeof text, "%8s", "-");
                } else {
                    std::snprintf(text, sizeof text, "%7.2fx", cpu / floor);
                }
                return std::string(text);
            };
            const bool buttons = std::strcmp(screen.key, "buttons") == 0;
            // A floor too small to measure leaves the percentage alone to judge by.
            const bool meets =
                buttons ? cpu <= kButtonsBefore : cpu <= kMostCpu && (sf <= 0.05 || cpu <= kMostTimesFloor * sf);
            ++checked;
            missed += meets ? 0 : 1;
            std::printf("  %-18s %5.1f %% %7.1f %6.1f %% | %9.1f %% %s | %8.1f %% %s | %s\n", screen.label, cpu,
                        get(game, key + ".drawnPerSecond"), 100.0 * get(game, key + ".changedShare"), sf,
                        ratio(sf).c_str(), gf, ratio(gf).c_str(), meets ? "meets" : "OVER");
            if (std::strcmp(screen.key, "menu") == 0) {
                const double mib = get(game, key + ".peakRss") / 1048576.0;
                const double smib = get(surface, "surfaceFloor.peakRss") / 1048576.0;
                const double gmib = get(gl, "glFloor.peakRss") / 1048576.0;
                const bool small = mib > 0 && mib <= kMostMenuMiB;
                ++checked;
                missed += small ? 0 : 1;
                std::printf("  %-18s %5.0f MiB        | surface floor %5.0f MiB (%4.2fx) | OpenGL floor %5.0f MiB "
                            "(%4.2fx) | %s (at most %.0f MiB)\n",
                            "peak memory, menu", mib, smib, smib > 0 ? mib / smib : 0.0, gmib,
                            gmib > 0 ? mib / gmib : 0.0, small ? "meets" : "OVER", kMostMenuMiB);
            }
            std::remove((shot + ".bmp").c_str());
            std::remove((shot + ".rects").c_str());
        }
    }
    ::rmdir(folder);
    std::printf("idle targets: %d of %d met\n", checked - missed, checked);
}

int parent(const std::string& self, bool quick) {
    const std::string picture = std::string(LUMO_CONTENT_DIR) + "/assets/splash-1024x768.png";
    std::printf("Scene benchmark (each figure against a floor measured in this run)\n");
    measureStartup(self, picture, quick ? 2 : 8);
    const auto firstFloor = runChild(self, "--floor '" + picture + "'");
    std::printf("floor: a bare window's first frame %.1f ms; a full-screen picture and 8 quads a frame: median "
                "%.2f ms, p99 %.2f ms, worst %.2f ms; peak memory %.0f MiB\n",
                get(firstFloor, "floor.firstFrame"), get(firstFloor, "floor.median"), get(firstFloor, "floor.p99"),
                get(firstFloor, "floor.worst"), get(firstFloor, "floor.peakRss") / 1048576.0);
    const char* editions[] = {"1A", "1B", "1C", "1D"};
    auto floor = firstFloor;
    for (const char* edition : editions) {
        // The machine's load changes over a run: each edition is set beside a floor measured just before it.
        if (edition != editions[0]) {
            floor = runChild(self, "--floor '" + picture + "'");
        }
        const auto game = runChild(self, std::string("--play ") + edition + (quick ? " --quick" : ""));
        std::printf("edition %s (floor: first frame %.1f ms, frame median %.2f ms, p99 %.2f ms, worst %.2f ms)\n",
                    edition, get(floor, "floor.firstFrame"), get(floor, "floor.median"), get(floor, "floor.p99"),
                    get(floor, "floor.worst"));
        printScene("intro", game, "intro", floor);
        printScene("main menu", game, "menu", floor);
        printScene("level 1 (one pass)", game, "level", floor);
        printScene("end scene", game, "ending", floor);
        const double first = get(game, "game.firstFrame"), ready = get(game, "game.menuReady");
        const double floorFirst = get(floor, "floor.firstFrame");
        std::printf("  start-up: first frame %.1f ms (%.2fx the bare window), main menu taking input %.1f ms "
                    "(in fixed steps, the logo animation included)\n",
                    first, first / floorFirst, ready);
        const double rss = get(game, "game.peakRss"), floorRss = get(floor, "floor.peakRss");
        const double pictures = get(game, "game.pictureBytes");
        std::printf("  peak memory %.0f MiB; minus the floor's %.0f MiB = %.2fx the %.0f MiB of decoded pictures\n",
                    rss / 1048576.0, floorRss / 1048576.0, (rss - floorRss) / pictures, pictures / 1048576.0);
    }
    measureRealStart(quick ? 1 : 3, 3.0);
    measureIdle(self, quick ? 1.0 : 2.0, quick ? 1 : 3);
    for (const auto& entry : drivers) {
        std::printf("%s drawn with %s\n", entry.first.c_str(), entry.second.c_str());
    }
    if (driversDiffer) {
        std::printf("WARNING: the children of one kind did not all draw with the same driver and renderer\n");
        return 1;
    }
    return 0;
}

// The intro and the main menu of each edition in real time, each beside a floor paced the same way and measured
// just before it.
int pacedParent(const std::string& self) {
    const std::string picture = std::string(LUMO_CONTENT_DIR) + "/assets/splash-1024x768.png";
    std::printf("Scene benchmark, paced at 60 frames a second (each figure against a floor paced the same way, "
                "measured in this run)\n");
    for (const char* edition : {"1A", "1B", "1C", "1D"}) {
        const auto floor = runChild(self, "--floor '" + picture + "' --paced");
        const auto game = runChild(self, std::string("--play ") + edition + " --paced");
        std::printf("edition %s (floor: frame median %.2f ms, p99 %.2f ms, worst %.2f ms)\n", edition,
                    get(floor, "floor.median"), get(floor, "floor.p99"), get(floor, "floor.worst"));
        printScene("intro", game, "intro", floor);
        printScene("main menu", game, "menu", floor);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The game's log would drown the figures.
    engine::setLogSink([](const std::string&) {});
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--floor" && argc > 2) {
        return runFloor(argv[2], 300, false, argc > 3 && std::strcmp(argv[3], "--paced") == 0);
    }
    if (mode == "--floor-start" && argc > 2) {
        return runFloor(argv[2], 0, true, false);
    }
    if (mode == "--first-frame" && argc > 2) {
        GameRun run;
        run.edition = argv[2];
        return run.firstFrame();
    }
    if (mode == "--play" && argc > 2) {
        GameRun run;
        run.edition = argv[2];
        run.quick = argc > 3 && std::strcmp(argv[3], "--quick") == 0;
        run.paced = argc > 3 && std::strcmp(argv[3], "--paced") == 0;
        return run.play();
    }
    if (mode == "--idle" && argc > 5) {
        GameRun run;
        run.edition = argv[2];
        return run.idle(argv[3], std::atof(argv[4]), argv[5]);
    }
    if ((mode == "--surface-floor" || mode == "--gl-floor") && argc > 3) {
        return runScreenFloor(argv[2], std::atof(argv[3]), mode == "--gl-floor");
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    writeBenchSettings();
    if (mode == "--startup") {
        // Only the start-up figures, `rounds` rounds of the four editions.
        const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
        measureStartup(argv[0], std::string(LUMO_CONTENT_DIR) + "/assets/splash-1024x768.png", rounds);
        return 0;
    }
    if (mode == "--real-start") {
        // Only the real start, `rounds` rounds of the four editions.
        measureRealStart(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, 3.0);
        return 0;
    }
    if (mode == "--idle-only") {
        // Only the idle figures (while working on one screen's cost).
        measureIdle(argv[0], argc > 2 ? std::atof(argv[2]) : 2.0, argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
        return 0;
    }
    if (mode == "--paced") {
        return pacedParent(argv[0]);
    }
    return parent(argv[0], mode == "--quick");
}
