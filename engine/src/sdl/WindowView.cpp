#include "sdl/WindowView.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/VisibleChange.h"
#include "sdl/SdlRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// What a renderer does the first time it draws a kind of quad (a CPU renderer compiles the drawing code for
// it) and the first time it shows a frame, done once before the game's first frame: a blended picture and a
// blended fill (the sprites, the fades), drawn and cleared again, and a black frame shown, as a bare window
// shows its first. So the first frame costs what any frame does.
void warmUp(SDL_Renderer* renderer) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, 4);
    if (texture) {
        const Uint32 pixels[16] = {};
        SDL_UpdateTexture(texture, nullptr, pixels, 4 * 4);
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex corners[4] = {{{0.f, 0.f}, white, {0.f, 0.f}},
                                       {{4.f, 0.f}, white, {1.f, 0.f}},
                                       {{4.f, 4.f}, white, {1.f, 1.f}},
                                       {{0.f, 4.f}, white, {0.f, 1.f}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        // Every way the engine's renderer draws a picture: blended or not (opaque pixels), sampled smoothly or
        // at the nearest texel (texels one to one on pixels). SDL binds the texture when its sampling changes,
        // so that change comes right before the texture is drawn.
        for (const SDL_ScaleMode sampling : {SDL_ScaleModeLinear, SDL_ScaleModeNearest}) {
            SDL_RenderFlush(renderer);
            SDL_SetTextureScaleMode(texture, sampling);
            for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
                SDL_SetTextureBlendMode(texture, blend);
                SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6);
            }
        }
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 128);
    const SDL_Rect corner{0, 0, 4, 4};
    SDL_RenderFillRect(renderer, &corner);
    SDL_RenderFlush(renderer);
    if (texture) {
        SDL_DestroyTexture(texture);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

// The OpenGL renderer string of the context `renderer` made current (empty when it is not an OpenGL one).
std::string openGlRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) {
        return std::string();
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Whether this machine shows a GPU to programs at all: a kernel graphics device (a DRM node) or the proprietary
// driver's device. Without one any OpenGL is Mesa's on the CPU, so there is no need to start it to find out (starting
// it costs tens of MiB that stay after it is gone).
bool hasGpuDevice() {
    std::error_code error;
    for (const char* device : {"/dev/dri", "/dev/nvidia0"}) {
        if (std::filesystem::exists(device, error)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool parsePresenter(const std::string& text, Presenter& presenter) {
    if (text == "auto") {
        presenter = Presenter::Automatic;
    } else if (text == "gpu") {
        presenter = Presenter::Gpu;
    } else if (text == "software") {
        presenter = Presenter::Software;
    } else {
        return false;
    }
    return true;
}

Presenter presenterFromEnvironment() {
    const char* asked = std::getenv("LUMO_RENDERER");
    Presenter presenter = Presenter::Automatic;
    if (asked && *asked && !parsePresenter(asked, presenter)) {
        log("WindowView: LUMO_RENDERER=\"%s\" is not auto, gpu or software; choosing automatically", asked);
    }
    return presenter;
}

bool isSoftwareOpenGlRenderer(const std::string& glRenderer) {
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (glRenderer.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

WindowView* WindowView::create(const std::string& title, const Size& frameSize, bool fullscreen) {
    return createAutoreleased<WindowView>(title, frameSize, fullscreen, presenterFromEnvironment());
}

WindowView* WindowView::create(const std::string& title, const Size& frameSize, bool fullscreen, Presenter presenter) {
    return createAutoreleased<WindowView>(title, frameSize, fullscreen, presenter);
}

bool WindowView::init(const std::string& title, const Size& frameSize) {
    return init(title, frameSize, false, presenterFromEnvironment());
}

bool WindowView::init(const std::string& title, const Size& frameSize, bool fullscreen, Presenter presenter) {
    if (!View::init(title, frameSize)) {
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("WindowView: SDL video could not start: %s", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(std::lround(frameSize.width)),
                               static_cast<int>(std::lround(frameSize.height)),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                   (fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0}));
    if (!window_) {
        log("WindowView: cannot open a window: %s", SDL_GetError());
        return false;
    }
    // The window's own surface, never one SDL would make through the graphics library behind the software one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = nullptr;
    const char* forcedSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (presenter == Presenter::Automatic &&
        (!hasGpuDevice() || (forcedSoftware && std::strcmp(forcedSoftware, "1") == 0))) {
        log("WindowView: no GPU here; drawing in software on the window");
        presenter = Presenter::Software;
    }
    if (presenter != Presenter::Software) {
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!r) {
            log("WindowView: no accelerated renderer (%s); drawing in software", SDL_GetError());
        } else if (presenter == Presenter::Automatic) {
            const std::string gl = openGlRendererOf(r);
            if (isSoftwareOpenGlRenderer(gl)) {
                log("WindowView: the OpenGL renderer is a software one (%s); drawing in software on the window",
                    gl.c_str());
                SDL_DestroyRenderer(r);
                r = nullptr;
            }
        }
    }
    if (!r) {
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log("WindowView: cannot make a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    sdlRenderer_ = r;
    // A window the player resizes, or a screen of another shape, shows the whole design area undistorted.
    setKeepsAspect(true);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    warmUp(r);
    renderer_ = std::make_unique<SdlRenderer>(r);
    renderer_->setView(this);
    renderer_->setPresents(true);
    renderer_->setPlainCopies(software_);
    // A window's surface keeps its pixels between frames; a graphics library's back buffer does not.
    renderer_->setKeepsFrame(software_, window_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) == 0 && w > 0 && h > 0) {
        frameSize_ = Size(static_cast<float>(w), static_cast<float>(h));
    }
    return true;
}

WindowView::~WindowView() {
    end();
}

void WindowView::attachToDirector() {
    Director* director = Director::getInstance();
    director->setView(this);
    director->setRenderer(renderer_.get());
}

// Each pointer is tested and cleared, so the destructor may repeat an explicit call. The
// director's renderer is dropped only while it is still this one.
void WindowView::end() {
    Director* director = Director::peekInstance();
    if (director && renderer_ && director->getRenderer() == renderer_.get()) {
        director->setRenderer(nullptr);
    }
    // The SdlRenderer goes first because it was given the SDL renderer, which in turn draws into
    // the window.
    renderer_.reset();
    if (sdlRenderer_) {
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(sdlRenderer_));
        sdlRenderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    closed_ = true;
}

bool WindowView::handleWindowEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        closed_ = true;
    } else if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(window_)) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            closed_ = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED) {
            // The window system may have dropped what was shown: draw it again, whole.
            markVisibleChange();
            if (renderer_) {
                renderer_->invalidateKeptFrame();
            }
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && sdlRenderer_) {
            if (renderer_) {
                renderer_->invalidateKeptFrame();
            }
            int w = 0, h = 0;
            if (SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(sdlRenderer_), &w, &h) == 0 && w > 0 && h > 0) {
                View::setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
            }
        }
    }
    return !closed_;
}

