#pragma once

#include "engine/Geometry.h"

#include <string>
#include <vector>

namespace engine {

/// One frame of a sprite sheet's frame list. The rectangle is in texture pixels, origin top-left, with the
/// frame's upright size; a rotated frame is stored turned 90 degrees clockwise, occupying h x w pixels. The
/// offset goes from the untrimmed centre to the trimmed centre, x right and y up; `original` is the untrimmed
/// size.
struct FrameListEntry {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases; // further names of the same frame (format 3)
};

/// A frame list (".plist", Apple property-list XML) as read from its text, before any picture is loaded.
struct FrameList {
    int format = 0;
    std::string textureFile;            // "metadata" "realTextureFileName", else "textureFileName"; empty when neither
    Size textureSize;                   // "metadata" "size", zero when absent or unreadable
    std::vector<FrameListEntry> frames; // in the list's order
    int skipped = 0;                    // damaged entries left out: missing or non-finite numbers, negative sizes
};

enum class FrameListStatus { Read, NotPropertyList, NoFrames, UnknownFormat };

/// Reads the frame list in `text` into `list`. Formats 0 to 3 (see SpriteFrameCache). On NotPropertyList,
/// `detail` holds the XML parser's message or "no top dictionary".
FrameListStatus parseFrameList(const std::string& text, FrameList& list, std::string& detail);

/// What is wrong with a list that was not read, as a predicate for "frame list NAME ...": "is not a property
/// list (DETAIL)", "has no frames" or "has unknown format N". Empty for FrameListStatus::Read.
std::string frameListProblem(FrameListStatus status, const FrameList& list, const std::string& detail);

/// The picture the frames of `list`, read from the file `plist`, are drawn from when nobody names another: the
/// list's texture file, else `plist` with ".png" for its extension. It is looked for beside the list first.
std::string framePictureName(const FrameList& list, const std::string& plist);

/// Whether the pixels `frame` is stored in lie inside a picture of `width` x `height` pixels.
bool frameLiesInside(const FrameListEntry& frame, int width, int height);

} // namespace engine
