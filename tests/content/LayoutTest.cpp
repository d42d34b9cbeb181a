// The audit's look checks on their own: overlaps of the main menu's pictures, the sweep of a turning picture,
// luminance contrast, and where the letter row stands.

#include "Layout.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using FrameSizes = std::map<std::string, std::pair<double, double>>;

// A frame's size from a test's table, as the layouts ask for it: false when the table lacks the frame.
bool sizeIn(const FrameSizes& sizes, const std::string& frame, double& w, double& h) {
    // A frame that is not in the table leaves w and h as the caller had them, so the false result
    // must be checked before either is used.
    auto it = sizes.find(frame);
    if (it == sizes.end()) {
        return false;
    }
    w = it->second.first;
    h = it->second.second;
    return true;
}

// The order is left, bottom, right, top, with y growing upwards. The braces fill the area by
// position, so this relies on pack::Area declaring its fields in that same order.
pack::Area box(double l, double b, double r, double t) {
    return {l, b, r, t};
}

// Each case puts two pieces through the check. Sharing needs both a width and a height above zero:
// areas ending and starting at 10 share none, while 0 to 10 against 9 to 20 share one unit each
// way and are reported.
TEST(MenuOverlapTest, OnlyPiecesSharingMoreThanAnEdgeAndNotNamingEachOtherAreReported) {
    struct Case {
        std::string what;
        pack::Area a, b;
        // The names each piece is allowed to overlap. Permission from one side is enough, and only
        // the other piece's own name grants it, as the case naming "C" shows.
        std::vector<std::string> aMay, bMay;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"apart", box(0, 0, 10, 10), box(20, 0, 30, 10), {}, {}, false},
        {"touching edges", box(0, 0, 10, 10), box(10, 0, 20, 10), {}, {}, false},
        {"touching corners", box(0, 0, 10, 10), box(10, 10, 20, 20), {}, {}, false},
        {"one unit into each other", box(0, 0, 10, 10), box(9, 9, 20, 20), {}, {}, true},
        {"one inside the other", box(0, 0, 30, 30), box(10, 10, 20, 20), {}, {}, true},
        {"a names b", box(0, 0, 30, 30), box(10, 10, 20, 20), {"B"}, {}, false},
        {"b names a", box(0, 0, 30, 30), box(10, 10, 20, 20), {}, {"A"}, false},
        {"a names another piece", box(0, 0, 30, 30), box(10, 10, 20, 20), {"C"}, {}, true},
    };
    for (const auto& c : cases) {
        // A goes in first, so a report always reads "A overlaps B", whichever piece was the larger
        // or gave a permission.
        std::vector<std::string> found = audit::overlaps({{"A", c.a, c.aMay}, {"B", c.b, c.bMay}});
        if (c.reported) {
            EXPECT_EQ(found, std::vector<std::string>{"A overlaps B"}) << c.what;
        } else {
            EXPECT_TRUE(found.empty()) << c.what;
        }
    }
}

// The middle piece shares 5 units with the left one and 3 with the right one, while left and right
// stand 2 apart. Two overlaps through a common neighbour must not be reported as a third between
// the outer two.
TEST(MenuOverlapTest, EveryOverlappingPairIsNamedOnce) {
    std::vector<audit::Piece> pieces = {{"left", box(0, 0, 10, 10), {}},
                                        {"middle", box(5, 0, 15, 10), {}},
                                        {"right", box(12, 0, 22, 10), {}},
                                        {"far", box(100, 0, 110, 10), {}}};
    // Comparing the whole list also pins its order and wording: the piece that comes earlier in
    // the input is named first.
    EXPECT_EQ(audit::overlaps(pieces), (std::vector<std::string>{"left overlaps middle", "middle overlaps right"}));
}

