/*
 * Carries a texture's picture from decode to upload: pixels arrive as a finished surface or as a
 * pending decode, are held as one RGBA32 surface, and for a reloadable picture are dropped after
 * upload and decoded again when needed. settlePixels turns a pending decode into held pixels or a
 * broken texture, so code that reads pixels goes through it first. It changes members from const
 * methods without a lock, so two threads must not use one texture at once. The renderer registry
 * has its own lock and tells an upload whether the renderer owning its SDL texture still exists.
 */
#include "engine/Texture.h"

#include "engine/Log.h"
#include "sdl/ClearCells.h"
#include "sdl/OpaqueSpans.h"
#include "sdl/PendingPixels.h"
#include "sdl/RendererRegistry.h"
#include "sdl/TextureAccess.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace engine {
namespace sdl {
namespace {

// One lock covers both the live set and the counter. The accessors below return bare references,
// so callers must already hold it.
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

// Serials count up from 1 and are not reused, so a new renderer is not mistaken for a destroyed
// one, and 0, the default in Upload, names none.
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

// The lock is released on return, so the answer stays true only while no other thread unregisters
// that renderer.
bool isRendererAlive(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(registryMutex());
    return aliveRenderers().count(serial) != 0;
}

// Threads arriving during the first call wait until it has finished. A failed codec start is
// logged but not retried.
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

Pixels::~Pixels() {
    if (surface) {
        SDL_FreeSurface(surface);
    }
}

Upload::~Upload() {
    // SDL_DestroyRenderer frees its textures itself, so once the renderer is gone this pointer
    // must not be destroyed again.
    if (texture && isRendererAlive(serial)) {
        SDL_DestroyTexture(texture);
    }
}

bool TextureAccess::settle(const Texture& texture) {
    return texture.settlePixels();
}

SDL_Surface* TextureAccess::pixelsForUpload(const Texture& texture) {
    if (!texture.settlePixels()) {
        return nullptr;
    }
    // A renderer made after the first upload (a new window, a resized offscreen target) reads the file again.
    if (!texture.pixels_) {
        // A failed reload leaves the texture unbroken and without pixels, so the next call tries
        // again.
        texture.pixels_ = texture.decodeAgain();
    }
    return texture.pixels_ ? texture.pixels_->surface : nullptr;
}

void TextureAccess::uploaded(const Texture& texture) {
    // Without a file to return to, the held surface is the only copy and has to stay.
    if (texture.reloadable_) {
        texture.pixels_.reset();
    }
}

Upload& TextureAccess::upload(Texture& texture) {
    if (!texture.upload_) {
        texture.upload_ = std::make_unique<Upload>();
    }
    return *texture.upload_;
}

const Upload* TextureAccess::findUpload(const Texture& texture) {
    return texture.upload_.get();
}

// Owns `surface` from the call on: it is freed if conversion fails, otherwise Pixels frees it.
bool TextureAccess::initWithSurface(Texture& texture, SDL_Surface* surface, const std::string& key) {
    if (!surface) {
        log("Texture: no pixels for %s", key.empty() ? "(unnamed)" : key.c_str());
        return false;
    }
    // A label's pixels share a format description a decoder thread may have made: passing the same once-only
    // start orders this thread after it.
    ensureImageLibrary();
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log("Texture: cannot convert %s: %s", key.c_str(), SDL_GetError());
            return false;
        }
        surface = converted;
    }
    texture.pixels_ = std::make_unique<Pixels>(surface);
    texture.width_ = surface->w;
    texture.height_ = surface->h;
    texture.key_ = key;
    // Both measures are taken while the pixels are here, so they still answer after the surface is
    // dropped.
    texture.opaque_ = OpaqueSpans::measure(surface);
    texture.clearCells_ = ClearCells::measure(surface);
    return true;
}

