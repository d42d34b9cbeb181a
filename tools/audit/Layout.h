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
    bool drawn = true;                   // false for an area that only takes touches: it may leave the screen
};

// The box a rectangle sweeps while it turns about (px, py) up to `maxDegrees` either way.
pack::Area sweptAbout(const pack::Area& box, double px, double py, double maxDegrees);

// The pieces that leave a width by height screen, as "NAME leaves the screen".
std::vector<std::string> offScreen(const std::vector<Piece>& pieces, int width, int height);

// The part of a frame that is drawn (its pixels with any opacity), in the frame's own units from its lower-left
// corner; false when unknown (the whole frame then counts).
using InkLookup = std::function<bool(const std::string& frame, pack::Area& ink)>;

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
    int width = 0, height = 0;
    std::vector<double> buttonX; // the level buttons' centres, a row centred on the screen
};
// `anchors` as the game's data check accepts them (GameDataCheck::checkGameData); "stars" may be absent.
// In 1C a dinosaur counts where it is drawn (`ink`) as it rocks: one behind the buttons may be hidden by them
// and by their glows; the one in front may cover none of them, and the area where it takes touches may reach
// no level button but its own.
MenuLayout menuLayout(const rapidjson::Value& anchors, const std::string& edition, int width, int height,
                      const FrameSizeLookup& frameSize, const InkLookup& ink = {});
// What is wrong with a layout: no piece may cover another, except a glow behind its own button and the
// dinosaurs behind the buttons; no star may flash over the title; nothing drawn leaves the screen.
std::vector<std::string> menuProblems(const MenuLayout& layout);
// Whether the row of level buttons stands in the middle of the screen, as the whole menu is laid out.
std::vector<std::string> menuRowProblems(const MenuLayout& layout);

// The gameplay scene as the game builds it from one screen's anchors: the word picture in its light disc, the
// back button, the three answer buttons, the score strip swinging as it fills and the character(s) peeking out
// of it, at the sizes `frameSize` gives (the game's frames of the first level, and "scoreStrip0.png").
struct GameplayLayout {
    std::vector<Piece> pieces;
    int width = 0, height = 0;
    std::vector<double> answerX; // the answer buttons' centres, a row centred on the screen
};
// `anchors` as the game's data check accepts them.
GameplayLayout gameplayLayout(const rapidjson::Value& anchors, const std::string& edition, int width, int height,
                              const FrameSizeLookup& frameSize);
// What is wrong with it: overlaps (a peeking character may overlap its strip), pieces off the screen, an
// answer row off the screen's middle.
std::vector<std::string> gameplayProblems(const GameplayLayout& layout);

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// WCAG contrast ratio of two relative luminances, 1 to 21.
double contrastRatio(double a, double b);

// The game's letter-row inks (rules::kLetterInks) and how well each must read against what is drawn behind it:
// black at 7:1, grey at 3:1. Both can only be met on a light ground, where black reads best anyway.
struct InkRule {
    const char* name;
    std::uint8_t r, g, b;
    double minimum;
};
const std::vector<InkRule>& letterRowInks();
// How far apart the two inks must stay, as a contrast between themselves, so that neighbouring components
// still read as two.
constexpr double kInkSeparation = 3.0;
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

// A label's text as the font draws it: coverage of each pixel, rows counting down from the top.
struct GlyphMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage; // width x height
};

// The ground under a label's letters.
struct GlyphContrast {
    double lowest = 0;      // the lowest contrast of the ink against any pixel behind a letter
    std::size_t pixels = 0; // pixels of the letters measured (those at least half covered)
};
// The ink against the ground behind each letter pixel of `mask`, the label's box centred on (centreX, centreY);
// `ground` gives the relative luminance at a point (y counting up), the point being a pixel's centre.
GlyphContrast measureGlyphs(const GlyphMask& mask, double centreX, double centreY, const InkRule& ink,
                            const std::function<double(double x, double y)>& ground);

// The labels of one word's letter row as the gameplay scene places them: shown texts (a component of more
// than two bytes shows its first two), touching, centred on the screen's middle, label centres at 0.6 of the
// label height, and where the edition's row shifts the last letter (1D) a last "t", "f" or "th" of a 3- or 4-component
// word moved right by 15% of its width. `width` gives the label width of a text; `labelHeight` is the font's line
// height.
std::vector<pack::Area> letterRowBoxes(const std::vector<std::string>& components, double screenWidth,
                                       double labelHeight, bool shiftsLastLetter,
                                       const std::function<double(const std::string&)>& width);

} // namespace audit
