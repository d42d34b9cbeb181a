#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

/// A decoded picture. It keeps its pixels (RGBA, 8 bits a channel) for its whole life, so it can be measured,
/// read and drawn without a renderer at load time: each SDL renderer that draws it gets its own upload,
/// made on first use. Textures come from the TextureCache, or from `createWithSurface` (labels, tests).
class Texture : public Ref {
public:
    /// Takes ownership of `surface` (even on failure); converted to RGBA32 when in another format. Null on failure.
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& key = std::string());
    bool init(SDL_Surface* surface, const std::string& key);   ///< The same as initWithSurface.
    bool initWithSurface(SDL_Surface* surface, const std::string& key);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    /// The cache key: the full path the picture was read from (empty when made from a surface).
    const std::string& getPath() const { return key_; }

    /// One pixel, (0, 0) = top-left of the picture; transparent black outside it.
    Color4B getPixel(int x, int y) const;

    /// The upload of this texture for `renderer` (made now when there is none). `serial` identifies the
    /// renderer for its whole life, so an upload to a destroyed renderer is never reused. Null on failure.
    SDL_Texture* getSdlTexture(SDL_Renderer* renderer, std::uint64_t serial);

    /// Whether labels and particles should sample it smoothly (linear) when scaled; on by default.
    void setAntiAliased(bool on) { antiAliased_ = on; }
    bool isAntiAliased() const { return antiAliased_; }

    Texture() = default;   ///< Use createWithSurface or the cache.

private:
    SDL_Surface* surface_ = nullptr;   // owned, RGBA32
    SDL_Texture* uploaded_ = nullptr;  // owned by the renderer `serial_`
    std::uint64_t serial_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool antiAliased_ = true;
    std::string key_;
};

// Ownership: a texture owns its pixels. The SDL upload belongs to the renderer that made it; the texture
// destroys it only while that renderer is alive (SDL frees the rest with the renderer).

} // namespace engine