Texture* textureFromSurface(SDL_Surface* surface, const std::string& key) {
    auto* texture = new Texture();
    if (!TextureAccess::initWithSurface(*texture, surface, key)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

} // namespace sdl

Texture::Texture() = default;

Texture* Texture::createWithPixels(int width, int height, const void* rgba, int pitch, const std::string& key) {
    auto* texture = new Texture();
    if (!texture->initWithPixels(width, height, rgba, pitch, key)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture::initWithPixels(int width, int height, const void* rgba, int pitch, const std::string& key) {
    // The product is widened so that a huge width cannot overflow the check. A width that passes
    // has width * 4 no larger than `pitch`, so the int product in the copy below fits too.
    if (!rgba || width <= 0 || height <= 0 || pitch < static_cast<long long>(width) * 4) {
        log("Texture: no pixels for %s", key.empty() ? "(unnamed)" : key.c_str());
        return false;
    }
    sdl::ensureImageLibrary();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Texture: no memory for %s: %s", key.empty() ? "(unnamed)" : key.c_str(), SDL_GetError());
        return false;
    }
    const auto* from = static_cast<const std::uint8_t*>(rgba);
    auto* to = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        // Source and surface may pad their rows differently, so each row is copied alone: with
        // width 3 and a pitch of 16, row 1 starts at byte 16 and 12 bytes are copied.
        std::copy(from + static_cast<std::ptrdiff_t>(y) * pitch,
                  from + static_cast<std::ptrdiff_t>(y) * pitch + width * 4,
                  to + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    }
    return sdl::TextureAccess::initWithSurface(*this, surface, key);
}

bool Texture::init(std::shared_ptr<sdl::PendingPixels> pixels, const std::string& key) {
    return initWithPendingPixels(std::move(pixels), key);
}

// Only the size is known here; pixels and measures stay unset until settlePixels takes them.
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
        SDL_Surface* surface = pending_->take(error);
        pixels_ = surface ? std::make_unique<sdl::Pixels>(surface) : nullptr;
        // The measures belong to the decode, so they are read after take and before `pending_` is
        // released.
        opaque_ = pending_->opaqueSpans();
        clearCells_ = pending_->clearCells();
        pending_.reset();
        if (!pixels_) {
            broken_ = true;
            log("TextureCache: image %s %s", key_.c_str(), error.c_str());
        }
    }
    return !broken_;
}

// Also false for a sound picture whose copy was dropped after upload, so this is no test for a
// broken one.
bool Texture::hasDecodedPixels() const {
    settlePixels();
    return pixels_ != nullptr;
}

bool Texture::isDecodePending() const {
    return pending_ && !pending_->isDone();
}

// Does not settle: a failed decode shows here only after settlePixels has taken it.
bool Texture::isBroken() const {
    return broken_;
}

Texture::~Texture() = default;

void Texture::setReloadableFromFile(bool reloadable) {
    // An empty key names no file to decode again, so such a texture keeps its pixels.
    reloadable_ = reloadable && !key_.empty();
    if (reloadable_ && upload_ && upload_->texture && !pending_ && pixels_) {
        pixels_.reset();
    }
}

std::unique_ptr<sdl::Pixels> Texture::decodeAgain() const {
    if (!reloadable_) {
        return nullptr;
    }
    std::string error;
    SDL_Surface* decoded = sdl::decodeFile(key_, error);
    SDL_Surface* rgba = decoded && decoded->format->format != SDL_PIXELFORMAT_RGBA32
                            ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0)
                            : decoded;
    // Without a conversion both pointers are the same surface, which must survive; after one, even
    // a failed one, the source is freed.
    if (rgba != decoded && decoded) {
        SDL_FreeSurface(decoded);
    }
    // The stored size and measures describe the first decode, so a picture of another size cannot
    // stand in for it.
    if (rgba && (rgba->w != width_ || rgba->h != height_)) {
        error = "changed size since it was loaded";
        SDL_FreeSurface(rgba);
        rgba = nullptr;
    }
    if (!rgba) {
        log("Texture: image %s %s", key_.c_str(), error.empty() ? "cannot be converted" : error.c_str());
        return nullptr;
    }
    return std::make_unique<sdl::Pixels>(rgba);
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
    // Each coordinate gets 16 bits: the region (1, 2) to (3, 4) packs to 0x0001000200030004.
    const std::uint64_t region = static_cast<std::uint64_t>(x0) << 48 | static_cast<std::uint64_t>(y0) << 32 |
                                 static_cast<std::uint64_t>(x1) << 16 | static_cast<std::uint64_t>(y1);
    for (const OpaqueAnswer& answer : opaqueAnswers_) {
        if (answer.region == region) {
            return answer.opaque;
        }
    }
    // Remembered answers need no clearing, because decoding the file again leaves `opaque_` as it
    // was.
    const bool opaque = opaque_->covers(x0, y0, x1, y1);
    constexpr std::size_t kAnswersKept = 32;
    if (opaqueAnswers_.size() < kAnswersKept) {
        opaqueAnswers_.push_back(OpaqueAnswer{region, opaque});
    } else {
        // With 32 answers kept, slots are overwritten in turn, the index wrapping from 31 to 0.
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
    // The fresh decode lives only for this call and is not stored, so each read of a dropped
    // picture decodes the whole file.
    std::unique_ptr<sdl::Pixels> again = pixels_ ? nullptr : decodeAgain();
    const sdl::Pixels* held = pixels_ ? pixels_.get() : again.get();
    if (!held) {
        return Color4B(0, 0, 0, 0);
    }
    const SDL_Surface* pixels = held->surface;
    // Rows are stepped by pitch, not width: with a pitch of 16, pixel (2, 1) starts at byte 16 + 8
    // = 24.
    const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

} // namespace engine
