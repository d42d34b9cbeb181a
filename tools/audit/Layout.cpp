/*
 * Turns a content pack's menu and gameplay anchors into named boxes in screen units, y pointing
 * up, and reports boxes that overlap, leave the screen or stand in a row off the middle. The
 * layout builders take frame sizes from a lookup and positions from the JSON and the game's own
 * rules, widening each box for the turning its picture does. The problem functions then read the
 * finished layout and return one text line per finding. A second group measures how well letter
 * inks read against the ground behind them, from luminance through contrast ratio to figures for a
 * band or a single glyph, and gives the boxes the letters of a word take up.
 */
#include "Layout.h"

#include "rules/Editions.h"
#include "rules/GameplayLayout.h"
#include "rules/LetterRowLayout.h"
#include "rules/MenuLayout.h"

#include <algorithm>
#include <cmath>

namespace audit {

// Gives the bounding box at a turn of maxDegrees about the box's own centre; the sign of the angle
// does not matter, and zero gives the plain box. A 100 by 50 picture at 30 degrees has half sizes
// (86.6 + 25) / 2 = 55.8 and (43.3 + 50) / 2 = 46.7.
pack::Area sweptBox(double x, double y, double w, double h, double maxDegrees) {
    // A rectangle turned by up to maxDegrees (under 90) is widest at the full turn.
    const double a = std::abs(maxDegrees) * 3.14159265358979323846 / 180;
    const double halfW = (w * std::cos(a) + h * std::sin(a)) / 2;
    const double halfH = (h * std::cos(a) + w * std::sin(a)) / 2;
    return {x - halfW, y - halfH, x + halfW, y + halfH};
}

// For a turn about a point that need not be the centre of the box. The full turn alone would not
// do: a corner 100 straight above the pivot reaches 17.4 to each side at 10 degrees, but its
// greatest height of 100 is met upright, at k = 0.
pack::Area sweptAbout(const pack::Area& box, double px, double py, double maxDegrees) {
    // Each corner moves on an arc: sample the turn finely enough that the sampled bounds miss by a
    // negligible fraction of a unit.
    pack::Area out{1e18, 1e18, -1e18, -1e18};
    const int steps = 64;
    const double corners[4][2] = {
        {box.left, box.bottom}, {box.right, box.bottom}, {box.left, box.top}, {box.right, box.top}};
    for (int k = -steps; k <= steps; ++k) {
        // Multiplying by maxDegrees first keeps the division in doubles; k / steps by itself would
        // be an integer division and drop every step but the two ends to zero.
        const double a = maxDegrees * k / steps * 3.14159265358979323846 / 180;
        const double c = std::cos(a), sn = std::sin(a);
        for (const auto& p : corners) {
            const double dx = p[0] - px, dy = p[1] - py;
            const double x = px + dx * c - dy * sn, y = py + dx * sn + dy * c;
            out = {std::min(out.left, x), std::min(out.bottom, y), std::max(out.right, x), std::max(out.top, y)};
        }
    }
    return out;
}

// Pieces with drawn unset, such as touch areas, may reach past the edge, since nobody sees them.
// The screen runs from 0 to width and from 0 to height.
std::vector<std::string> offScreen(const std::vector<Piece>& pieces, int width, int height) {
    std::vector<std::string> found;
    for (const Piece& p : pieces) {
        // Half a unit of rounding in the anchors is not a picture leaving the screen.
        const double slack = 0.5;
        if (p.drawn && (p.area.left < -slack || p.area.bottom < -slack || p.area.right > width + slack ||
                        p.area.top > height + slack)) {
            found.push_back(p.name + " leaves the screen");
        }
    }
    return found;
}

// The comparisons are strict, so boxes that merely share an edge, one ending at 100 and the next
// starting there, do not overlap.
bool overlap(const pack::Area& a, const pack::Area& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Compares each pair once. Permission is looked up by name and counts from either side, so one
// piece of a pair listing the other is enough, and a name spelled differently in mayOverlap
// silently permits nothing. Whether a piece is drawn plays no part here.
std::vector<std::string> overlaps(const std::vector<Piece>& pieces) {
    std::vector<std::string> found;
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& a = pieces[i];
            const Piece& b = pieces[j];
            auto names = [](const Piece& p, const Piece& other) {
                return std::find(p.mayOverlap.begin(), p.mayOverlap.end(), other.name) != p.mayOverlap.end();
            };
            if (names(a, b) || names(b, a)) {
                continue;
            }
            if (overlap(a.area, b.area)) {
                found.push_back(a.name + " overlaps " + b.name);
            }
        }
    }
    return found;
}