// Turns a rectangle about its centre in small steps and compares its corners with the box from
// sweptBox. The box must hold them all and yet be no larger than needed. For 150 by 90 at 10
// degrees the half width is 75 * cos 10 + 45 * sin 10, about 81.7, and the half height 45 * cos 10
// + 75 * sin 10, about 57.3.
TEST(SweptBoxTest, HoldsEveryCornerAtEveryTurnUpToTheLimitAndTouchesAtTheLimit) {
    const double x = 100, y = 50, w = 150, h = 90;
    for (double limit : {0.0, 3.0, 5.0, 10.0}) {
        pack::Area swept = audit::sweptBox(x, y, w, h, limit);
        double widest = 0, tallest = 0;
        // Seventeen angles from -limit to limit. The 1e-9 keeps the last one when rounding puts it
        // slightly past the limit, and that one matters because the widest reach is found there.
        // For a limit of 0 the step is 1, since limit / 8 would not advance.
        for (double deg = -limit; deg <= limit + 1e-9; deg += limit > 0 ? limit / 8 : 1) {
            const double a = deg * 3.14159265358979323846 / 180;
            for (int sx : {-1, 1}) {
                for (int sy : {-1, 1}) {
                    // The corner's offset from the centre, (sx * w / 2, sy * h / 2), turned by the
                    // angle and moved back to the centre. The two signs pick out the four corners.
                    const double cx = x + sx * w / 2 * std::cos(a) - sy * h / 2 * std::sin(a);
                    const double cy = y + sx * w / 2 * std::sin(a) + sy * h / 2 * std::cos(a);
                    EXPECT_GE(cx, swept.left - 1e-9) << limit;
                    EXPECT_LE(cx, swept.right + 1e-9) << limit;
                    EXPECT_GE(cy, swept.bottom - 1e-9) << limit;
                    EXPECT_LE(cy, swept.top + 1e-9) << limit;
                    widest = std::max(widest, std::abs(cx - x));
                    tallest = std::max(tallest, std::abs(cy - y));
                }
            }
            if (limit == 0) {
                break;
            }
        }
        // Containment alone would also pass for a box that is far too big. This asks the box to
        // end exactly where the furthest corner got. That corner is at the limit because the reach
        // in x keeps growing until tan a equals h / w, here 0.6 or about 31 degrees, well beyond
        // the limits tried.
        EXPECT_NEAR(swept.right - x, widest, 1e-9) << limit;
        EXPECT_NEAR(swept.top - y, tallest, 1e-9) << limit;
    }
}

