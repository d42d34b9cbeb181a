/*
 * Shows the engine in an SDL window and turns SDL's events into changes of the view. init() builds
 * the window, an SDL renderer on it, then the SdlRenderer that draws through that;
 * attachToDirector() is a separate step that makes the director use both view and renderer.
 * pollEvents() drains the event queue and returns false once the view is closed.
 */
#include "engine/WindowView.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "engine/VisibleChange.h"

#include <SDL.h>

#include <cmath>

namespace engine {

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
    // Set ahead of SDL_CreateRenderer, which reads the hint as it makes the renderer.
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
    renderer_ = std::make_unique<SdlRenderer>(r);
    renderer_->setView(this);
    renderer_->setPresents(true);
    // High-DPI windows are sized in screen units but drawn in pixels: 1024x768 on a 2x display can
    // give 2048x1536 of output. The frame size follows the pixels.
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
            // The window system may have dropped what was shown: draw it again.
            markVisibleChange();
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && sdlRenderer_) {
            // Asked of the renderer because the event carries screen units, not pixels; an empty
            // output leaves the last size in place.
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
        // other_ also gets the events handled here, and draining goes on after a close.
        handleWindowEvent(e);
        if (other_) {
            other_(e);
        }
    }
    return !closed_;
}

} // namespace engine
