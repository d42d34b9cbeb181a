#include "engine/Texture.h"

#include "engine/Log.h"
#include "sdl/ClearCells.h"
#include "sdl/OpaqueSpans.h"
#include "sdl/PendingPixels.h"
#include "sdl/RendererRegistry.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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
        // SDL shares one format description among all surfaces of a format, behind a lock that a race checker
        // cannot see into. Made here once and held for good, the descriptions decoders on several threads get
        // are never written again after this point, which every decode passes first.
        for (Uint32 format :
             {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGRA32, SDL_PIXELFORMAT_ARGB32, SDL_PIXELFORMAT_ABGR32,
              SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888}) {
            SDL_AllocFormat(format);
        }
    });
}

} // namespace sdl

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& key) {
    return createAutoreleased<Texture>(surface, key);
}

bool Texture::init(SDL_Surface* surface, const std::string& key) {
    return initWithSurface(surface, key);
}

bool Texture::initWithSurface(SDL_Surface* surface, const std::string& key) {
    if (!surface) {
        log("Texture: no pixels for %s", key.empty() ? "(unnamed)" : key.c_str());
        return false;
    }
    // A label's pixels share a format description a decoder thread may have made: passing the same once-only
    // start orders this thread after it.
    sdl::ensureImageLibrary();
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
    opaque_ = sdl::OpaqueSpans::measure(surface_);
    clearCells_ = sdl::ClearCells::measure(surface_);
    return true;
}

bool Texture::init(std::shared_ptr<sdl::PendingPixels> pixels, const std::string& key) {
    return initWithPendingPixels(std::move(pixels), key);
}

bool Texture::initWithPendingPixels(std::shared_ptr<sdl::PendingPixels> pixels, const std::string& key) {
    if (!pixels || pixels->width() <= 0 || pixels->height() <= 0) {
        log("Texture: no pixels for %s", key.c_str());
        return false;
    }
    width_ = pixels->width();
    height_ = pixels->height();
    key_ = key;
    pending_ = std::move(pixels);
    return true;
}

bool Texture::settlePixels() const {
    if (pending_) {
        std::string error;
        surface_ = pending_->take(error);
        opaque_ = pending_->opaqueSpans();
        clearCells_ = pending_->clearCells();
        pending_.reset();
        if (!surface_) {
            broken_ = true;
            log("TextureCache: image %s %s", key_.c_str(), error.c_str());
        }
    }
    return !broken_;
}

bool Texture::hasDecodedPixels() const {
    settlePixels();
    return surface_ != nullptr;
}

bool Texture::isDecodePending() const {
    return pending_ && !pending_->isDone();
}

bool Texture::isBroken() const {
    return broken_;
}

