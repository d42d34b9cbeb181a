#include "sdl/WindowView.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/VisibleChange.h"
#include "sdl/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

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

} // namespace

WindowView* WindowView::create(const std::string& title, const Size& frameSize) {
    return createAutoreleased<WindowView>(title, frameSize);
}

bool WindowView::init(const std::string& title, const Size& frameSize) {
    if (!View::init(title, frameSize)) {
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("WindowView: SDL video could not start: %s", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(std::lround(frameSize.width)),
        static_cast<int>(std::lround(frameSize.height)), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        log("WindowView: cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        log("WindowView: no accelerated renderer (%s); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log("WindowView: cannot make a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    sdlRenderer_ = r;
    warmUp(r);
    renderer_ = std::make_unique<SdlRenderer>(r);
    renderer_->setView(this);
    renderer_->setPresents(true);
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

void WindowView::end() {
    Director* director = Director::peekInstance();
    if (director && renderer_ && director->getRenderer() == renderer_.get()) {
        director->setRenderer(nullptr);
    }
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
            // The window system may have dropped what was shown: draw it again.
            markVisibleChange();
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && sdlRenderer_) {
            int w = 0, h = 0;
            if (SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(sdlRenderer_), &w, &h) == 0 && w > 0 && h > 0) {
                View::setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
            }
        }
    }
    return !closed_;
}

bool WindowView::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handleWindowEvent(e);
        if (other_) {
            other_(e);
        }
    }
    return !closed_;
}

} // namespace engine
