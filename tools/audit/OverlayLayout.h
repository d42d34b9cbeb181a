#pragma once
// What the audit checks of the main menu's overlays: that the settings panel's buttons and captions stand
// inside the panel and clear of each other, that the pages' close button and the guide's arrow stand on the
// screen and clear of each other, and that the panel's captions are tall enough to read.

#include "Layout.h"

#include <string>
#include <vector>

namespace audit {

// One overlay as the game builds it on one screen: its pieces, and the area they must stay inside (the panel's
// picture for settings, the screen for the pages).
struct OverlayLayout {
    std::string name;                       // "settings", "guide", "credits", "maker"
    pack::Area frame;                       // the area every piece must stay inside
    std::vector<Piece> pieces;              // touch areas and pictures, by the names the panel shows
    std::vector<Piece> captions;            // the pieces that carry text, with their own picture's box
    std::vector<std::string> captionFrames; // the frame of each caption
};

// The four overlays on a screen of `width` x `height`, with the frames' sizes from `frameSize` (a flag or icon
// takes the larger of its full and faded pictures, a button the larger of its touch area and its picture). An
// overlay whose frames are missing is left out (the missing frames are reported on their own).
std::vector<OverlayLayout> overlayLayouts(int width, int height, const FrameSizeLookup& frameSize);

// Captions must be at least this share of the screen height tall to be read from a child's arm's length.
constexpr double kMinCaptionShare = 0.04;
// Caption text against the panel under it, as WCAG asks of normal text.
constexpr double kMinCaptionContrast = 4.5;

// Pieces that overlap, that reach outside the overlay's area, and captions shorter than kMinCaptionShare of
// `screenHeight`.
std::vector<std::string> overlayProblems(const OverlayLayout& layout, int screenHeight);

} // namespace audit
