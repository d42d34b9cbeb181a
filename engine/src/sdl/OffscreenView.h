#pragma once

#include "engine/View.h"

#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

class Node;
class SdlRenderer;

/// A view that draws into memory: an RGBA surface with SDL's software renderer (no window and no video
/// driver needed). For tests, screenshots and benchmarks: the last finished frame can be read pixel by pixel
/// and saved as PNG.
class OffscreenView : public View {
public:
    static OffscreenView* create(const Size& frameSize, const std::string& title = "offscreen");
    bool init(const std::string& title, const Size& frameSize) override;
    ~OffscreenView() override;

    /// Makes this the director's view and its renderer the director's renderer.
    void attachToDirector();
    SdlRenderer* getRenderer() const { return renderer_.get(); }

    /// Resizing makes a new surface and renderer (textures upload again on their next draw).
    void setFrameSize(const Size& size) override;

    /// A pixel of the frame, (0, 0) = top-left pixel.
    Color4B readPixel(int x, int y) const;
    /// The pixel under a design point (origin bottom-left, y up).
    Color4B readDesignPixel(const Vec2& designPoint) const;
    /// Draws `root` and its subtree as one frame into this target (screenshots of a running scene).
    void drawNode(Node* root);
    /// Writes the frame as PNG (SDL2_image); false and a log line on failure.
    bool saveFrameToPNG(const std::string& path) const;
    SDL_Surface* getSurface() const { return surface_; }

private:
    bool makeTarget();
    void destroyTarget();
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

// Ownership: owns its surface, the SDL software renderer on it and the engine renderer wrapping that.
// The director keeps a plain pointer to the renderer: the view clears it when it goes away.

} // namespace engine