bool WindowView::setFullscreen(bool fullscreen) {
    if (!window_) {
        return false;
    }
    if (fullscreen && !isFullscreen()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0) {
            windowed_ = Size(static_cast<float>(w), static_cast<float>(h));
        }
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0}) != 0) {
        log("WindowView: cannot %s fullscreen: %s", fullscreen ? "go" : "leave", SDL_GetError());
        return false;
    }
    if (!fullscreen && windowed_.width >= 1.f && windowed_.height >= 1.f) {
        // Without a window manager nothing else gives the window its size back.
        SDL_SetWindowSize(window_, static_cast<int>(std::lround(windowed_.width)),
                          static_cast<int>(std::lround(windowed_.height)));
    }
    markVisibleChange();
    return true;
}

bool WindowView::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowView::setWindowedSize(const Size& size) {
    if (window_ && size.width >= 1.f && size.height >= 1.f) {
        windowed_ = size;
        // While fullscreen, SDL keeps this for when the window is a window again.
        SDL_SetWindowSize(window_, static_cast<int>(std::lround(size.width)),
                          static_cast<int>(std::lround(size.height)));
    }
}

bool WindowView::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // other_ also gets the events handled here, and draining goes on after a close.
        handleWindowEvent(e);
        if (other_) {
            other_(e);
        }
    }
    return !closed_;
}

} // namespace engine
