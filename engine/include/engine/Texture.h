#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace sdl {
class ClearCells;
class OpaqueSpans;
class PendingPixels;
class TextureAccess;
struct Pixels;
struct Upload;
} // namespace sdl

/// A decoded picture (RGBA, 8 bits a channel), measured and readable without a renderer: the renderer that
/// draws it makes its upload on first use. A picture read from a file is held once: its decoded pixels are
/// dropped after the upload and decoded again from the file when they are needed (another renderer, a pixel
/// read). Other textures (labels, tests) keep their pixels. Textures come from the TextureCache, or from
/// `createWithPixels`. A picture the cache loads may still be decoding on a worker: its size (from the file's
/// header) is known at once, and whatever first needs its pixels (the upload, a pixel read) takes them, waiting
/// for the decode when it has not finished. A picture whose decode then fails says so once and draws nothing.
class Texture : public Ref {
public:
    /// A copy of `width` x `height` RGBA pixels (8 bits a channel, rows from the top, `pitch` bytes apart).
    /// Null (and a log line) when there are none or the size is not positive.
    static Texture* createWithPixels(int width, int height, const void* rgba, int pitch,
                                     const std::string& key = std::string());
    bool initWithPixels(int width, int height, const void* rgba, int pitch, const std::string& key);
    /// A picture read from the file `key` whose pixels `pixels` brings (the texture cache's loads).
    bool init(std::shared_ptr<sdl::PendingPixels> pixels, const std::string& key);
    bool initWithPendingPixels(std::shared_ptr<sdl::PendingPixels> pixels, const std::string& key);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    /// The cache key: the full path the picture was read from (empty when made from a surface).
    const std::string& getPath() const { return key_; }

    /// One pixel, (0, 0) = top-left of the picture; transparent black outside it.
    Color4B getPixel(int x, int y) const;

    /// Whether the pixels can be decoded again from the file at `getPath()` (the cache sets it for pictures it
    /// reads): then the decoded copy is dropped once uploaded.
    void setReloadableFromFile(bool reloadable);
    bool isReloadableFromFile() const { return reloadable_; }
    /// Whether the decoded pixels are held now (false once dropped after an upload); waits for a decode still
    /// running.
    bool hasDecodedPixels() const;
    /// Whether the pixels are still on their way (decoding), so that taking them now would wait. Never waits.
    bool isDecodePending() const;
    /// Whether its decode failed after its header was read: such a texture draws nothing.
    bool isBroken() const;

    /// Whether every pixel of [x0, x1) x [y0, y1) (texture pixels, top-left origin) is fully opaque, as measured
    /// when the pixels were decoded; false while that is not known yet (still decoding) and for narrow runs
    /// (which the measure leaves out). Quads showing only such pixels need no blending.
    bool isRegionOpaque(int x0, int y0, int x1, int y1) const;

    /// Its fully transparent cells, as measured when the pixels were decoded (for the renderer, which leaves them
    /// out of quads showing texels one to one); null while not known, or when it has none.
    const sdl::ClearCells* getClearCells() const { return clearCells_.get(); }

    /// Whether labels and particles should sample it smoothly (linear) when scaled; on by default.
    void setAntiAliased(bool on) { antiAliased_ = on; }
    bool isAntiAliased() const { return antiAliased_; }

    Texture(); ///< Use createWithPixels or the cache.

private:
    friend class sdl::TextureAccess; // the drawing layer: surfaces in, uploads out
    /// The pixels decoded again from the file, or null with one log line.
    std::unique_ptr<sdl::Pixels> decodeAgain() const;
    /// Takes the pixels still on their way (waiting for them); false when there are none to draw.
    bool settlePixels() const;

    mutable std::shared_ptr<sdl::PendingPixels> pending_;       // until the pixels are taken
    mutable std::unique_ptr<sdl::Pixels> pixels_;               // RGBA32; null once dropped after an upload
    mutable bool broken_ = false;                               // the decode failed (said once)
    mutable std::shared_ptr<const sdl::OpaqueSpans> opaque_;    // kept when the pixels are dropped
    mutable std::shared_ptr<const sdl::ClearCells> clearCells_; // likewise
    struct OpaqueAnswer {
        std::uint64_t region;
        bool opaque;
    };
    mutable std::vector<OpaqueAnswer> opaqueAnswers_; // the regions drawn lately, asked every frame
    mutable std::size_t nextAnswer_ = 0;
    std::unique_ptr<sdl::Upload> upload_; // made and filled by the renderer that draws it
    int width_ = 0;
    int height_ = 0;
    bool antiAliased_ = true;
    bool reloadable_ = false;
    std::string key_;
};

// Ownership: a texture owns its pixels while it holds them, and the record of its upload. The upload itself belongs
// to the renderer that made it; the record lets it go only while that renderer is alive (the renderer frees the rest
// with itself).

} // namespace engine
