#pragma once

#include <cstdint>

namespace engine::sdl {

/// Serials of the SDL renderers alive now, so that a texture never frees an upload its renderer already took.
std::uint64_t registerRenderer();
void unregisterRenderer(std::uint64_t serial);
bool isRendererAlive(std::uint64_t serial);

/// SDL2_image set up for PNG and JPEG (once per process, from any thread).
void ensureImageLibrary();

} // namespace engine::sdl
