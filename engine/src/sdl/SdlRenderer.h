#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class View;
namespace sdl {
struct CopyLook;
struct PicturePixels;
struct PixelCorner;
struct QuadCover;
struct TexelRect;
} // namespace sdl

/// engine::Renderer on an SDL_Renderer: every quad goes through SDL_RenderGeometry with its full affine
/// transform; consecutive quads of one texture and way of drawing are sent as one batch. The design area
/// (`setDesignSize`) is stretched to the output with the exact-fit policy, y flipped to SDL's top-left origin.
///
/// Each quad is drawn at the lowest cost that shows the same picture: not at all when it lies wholly outside
/// the output or is fully transparent; without blending when every pixel it can read is fully opaque (and its
/// colour too). When its texels fall one to one on pixels, a graphics library (not SDL's software rasteriser,
/// which always samples the nearest texel and steps texels from each triangle's corners) also samples it at the
/// nearest texel and leaves out its texture's fully transparent cells. What is known of a texture's pixels is
/// measured where they are decoded.
class SdlRenderer : public Renderer {
public:
    /// Draws through `renderer` (not owned: its window or surface owner destroys it after this object).
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// The design size to stretch; read from `view` at every frame start when one is set.
    void setDesignSize(const Size& design) { design_ = design; }
    void setView(const View* view) { view_ = view; }
    const Size& getDesignSize() const { return design_; }
    void setClearColor(const Color4B& color) { clear_ = color; }

    void beginFrame() override;
    void endFrame() override;
    void fillRect(const Rect& designRect, Color4B color) override;
    void drawQuad(Texture* texture, const QuadVertex corners[4]) override;
    void drawQuads(Texture* texture, const QuadVertex* corners, std::size_t quadCount, BlendMode blend) override;
    /// Sends the pending batch now (done before anything else is drawn and at the end of the frame).
    void flush();
    RenderCounts countFrameSoFar() override;
    bool prepareTexture(Texture* texture, std::size_t& budgetBytes) override;

    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    /// Unique for the life of the process: identifies this renderer's texture uploads.
    std::uint64_t getSerial() const { return serial_; }
    /// Batches sent to SDL in the last finished frame (batching is observable with it).
    unsigned getBatchesLastFrame() const { return batchesLast_; }
    /// Set by the owner before presenting; the window presents, the offscreen target does not.
    void setPresents(bool presents) { presents_ = presents; }
    /// On SDL's software renderer, draws each quad whose texels fall one to one on pixels (upright, one colour) as
    /// a plain rectangle copy instead of triangles: far cheaper for a window's surface, the same picture within
    /// rounding, but one call a quad. Off by default (batches stay whole).
    void setPlainCopies(bool plain) { plainCopies_ = plain; }
    /// Keeps the last frame on the target and redraws only what changed: a frame's quads and fills are taken
    /// down as they come, compared with the last frame's, and only the pixel rectangles where they differ (old
    /// and new places) are cleared and drawn again, clipped, with everything that touches them. Only for a target
    /// that keeps its pixels between frames (a surface; SDL's software renderer). With `window`, presents only
    /// those rectangles through its surface's update rectangles. Off by default.
    void setKeepsFrame(bool keeps, SDL_Window* window = nullptr);
    /// The surface a software renderer made on a surface (not a window's) draws into, for its own copies (not owned:
    /// it outlives this object); without it those copies go through SDL.
    void setTargetSurface(SDL_Surface* surface) { targetSurface_ = surface; }
    /// The kept frame is gone (the window was exposed or resized): the next frame is drawn whole.
    void invalidateKeptFrame() { keptValid_ = false; }
    /// Pixel rectangles (x, y, w, h; top-left origin) drawn again in the last kept frame.
    const std::vector<Rect>& getRedrawnLastFrame() const { return redrawn_; }

private:
    /// How a batch is drawn; consecutive quads of one look go out together.
    struct Look {
        Texture* texture = nullptr; // weak, only while a batch is pending within a frame
        BlendMode blend = BlendMode::Alpha;
        bool opaque = false;  // drawn without blending
        bool nearest = false; // sampled at the nearest texel
        bool operator==(const Look& o) const {
            return texture == o.texture && blend == o.blend && opaque == o.opaque && nearest == o.nearest;
        }
    };
    /// The upload of `texture` here (made now when there is none); null when it cannot be drawn here.
    SDL_Texture* uploadOf(Texture* texture);
    /// Uploads up to `budgetBytes` more of `texture` (whole rows, at least one), taking what it used from the
    /// budget, so that a big picture's upload spreads over frames; true once all of it is here.
    bool uploadPart(Texture* texture, std::size_t& budgetBytes);
    void append(Texture* texture, const QuadVertex* corners, std::size_t quadCount, BlendMode blend);
    void appendQuad(Texture* texture, const sdl::PixelCorner quad[4], const sdl::QuadCover& cover, BlendMode blend);
    /// On SDL's software renderer, a quad whose texels fall one to one on pixels, upright and in one colour, goes
    /// as a plain copy of its rectangle rather than as two triangles; false (nothing drawn) for any other.
    bool blitPlainQuad(Texture* texture, const sdl::PixelCorner quad[4], const Look& look);
    /// A modulated plain copy written straight into the software target, as SDL's blitter would write it; false
    /// (nothing drawn) where that target or its format is not one it writes.
    bool blendCopy(SDL_Texture* sdlTexture, Texture* texture, const SDL_Rect& from, const SDL_Rect& to,
                   const sdl::CopyLook& look);
    /// A textured parallelogram in one colour drawn straight into the software target (the nearest texel of its affine
    /// map at each pixel centre inside it); false (nothing drawn) for another shape or target.
    bool drawAffineQuad(Texture* texture, const sdl::PixelCorner quad[4], const Look& look);
    /// The surface SDL's software renderer draws into now; null for any other renderer or a render target.
    SDL_Surface* softwareTarget() const;
    /// Sends out what SDL has queued (it lies below) and runs `draw` with the texture's pixels and the target's
    /// origin and clip as they are set now; false when any of them cannot be had or `draw` draws nothing.
    bool drawOnSoftwareTarget(SDL_Texture* sdlTexture, Texture* texture,
                              const std::function<bool(const sdl::PicturePixels& picture, int originX, int originY,
                                                       const SDL_Rect& clip)>& draw);
    /// Counts a quad drawn on its own (not in a batch).
    void countSingleQuad(bool opaque);

