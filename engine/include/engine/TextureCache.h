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

    // Four ways in and out, one path each: load (the texture now), load in the background (the texture on a
    // later frame), prefetch (a picture file readied for a load to come) and unload.

    /// Load: the texture for `path` now (or the cached one). It is cached at once with the size its file's header
    /// states; its pixels are decoded on a worker, and its first upload or pixel read takes them, waiting when the
    /// decode has not finished; its upload is made ahead of its first draw, one picture a frame. Null and one log
    /// line when the file is missing, unreadable, not a PNG or JPEG, or its header is refused, or when a decode
    /// already finished failed; a decode that fails later says so once and the texture draws nothing. A picture
    /// being decoded in the background or prefetched is not decoded again: this takes that decode over (a
    /// background load's callbacks then run on a later frame as usual).
    Texture* load(const std::string& path);
    /// Load in the background: decodes `path` on a worker; the texture is cached and `done` called on the engine
    /// thread (through the scheduler's hand-over queue, so never from inside this call). A request for a path
    /// already being loaded joins that load; a cached or prefetched path completes on the next frame. `done` gets
    /// null (and a log line was written) when the picture is missing or cannot be decoded. Without `done`, the
    /// picture is only decoded ahead of a load to come (for pictures a coming scene needs): the load that needs a
    /// missing picture says so, and a prefetched one is left for its load.
    void loadInBackground(const std::string& path, std::function<void(Texture*)> done = nullptr);
    /// Prefetch: readies the picture file at `fullPath` for a load still to come that will find it there (pictures
    /// whose search paths are not registered yet): its texture is made now from the file's header, decoded in the
    /// background and uploaded ahead, but cached only when that load asks for it, in its order. Nothing when it is
    /// cached or readied already; a missing or refused file is left for the load to report.
    void prefetch(const std::string& fullPath);
    /// Unload: forgets the picture under `key` (a name as given to a load, or a full path), loaded or prefetched
    /// and not asked for yet; textures in use stay alive through their users' references.
    void unload(const std::string& key);
    /// Forgets every picture, loaded or prefetched.
    void unloadAll();

    /// The cached texture for `key` (a name as given to a load, or a full path), or null.
    Texture* getTextureForKey(const std::string& key) const;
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
    void addTexture(Texture* texture, const std::string& key);
    void removeTexture(Texture* texture);
    std::map<std::string, RefPtr<Texture>> textures_; // by full path
    std::map<std::string, std::string> aliases_;      // name as asked for -> full path
    std::map<std::string, RefPtr<Texture>> readied_;  // by full path: made ahead of their load, not cached yet
    Async* async_ = nullptr;
};

// Ownership: the cache retains every texture it holds until it is removed or the cache is destroyed.

} // namespace engine