TEST(ContrastTest, LuminanceAndRatiosFollowTheWebContentFormula) {
    EXPECT_DOUBLE_EQ(audit::relativeLuminance(0, 0, 0), 0.0);
    EXPECT_NEAR(audit::relativeLuminance(255, 255, 255), 1.0, 1e-12);
    // Green weighs most, blue least.
    EXPECT_GT(audit::relativeLuminance(0, 255, 0), audit::relativeLuminance(255, 0, 0));
    EXPECT_GT(audit::relativeLuminance(255, 0, 0), audit::relativeLuminance(0, 0, 255));
    const double white = audit::relativeLuminance(255, 255, 255), black = 0;
    // The ratio is (lighter + 0.05) / (darker + 0.05), so white on black gives 1.05 / 0.05 = 21.
    // Swapping the arguments must not change it, and equal luminances give 1.
    EXPECT_NEAR(audit::contrastRatio(white, black), 21.0, 1e-9);
    EXPECT_NEAR(audit::contrastRatio(black, white), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(audit::contrastRatio(0.3, 0.3), 1.0);
    // The usual reference point: #777777 on white is just under 4.5:1.
    EXPECT_NEAR(audit::contrastRatio(audit::relativeLuminance(0x77, 0x77, 0x77), white), 4.48, 0.01);
}

// Looks through the 256 neutral grounds to show that white is the best one for the grey ink among
// those where black is readable too. A ground chosen to suit both inks therefore cannot ask more
// of the grey than it reaches on white.
TEST(ContrastTest, NoGroundGivesTheGreyOfTheLetterRowMoreThanWhiteDoes) {
    const audit::InkRule* grey = nullptr;
    const audit::InkRule* black = nullptr;
    // Any ink not named "grey" lands in black, so the list is expected to hold just these two. The
    // pointers are used after the loop, so the list has to outlive it.
    for (const auto& ink : audit::letterRowInks()) {
        (std::string(ink.name) == "grey" ? grey : black) = &ink;
    }
    ASSERT_TRUE(grey && black);
    const double g = audit::relativeLuminance(grey->r, grey->g, grey->b);
    const double onWhite = audit::contrastRatio(g, 1.0);
    EXPECT_GE(onWhite, grey->minimum); // the rule can be met
    for (int level = 0; level <= 255; ++level) {
        const double l = audit::relativeLuminance(level, level, level);
        const double forGrey = audit::contrastRatio(g, l), forBlack = audit::contrastRatio(0, l);
        // A dark ground can contrast strongly with grey too, but black would be lost on it.
        // Grounds that fail black's own minimum are therefore left out of the comparison.
        if (forBlack >= black->minimum) {
            EXPECT_LE(forGrey, onWhite + 1e-9) << level;
        }
        // Every ground that passes both rules is light.
        if (forGrey >= grey->minimum && forBlack >= black->minimum) {
            // The ratio ignores which side is lighter, so grey's rule could in principle be met by
            // a ground darker than the grey. Black's rule is what excludes that, and this line
            // checks that it does.
            EXPECT_GT(l, g) << level;
        }
    }
}

TEST(ContrastTest, BandMeasuresShareBelowWorstAndMedian) {
    const audit::InkRule black{"black", 0, 0, 0, 7.0};
    // Luminance 0.31 gives black 7.2:1; 0.1 gives 3:1; 0.95 gives 20:1.
    std::vector<double> band(97, 0.95);
    // Brings the band to exactly 100 pixels, so each one is a share of 0.01. The 0.31 pixel passes
    // the minimum of 7 narrowly and must not be counted as below it.
    band.insert(band.end(), {0.31, 0.1, 0.1});
    audit::BandContrast m = audit::measureBand(band, black);
    EXPECT_NEAR(m.shareBelow, 0.02, 1e-12); // the two 3:1 pixels
    EXPECT_NEAR(m.worst, 3.0, 1e-9);
    // The typical value is the median: 97 of the 100 pixels have (0.95 + 0.05) / 0.05 = 20, so the
    // three dark ones do not pull it down as they would a mean.
    EXPECT_NEAR(m.typical, 20.0, 1e-9);
    // An empty band has no pixels to divide by, and its share is defined as 0.
    EXPECT_DOUBLE_EQ(audit::measureBand({}, black).shareBelow, 0.0);
}

TEST(ContrastTest, TheTwoInksStandApartAndBothReadOnAPaleFace) {
    const std::vector<audit::InkRule>& inks = audit::letterRowInks();
    ASSERT_EQ(inks.size(), 2u);
    const double black = audit::relativeLuminance(inks[0].r, inks[0].g, inks[0].b);
    const double grey = audit::relativeLuminance(inks[1].r, inks[1].g, inks[1].b);
    EXPECT_GE(audit::contrastRatio(black, grey), audit::kInkSeparation);
    // The web guidelines' limits for text at the least: 4.5:1 for black, 3:1 for the lighter grey.
    EXPECT_GE(inks[0].minimum, 4.5);
    EXPECT_GE(inks[1].minimum, 3.0);
    // A face of luminance 0.6, about the darkest pressed tint of the answer buttons, serves both inks.
    const double face = 0.6;
    EXPECT_GE(audit::contrastRatio(black, face), inks[0].minimum);
    EXPECT_GE(audit::contrastRatio(grey, face), inks[1].minimum);
}

TEST(ContrastTest, GlyphsAreMeasuredAgainstThePixelsBehindTheirLetters) {
    // A 4x2 label: its left column fully covered, the next faint (an anti-aliased edge), the right two half.
    audit::GlyphMask mask{4, 2, {255, 60, 128, 200, 255, 60, 128, 200}};
    const audit::InkRule grey{"grey", 112, 112, 112, 3.0};
    const double light = audit::relativeLuminance(255, 255, 255), mid = audit::relativeLuminance(160, 160, 160);
    struct Case {
        const char* name;
        std::function<double(double, double)> ground;
        double lowest;
    };
    const double greyL = audit::relativeLuminance(112, 112, 112);
    const std::vector<Case> cases{
        {"all light", [&](double, double) { return light; }, audit::contrastRatio(greyL, light)},
        // Only the faint column (x 10.5 with the box centred on 11) stands on the darker ground: not counted.
        {"dark under the faint edge only", [&](double x, double) { return x > 10 && x < 11 ? mid : light; },
         audit::contrastRatio(greyL, light)},
        // The bottom row's right pixel (x 12.5, y 19.5) stands on it.
        {"dark under one letter pixel", [&](double x, double y) { return x > 12 && y < 20 ? mid : light; },
         audit::contrastRatio(greyL, mid)},
    };
    for (const Case& c : cases) {
        const audit::GlyphContrast m = audit::measureGlyphs(mask, 11, 20, grey, c.ground);
        EXPECT_EQ(m.pixels, 6u) << c.name;
        EXPECT_NEAR(m.lowest, c.lowest, 1e-9) << c.name;
    }
    EXPECT_LT(audit::contrastRatio(greyL, mid), grey.minimum); // the third case is one the audit reports
    EXPECT_EQ(audit::measureGlyphs(audit::GlyphMask{}, 0, 0, grey, cases[0].ground).pixels, 0u);
}

// Every byte is 10 units wide, so the row's arithmetic is easy to follow.
double tenPerByte(const std::string& text) {
    return 10.0 * static_cast<double>(text.size());
}

// The labels are 20, 10 and 10 wide, 40 together, so on a width of 200 they run from 80 to 120
// with inner borders at 100 and 110. With a height of 50 their centre is at 30, which puts them
// between 5 and 55.
TEST(LetterRowTest, LabelsTouchAreCentredAndStandAtSixTenthsOfTheirHeight) {
    const std::vector<pack::Area> boxes = audit::letterRowBoxes({"sh", "i", "p"}, 200, 50, false, tenPerByte);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_DOUBLE_EQ(boxes[0].left, 100 - 20);
    EXPECT_DOUBLE_EQ(boxes[2].right, 100 + 20);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_DOUBLE_EQ((boxes[i].bottom + boxes[i].top) / 2, 0.6 * 50) << i;
        EXPECT_DOUBLE_EQ(boxes[i].top - boxes[i].bottom, 50) << i;
        if (i > 0) {
            EXPECT_DOUBLE_EQ(boxes[i].left, boxes[i - 1].right) << i;
        }
    }
}

