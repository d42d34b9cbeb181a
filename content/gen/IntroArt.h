#pragma once
// The studio logo of the intro: the back panel, the logo text and letters, the three children and the stars.

#include "Canvas.h"

#include <string>
#include <vector>

namespace gen {

// Draws the intro recipe `a` ("intropanel", "introtext", "introletter:L", "child:N:part[:face]",
// "introstar:N") into the canvas; false when `a` is not one of them.
bool drawIntroArt(const std::vector<std::string>& a, Canvas& c);

} // namespace gen
