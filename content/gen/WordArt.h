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

// A teacher's picture file (PNG or JPEG) decoded; its size is read from its header first and a picture of a zero
// side or over the engine's limit is refused unread. Null with `error` worded to follow the file's name
// ("is refused: its header claims 20000x20000 pixels ...") when it cannot be used.
SDL_Surface* loadPictureFile(const std::string& path, std::string& error);

// The names that "@name" may take.
const std::vector<std::string>& drawnWordPictures();

} // namespace gen
