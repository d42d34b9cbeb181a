#pragma once

#include "engine/Ref.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class Texture;

/// Textures by full path. Pictures are found through FileUtils; PNG and JPEG are decoded by SDL2_image.
/// Works without a renderer: textures keep their pixels and are uploaded by a renderer when first drawn.
class TextureCache {
public:
    static TextureCache* getInstance();
    /// Waits for background loads, drops every texture and the instance (tests, shutdown).
    static void destroyInstance();

    /// Loads `path` now (or returns the cached texture): the texture is cached at once with the size its file's
    /// header states, and its pixels are decoded on a worker (its first upload or pixel read takes them, waiting
    /// when the decode has not finished); its upload is made ahead of its first draw, one picture a frame. Null
    /// and one log line when the file is missing, unreadable, not a PNG or JPEG, or its header is refused, or
    /// when a decode already finished failed; a decode that fails later says so once and the texture draws
    /// nothing. The cache keeps a reference. A picture being decoded in the background is not decoded again:
    /// this takes that decode over (the background load's callbacks then run on a later frame as usual).
    Texture* addImage(const std::string& path);
    /// Starts decoding `path` in the background so that a later `addImage` finds it ready (or waits for the one
    /// decode in flight); nothing when it is cached or already being loaded. For pictures a coming scene needs.
    void prefetchImage(const std::string& path);
    /// Readies the picture at `fullPath` for a load still to come that will find it there (pictures whose search
    /// paths are not registered yet): its texture is made now from the file's header, decoded in the background
    /// and uploaded ahead, but cached only when that load asks for it, in its order. Nothing when it is cached
    /// or readied already; a missing or refused file is left for the load to report.
    void prepareImageFile(const std::string& fullPath);
    /// Drops every picture readied by `prepareImageFile` that no load has asked for (a decode not begun is
    /// skipped): for readied pictures that turn out not to be wanted after all.
    void dropPreparedImages();
    /// Decodes `path` on a worker thread; the texture is cached and `done` called on the engine thread
    /// (through the scheduler's hand-over queue, so never from inside this call). A request for a path
    /// already being loaded joins that load; a cached path completes on the next frame. `done` gets null
    /// (and a log line was written) when the picture is missing or cannot be decoded.
    void addImageAsync(const std::string& path, std::function<void(Texture*)> done);

    /// The cached texture for `key` (a name as given to addImage, or a full path), or null.
    Texture* getTextureForKey(const std::string& key) const;
    /// Adds a texture under `key` (replacing any other under that key).
    void addTexture(Texture* texture, const std::string& key);
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    /// Drops every cached texture (textures in use stay alive through their users' references).
    void removeAllTextures();
    /// The decoded size of the cached pictures (width x height x 4 bytes each), whether or not their decoded
    /// copy is still held: what the pictures weigh once uploaded.
    std::size_t getCachedPixelBytes() const;
    /// Background loads requested and not yet completed.
    std::size_t pendingAsyncLoads() const;
    /// Blocks until the workers have decoded everything asked of them (completion still waits for the next
    /// frame), at most `timeoutSeconds`; false on time-out. For loading screens, tools and tests.
    bool waitForDecodes(double timeoutSeconds);

private:
    TextureCache();
    ~TextureCache();
    struct Async;
    Async& async();
    void schedulePoll();
    void completeAsync();
    void uploadNext();
    /// The texture readied ahead for `full`, now cached; null when none, or when its decode failed already
    /// (said then; it stays readied for the caller to drop).
    RefPtr<Texture> takeReadied(const std::string& full);
    std::map<std::string, RefPtr<Texture>> textures_; // by full path
    std::map<std::string, std::string> aliases_;      // name as asked for -> full path
    std::map<std::string, RefPtr<Texture>> readied_;  // by full path: made ahead of their load, not cached yet
    Async* async_ = nullptr;
};

// Ownership: the cache retains every texture it holds until it is removed or the cache is destroyed.

} // namespace engine
