#pragma once
// Packs frames into one texture and writes the frame list (plist format 2).

#include "Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace gen {

struct PackedFrame {
    std::string name;
    std::unique_ptr<Canvas> picture;
    int x = 0, y = 0;
};

// Shelf packing, tallest first; returns the texture size.
void packFrames(std::vector<PackedFrame>& frames, int& width, int& height);
std::string plistText(const std::vector<PackedFrame>& frames, const std::string& textureFile, int width, int height);
// Writes PNG or JPEG by the file's extension.
bool savePicture(const Canvas& c, const std::string& path, std::string& error);

} // namespace gen