Texture::~Texture() {
    if (uploaded_ && sdl::isRendererAlive(serial_)) {
        SDL_DestroyTexture(uploaded_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

void Texture::setReloadableFromFile(bool reloadable) {
    reloadable_ = reloadable && !key_.empty();
    if (reloadable_ && uploaded_ && !pending_ && surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

SDL_Surface* Texture::decodeAgain() const {
    if (!reloadable_) {
        return nullptr;
    }
    std::string error;
    SDL_Surface* decoded = sdl::decodeFile(key_, error);
    SDL_Surface* rgba = decoded && decoded->format->format != SDL_PIXELFORMAT_RGBA32
                            ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0)
                            : decoded;
    if (rgba != decoded && decoded) {
        SDL_FreeSurface(decoded);
    }
    if (rgba && (rgba->w != width_ || rgba->h != height_)) {
        error = "changed size since it was loaded";
        SDL_FreeSurface(rgba);
        rgba = nullptr;
    }
    if (!rgba) {
        log("Texture: image %s %s", key_.c_str(), error.empty() ? "cannot be converted" : error.c_str());
    }
    return rgba;
}

bool Texture::isRegionOpaque(int x0, int y0, int x1, int y1) const {
    // Pixels decoded elsewhere are measured there: their measure comes with them.
    if (!opaque_ && pending_) {
        settlePixels();
    }
    if (!opaque_) {
        return false;
    }
    const bool packable = x0 >= 0 && y0 >= 0 && x1 <= 0xffff && y1 <= 0xffff;
    if (!packable) {
        return opaque_->covers(x0, y0, x1, y1);
    }
    const std::uint64_t region = static_cast<std::uint64_t>(x0) << 48 | static_cast<std::uint64_t>(y0) << 32 |
                                 static_cast<std::uint64_t>(x1) << 16 | static_cast<std::uint64_t>(y1);
    for (const OpaqueAnswer& answer : opaqueAnswers_) {
        if (answer.region == region) {
            return answer.opaque;
        }
    }
    const bool opaque = opaque_->covers(x0, y0, x1, y1);
    constexpr std::size_t kAnswersKept = 32;
    if (opaqueAnswers_.size() < kAnswersKept) {
        opaqueAnswers_.push_back(OpaqueAnswer{region, opaque});
    } else {
        opaqueAnswers_[nextAnswer_] = OpaqueAnswer{region, opaque};
        nextAnswer_ = (nextAnswer_ + 1) % kAnswersKept;
    }
    return opaque;
}

Color4B Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color4B(0, 0, 0, 0);
    }
    // Reading pixels is for tools and tests: a dropped copy is decoded again for the read.
    if (!settlePixels()) {
        return Color4B(0, 0, 0, 0);
    }
    SDL_Surface* pixels = surface_ ? surface_ : decodeAgain();
    if (!pixels) {
        return Color4B(0, 0, 0, 0);
    }
    const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
    const Color4B color(p[0], p[1], p[2], p[3]);
    if (pixels != surface_) {
        SDL_FreeSurface(pixels);
    }
    return color;
}

SDL_Texture* Texture::getSdlTexture(SDL_Renderer* renderer, std::uint64_t serial) {
    std::size_t unlimited = static_cast<std::size_t>(-1);
    return uploadPart(renderer, serial, unlimited) ? uploaded_ : nullptr;
}

bool Texture::uploadPart(SDL_Renderer* renderer, std::uint64_t serial, std::size_t& budgetBytes) {
    if (uploaded_ && serial_ == serial && uploadedRows_ == height_) {
        return true;
    }
    if (!uploaded_ && failedSerial_ == serial) {
        return false; // tried and said why; not again for every frame
    }
    if (!settlePixels()) {
        return false;
    }
    if (!uploaded_ || serial_ != serial) {
        if (uploaded_ && sdl::isRendererAlive(serial_)) {
            SDL_DestroyTexture(uploaded_);
        }
        uploaded_ = nullptr;
        uploadedRows_ = 0;
        serial_ = serial;
        if (!renderer) {
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, antiAliased_ ? "linear" : "nearest");
        uploaded_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (!uploaded_) {
            log("Texture: upload of %s failed: %s", key_.c_str(), SDL_GetError());
            failedSerial_ = serial;
            return false;
        }
        SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
    }
    // A renderer made after the first upload (a new window, a resized offscreen target) reads the file again.
    if (!surface_) {
        surface_ = decodeAgain();
    }
    if (!surface_) {
        SDL_DestroyTexture(uploaded_);
        uploaded_ = nullptr;
        failedSerial_ = serial;
        return false;
    }
    // Whole rows, at least one, as many as the budget allows.
    const std::size_t pitch = static_cast<std::size_t>(surface_->pitch);
    const int left = height_ - uploadedRows_;
    const int rows = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(left), std::max<std::size_t>(1, budgetBytes / pitch)));
    const SDL_Rect strip{0, uploadedRows_, width_, rows};
    const auto* from =
        static_cast<const std::uint8_t*>(surface_->pixels) + pitch * static_cast<std::size_t>(uploadedRows_);
    if (SDL_UpdateTexture(uploaded_, &strip, from, surface_->pitch) != 0) {
        log("Texture: upload of %s failed: %s", key_.c_str(), SDL_GetError());
        SDL_DestroyTexture(uploaded_);
        uploaded_ = nullptr;
        failedSerial_ = serial;
        return false;
    }
    uploadedRows_ += rows;
    budgetBytes -= std::min(budgetBytes, pitch * static_cast<std::size_t>(rows));
    if (uploadedRows_ < height_) {
        return false;
    }
    if (reloadable_) {
        // The renderer holds the picture now; the file is the other copy.
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return true;
}

} // namespace engine