// Each label is cut to its first two bytes before it is measured and before the rule for the final
// label is applied, which is why "thr" counts as "th". The move needs edition 1D, at least three
// components and a last label of exactly "t" or "th".
TEST(LetterRowTest, LongComponentsShowTwoBytesAndOnly1DMovesAFinalTOrFOrTh) {
    struct Case {
        std::vector<std::string> components;
        bool edition1D;
        double lastShift; // of the last label's centre from where touching would put it, in units
        double rowWidth;  // of the touching row
    };
    const std::vector<Case> cases = {
        {{"n", "igh", "t"}, true, 1.5, 40}, // "igh" shows "ig"; a final "t" moves 15% of 10
        {{"n", "igh", "t"}, false, 0, 40},  {{"m", "o", "th"}, true, 3, 40}, // 15% of 20
        {{"a", "t"}, true, 0, 20},                                           // two components never move
        {{"c", "a", "ts"}, true, 0, 40},                                     // "ts" is not "t"
        {{"t", "o", "p"}, true, 0, 30},                                      // only the last one counts
        {{"b", "a", "thr"}, true, 3, 40},                                    // shown "th"
    };
    for (const auto& c : cases) {
        const std::vector<pack::Area> boxes = audit::letterRowBoxes(c.components, 400, 30, c.edition1D, tenPerByte);
        ASSERT_EQ(boxes.size(), c.components.size());
        const size_t n = boxes.size();
        // Adds the run of all labels but the last to the last one's own width, which leaves out
        // the gap a move opens. For "n", "ig", "t" that is 30 + 10 = 40, moved or not. Indexing n
        // - 2 requires at least two components in every case.
        EXPECT_NEAR(boxes[n - 2].right - boxes[0].left + (boxes[n - 1].right - boxes[n - 1].left), c.rowWidth, 1e-9)
            << c.components.back();
        EXPECT_NEAR(boxes[n - 1].left - boxes[n - 2].right, c.lastShift, 1e-9) << c.components.back();
        // The row is centred by its touching width, before the last label moves. The first label
        // therefore starts at 200 - 40 / 2 = 180 in that example, and the move does not shift the
        // others.
        EXPECT_NEAR(boxes[0].left, 200 - c.rowWidth / 2, 1e-9) << c.components.back();
    }
}