// A frame the size lookup does not know adds no piece, so it raises no layout problem either.
// Apart from "stars", the keys read here must exist with the expected types, because rapidjson
// asserts on a missing member instead of returning a default.
MenuLayout menuLayout(const rapidjson::Value& a, const std::string& edition, int width, int height,
                      const FrameSizeLookup& frameSize, const InkLookup& ink) {
    MenuLayout layout;
    layout.width = width;
    layout.height = height;
    auto place = [&](const std::string& name, const std::string& frame, double x, double y, double scale,
                     double degrees, const std::vector<std::string>& mayOverlap) {
        double w = 0, h = 0;
        if (frameSize(frame, w, h)) {
            layout.pieces.push_back({name, sweptBox(x, y, w * scale, h * scale, degrees), mayOverlap});
        }
    };
    const int code = rules::editionCodeForName(edition);
    struct Point {
        double x, y;
    };
    std::vector<Point> buttons;
    std::vector<std::string> amongButtons;
    const auto& levels = a["levels"].GetArray();
    for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
        const rapidjson::Value& lv = levels[i];
        const std::string button = "level button " + std::to_string(i);
        const std::string glow = "glow of level button " + std::to_string(i);
        const std::string shadow = lv["shadowname"].GetString();
        const double x = lv["x"].GetInt(), y = lv["y"].GetInt();
        double offset = 0, gw = 0, gh = 0;
        // With a known shadow frame the glow stays on the anchor and the button itself sits lower
        // by the drop worked out from the glow's height. Without one the offset stays 0 and the
        // button stands on its anchor.
        if (!shadow.empty() && frameSize(shadow, gw, gh)) {
            offset = rules::levelButtonDrop(static_cast<float>(gh));
            layout.pieces.push_back({glow, sweptBox(x, y, gw, gh), {button}});
        }
        // Every button wiggles when chosen; some editions also rock them.
        const double turn =
            std::max(std::abs(rules::levelButtonRocking(code, static_cast<int>(i))), rules::kLevelWiggle);
        place(button, lv["imagename"].GetString(), x, y - offset, 1, turn, {});
        // Badges have anchors of their own and do not follow the drop. Their names count from 1
        // while buttons count from 0, so "number badge 1" belongs to "level button 0"; the list of
        // harmless names below relies on this spelling.
        place("number badge " + std::to_string(i + 1), lv["numbername"].GetString(), lv["numberx"].GetInt(),
              lv["numbery"].GetInt(), 1, 0, {});
        // Stored even when the button's frame was not found, so that the index in buttons stays
        // the level's index, which d.button uses further down.
        buttons.push_back({x, y - offset});
        layout.buttonX.push_back(x);
        amongButtons.push_back(button);
        amongButtons.push_back(glow);
    }
    const auto& dinos = rules::menuDinosaurs(code);
    // The count is tested before d.button indexes buttons; a menu with fewer levels gets no
    // dinosaur pieces at all.
    if (!dinos.empty() && buttons.size() >= static_cast<size_t>(rules::kDinosaurButtons)) {
        for (const auto& d : dinos) {
            double w = 0, h = 0;
            if (!frameSize(d.frame, w, h)) {
                continue;
            }
            const Point& b = buttons[static_cast<size_t>(d.button)];
            // The offsets are fractions of the dinosaur's own frame, counted from the button's
            // dropped position: fx = 0.5 with a frame 80 wide puts the centre 40 to the right.
            const double cx = b.x + d.fx * w, cy = b.y + d.fy * h;
            // The whole frame stands in when there is no ink lookup, or when the lookup leaves the
            // area untouched.
            pack::Area drawnPart{0, 0, w, h};
            if (ink) {
                ink(d.frame, drawnPart);
            }
            // The ink is measured from the frame's lower left corner, so half the frame is taken
            // off to reach screen units: with cx = 300, w = 80 and ink starting at 10, the left
            // edge is 270. The ink may lie off the frame's middle, which is why the sweep goes
            // about cx, cy and not about the centre of this box.
            const pack::Area drawnBox = {cx - w / 2 + drawnPart.left, cy - h / 2 + drawnPart.bottom,
                                         cx - w / 2 + drawnPart.right, cy - h / 2 + drawnPart.top};
            const std::string name = std::string("dinosaur ") + d.frame;
            // Behind the buttons a dinosaur may be hidden by them; in front it covers what it overlaps.
            layout.pieces.push_back({name, sweptAbout(drawnBox, cx, cy, std::abs(d.rockFirst)),
                                     d.front ? std::vector<std::string>{} : amongButtons});
            if (d.front) {
                // Touches on it choose its level: it may reach its own button, and pictures nobody touches.
                std::vector<std::string> harmless = {name, "level button " + std::to_string(d.button),
                                                     "glow of level button " + std::to_string(d.button), "the title"};
                for (size_t i = 0; i < buttons.size(); ++i) {
                    harmless.push_back("number badge " + std::to_string(i + 1));
                }
                for (const auto& other : dinos) {
                    if (other.button == d.button) {
                        harmless.push_back(std::string("dinosaur ") + other.frame);
                    }
                }
                // The touch area takes the full frame, not just its ink. The closing false keeps
                // it out of the off-screen test while overlaps still compares it, so reaching
                // another level's button is reported.
                layout.pieces.push_back({"where " + name + " takes touches",
                                         sweptBox(cx, cy, w, h, std::abs(d.rockFirst)), harmless, false});
            }
        }
    }
    for (const auto& icon : rules::secondMenuIcons()) {
        place(icon.name, icon.normal, a[icon.anchor.x].GetInt(), a[icon.anchor.y].GetInt(), icon.scale, 0, {});
    }
    const rapidjson::Value& object = a["gameobject"];
    // An empty image name means the screen has no main object.
    if (object["imagename"].GetStringLength()) {
        place("main object", object["imagename"].GetString(), object["x"].GetInt(), object["y"].GetInt(), 1,
              rules::kMainObjectWiggle, {});
    }
    layout.title = pack::menuTitleArea(width, height);
    // The title is a piece as well as a field: as a piece it is compared with everything else
    // placed, and as a field it is what the stars are tested against.
    layout.pieces.push_back({"the title", layout.title, {}});
    double sw = 0, sh = 0;
    if (frameSize(rules::kStarFrame, sw, sh)) {
        // A star turns while it flashes: its corners sweep a circle of its flashed half diagonal.
        const double reach = rules::kStarFlashScale * std::hypot(sw, sh) / 2;
        // A named constant, so that both branches of the conditional below are const lvalues and
        // the loop refers to the array in place; rapidjson values cannot be copied.
        const rapidjson::Value empty(rapidjson::kArrayType);
        // As in the game, a screen without stars has none.
        for (const auto& st : (a.HasMember("stars") ? a["stars"] : empty).GetArray()) {
            const double x = st["x"].GetInt(), y = st["y"].GetInt();
            // Stars go in their own list and not among the pieces, so they are free to flash over
            // buttons and past the screen's edge. A 30 by 40 frame has a diagonal of 50, giving a
            // reach of 25 times the flash scale.
            layout.stars.push_back({x - reach, y - reach, x + reach, y + reach});
        }
    }
    return layout;
}

