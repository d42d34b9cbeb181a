#include "engine/DesktopLoop.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EngineThread.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "engine/WindowView.h"
#include "sdl/SdlInput.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

bool parseCount(const char* text, long long& out) {
    if (!text || !*text) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

bool parseDesktopLoopArguments(int argc, char** argv, DesktopLoopOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = nullptr;
        if (std::strcmp(arg, "--frames") == 0) {
            if (i + 1 >= argc) {
                log("desktop loop: --frames needs a count");
                return false;
            }
            value = argv[++i];
        } else if (std::strncmp(arg, "--frames=", 9) == 0) {
            value = arg + 9;
        } else {
            continue;
        }
        long long count = 0;
        if (!parseCount(value, count)) {
            log("desktop loop: bad frame count \"%s\"", value);
            return false;
        }
        options.maxFrames = count;
    }
    return true;
}

int runDesktopLoop(Application& app, const DesktopLoopOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("desktop loop: SDL could not start: %s", SDL_GetError());
        return 1;
    }
    app.initContextAttributes();
    Director* director = Director::getInstance();
    // From here on this thread is the engine thread: the host's calls from other threads are queued to it.
    engine_thread::begin();
    if (!director->getView()) {
        WindowView* window = WindowView::create(options.title, options.windowSize);
        if (!window) {
            log("desktop loop: no window could be opened");
            engine_thread::end();
            SDL_Quit();
            return 1;
        }
        window->attachToDirector();
    }

    int status = 0;
    if (!app.applicationDidFinishLaunching()) {
        log("desktop loop: the application did not finish launching");
        status = 1;
        director->end();
    }

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    long long frames = 0;
    bool minimised = false;
    while (!director->hasEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            auto* window = dynamic_cast<WindowView*>(director->getView());
            if (e.type == SDL_QUIT) {
                director->end();
            } else if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
                    minimised = true;
                    app.applicationDidEnterBackground();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                            e.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                           minimised) {
                    minimised = false;
                    app.applicationWillEnterForeground();
                }
                if (window && !window->handleWindowEvent(e)) {
                    director->end();
                }
            } else {
                sdl::handleInputEvent(e);
            }
            if (director->hasEnded()) {
                break;
            }
        }
        if (director->hasEnded()) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / frequency;
        last = now;
        // A stall (a debugger, a slow disk, a dragged window) must not fast-forward the game.
        if (dt > options.maxFrameSeconds) {
            dt = options.maxFrameSeconds;
        }
        if (options.fixedStep) {
            dt = director->getAnimationInterval();
        }
        director->mainLoop(static_cast<float>(dt));
        ++frames;
        if (options.maxFrames > 0 && frames >= options.maxFrames) {
            break;
        }
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        const double wait = director->getAnimationInterval() - spent;
        if (wait > 0.001 && !options.fixedStep) {
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    log("desktop loop: %lld frames", frames);
    engine_thread::end();

    if (!director->hasEnded()) {
        director->end();
    }
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    Director::destroyInstance();
    // Audio goes before SDL stops: the mixer's device belongs to SDL's audio subsystem.
    AudioEngine::end();
    SDL_Quit();
    return status;
}

} // namespace engine