// A menu from anchors in JSON, with frame sizes from a table.
class MenuLayoutTest : public ::testing::Test {
protected:
    // Tests also call this themselves to return to the original anchors between steps. It replaces
    // only the document: changes a test made to sizes or ink stay in force.
    void SetUp() override {
        doc.Parse(R"({"anchors": {
            "settingsx": 60, "settingsy": 580, "guidex": 60, "guidey": 480, "creditsx": 60, "creditsy": 380,
            "kivx": 60, "kivy": 60,
            "stars": [{"x": 200, "y": 400}],
            "levels": [
                {"x": 300, "y": 240, "imagename": "levelButton0.png", "shadowname": "levelGlow0.png",
                 "numbername": "levelNumber1.png", "numberx": 340, "numbery": 360},
                {"x": 495, "y": 240, "imagename": "levelButton1.png", "shadowname": "levelGlow1.png",
                 "numbername": "levelNumber2.png", "numberx": 535, "numbery": 360}],
            "gameobject": {"imagename": "rocketObject.png", "x": 850, "y": 520}}})");
        ASSERT_FALSE(doc.HasParseError());
    }
    audit::MenuLayout layout(const std::string& edition = "1A") {
        // Reads the fixture's table at the time of the call, so a test can change a frame size and
        // simply ask for the problems again.
        auto size = [this](const std::string& frame, double& w, double& h) { return sizeIn(sizes, frame, w, h); };
        return audit::menuLayout(doc["anchors"], edition, 960, 640, size, ink);
    }
    std::vector<std::string> problems(const std::string& edition = "1A") {
        return audit::menuProblems(layout(edition));
    }
    // Refers into the current document, so it has to be fetched again after SetUp has parsed a new
    // one.
    rapidjson::Value& anchors() { return doc["anchors"]; }

    rapidjson::Document doc;
    // Tells which part of a frame is really drawn. It stays empty except in the dinosaur test, and
    // without it a frame counts as drawn over its whole picture.
    audit::InkLookup ink;
    FrameSizes sizes = {
        {"levelButton0.png", {150, 150}}, {"levelButton1.png", {150, 150}}, {"levelGlow0.png", {180, 180}},
        {"levelGlow1.png", {180, 180}},   {"levelNumber1.png", {56, 56}},   {"levelNumber2.png", {56, 56}},
        {"settingicon.png", {90, 90}},    {"guideicon.png", {90, 90}},      {"crediticon.png", {90, 90}},
        {"kivicon.png", {180, 180}},      {"rocketObject.png", {140, 180}}, {"star.png", {40, 40}},
        {"dino-red-1.png", {60, 70}},     {"dino-red-2.png", {60, 70}},     {"dino-blue-1.png", {60, 70}},
        {"dino-blue-2.png", {60, 70}}};
};

