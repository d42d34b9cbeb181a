#pragma once
// Word pictures. A picture is one to three parts separated by spaces, each an emoji or "@name" of a picture
// drawn here (for words the emoji font shows no clear picture of), or "file:PATH" of a PNG or JPEG (a
// teacher's own picture; spaces in PATH written %20, per cent signs %25). Several parts make a group, so that
// "ants" shows three ants.

#include "Canvas.h"

#include <string>
#include <vector>

namespace gen {

// Draws the picture into the whole canvas at the canvas's own size.
bool wordPicture(Canvas& c, const std::string& picture, std::string& error);

// The names that "@name" may take.
const std::vector<std::string>& drawnWordPictures();

} // namespace gen
