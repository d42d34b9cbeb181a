#pragma once

#include "Harness.h"

#include "engine/Geometry.h"
#include "engine/Renderer.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class OffscreenView;
class Texture;
namespace test {

/// Writes a PNG of `width` x `height` whose pixel (x, y) (top-left origin) is `pixel(x, y)`; returns the path.
std::string writePng(const std::string& path, int width, int height, const std::function<Color4B(int, int)>& pixel);
/// A PNG of one colour.
std::string writeSolidPng(const std::string& path, int width, int height, Color4B color);

/// A frame-list entry for `plistFormat2`.
struct PlistFrame {
    std::string name;
    Rect rect; ///< In texture pixels, upright size.
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};
/// A format-2 frame list naming `textureFile` in its metadata.
std::string plistFormat2(const std::vector<PlistFrame>& frames, const std::string& textureFile);

/// A renderer that records every quad drawn (headless drawing tests).
class RecordingRenderer : public Renderer {
public:
    struct Quad {
        Texture* texture;
        QuadVertex corners[4];
        BlendMode blend;
    };
    void beginFrame() override {
        quads.clear();
        ++frames;
    }
    void endFrame() override {}
    void fillRect(const Rect& r, Color4B c) override { rects.push_back({r, c}); }
    void drawQuad(Texture* texture, const QuadVertex corners[4]) override {
        drawQuads(texture, corners, 1, BlendMode::Alpha);
    }
    void drawQuads(Texture* texture, const QuadVertex* corners, std::size_t count, BlendMode blend) override;
    std::vector<Quad> quads;
    std::vector<std::pair<Rect, Color4B>> rects;
    int frames = 0;
};

/// The harness with the director drawing into an offscreen target of `frameSize` pixels, and the texture
/// and sprite-frame caches emptied before and after.
class OffscreenTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Replaces the target by one of `size` pixels (design size stays as set on the view).
    void useTarget(const Size& size);
    /// The last drawn frame's pixel under a design point.
    Color4B pixelAt(const Vec2& designPoint) const;
    OffscreenView* target = nullptr;
};

/// True when every channel differs by at most `tolerance`.
bool near(Color4B a, Color4B b, int tolerance);

/// Prints a colour in test failure messages.
std::string describe(Color4B c);

/// A TrueType font that the machine has (from fonts-dejavu-core).
std::string testFontPath();

} // namespace test
} // namespace engine
