#pragma once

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

    /// Loads `path` now (or returns the cached texture). Null and one log line when the file is missing or
    /// cannot be decoded. The cache keeps a reference. A picture being decoded in the background is not
    /// decoded again: this waits for that decode and takes its result (the background load's callbacks then
    /// run on the next frame as usual).
    Texture* addImage(const std::string& path);
    /// Starts decoding `path` in the background so that a later `addImage` finds it ready (or waits for the one
    /// decode in flight); nothing when it is cached or already being loaded. For pictures a coming scene needs.
    void prefetchImage(const std::string& path);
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
    /// Blocks until the worker has decoded everything asked of it (completion still waits for the next
    /// frame), at most `timeoutSeconds`; false on time-out. For loading screens, tools and tests.
    bool waitForDecodes(double timeoutSeconds);

private:
    TextureCache();
    ~TextureCache();
    struct Async;
    void completeAsync();
    /// The background decode of `full` taken over by a synchronous load: waits for it; null when none runs.
    Texture* takeOverAsync(const std::string& full, bool& wasInFlight);
    std::map<std::string, Texture*> textures_;   // retained, by full path
    std::map<std::string, std::string> aliases_; // name as asked for -> full path
    Async* async_ = nullptr;
};

// Ownership: the cache retains every texture it holds until it is removed or the cache is destroyed.

} // namespace engine