namespace {

// "the row of NAME stands N units right of the middle" when the centres' middle is off the screen's middle.
void checkCentred(const std::vector<double>& xs, int width, const std::string& name, std::vector<std::string>& found) {
    // The row is empty when no button was placed, and the element searches below must not be
    // dereferenced then.
    if (xs.empty()) {
        return;
    }
    // Halfway between the outermost centres, not their average: 100, 200 and 600 give 350, which
    // on a screen 800 wide is reported as 50 units left of the middle.
    const double middle = (*std::min_element(xs.begin(), xs.end()) + *std::max_element(xs.begin(), xs.end())) / 2;
    const double off = middle - width / 2.0;
    // A whole unit off is still accepted, which leaves room for anchors being whole numbers.
    if (std::abs(off) > 1) {
        found.push_back("the row of " + name + " stands " +
                        std::to_string(static_cast<int>(std::lround(std::abs(off)))) +
                        (off > 0 ? " units right of" : " units left of") + " the middle");
    }
}

} // namespace

// Leaves out the centring of the button row, which menuRowProblems reports separately.
std::vector<std::string> menuProblems(const MenuLayout& layout) {
    std::vector<std::string> found = overlaps(layout.pieces);
    for (size_t i = 0; i < layout.stars.size(); ++i) {
        if (overlap(layout.stars[i], layout.title)) {
            found.push_back("star " + std::to_string(i) + " flashes over the title");
        }
    }
    // A layout without a screen width has no edges to test against.
    if (layout.width > 0) {
        for (const auto& line : offScreen(layout.pieces, layout.width, layout.height)) {
            found.push_back(line);
        }
    }
    return found;
}

