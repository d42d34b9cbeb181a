#pragma once

#include "engine/Geometry.h"

#include <cstddef>

namespace engine {

class Texture;

/// One vertex of a textured quad, in world (design) coordinates, with texture coordinates 0..1.
struct QuadVertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

/// How a quad is combined with what is below it: alpha blending, or adding its colour (glows, sparkles).
enum class BlendMode { Alpha, Additive };

/// What a frame sent to the screen so far.
struct RenderCounts {
    unsigned drawCalls = 0;    ///< Batches handed to the graphics library.
    unsigned quads = 0;        ///< Quads and filled rectangles drawn.
    unsigned opaqueQuads = 0;  ///< Of the quads, those drawn without blending (only fully opaque pixels).
    unsigned skippedQuads = 0; ///< Quads not drawn: wholly outside the output, without area, or fully transparent.
};

/// What nodes draw with. The SDL renderer implements it; a headless engine has none and draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0; ///< Clears the target.
    virtual void endFrame() = 0;   ///< Presents (window) or finishes (offscreen) the frame.
    /// A filled rectangle in design coordinates (fades and overlays).
    virtual void fillRect(const Rect& designRect, Color4B color) = 0;
    /// A textured quad: corners in order bottom-left, bottom-right, top-right, top-left. Null texture: solid.
    virtual void drawQuad(Texture* texture, const QuadVertex corners[4]) = 0;
    /// `quadCount` quads (four corners each, in the order above) of one texture and blend mode.
    virtual void drawQuads(Texture* texture, const QuadVertex* corners, std::size_t quadCount, BlendMode blend) {
        (void)blend;
        for (std::size_t i = 0; i < quadCount; ++i) {
            drawQuad(texture, corners + 4 * i);
        }
    }
    /// Makes up to `budgetBytes` more of the upload of `texture` now (taking what it used from the budget), so
    /// that the frame that first draws it does not (pictures loaded ahead of their scene); true once the whole
    /// upload is made, or when there is nothing to upload to. Nothing by default.
    virtual bool prepareTexture(Texture* texture, std::size_t& budgetBytes) {
        (void)texture;
        (void)budgetBytes;
        return true;
    }
    /// Counts of the frame in progress since `beginFrame` (pending quads are sent first). None by default.
    virtual RenderCounts countFrameSoFar() { return RenderCounts(); }
};

} // namespace engine
