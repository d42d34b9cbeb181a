#pragma once

#include "engine/Ref.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class SpriteFrame;
class Texture;

/// Sprite frames by name, read from sprite-sheet frame lists (".plist", Apple property-list XML).
///
/// Formats read: 0 (x, y, width, height, offsetX, offsetY, originalWidth, originalHeight), 1 and 2 ("frame"
/// "{{x,y},{w,h}}", "offset" "{x,y}", "rotated", "sourceColorRect", "sourceSize") and 3 ("textureRect",
/// "spriteOffset", "spriteSize", "spriteSourceSize", "textureRotated", "aliases"). Rectangles are in texture
/// pixels, origin top-left; w and h are the frame's upright (unrotated) size. A rotated frame is stored turned
/// 90 degrees clockwise, occupying h x w pixels. Offsets are from the untrimmed centre to the trimmed centre,
/// x right and y up. The texture is "metadata" "realTextureFileName" or "textureFileName", else the frame list's
/// name with ".png", looked up beside the frame list first.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    /// Adds the frames of `plist` with the texture its metadata names. A list already loaded is not loaded again.
    void addSpriteFramesWithFile(const std::string& plist);
    /// Adds the frames of `plist` on the picture `textureFile` (through the texture cache).
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    /// Adds the frames of `plist` on `texture`.
    void addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    /// Whether the frames of `plist` are loaded.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame called `name`, or null and the log line "missing sprite frame: NAME".
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    /// The same without the log line (for tests of whether a frame exists).
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    /// The names of every frame held, in name order.
    std::vector<std::string> getFrameNames() const;

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

    /// Called with every frame name asked for that is not loaded (the asset audit collects them).
    void setMissingFrameObserver(std::function<void(const std::string&)> observer);

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    bool loadList(const std::string& plist, Texture* texture, const std::string& textureFile);
    std::string keyFor(const std::string& plist) const;

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> lists_; // frame names by frame-list key
    std::function<void(const std::string&)> missing_;
};

// Ownership: the cache retains its frames; frames retain their texture.

} // namespace engine