// As in menuLayout, an unknown frame leaves its piece out. The word picture takes its size from
// the character shadow's frame, not from any one word's picture.
GameplayLayout gameplayLayout(const rapidjson::Value& a, const std::string& edition, int width, int height,
                              const FrameSizeLookup& frameSize) {
    GameplayLayout layout;
    layout.width = width;
    layout.height = height;
    const int code = rules::editionCodeForName(edition);
    double w = 0, h = 0;
    if (frameSize(rules::kCharacterShadowFrame, w, h)) {
        layout.pieces.push_back(
            {"word picture",
             sweptBox(a[rules::kWordPictureAnchor.x].GetInt(), a[rules::kWordPictureAnchor.y].GetInt(), w, h),
             {}});
    }
    if (frameSize(rules::kBackButtonFrame, w, h)) {
        layout.pieces.push_back(
            {"back button",
             sweptBox(rules::backButtonX(static_cast<float>(w)), rules::backButtonY(static_cast<float>(height)), w, h),
             {}});
    }
    // The size of frame 0 serves for all three buttons. If it is unknown, answerX stays empty and
    // the centring check has nothing to say.
    if (frameSize(rules::answerButtonFrame(0), w, h)) {
        for (int i = 1; i <= 3; ++i) {
            const rules::AnchorKeys& k = rules::kAnswerButtonAnchors[static_cast<std::size_t>(i - 1)];
            const double x = a[k.x].GetInt(), y = a[k.y].GetInt();
            layout.pieces.push_back({"answer button " + std::to_string(i), sweptBox(x, y, w, h), {}});
            layout.answerX.push_back(x);
        }
    }
    double sw = 0, sh = 0;
    if (frameSize("scoreStrip0.png", sw, sh)) {
        // The strip stands on the middle of its bottom edge, centred on its anchor, and swings about that point.
        const double px = a[rules::kScoreStripAnchor.x].GetInt(), py = a[rules::kScoreStripAnchor.y].GetInt() - sh / 2;
        const double wobble = rules::kStripWobble;
        layout.pieces.push_back(
            {"score strip", sweptAbout({px - sw / 2, py, px + sw / 2, py + sh}, px, py, wobble), {}});
        double cw = 0, ch = 0;
        // Nested in the strip's branch because the placement is worked out from the strip's size.
        if (frameSize(rules::peekingCharacterFrame(0), cw, ch)) {
            for (bool second : {false, true}) {
                const rules::PeekPlacement at = rules::peekPlacement(
                    code, static_cast<float>(sw), static_cast<float>(sh), static_cast<float>(ch), second);
                if (!at.shown) {
                    continue;
                }
                // The character's corners turned by its own tilt (clockwise) about its anchor point, in the
                // strip, and then with the strip by up to the wobble either way about the strip's pivot.
                pack::Area box{1e18, 1e18, -1e18, -1e18};
                // The formulas below turn anticlockwise for a positive angle, hence the minus. A
                // rotation of 30 carries a corner 100 above the anchor to 50 right and 86.6 up.
                const double tilt = -at.rotation * 3.14159265358979323846 / 180;
                for (int k = -32; k <= 32; ++k) {
                    const double turn = -wobble * k / 32 * 3.14159265358979323846 / 180;
                    for (double u : {0.0, cw}) {
                        for (double v : {0.0, ch}) {
                            // The anchor is a fraction of the character's frame: 0.5 with a width
                            // of 60 makes lx run from -30 to 30.
                            const double lx = u - at.anchorX * cw, ly = v - at.anchorY * ch;
                            // The tilt has to come before the swing, as the two turns have
                            // different centres. Placement counts from the strip's lower left
                            // corner; taking off sw / 2 moves the origin to the pivot, and sy
                            // needs no such shift because the pivot lies on the bottom edge.
                            const double sx = at.x + lx * std::cos(tilt) - ly * std::sin(tilt) - sw / 2;
                            const double sy = at.y + lx * std::sin(tilt) + ly * std::cos(tilt);
                            const double x = px + sx * std::cos(turn) - sy * std::sin(turn);
                            const double y = py + sx * std::sin(turn) + sy * std::cos(turn);
                            box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x),
                                   std::max(box.top, y)};
                        }
                    }
                }
                layout.pieces.push_back({second ? "second peeking character" : "peeking character",
                                         box,
                                         {"score strip", "peeking character", "second peeking character"}});
            }
        }
    }
    return layout;
}