TEST_F(MenuLayoutTest, ACleanMenuPassesWithEachGlowBehindItsOwnButton) {
    EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());
}

TEST_F(MenuLayoutTest, EachFaultOfThePlayersScreenshotIsNamed) {
    struct Case {
        std::string what;
        std::function<void(rapidjson::Value&)> move;
        // The complete list of expected reports in order, so a case also fails when its move
        // causes a problem not named here.
        std::vector<std::string> says;
    };
    // The moves are small enough to cause just the named problems. With the second button at 470,
    // for example, the first glow reaches 390 and the second begins at 380, but the second
    // button's wiggle starts only at about 391, so glow meets glow and no button is named.
    const std::vector<Case> cases = {
        {"the credits icon on the first glow, above its button",
         [](rapidjson::Value& a) {
             // At (205, 365) the 90-unit icon spans 160 to 250 across and 320 to 410 up. It cuts
             // into the glow, whose top is at 330, but stays above the button, whose wiggle ends
             // just under 319.
             a["creditsx"] = 205;
             a["creditsy"] = 365;
         },
         {"glow of level button 0 overlaps credits icon"}},
        {"a badge on its own button",
         [](rapidjson::Value& a) { a["levels"][0]["numbery"] = 300; },
         {"glow of level button 0 overlaps number badge 1", "level button 0 overlaps number badge 1"}},
        {"a glow on its neighbour's",
         [](rapidjson::Value& a) { a["levels"][1]["x"] = 470; },
         {"glow of level button 0 overlaps glow of level button 1"}},
        {"a star over the title",
         [](rapidjson::Value& a) { a["stars"][0]["y"] = 500; },
         {"star 0 flashes over the title"}},
        {"the main object on the title",
         [](rapidjson::Value& a) { a["gameobject"]["x"] = 700; },
         {"main object overlaps the title"}},
        {"the maker icon, drawn at half size, on the edge of the first glow",
         [](rapidjson::Value& a) {
             // Half of 180 is 90, so the icon spans 125 to 215 and 75 to 165 and shares 5 by 15
             // units with the glow's lower left corner. Taken at full size it would reach 260 and
             // wrongly meet the button as well, whose wiggle starts at about 221.
             a["kivx"] = 170;
             a["kivy"] = 120;
         },
         {"glow of level button 0 overlaps maker icon"}},
    };
    for (const auto& c : cases) {
        // Each move starts from the clean menu. Without this the faults of earlier cases would add
        // up.
        SetUp();
        c.move(anchors());
        EXPECT_EQ(problems(), c.says) << c.what;
    }
}

TEST_F(MenuLayoutTest, TurningAndLoweringCountWhereTheGameDoesThem) {
    // Buttons 150 wide, 160 apart: their 3-degree wiggle sweeps 157.6 and they stay clear, but 1D rocks them
    // by 5 degrees, sweeping 162.5.
    anchors()["levels"][0]["shadowname"] = "";
    anchors()["levels"][1]["shadowname"] = "";
    anchors()["levels"][1]["x"] = 460;
    // The badge follows its button at the same offset of 40, so that the outcome depends on the
    // buttons alone.
    anchors()["levels"][1]["numberx"] = 500;
    EXPECT_TRUE(problems("1A").empty()) << ::testing::PrintToString(problems("1A"));
    EXPECT_EQ(problems("1D"), std::vector<std::string>{"level button 0 overlaps level button 1"});

    // A glow 180 high lowers its button by 9. A narrow glow leaves the button's lower corner bare, and an icon
    // whose top is 4 units under the raised button is covered by the lowered one.
    SetUp();
    sizes["levelGlow0.png"] = {100, 180};
    // At 495 the second button would hang over the icon placed at 400 as well. At 700 it is out of
    // the way, and only the first button can be reported.
    anchors()["levels"][1]["x"] = 700;
    anchors()["levels"][1]["numberx"] = 740;
    anchors()["kivx"] = 400;
    // The icon's top is at 112 + 45 = 157. The raised button's wiggle ends at about 240 - 78.8 =
    // 161.2, and lowered by 9 it ends at 152.2, below that top.
    anchors()["kivy"] = 112;
    EXPECT_EQ(problems(), std::vector<std::string>{"level button 0 overlaps maker icon"});
    anchors()["levels"][0]["shadowname"] = "";
    EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());
}

