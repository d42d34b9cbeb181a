#pragma once
// What the audit checks of the pack's look: that the main menu's pictures stand clear of each other, and that
// the letter row's black and grey text reads well on the play background.

#include "Pack.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audit {

// One picture of the main menu as the game places it: centred on (x, y), w by h design units.
struct Piece {
    std::string name;
    pack::Area area;
    std::vector<std::string> mayOverlap; // pieces it is drawn against on purpose (a glow behind its button)
};

// The box a w by h picture centred on (x, y) sweeps while it rotates up to `maxDegrees` either way.
pack::Area sweptBox(double x, double y, double w, double h, double maxDegrees = 0);

// Whether two areas share more than an edge.
bool overlap(const pack::Area& a, const pack::Area& b);

// Every pair of pieces that overlap, except where one names the other, as "A overlaps B".
std::vector<std::string> overlaps(const std::vector<Piece>& pieces);

// The main menu as the game builds it from one screen's anchors: level buttons (lowered by 5% of their glow's
// height, swept by their wiggle or, in 1D, their rocking), glows, number badges, the second menu's icons (the
// maker icon at half size), the main object (swept by its wiggle), in 1C the four dinosaurs beside the first two
// buttons (swept by their rocking), and the title area of the background; and the reach of each star as it
// flashes to three times its size while turning. `frameSize` gives a frame's size, false when there is none
// (its piece is then left out).
using FrameSizeLookup = std::function<bool(const std::string& frame, double& w, double& h)>;
struct MenuLayout {
    std::vector<Piece> pieces;
    std::vector<pack::Area> stars;
    pack::Area title;
};
// Whether a screen entry holds every anchor the main menu reads, with the right types.
bool menuAnchorsReadable(const rapidjson::Value& screen);
// `anchors` must be readable (menuAnchorsReadable of its screen).
MenuLayout menuLayout(const rapidjson::Value& anchors, const std::string& edition, int width, int height,
                      const FrameSizeLookup& frameSize);
// What is wrong with a layout: no piece may cover another, except a glow behind its own button and the
// dinosaurs among the buttons, glows and each other; no star may flash over the title.
std::vector<std::string> menuProblems(const MenuLayout& layout);

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// WCAG contrast ratio of two relative luminances, 1 to 21.
double contrastRatio(double a, double b);

// The letter row's colours and how well each must read: black (0, 0, 0) at 7:1, and the engine's grey
// (166, 166, 166) at 2:1. No ground serves both well (grey reaches only 2.44:1 even on white, and a ground dark
// enough for grey to stand out leaves black under 3:1), so the ground must be light: near white for grey.
struct InkRule {
    const char* name;
    std::uint8_t r, g, b;
    double minimum;
};
const std::vector<InkRule>& letterRowInks();
// Share of the band's pixels allowed below a minimum (anti-aliased edges of scenery).
constexpr double kContrastTolerance = 0.01;

// How the ground of a band measures against one ink.
struct BandContrast {
    double shareBelow = 0; // share of pixels under the minimum contrast
    double worst = 0;      // the lowest contrast of any pixel
    double typical = 0;    // the median contrast
};
// Contrast of the ink against each luminance of a band's pixels.
BandContrast measureBand(const std::vector<double>& luminances, const InkRule& ink);

// The labels of one word's letter row as the gameplay scene places them: shown texts (a component of more
// than two bytes shows its first two), touching, centred on the screen's middle, label centres at 0.6 of the
// label height, and in edition 1D a last "t", "f" or "th" of a 3- or 4-component word moved right by 15% of
// its width. `width` gives the label width of a text; `labelHeight` is the font's line height.
std::vector<pack::Area> letterRowBoxes(const std::vector<std::string>& components, double screenWidth,
                                       double labelHeight, bool edition1D,
                                       const std::function<double(const std::string&)>& width);

} // namespace audit