std::vector<std::string> menuRowProblems(const MenuLayout& layout) {
    std::vector<std::string> found;
    checkCentred(layout.buttonX, layout.width, "level buttons", found);
    return found;
}

// Unlike menuProblems, this tests the screen edges whatever the width and includes the centring of
// the row.
std::vector<std::string> gameplayProblems(const GameplayLayout& layout) {
    std::vector<std::string> found = overlaps(layout.pieces);
    for (const auto& line : offScreen(layout.pieces, layout.width, layout.height)) {
        found.push_back(line);
    }
    checkCentred(layout.answerX, layout.width, "answer buttons", found);
    return found;
}

// Relative luminance as WCAG defines it for sRGB colours, from 0 for black to 1 for white. The
// curve is far from a straight line: a mid grey of 128 comes to about 0.216, not 0.5.
double relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto linear = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The order of the arguments does not matter. Luminances from 0 to 1 give ratios from 1 for equal
// ones to 1.05 / 0.05 = 21 for black on white, and the added 0.05 keeps black from dividing by
// zero.
double contrastRatio(double a, double b) {
    const double hi = std::max(a, b), lo = std::min(a, b);
    return (hi + 0.05) / (lo + 0.05);
}

const std::vector<InkRule>& letterRowInks() {
    // How well each of the game's inks must read, in the game's order: black at 7:1, grey at 3:1.
    static_assert(rules::kLetterInks.size() == 2, "a minimum contrast for each of the letter row's inks");
    constexpr double minimum[] = {7.0, 3.0};
    static const std::vector<InkRule> inks = [&] {
        std::vector<InkRule> out;
        for (const rules::LetterInk& ink : rules::kLetterInks) {
            // The size is read before the element goes in, so it is the index of the ink at hand:
            // 0 picks 7.0, 1 picks 3.0.
            out.push_back({ink.name, ink.r, ink.g, ink.b, minimum[out.size()]});
        }
        return out;
    }();
    return inks;
}