TEST_F(MenuLayoutTest, DinosaursBehindTheButtonsMayHideThereButTheOneInFrontCoversNone) {
    // 60x70 dinosaurs drawn over their whole pictures: the three behind the buttons are partly hidden by them,
    // which is allowed; the red one in front (beside button 1, at 0.86 of its width) covers its button.
    EXPECT_EQ(problems("1C"), (std::vector<std::string>{"glow of level button 1 overlaps dinosaur dino-red-1.png",
                                                        "level button 1 overlaps dinosaur dino-red-1.png"}));
    // Drawn only in the bottom 120 of a 60x340 picture, it stands below the buttons even as it rocks, and the
    // area where it takes touches reaches only its own button.
    sizes["dino-red-1.png"] = {60, 340};
    // Measured within the picture from its lower left corner, so this is the bottom 120 of the 340
    // units.
    pack::Area drawn{0, 0, 60, 120};
    // Holds drawn by reference, so assigning to drawn further down changes what the next layout
    // sees. Returning false for other frames leaves them counted over their whole pictures.
    ink = [&drawn](const std::string& frame, pack::Area& a) {
        if (frame != "dino-red-1.png") {
            return false;
        }
        a = drawn;
        return true;
    };
    EXPECT_TRUE(problems("1C").empty()) << ::testing::PrintToString(problems("1C"));
    // A third button close on the right: touches meant for it would choose the dinosaur's level.
    rapidjson::Value third(anchors()["levels"][1], doc.GetAllocator());
    // At 680 the button's wiggle starts at about 601, right of the second glow's end at 585. The
    // only thing left for it to meet is the dinosaur's touch area.
    third["x"] = 680;
    third["numberx"] = 720;
    third["shadowname"] = "";
    anchors()["levels"].PushBack(third, doc.GetAllocator());
    EXPECT_EQ(problems("1C"), std::vector<std::string>{"level button 2 overlaps where dinosaur dino-red-1.png takes "
                                                       "touches"});
    // Back to two buttons, so that the expectations below do not include the third one's report.
    anchors()["levels"].PopBack();
    // Drawn higher, it covers its button again.
    drawn = {0, 100, 60, 220};
    EXPECT_EQ(problems("1C"), (std::vector<std::string>{"glow of level button 1 overlaps dinosaur dino-red-1.png",
                                                        "level button 1 overlaps dinosaur dino-red-1.png"}));
    // Bigger dinosaurs stand further out: the blue one below-left of the first button reaches the maker icon.
    sizes["dino-blue-2.png"] = {300, 300};
    // The picture is now so large that it may meet other pieces too, so this looks for the one
    // report that matters instead of comparing the whole list.
    const std::vector<std::string> found = problems("1C");
    EXPECT_NE(std::find(found.begin(), found.end(), "dinosaur dino-blue-2.png overlaps maker icon"), found.end())
        << ::testing::PrintToString(found);
}

TEST_F(MenuLayoutTest, WithoutStarsNoneFlash) {
    // The game's data check lets a screen leave out its stars; the menu then has none.
    anchors().RemoveMember("stars");
    // The star's frame is still in the table, so the empty result comes from the missing anchors
    // and not from a missing size.
    ASSERT_EQ(sizes.count("star.png"), 1u);
    EXPECT_TRUE(layout().stars.empty());
}

} // namespace

