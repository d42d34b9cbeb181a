#pragma once
// The one writer of sprite-sheet frame lists (Apple property-list XML, format 2), as the engine's sprite-frame
// cache reads them: the content generator, the demo and the test fixtures write their sheets with it.

#include <string>
#include <vector>

namespace pack {

// One frame of a sheet. The rectangle is in texture pixels, origin top-left, with the frame's upright size (a
// rotated frame occupies height x width pixels). The offset goes from the untrimmed centre to the trimmed
// centre, x right and y up.
struct SheetFrame {
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    double offsetX = 0, offsetY = 0;
    double sourceWidth = 0, sourceHeight = 0; // the untrimmed size; 0: the frame's own size
};

// The frame list naming `textureFile` in its metadata; the texture's size is written too when it is given.
std::string frameListText(const std::vector<SheetFrame>& frames, const std::string& textureFile, int textureWidth = 0,
                          int textureHeight = 0);

} // namespace pack