// An empty band returns the default figures, which also avoids the division by zero in the share.
// A ratio exactly at the minimum counts as good enough.
BandContrast measureBand(const std::vector<double>& luminances, const InkRule& ink) {
    BandContrast m;
    if (luminances.empty()) {
        return m;
    }
    const double inkL = relativeLuminance(ink.r, ink.g, ink.b);
    std::vector<double> ratios;
    ratios.reserve(luminances.size());
    size_t below = 0;
    for (double l : luminances) {
        const double c = contrastRatio(inkL, l);
        below += c < ink.minimum;
        ratios.push_back(c);
    }
    // The typical value is the median, found without a full sort; with an even count it is the
    // upper of the middle two, so 2, 4, 6 and 8 give 6. The reordering does no harm, since the
    // ratios are not needed in band order afterwards.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    m.typical = ratios[ratios.size() / 2];
    m.worst = *std::min_element(ratios.begin(), ratios.end());
    m.shareBelow = static_cast<double>(below) / static_cast<double>(luminances.size());
    return m;
}

GlyphContrast measureGlyphs(const GlyphMask& mask, double centreX, double centreY, const InkRule& ink,
                            const std::function<double(double x, double y)>& ground) {
    GlyphContrast m;
    // Starts at 21, the highest ratio there is, so any letter pixel can lower it. A mask with no
    // pixel at least half covered keeps this figure, so read it together with the pixel count.
    m.lowest = contrastRatio(0, 1);
    const double inkL = relativeLuminance(ink.r, ink.g, ink.b);
    const double left = centreX - mask.width / 2.0, top = centreY + mask.height / 2.0;
    for (int gy = 0; gy < mask.height; ++gy) {
        for (int gx = 0; gx < mask.width; ++gx) {
            // Faint edge pixels are mostly ground themselves; the letter is what is at least half covered.
            if (mask.coverage[static_cast<std::size_t>(gy * mask.width + gx)] < 128) {
                continue;
            }
            ++m.pixels;
            // Mask rows run downwards from the top while ground takes y upwards, and the half
            // steps aim at pixel centres. A 10 by 8 mask centred on 100, 50 has its first sample
            // at 95.5, 53.5.
            m.lowest = std::min(m.lowest, contrastRatio(inkL, ground(left + gx + 0.5, top - gy - 0.5)));
        }
    }
    return m;
}

std::vector<pack::Area> letterRowBoxes(const std::vector<std::string>& components, double screenWidth,
                                       double labelHeight, bool shiftsLastLetter,
                                       const std::function<double(const std::string&)>& width) {
    std::vector<pack::Area> boxes;
    if (components.empty()) {
        return boxes;
    }
    std::vector<float> widths;
    for (const auto& c : components) {
        // Measures the text as shown, which may differ from the component as written; the shift
        // rule below gets the same form.
        widths.push_back(static_cast<float>(width(rules::shownText(c))));
    }
    const int count = static_cast<int>(components.size());
    // Both the caller's flag and the word itself must ask for the shift.
    const bool shift = shiftsLastLetter && rules::wordShiftsLast(count, rules::shownText(components.back()));
    const std::vector<float> centres = rules::letterCentres(widths, static_cast<float>(screenWidth / 2), shift);
    const double y = rules::letterRowY(static_cast<float>(labelHeight));
    for (size_t i = 0; i < centres.size(); ++i) {
        // All boxes share one height, and the widths differ by letter: a centre at 400 with a
        // width of 60 spans 370 to 430.
        boxes.push_back(
            {centres[i] - widths[i] / 2.0, y - labelHeight / 2, centres[i] + widths[i] / 2.0, y + labelHeight / 2});
    }
    return boxes;
}

} // namespace audit