namespace {

// The gameplay scene of a 960x640 screen from anchors in JSON, with the pack's frame sizes at that size.
class GameplayLayoutTest : public ::testing::Test {
protected:
    // The buttons stand 255 apart around 480, the middle of 960. The strip, 360 high around 320,
    // ends at 140, just 6 above the buttons' top at 72 + 62 = 134. Tests call this again to undo
    // their changes to the anchors.
    void SetUp() override {
        doc.Parse(R"({"anchors": {"gameCharacterX": 480, "gameCharactery": 384, "gameObjectX": 830,
            "gameObjectY": 320, "gameButton1X": 225, "gameButton1Y": 72, "gameButton2X": 480, "gameButton2Y": 72,
            "gameButton3X": 735, "gameButton3Y": 72}})");
        ASSERT_FALSE(doc.HasParseError());
    }
    std::vector<std::string> problems(const std::string& edition) {
        auto size = [this](const std::string& frame, double& w, double& h) { return sizeIn(sizes, frame, w, h); };
        return audit::gameplayProblems(audit::gameplayLayout(doc["anchors"], edition, 960, 640, size));
    }
    rapidjson::Value& anchors() { return doc["anchors"]; }

    rapidjson::Document doc;
    FrameSizes sizes = {{"characterShadow.png", {300, 280}},
                        {"backButton.png", {90, 90}},
                        {"gameButton0.png", {240, 124}},
                        {"scoreStrip0.png", {90, 360}},
                        {"gameCharacter0.png", {110, 110}}};
};

TEST_F(GameplayLayoutTest, ACentredRowAndAStripWithRoomForItsCharacterPassInEveryEdition) {
    // One set of anchors has to suit all four editions, although their characters peek from
    // different places on the strip.
    for (const char* edition : {"1A", "1B", "1C", "1D"}) {
        EXPECT_TRUE(problems(edition).empty()) << edition << ": " << ::testing::PrintToString(problems(edition));
    }
}

TEST_F(GameplayLayoutTest, EachFaultOfThePlayersScreenshotIsNamed) {
    struct Case {
        std::string what, edition;
        std::function<void(rapidjson::Value&)> move;
        std::vector<std::string> says;
    };
    // With the strip at 885 its untilted picture runs from 840 to 930 and is still on the screen,
    // so the reports there concern the character attached to it. With the strip at a height of 300
    // its lower end drops to 120, under the button's top at 134.
    const std::vector<Case> cases = {
        {"the answer row moved 30 left to keep clear of the strip",
         "1B",
         [](rapidjson::Value& a) {
             // All three move together, so their spacing stays right and only the middle of the
             // row changes, from 480 to 450. That is reported once for the row, not for each
             // button.
             for (const char* k : {"gameButton1X", "gameButton2X", "gameButton3X"}) {
                 // GetInt requires the anchor to be stored as an integer, as the numbers in SetUp
                 // are.
                 a[k] = a[k].GetInt() - 30;
             }
         },
         {"the row of answer buttons stands 30 units left of the middle"}},
        {"the strip 75 from the right edge: 1A's tilted character leaves the screen",
         "1A",
         [](rapidjson::Value& a) { a["gameObjectX"] = 885; },
         {"peeking character leaves the screen"}},
        {"the same in 1D, whose character peeks from the strip's middle",
         "1D",
         [](rapidjson::Value& a) { a["gameObjectX"] = 885; },
         {}},
        {"1C's character, hung from the strip's top left, swings out with the strip",
         "1C",
         [](rapidjson::Value& a) { a["gameObjectX"] = 885; },
         {"peeking character leaves the screen"}},
        {"the strip low enough to meet the last answer button",
         "1D",
         [](rapidjson::Value& a) { a["gameObjectY"] = 300; },
         {"answer button 3 overlaps score strip"}},
        {"the second character of 1A over the word picture",
         "1A",
         [](rapidjson::Value& a) { a["gameObjectX"] = 700; },
         {"word picture overlaps second peeking character"}},
    };
    for (const auto& c : cases) {
        SetUp();
        c.move(anchors());
        // An empty list is an expectation too: the 1D case with the strip at 885 must report
        // nothing, though the same anchors fail in 1A and 1C.
        EXPECT_EQ(problems(c.edition), c.says) << c.what;
    }
}

} // namespace