    SDL_Renderer* renderer_;
    std::uint64_t serial_;
    const View* view_ = nullptr;
    Size design_{1, 1};
    int outW_ = 1, outH_ = 1;
    float sx_ = 1, sy_ = 1;
    Color4B clear_{0, 0, 0, 255};
    bool presents_ = false;
    bool plainCopies_ = false;
    SDL_Surface* targetSurface_ = nullptr;

    /// One quad or fill of a frame taken down for comparing with the next one.
    struct Command {
        RefPtr<Texture> texture; // held so that a later picture cannot take its address while it is compared
        QuadVertex corners[4];
        BlendMode blend = BlendMode::Alpha;
        bool fill = false;
        Rect fillRect;
        Color4B fillColour;
        bool sameAs(const Command& o) const;
    };
    struct PixelBox {
        int x0, y0, x1, y1;
    };
    bool boundsOf(const Command& c, PixelBox& box) const;
    /// Whether `c` leaves nothing of what is drawn before it to show in `box`: opaque and upright over all of it.
    bool hidesBelow(const Command& c, const PixelBox& box) const;
    /// A big rectangle over which `c` is opaque (all of it, or within a margin): false for none.
    bool opaqueBoxOf(const Command& c, PixelBox& box) const;
    void drawKeptFrame();
    void replay(const Command& c);
    bool keepsFrame_ = false;
    bool keptValid_ = false;
    bool recording_ = false;
    SDL_Window* window_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    int portX_ = 0, portY_ = 0; // where the design area (outW_ x outH_) lands in the output: a letterbox or all
    int keptX_ = 0, keptY_ = 0;
    std::vector<Command> commands_, previous_;
    std::vector<Rect> redrawn_;
    bool software_ = false; // SDL's software rasteriser: big quads are drawn in pieces
    Look batch_;
    std::vector<sdl::PixelCorner> vertices_;
    std::vector<int> indices_;
    unsigned batches_ = 0, batchesLast_ = 0;
    unsigned quads_ = 0;
    unsigned opaqueQuads_ = 0;
    unsigned skippedQuads_ = 0;
    unsigned trimmedQuads_ = 0;
    std::vector<sdl::TexelRect> parts_;
};

} // namespace engine
