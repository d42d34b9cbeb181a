/*
 * Renders into an SDL surface in memory and reads pixels or a PNG back from it. makeTarget()
 * builds the surface, the SDL software renderer on it and the engine's wrapper around that;
 * destroyTarget() takes them down, and creation, resizing and destruction all go through this
 * pair. When building fails, both members stay null, which the drawing, reading and saving methods
 * check first.
 */
#include "sdl/OffscreenView.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "sdl/RendererRegistry.h"
#include "sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace engine {

OffscreenView* OffscreenView::create(const Size& frameSize, const std::string& title) {
    return createAutoreleased<OffscreenView>(title, frameSize);
}

bool OffscreenView::init(const std::string& title, const Size& frameSize) {
    if (!View::init(title, frameSize)) {
        return false;
    }
    return makeTarget();
}

OffscreenView::~OffscreenView() {
    destroyTarget();
}

bool OffscreenView::makeTarget() {
    // Rounded to the nearest pixel, not cut off: a width of 639.6 gives 640 columns.
    const int w = static_cast<int>(std::lround(frameSize_.width));
    const int h = static_cast<int>(std::lround(frameSize_.height));
    // SDL reads this hint when a renderer is created, so it has to be set before that.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        log("OffscreenView: cannot make a %dx%d surface: %s", w, h, SDL_GetError());
        return false;
    }
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer) {
        log("OffscreenView: cannot make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer);
    renderer_->setView(this);
    renderer_->setTargetSurface(surface_);
    return true;
}

void OffscreenView::destroyTarget() {
    Director* director = Director::peekInstance();
    // The director is cleared only if it still points at this renderer; another view's renderer
    // stays in place.
    if (director && renderer_ && director->getRenderer() == renderer_.get()) {
        director->setRenderer(nullptr);
    }
    // The raw pointer is saved before the wrapper goes. The order is wrapper, SDL renderer,
    // surface, so that nothing outlives what it draws through or onto.
    SDL_Renderer* sdlRenderer = renderer_ ? renderer_->getSdlRenderer() : nullptr;
    renderer_.reset();
    if (sdlRenderer) {
        SDL_DestroyRenderer(sdlRenderer);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

void OffscreenView::attachToDirector() {
    Director* director = Director::getInstance();
    director->setView(this);
    director->setRenderer(renderer_.get());
}

void OffscreenView::setFrameSize(const Size& size) {
    const Size old = frameSize_;
    View::setFrameSize(size);
    // An unchanged size keeps the target and its picture, but with no surface the build is tried
    // again.
    if (frameSize_ == old && surface_) {
        return;
    }
    Director* director = Director::peekInstance();
    // Must be worked out before destroyTarget(), which resets the director's pointer and would
    // make this false.
    const bool attached = director && renderer_ && director->getRenderer() == renderer_.get();
    destroyTarget();
    if (makeTarget() && attached) {
        director->setRenderer(renderer_.get());
    }
}

Color4B OffscreenView::readPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return Color4B(0, 0, 0, 0);
    }
    // Rows are stepped by pitch, as SDL may pad them beyond 4 x w bytes.
    const auto* row =
        static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    Color4B c;
    SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

Color4B OffscreenView::readDesignPixel(const Vec2& p) const {
    const float px = p.x * getScaleX();
    // Flips y: with height 480 and scale 1, y = 0.5 gives 479.5, hence row 479, the bottom one.
    // Floor turns -0.5 into -1, which readPixel() rejects; a plain cast would give 0.
    const float py = frameSize_.height - p.y * getScaleY();
    return readPixel(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
}

void OffscreenView::drawNode(Node* root) {
    if (!renderer_) {
        return;
    }
    // A null root still runs a whole frame, just without nodes.
    renderer_->beginFrame();
    if (root) {
        root->visit(*renderer_, AffineTransform::identity());
    }
    renderer_->endFrame();
}

bool OffscreenView::saveFrameToPNG(const std::string& path) const {
    if (!surface_) {
        log("OffscreenView: no frame to save to %s", path.c_str());
        return false;
    }
    sdl::ensureImageLibrary();
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        log("OffscreenView: cannot save %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
