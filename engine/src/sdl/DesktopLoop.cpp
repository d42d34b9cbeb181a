#include "sdl/DesktopLoop.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EngineThread.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "sdl/SdlInput.h"
#include "sdl/WindowView.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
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

// The window's bounds for other threads (the host places its dialogs over the window).
std::atomic<bool> windowOpen{false};
std::atomic<int> windowX{0}, windowY{0}, windowWidth{0}, windowHeight{0};
std::atomic<unsigned long> windowX11Id{0};

void noteWindowBounds(SDL_Window* window) {
    if (!window) {
        windowOpen = false;
        windowX11Id = 0;
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    windowX11Id = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11
                      ? static_cast<unsigned long>(info.info.x11.window)
                      : 0ul;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    windowX = x;
    windowY = y;
    windowWidth = w;
    windowHeight = h;
    windowOpen = true;
}

void setWindowIcon(SDL_Window* window, const std::string& path) {
    if (!window || path.empty()) {
        return;
    }
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        log("desktop loop: cannot read the window icon %s: %s", path.c_str(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The frame-time log the environment setting "LUMO_FRAME_LOG" asks for (a file path): one line a frame, "frame
// N at T ms work W ms drawn|not-drawn", T on the system's monotonic clock (the one other processes read too, so a
// program that launched the game can tell the time since the launch), W the frame's main-thread work from the
// events to the presented frame. Written after the frame is measured, and flushed at once, so that a game ended
// from outside loses no line.
class FrameTimeLog {
public:
    FrameTimeLog() {
        const char* path = std::getenv("LUMO_FRAME_LOG");
        if (!path || !*path) {
            return;
        }
        file_ = std::fopen(path, "w");
        if (!file_) {
            log("desktop loop: cannot write the frame-time log %s: %s", path, std::strerror(errno));
        }
    }
    ~FrameTimeLog() {
        if (file_) {
            std::fclose(file_);
        }
    }
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    bool isOn() const { return file_ != nullptr; }
    void add(long long frame, std::chrono::steady_clock::time_point start, double workMs, bool drawn) {
        if (!file_) {
            return;
        }
        const double at = std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
        std::fprintf(file_, "frame %lld at %.3f ms work %.3f ms %s\n", frame, at, workMs,
                     drawn ? "drawn" : "not-drawn");
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
};

// Big blocks (decoded pictures, the renderer's copies of textures, decoded sounds) are mapped each on its own,
// so that freeing one gives its pages back at once. Left to itself, glibc raises this threshold to the size of
// the first big block freed and from then on keeps freed pictures in its heaps, where the next ones rarely fit:
// through a level that is about 15 MiB of peak memory holding nothing.
void useDesktopMemoryPolicy() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

// The window's icon, once the first frame is up.
void afterFirstFrame(const std::string& iconPath) {
    if (auto* window = dynamic_cast<WindowView*>(Director::getInstance()->getView())) {
        setWindowIcon(window->getWindow(), iconPath);
    }
}

// SDL falls back to drawing nowhere when no display can be opened; that is a failure unless it was asked for
// (tests and screenshots run with SDL_VIDEODRIVER=offscreen).
bool hasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        return false;
    }
    const bool nowhere = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !nowhere || (asked && *asked);
}

// The window's size when it is a window (from the screen's usable size), and the size it shows at first: the whole
// screen when it opens fullscreen. F11 goes back to the first.
struct WindowSizes {
    Size windowed;
    Size shown;
};

WindowSizes chooseWindowSizes(const DesktopLoopOptions& options) {
    SDL_Rect usable{0, 0, 0, 0};
    SDL_Rect whole{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
                       SDL_GetDisplayBounds(0, &whole) == 0 && whole.w > 0 && whole.h > 0;
    if (!known) {
        return {options.windowSize, options.windowSize};
    }
    const Size windowed =
        options.chooseWindowSize
            ? options.chooseWindowSize(Size(static_cast<float>(usable.w), static_cast<float>(usable.h)))
            : options.windowSize;
    return {windowed, options.fullscreen ? Size(static_cast<float>(whole.w), static_cast<float>(whole.h)) : windowed};
}

bool isFullscreenKey(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11;
}

} // namespace

bool getDesktopWindowBounds(int& x, int& y, int& width, int& height) {
    const bool open = windowOpen;
    x = open ? windowX.load() : 0;
    y = open ? windowY.load() : 0;
    width = open ? windowWidth.load() : 0;
    height = open ? windowHeight.load() : 0;
    return open;
}

bool getDesktopWindowX11Id(unsigned long& id) {
    id = windowOpen ? windowX11Id.load() : 0ul;
    return id != 0;
}

bool parseDesktopLoopArguments(int argc, char** argv, DesktopLoopOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = nullptr;
        if (std::strcmp(arg, "--stats") == 0) {
            options.showStats = true;
            continue;
        }
        if (std::strcmp(arg, "--renderer") == 0 || std::strncmp(arg, "--renderer=", 11) == 0) {
            const char* name = arg[10] == '=' ? arg + 11 : (i + 1 < argc ? argv[++i] : "");
            Presenter presenter = Presenter::Automatic;
            if (!parsePresenter(name, presenter)) {
                log("desktop loop: --renderer takes auto, gpu or software, not \"%s\"", name);
                return false;
            }
            options.renderer = name;
            continue;
        }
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

bool beginDesktop(Application& app, const DesktopLoopOptions& options) {
    useDesktopMemoryPolicy();
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (!options.appName.empty()) {
        // Read when the video subsystem starts and when the window is made; this SDL reads the window
        // class from the environment only. A class the user set already is kept.
        SDL_SetHint(SDL_HINT_APP_NAME, options.appName.c_str());
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.appName.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appName.c_str(), 0);
    }
    // Closing the window is a request the game may answer (it may ask first); only a quit from outside (a
    // signal, the session ending) quits at once.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("desktop loop: SDL could not start: %s", SDL_GetError());
        return false;
    }
    if (!hasRealDisplay()) {
        log("desktop loop: cannot show the game: no display (DISPLAY or WAYLAND_DISPLAY is not set, or cannot be "
            "opened)");
        SDL_Quit();
        return false;
    }
    app.initContextAttributes();
    Director* director = Director::getInstance();
    // From here on this thread is the engine thread: the host's calls from other threads are queued to it.
    engine_thread::begin();
    if (!director->getView()) {
        const WindowSizes sizes = chooseWindowSizes(options);
        if (options.beforeWindow) {
            options.beforeWindow(sizes.shown);
        }
        Presenter presenter = presenterFromEnvironment();
        if (!options.renderer.empty() && !parsePresenter(options.renderer, presenter)) {
            log("desktop loop: unknown renderer \"%s\"; choosing automatically", options.renderer.c_str());
        }
        // Made at the size it shows (a display without a window manager does not resize it), then told the size
        // it takes as a window.
        WindowView* window = WindowView::create(options.title, sizes.shown, options.fullscreen, presenter);
        if (window && options.fullscreen) {
            window->setWindowedSize(sizes.windowed);
        }
        if (!window) {
            log("desktop loop: no window could be opened");
            engine_thread::end();
            SDL_Quit();
            return false;
        }
        window->attachToDirector();
        noteWindowBounds(window->getWindow());
        // Not needed for the first frame, which is what the player waits for. Work posted now runs at the
        // start of the first frame; posted again from there, it runs once that frame is up.
        engine_thread::post([icon = options.iconPath] { engine_thread::post([icon] { afterFirstFrame(icon); }); });
    }
    return true;
}

void endDesktop() {
    engine_thread::end();
    noteWindowBounds(nullptr);
    Director* director = Director::getInstance();
    if (!director->hasEnded()) {
        director->end();
    }
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    Director::destroyInstance();
    // Audio goes before SDL stops: the mixer's device belongs to SDL's audio subsystem.
    AudioEngine::end();
    SDL_Quit();
}

int runDesktopLoop(Application& app, const DesktopLoopOptions& options) {
    if (!beginDesktop(app, options)) {
        return 1;
    }
    Director* director = Director::getInstance();

    int status = 0;
    if (!app.applicationDidFinishLaunching()) {
        log("desktop loop: the application did not finish launching");
        status = 1;
        director->end();
    }
    if (options.showStats) {
        director->setDisplayStats(true);
    }
    if (options.drawEveryNthFrame > 1) {
        const unsigned every = options.drawEveryNthFrame;
        director->setDrawFilter([every](unsigned long long frame) { return frame % every == 0; });
    }

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    long long frames = 0;
    bool minimised = false;
    FrameTimeLog frameLog;
    while (!director->hasEnded()) {
        const auto frameStart = std::chrono::steady_clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            auto* window = dynamic_cast<WindowView*>(director->getView());
            if (e.type == SDL_QUIT) {
                director->end();
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE && window &&
                       e.window.windowID == SDL_GetWindowID(window->getWindow()) && options.onCloseRequest &&
                       !options.onCloseRequest()) {
                log("desktop loop: the window stays open (the game asks first)");
            } else if (isFullscreenKey(e) && window) {
                if (options.fullscreenKey && window->setFullscreen(!window->isFullscreen()) &&
                    options.onFullscreenSwitched) {
                    options.onFullscreenSwitched(window->isFullscreen());
                }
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
                } else if (window && (e.window.event == SDL_WINDOWEVENT_MOVED ||
                                      e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                    noteWindowBounds(window->getWindow());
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
        if (frameLog.isOn()) {
            const double workMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
            frameLog.add(frames, frameStart, workMs, director->wasLastFrameDrawn());
        }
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
    endDesktop();
    return status;
}

} // namespace engine
