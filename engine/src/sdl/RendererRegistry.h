#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine::sdl {

/// Serials of the SDL renderers alive now, so that a texture never frees an upload its renderer already took.
std::uint64_t registerRenderer();
void unregisterRenderer(std::uint64_t serial);
bool isRendererAlive(std::uint64_t serial);

/// SDL2_image set up for PNG and JPEG (once per process, from any thread).
void ensureImageLibrary();

/// Decodes a whole picture file (any thread); null (with `error` set) when it cannot be read or decoded.
SDL_Surface* decodeFile(const std::string& fullPath, std::string& error);
/// Decodes the bytes of a picture file whose header was checked (any thread) into RGBA32; null (with `error`
/// set) when they cannot be decoded.
SDL_Surface* decodeBytes(const std::string& bytes, std::string& error);

} // namespace engine::sdl
