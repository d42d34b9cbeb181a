#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture;

namespace sdl {

/// A texture's decoded pixels: an RGBA32 surface, freed with this.
struct Pixels {
    explicit Pixels(SDL_Surface* rgba) : surface(rgba) {}
    ~Pixels();
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    SDL_Surface* surface;
};

/// A texture's upload to one SDL renderer, kept with the texture. The renderer makes and fills it; the texture
/// frees it with itself, and frees the SDL texture only while that renderer is alive.
struct Upload {
    Upload() = default;
    ~Upload();
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    SDL_Texture* texture = nullptr; // owned by the renderer `serial`
    std::uint64_t serial = 0;
    int rows = 0;                   // of `texture`, from the top
    std::uint64_t failedSerial = 0; // the renderer for which the last upload failed
};

/// What the SDL layer reaches in a texture: its surface and its upload.
class TextureAccess {
public:
    /// Takes the pixels still on their way (waiting for them); false when there are none to draw.
    static bool settle(const Texture& texture);
    /// The pixels held now, decoded again from the file when they were dropped after an upload (then held
    /// again until `uploaded`); null when there are none (said once).
    static SDL_Surface* pixelsForUpload(const Texture& texture);
    /// The whole picture is uploaded: a picture read from a file lets its decoded copy go (the file is the other).
    static void uploaded(const Texture& texture);
    /// The record of the upload, made empty on first use.
    static Upload& upload(Texture& texture);
    static const Upload* findUpload(const Texture& texture);
    /// Sets `texture` up on `surface` (see textureFromSurface).
    static bool initWithSurface(Texture& texture, SDL_Surface* surface, const std::string& key);
};

/// A texture from `surface` (taken over, even on failure; converted to RGBA32 when in another format), for the
/// SDL layer's own textures (labels) and for tools and tests that make pictures with SDL. Null on failure.
Texture* textureFromSurface(SDL_Surface* surface, const std::string& key = std::string());

} // namespace sdl
} // namespace engine
