#include "engine/Texture.h"

#include "engine/Log.h"
#include "sdl/RendererRegistry.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <set>

namespace engine {
namespace sdl {
namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::set<std::uint64_t>& aliveRenderers() {
    static std::set<std::uint64_t> s;
    return s;
}

std::uint64_t& lastSerial() {
    static std::uint64_t serial = 0;
    return serial;
}

} // namespace

std::uint64_t registerRenderer() {
    std::lock_guard<std::mutex> lock(registryMutex());
    const std::uint64_t serial = ++lastSerial();
    aliveRenderers().insert(serial);
    return serial;
}

void unregisterRenderer(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(registryMutex());
    aliveRenderers().erase(serial);
}

bool isRendererAlive(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(registryMutex());
    return aliveRenderers().count(serial) != 0;
}

void ensureImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted) {
            log("TextureCache: SDL2_image could not start PNG and JPEG support: %s", IMG_GetError());
        }
    });
}

} // namespace sdl

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& key) {
    return createAutoreleased<Texture>(surface, key);
}

bool Texture::init(SDL_Surface* surface, const std::string& key) { return initWithSurface(surface, key); }

bool Texture::initWithSurface(SDL_Surface* surface, const std::string& key) {
    if (!surface) {
        log("Texture: no pixels for %s", key.empty() ? "(unnamed)" : key.c_str());
        return false;
    }
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log("Texture: cannot convert %s: %s", key.c_str(), SDL_GetError());
            return false;
        }
        surface = converted;
    }
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    key_ = key;
    return true;
}

Texture::~Texture() {
    if (uploaded_ && sdl::isRendererAlive(serial_)) {
        SDL_DestroyTexture(uploaded_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

Color4B Texture::getPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color4B(0, 0, 0, 0);
    }
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

SDL_Texture* Texture::getSdlTexture(SDL_Renderer* renderer, std::uint64_t serial) {
    if (uploaded_ && serial_ == serial) {
        return uploaded_;
    }
    if (uploaded_ && sdl::isRendererAlive(serial_)) {
        SDL_DestroyTexture(uploaded_);
    }
    uploaded_ = nullptr;
    serial_ = serial;
    if (!surface_ || !renderer) {
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, antiAliased_ ? "linear" : "nearest");
    uploaded_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!uploaded_) {
        log("Texture: upload of %s failed: %s", key_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
    return uploaded_;
}

} // namespace engine
