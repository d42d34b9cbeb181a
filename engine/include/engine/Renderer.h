#pragma once

#include "engine/Geometry.h"

namespace engine {

class Texture;

/// One vertex of a textured quad, in world (design) coordinates, with texture coordinates 0..1.
struct QuadVertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

/// What nodes draw with. The SDL renderer implements it; a headless engine has none and draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;      ///< Clears the target.
    virtual void endFrame() = 0;        ///< Presents (window) or finishes (offscreen) the frame.
    /// A filled rectangle in design coordinates (fades and overlays).
    virtual void fillRect(const Rect& designRect, Color4B color) = 0;
    /// A textured quad: corners in order bottom-left, bottom-right, top-right, top-left. Null texture: solid.
    virtual void drawQuad(Texture* texture, const QuadVertex corners[4]) = 0;
};

} // namespace engine
