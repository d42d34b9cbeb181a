// The generator's pieces: drawing, packing and frame lists, game data layout, sound recipes.

#include "Art.h"
#include "Audit.h"
#include "Canvas.h"
#include "GameData.h"
#include "Layout.h"
#include "Pack.h"
#include "Sheet.h"
#include "Sound.h"
#include "WordArt.h"
#include "engine/FrameList.h"
#include "rules/GameDataCheck.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Candidates are tried in the order given, so an earlier path wins over a later one. The search
// runs while the constants below are initialised, before any test starts, so finding nothing
// cannot fail a test here. FontTest::SetUpTestSuite looks for that case instead.
std::string firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths) {
        if (fs::exists(p)) {
            return p;
        }
    }
    return "";
}

// The same font file name under two install directories; the first that exists is used for the
// whole run.
const std::string kTextFont =
    firstExisting({"/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-regular.otf",
                   "/usr/share/fonts/opentype/texgyre/texgyreadventor-regular.otf"});
const std::string kEmojiFont = firstExisting({"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"});

// Pixels are stored row by row, four floats each, with alpha fourth. In a canvas 40 wide, pixel
// (29, 20) starts at (20 * 40 + 29) * 4 = 3316 and its alpha is at 3319. The cast makes the whole
// index a size_t calculation. x and y must lie inside the canvas.
float alphaAt(const gen::Canvas& c, int x, int y) {
    return c.pixels()[(static_cast<size_t>(y) * c.width() + x) * 4 + 3];
}

TEST(CanvasTest, EllipseCoversItsInsideAndSoftensItsEdge) {
    gen::Canvas c(40, 40);
    c.ellipse(20, 20, 10, 10, gen::Color::rgb(255, 0, 0));
    EXPECT_FLOAT_EQ(alphaAt(c, 20, 20), 1.0f);
    // (2, 2) is about 25 pixels from the centre, far beyond the radius of 10, and a new canvas
    // starts out transparent.
    EXPECT_FLOAT_EQ(alphaAt(c, 2, 2), 0.0f);
    float edge = alphaAt(c, 29, 20); // the pixel the rim passes through
    // Both bounds are strict: a hard-edged ellipse would give exactly 0 or 1 here and fail one of
    // them.
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 1.0f);
}

TEST(CanvasTest, AnEnlargedPictureIsSmoothedAndAShrunkOneAveraged) {
    // A 4x4 picture, black on the left half and white on the right, drawn at 16x16 and at 2x2.
    gen::Canvas src(4, 4);
    // Black has to be painted: an untouched canvas is transparent, and the alpha check further
    // down needs both halves opaque.
    src.clear(gen::Color::rgb(0, 0, 0));
    src.roundRect(2, 0, 2, 4, 0, gen::Color::rgb(255, 255, 255));
    // Black, white and the greys between them have equal channels, so red alone tells the
    // brightness.
    auto red = [](const gen::Canvas& c, int x, int y) {
        return c.pixels()[(static_cast<size_t>(y) * c.width() + x) * 4];
    };
    // The scale is 4, so the edge between source columns 1 and 2 lands at x = 8.
    gen::Canvas big(16, 16);
    big.blit(src, 0, 0, 16, 16);
    // Each source pixel becomes a 4x4 block when repeated; smoothed, the columns either side of the edge
    // step through greys, and the far sides keep their colours.
    EXPECT_FLOAT_EQ(red(big, 0, 8), 0.0f);
    EXPECT_FLOAT_EQ(red(big, 15, 8), 1.0f);
    int greys = 0;
    // Columns 4 to 11 are the two enlarged blocks that meet at x = 8. The comparison with x + 1
    // reaches column 12, still inside the canvas.
    for (int x = 4; x < 12; ++x) {
        // The comparison adds 0 or 1, and the margins of 0.02 keep nearly pure black or white from
        // counting as grey.
        greys += red(big, x, 8) > 0.02f && red(big, x, 8) < 0.98f;
        EXPECT_LE(red(big, x, 8), red(big, x + 1, 8) + 1e-6f) << x; // no ringing back and forth
    }
    // Plain repetition would give no greys at all. A linear blend, for example, runs between the
    // centres of source columns 1 and 2, which are x = 6 and x = 10 here, and gives four: 0.125,
    // 0.375, 0.625 and 0.875.
    EXPECT_GE(greys, 4);
    // Mixing two opaque colours must not let the background through at the seam.
    EXPECT_FLOAT_EQ(alphaAt(big, 8, 8), 1.0f);
    gen::Canvas small(2, 2);
    // Each target pixel covers a 2x2 block of the source that is all black or all white, so the
    // averages come out exact even though they are averages.
    small.blit(src, 0, 0, 2, 2);
    EXPECT_FLOAT_EQ(red(small, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(red(small, 1, 0), 1.0f);
}

// The bar fills columns 0 to 2 and should end up in columns 7 to 9. Checking both ends also
// catches a mirror that copies the bar across but leaves the old one behind.
TEST(CanvasTest, MirrorSwapsLeftAndRight) {
    gen::Canvas c(10, 4);
    c.roundRect(0, 0, 3, 4, 0, gen::Color::rgb(0, 0, 255));
    c.mirror();
    EXPECT_FLOAT_EQ(alphaAt(c, 9, 2), 1.0f);
    EXPECT_FLOAT_EQ(alphaAt(c, 0, 2), 0.0f);
}

// Opens the fonts once for all tests of the suite. A failure in the set-up is only recorded, so
// every test here begins by asserting `ready` and shows `message` if that fails.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Zero flags start no SDL subsystem, so neither a display nor an audio device is needed.
        SDL_Init(0);
        std::string error;
        // The tests for empty paths come first, so initFonts runs only when both font files were
        // found.
        ready = !kTextFont.empty() && !kEmojiFont.empty() && gen::initFonts(kTextFont, kEmojiFont, error);
        message = error;
    }
    // The order is the reverse of the set-up. This also runs when the set-up did not succeed, so
    // closeFonts has to cope with fonts that were not opened.
    static void TearDownTestSuite() {
        gen::closeFonts();
        SDL_Quit();
    }
    // GoogleTest makes a new fixture object for each test, so what the suite's set-up found has to
    // be static to reach them.
    static bool ready;
    static std::string message;
};
bool FontTest::ready = false;
std::string FontTest::message;

TEST_F(FontTest, EmojiRendersAtTheColourFontsFixedSize) {
    ASSERT_TRUE(ready) << message;
    std::string error;
    SDL_Surface* s = gen::renderEmoji("\xF0\x9F\x90\x88", error); // a cat
    // An ASSERT, because the next checks read through the pointer.
    ASSERT_NE(s, nullptr) << error;
    // The bitmap strikes of the colour font are 136 x 128; anything far from that means the font was scaled.
    EXPECT_NEAR(s->h, 128, 24);
    EXPECT_GT(s->w, 100);
    SDL_FreeSurface(s);
    gen::Canvas c(64, 64);
    // Rendered a second time to check the other use of the surface: scaled down to 64x64, the
    // picture must still have ink at its centre. The surface belongs to the caller, who frees it
    // after the blit.
    SDL_Surface* again = gen::renderEmoji("\xF0\x9F\x90\x88", error);
    c.blit(again, 0, 0, 64, 64);
    SDL_FreeSurface(again);
    EXPECT_GT(alphaAt(c, 32, 32), 0.5f);
}

TEST_F(FontTest, WordPicturesAreEmojiDrawnPicturesOrGroupsOfThem) {
    ASSERT_TRUE(ready) << message;
    const std::string ant = "\xF0\x9F\x90\x9C";
    // The share of pixels with ink in each third of the picture's width.
    auto thirds = [](const gen::Canvas& c) {
        std::vector<double> ink(3, 0);
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                // Integer division picks the third: at a width of 120, columns 0 to 39 give 0, 40
                // to 79 give 1 and 80 to 119 give 2. Pixels at half alpha or less, such as faint
                // edges, do not count.
                ink[static_cast<size_t>(x * 3 / c.width())] += alphaAt(c, x, y) > 0.5f;
            }
        }
        for (auto& v : ink) {
            // Each third holds a third of the pixels, 4800 of a 120x120 picture, so every entry
            // becomes a share from 0 to 1.
            v /= c.width() * c.height() / 3.0;
        }
        return ink;
    };
    // This is the sum of three shares, so a full picture gives 3, not 1. The limits below must be
    // read that way: 0.6 means a fifth of the whole picture, and 0.3 a tenth.
    auto total = [&](const gen::Canvas& c) {
        auto t = thirds(c);
        return t[0] + t[1] + t[2];
    };
    // The names come from the generator itself, so a newly listed picture is tested without a
    // change here. The \"@\" in front asks for a drawn picture by its name rather than an emoji.
    for (const std::string& name : gen::drawnWordPictures()) {
        gen::Canvas c(120, 120);
        std::string error;
        ASSERT_TRUE(gen::wordPicture(c, "@" + name, error)) << name << ": " << error;
        EXPECT_GT(total(c), 0.6) << name << " draws hardly anything";
    }
    gen::Canvas one(120, 120), two(120, 120), three(120, 120);
    std::string error;
    ASSERT_TRUE(gen::wordPicture(one, ant, error)) << error;
    // A space separates the parts of a group.
    ASSERT_TRUE(gen::wordPicture(two, ant + " " + ant, error)) << error;
    ASSERT_TRUE(gen::wordPicture(three, ant + " " + ant + " " + ant, error)) << error;
    // Two stand side by side; three fill the picture more than two do.
    EXPECT_GT(thirds(two)[0], 0.1);
    EXPECT_GT(thirds(two)[2], 0.1);
    // Compared as a ratio, so the check does not depend on how much ink this emoji has.
    EXPECT_GT(total(three), total(two) * 1.1);
    EXPECT_GT(total(one), 0.3);
    // A recipe that must be refused, and a piece of the message that must explain why.
    struct Bad {
        std::string picture, says;
    };
    for (const Bad& b : std::vector<Bad>{{"@nothing", "no drawn word picture \"nothing\""},
                                         {ant + " " + ant + " " + ant + " " + ant, "one to three parts"},
                                         {"", "one to three parts"}}) {
        gen::Canvas c(40, 40);
        // Cleared each time, so that a message left from the round before cannot satisfy the
        // search below.
        error.clear();
        EXPECT_FALSE(gen::wordPicture(c, b.picture, error)) << b.picture;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

TEST_F(FontTest, MissingEmojiIsReportedNotDrawn) {
    ASSERT_TRUE(ready) << message;
    std::string error;
    // Private-use code points have no standard character, so no emoji is expected for this one.
    EXPECT_EQ(gen::renderEmoji("\xEE\x80\x80", error), nullptr); // a private-use code point
    EXPECT_NE(error.find("no picture"), std::string::npos);
}

TEST_F(FontTest, TextLeavesInkAndGrowsWithItsSize) {
    ASSERT_TRUE(ready) << message;
    gen::Canvas c(200, 80);
    c.text("Great", 100, 40, 40, gen::Color::rgb(0, 0, 0));
    // Alpha is summed rather than counted, so soft edge pixels add their part. The limit of 200 is
    // a little over one percent of the canvas's 16000 pixels.
    float ink = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 200; ++x) {
            ink += alphaAt(c, x, y);
        }
    }
    EXPECT_GT(ink, 200.0f);
    // Twice the size should give about twice the width; 1.5 leaves room for rounding in the font's
    // metrics.
    EXPECT_GT(gen::textWidth("Great", 40), 1.5f * gen::textWidth("Great", 20));
}

TEST_F(FontTest, TheMenuTitleFillsItsAreaAndStaysInsideItOnNarrowAndWideScreens) {
    ASSERT_TRUE(ready) << message;
    // A magenta name that nothing else of the scenery uses, so its ink can be told apart.
    gen::Theme theme;
    std::string error;
    // The accent colour is what the menu's name is drawn in, which is why it alone is set to
    // magenta.
    ASSERT_TRUE(gen::parseTheme(R"({"code": "1A", "theme": "rocket", "colors": {"accent": "#ff00ff"}})", theme, error));
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {1136, 640}, {960, 640}}) {
        gen::Canvas c(w, h);
        ASSERT_TRUE(gen::drawArt("bg:menu", "", theme, c, error)) << error;
        const pack::Area area = pack::menuTitleArea(w, h);
        // The bounds start inside out, so the first matching pixel sets all four. With no match,
        // left stays at w and right at 0, which the ASSERT_LT below turns into a failure.
        double left = w, right = 0, top = 0, bottom = h; // of the magenta ink, in design units
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float* p = &c.pixels()[(static_cast<size_t>(y) * w + x) * 4];
                // The thresholds take only nearly pure magenta. Edge pixels blended well into the
                // background are left out, so the bounds describe the solid ink.
                if (p[0] > 0.8f && p[1] < 0.25f && p[2] > 0.8f) {
                    left = std::min(left, x + 0.0);
                    right = std::max(right, x + 1.0);
                    // Rows count down from the top but design units count up from the bottom, so
                    // row y spans h - y - 1 to h - y. On a screen 768 high, row 0 spans 767 to
                    // 768.
                    bottom = std::min(bottom, h - y - 1.0);
                    top = std::max(top, h - y + 0.0);
                }
            }
        }
        ASSERT_LT(left, right) << w << "x" << h << ": no title drawn";
        EXPECT_GE(left, area.left) << w << "x" << h;
        EXPECT_LE(right, area.right) << w << "x" << h;
        EXPECT_GE(bottom, area.bottom) << w << "x" << h;
        EXPECT_LE(top, area.top) << w << "x" << h;
        // Large, not shrunk to a corner: the name spans most of the area's width or height.
        EXPECT_TRUE(right - left > 0.7 * (area.right - area.left) || top - bottom > 0.5 * (area.top - area.bottom))
            << w << "x" << h;
    }
}

TEST(SheetTest, PackedFramesDoNotOverlapAndReadBackFromTheirFrameList) {
    std::vector<gen::PackedFrame> frames;
    // Wide, tall, tiny and nearly equal sizes are mixed, so that neither one row nor a grid of
    // equal cells fits them neatly.
    const int sizes[][2] = {{300, 40}, {40, 300}, {120, 120}, {7, 9}, {120, 121}, {64, 64}, {500, 20}};
    int i = 0;
    for (const auto& s : sizes) {
        gen::PackedFrame f;
        f.name = "frame " + std::to_string(i++) + ".png";
        f.picture = std::make_unique<gen::Canvas>(s[0], s[1]);
        // A frame owns its picture through a unique_ptr, so it can be moved into the list but not
        // copied.
        frames.push_back(std::move(f));
    }
    int w = 0, h = 0;
    // Writes each frame's x and y, and the sheet's size into w and h. It has to come before
    // plistText, which is given that size.
    gen::packFrames(frames, w, h);
    for (size_t a = 0; a < frames.size(); ++a) {
        const auto& fa = frames[a];
        EXPECT_LE(fa.x + fa.picture->width(), w);
        EXPECT_LE(fa.y + fa.picture->height(), h);
        // Starting at a + 1 compares each pair once, 21 pairs for the seven frames.
        for (size_t b = a + 1; b < frames.size(); ++b) {
            const auto& fb = frames[b];
            // Being clear along one axis is enough, and frames that only touch count as apart: a
            // frame ending at x = 40 may have a neighbour starting at 40.
            bool apart = fa.x + fa.picture->width() <= fb.x || fb.x + fb.picture->width() <= fa.x ||
                         fa.y + fa.picture->height() <= fb.y || fb.y + fb.picture->height() <= fa.y;
            EXPECT_TRUE(apart) << fa.name << " overlaps " << fb.name;
        }
    }
    // Read back by the engine's own frame-list reader, as the game reads the sheet.
    engine::FrameList list;
    std::string detail;
    // The ampersand in the texture's name is there on purpose: it must be escaped in the XML and
    // come back unchanged.
    ASSERT_EQ(engine::parseFrameList(gen::plistText(frames, "Some Sheet & Co.png", w, h), list, detail),
              engine::FrameListStatus::Read)
        << detail;
    EXPECT_EQ(list.textureFile, "Some Sheet & Co.png");
    EXPECT_EQ(list.textureSize, engine::Size(static_cast<float>(w), static_cast<float>(h)));
    EXPECT_EQ(list.skipped, 0);
    ASSERT_EQ(list.frames.size(), frames.size());
    // Entries are matched by index, so the frame list must keep the order the frames have after
    // packing.
    for (size_t k = 0; k < frames.size(); ++k) {
        const engine::FrameListEntry& r = list.frames[k];
        const auto& f = frames[k];
        EXPECT_EQ(r.name, f.name);
        EXPECT_EQ(r.rect.origin.x, f.x);
        EXPECT_EQ(r.rect.origin.y, f.y);
        EXPECT_EQ(r.original,
                  engine::Size(static_cast<float>(f.picture->width()), static_cast<float>(f.picture->height())));
        // The overlap check above used the pictures' upright width and height, which holds only if
        // no frame is turned.
        EXPECT_FALSE(r.rotated);
    }
}

// The game data of every edition places the gameplay pieces on every profile's screen without overlaps.
class GameDataTest : public ::testing::Test {
protected:
    // The pack is loaded once and shared; the tests only read it. Each test asserts `ok` before
    // using it.
    static void SetUpTestSuite() {
        std::string error;
        ok = pack::loadPack(LUMO_CONTENT_SOURCE, pk, error);
    }
    // Size of a frame of an edition on a profile, from the manifest.
    static bool frameSize(const std::string& edition, const std::string& profile, const std::string& frame, int& w,
                          int& h) {
        // The first item matching all four keys wins. Without a match, w and h are left as they
        // were, so callers must look at the result.
        for (const auto& it : pk.items) {
            if (it.kind == "frame" && it.edition == edition && it.profile == profile && it.frame == frame) {
                w = it.width;
                h = it.height;
                return true;
            }
        }
        return false;
    }
    static pack::Pack pk;
    static bool ok;
};
pack::Pack GameDataTest::pk;
bool GameDataTest::ok = false;

// An axis-aligned rectangle. Boxes that only share an edge do not overlap, since the comparisons
// are strict: one ending at 100 and one starting at 100 are clear of each other. A box touching
// the screen's border still counts as inside.
struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(double w, double h) const { return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h; }
};

// Joins two sources: positions come from the generated JSON and sizes from the manifest's frames.
// Each anchor is taken as the centre of its piece.
TEST_F(GameDataTest, GameplayPiecesFitTheScreenAndStayClearOfEachOther) {
    ASSERT_TRUE(ok);
    for (const auto& ed : pk.editions) {
        std::string json, error;
        ASSERT_TRUE(pack::gameDataJson(pk, ed, json, error)) << error;
        rapidjson::Document d;
        d.Parse(json.c_str());
        ASSERT_FALSE(d.HasParseError());
        // Screens and profiles are paired by index below, so their counts must agree first.
        ASSERT_EQ(d["screens"].Size(), pk.profiles.size());
        for (rapidjson::SizeType i = 0; i < d["screens"].Size(); ++i) {
            const pack::Profile& p = pk.profiles[i];
            const auto& a = d["screens"][i]["anchors"];
            int bw = 0, bh = 0, sw = 0, sh = 0, cw = 0, ch = 0;
            ASSERT_TRUE(frameSize(ed.code, p.name, "gameButton0.png", bw, bh));
            ASSERT_TRUE(frameSize(ed.code, p.name, "scoreStrip0.png", sw, sh));
            ASSERT_TRUE(frameSize(ed.code, p.name, "characterShadow.png", cw, ch));
            // Half the size goes to each side of the anchor: a strip 200 wide at x = 512 spans 412
            // to 612. Dividing by 2.0 keeps the half pixel of an odd size.
            Box strip = {a["gameObjectX"].GetDouble() - sw / 2.0, a["gameObjectY"].GetDouble() - sh / 2.0,
                         a["gameObjectX"].GetDouble() + sw / 2.0, a["gameObjectY"].GetDouble() + sh / 2.0};
            // The key really is spelled gameCharactery, with a small y. JSON keys are
            // case-sensitive, so it must match the generated data exactly.
            Box picture = {a["gameCharacterX"].GetDouble() - cw / 2.0, a["gameCharactery"].GetDouble() - ch / 2.0,
                           a["gameCharacterX"].GetDouble() + cw / 2.0, a["gameCharactery"].GetDouble() + ch / 2.0};
            EXPECT_TRUE(strip.inside(p.width, p.height)) << ed.code << " " << p.name;
            EXPECT_TRUE(picture.inside(p.width, p.height)) << ed.code << " " << p.name;
            EXPECT_FALSE(strip.overlaps(picture)) << ed.code << " " << p.name;
            // Holds the buttons already placed. Each new one is checked against these and added
            // afterwards, so it is never compared with itself.
            std::vector<Box> buttons;
            for (const char* k : {"gameButton1", "gameButton2", "gameButton3"}) {
                double x = a[(std::string(k) + "X").c_str()].GetDouble();
                double y = a[(std::string(k) + "Y").c_str()].GetDouble();
                Box b = {x - bw / 2.0, y - bh / 2.0, x + bw / 2.0, y + bh / 2.0};
                EXPECT_TRUE(b.inside(p.width, p.height)) << ed.code << " " << p.name << " " << k;
                EXPECT_FALSE(b.overlaps(strip)) << ed.code << " " << p.name << " " << k;
                EXPECT_FALSE(b.overlaps(picture)) << ed.code << " " << p.name << " " << k;
                for (const Box& other : buttons) {
                    EXPECT_FALSE(b.overlaps(other)) << ed.code << " " << p.name << " " << k;
                }
                buttons.push_back(b);
            }
            // Only the position is tested here: the box is a token 2x2 around the anchor, so an
            // anchor must be at least one unit from the border.
            for (const auto& lv : a["levels"].GetArray()) {
                Box b = {lv["x"].GetDouble() - 1, lv["y"].GetDouble() - 1, lv["x"].GetDouble() + 1,
                         lv["y"].GetDouble() + 1};
                EXPECT_TRUE(b.inside(p.width, p.height)) << ed.code << " " << p.name;
            }
        }
        EXPECT_EQ(d["gameLevels"].Size(), 6u);
        EXPECT_EQ(d["praises"].Size(), pack::praiseNames().size());
        // The main menu needs one animation entry for each level.
        EXPECT_EQ(d["animations"]["mainmenu"].Size(), d["levels"].Size());
    }
}

TEST_F(GameDataTest, TheGamesCheckRefusesAnchorsTheAuditsLayoutsCouldNotRead) {
    // The audit lays out only data the game's check took; each anchor its layouts read is one the check needs.
    ASSERT_TRUE(ok);
    std::string json, error;
    ASSERT_TRUE(pack::gameDataJson(pk, pk.editions.front(), json, error)) << error;
    // Each case breaks one value of screen 0, by removing it, giving a string for a number or a
    // fraction for a font size. `key` is the name the check's message must contain.
    const struct {
        const char* key;
        std::function<void(rapidjson::Document&)> damage;
    } cases[] = {
        {"kivx", [](rapidjson::Document& d) { d["screens"][0]["anchors"].RemoveMember("kivx"); }},
        {"levels", [](rapidjson::Document& d) { d["screens"][0]["anchors"].RemoveMember("levels"); }},
        {"gameobject", [](rapidjson::Document& d) { d["screens"][0]["anchors"].RemoveMember("gameobject"); }},
        {"gameButton2Y", [](rapidjson::Document& d) { d["screens"][0]["anchors"].RemoveMember("gameButton2Y"); }},
        {"numberx", [](rapidjson::Document& d) { d["screens"][0]["anchors"]["levels"][1]["numberx"] = "535"; }},
        {"fontSizeInstruction", [](rapidjson::Document& d) { d["screens"][0]["fontSizeInstruction"] = 4.5; }},
    };
    for (const auto& c : cases) {
        // Parsed afresh for each case, so the damage of one does not carry over to the next.
        rapidjson::Document d;
        d.Parse(json.c_str());
        // The undamaged data must pass first; only then does the refusal below prove anything
        // about the damage. The 0 selects the screen that the cases alter.
        ASSERT_EQ(GameDataCheck::checkGameData(d, 0), "");
        c.damage(d);
        // An accepted document gives an empty message, in which the key is not found, so that
        // fails too.
        EXPECT_NE(GameDataCheck::checkGameData(d, 0).find(c.key), std::string::npos) << c.key;
    }
}

TEST_F(GameDataTest, MainMenuPiecesStayClearOfEachOtherAndStarsOfTheTitleOnEveryScreen) {
    ASSERT_TRUE(ok);
    for (const auto& ed : pk.editions) {
        std::string json, error;
        ASSERT_TRUE(pack::gameDataJson(pk, ed, json, error)) << error;
        rapidjson::Document d;
        d.Parse(json.c_str());
        ASSERT_FALSE(d.HasParseError());
        for (rapidjson::SizeType i = 0; i < d["screens"].Size(); ++i) {
            const pack::Profile& p = pk.profiles[i];
            // The game takes the data as written, on every profile.
            ASSERT_EQ(GameDataCheck::checkGameData(d, static_cast<int>(i)), "") << ed.code << " " << p.name;
            // Counted in the callback and checked after the layout is built, so a frame absent
            // from the manifest fails the test even if the layout carries on without it.
            size_t missing = 0;
            // Adapts frameSize to the doubles the layout works in, for the edition and profile of
            // this round.
            auto size = [&](const std::string& frame, double& w, double& h) {
                int iw = 0, ih = 0;
                if (!frameSize(ed.code, p.name, frame, iw, ih)) {
                    ++missing;
                    return false;
                }
                w = iw;
                h = ih;
                return true;
            };
            // A dinosaur is drawn in the share of its picture that the last four values of its recipe give.
            auto ink = [&](const std::string& frame, pack::Area& drawn) {
                // Returns false for a frame whose recipe is not a menudino one, leaving `drawn`
                // untouched.
                for (const auto& it : pk.items) {
                    if (it.kind == "frame" && it.edition == ed.code && it.profile == p.name && it.frame == frame &&
                        it.art.rfind("menudino:", 0) == 0) {
                        double l = 0, t = 0, r = 0, b = 0;
                        // The widths in the format, 15 and 3, leave room for the terminating zero
                        // in each array; change them together.
                        char colour[16], pose[4];
                        if (std::sscanf(it.art.c_str(), "menudino:%15[^:]:%3[^:]:%lf:%lf:%lf:%lf", colour, pose, &l, &t,
                                        &r, &b) != 6) {
                            return false;
                        }
                        // The recipe measures its shares from the top left, while an Area counts
                        // up from the bottom, so top and bottom swap. For a picture 200 high with
                        // t = 0.1 and b = 0.9, bottom is 20 and top is 180.
                        drawn = {l * it.width, (1 - b) * it.height, r * it.width, (1 - t) * it.height};
                        return true;
                    }
                }
                return false;
            };
            audit::MenuLayout layout =
                audit::menuLayout(d["screens"][i]["anchors"], ed.code, p.width, p.height, size, ink);
            EXPECT_EQ(missing, 0u) << ed.code << " " << p.name;
            // Compared with an empty list rather than tested for emptiness, so that a failure
            // prints the problems themselves.
            EXPECT_EQ(audit::menuProblems(layout), std::vector<std::string>{}) << ed.code << " " << p.name;
            // Everything, the stars at their brightest too, stays on the screen.
            std::vector<pack::Area> all = layout.stars;
            // Pieces that are not drawn are skipped, as they cannot leave the screen visibly.
            for (const auto& piece : layout.pieces) {
                if (piece.drawn) {
                    all.push_back(piece.area);
                }
            }
            for (const auto& a : all) {
                const double slack = 1; // a rocking dinosaur may touch the edge at the end of its swing
                EXPECT_TRUE(a.left >= -slack && a.bottom >= -slack && a.right <= p.width + slack &&
                            a.top <= p.height + slack)
                    << ed.code << " " << p.name << " (" << a.left << ", " << a.bottom << ", " << a.right << ", "
                    << a.top << ")";
            }
        }
    }
}

// The first and third plans differ only in their scratch prefix and must share a key; the first
// two differ in accent and must not.
TEST(SoundPlanTest, AccentsUseDifferentVoicesAndTheKeyIgnoresScratchNames) {
    std::map<std::string, std::string> phonics = {{"sh", "S::"}};
    gen::SoundPlan au, us, again;
    std::string error;
    ASSERT_TRUE(gen::planSound("phonics:", {{"component", "sh"}, {"accent", "au"}}, "1A", phonics, "/tmp/a-", "o.mp3",
                               au, error));
    ASSERT_TRUE(gen::planSound("phonics:-us", {{"component", "sh"}, {"accent", "us"}}, "1A", phonics, "/tmp/b-",
                               "o.mp3", us, error));
    ASSERT_TRUE(gen::planSound("phonics:", {{"component", "sh"}, {"accent", "au"}}, "1A", phonics, "/tmp/c-", "o.mp3",
                               again, error));
    // The checks below call back() on the commands, which is undefined for an empty list.
    ASSERT_FALSE(au.commands.empty());
    // A command is a list of arguments with the program's name first.
    auto speaks = [](const gen::SoundPlan& p) {
        return std::any_of(p.commands.begin(), p.commands.end(), [](const auto& c) { return c[0] == "espeak-ng"; });
    };
    EXPECT_TRUE(speaks(au));
    EXPECT_TRUE(speaks(us));
    // Encoding comes last, and its final argument is the output file.
    EXPECT_EQ(au.commands.back().front(), "lame");
    EXPECT_EQ(au.commands.back().back(), "o.mp3");
    EXPECT_NE(au.key, us.key);
    EXPECT_EQ(au.key, again.key);
}

TEST(SoundPlanTest, UnknownComponentsAndRecipesAreReported) {
    gen::SoundPlan plan;
    std::string error;
    // The phonics table is empty here, so the component cannot be found, and the message must name
    // it.
    EXPECT_FALSE(gen::planSound("phonics:", {{"component", "igh"}}, "1A", {}, "/tmp/x-", "o.mp3", plan, error));
    EXPECT_NE(error.find("igh"), std::string::npos);
    EXPECT_FALSE(gen::planSound("hum:loud", {}, "1A", {}, "/tmp/x-", "o.mp3", plan, error));
    EXPECT_NE(error.find("hum"), std::string::npos);
}

// Runs the real word lists against the real phonics table, so a component added to an edition
// without a sound is caught here.
TEST(SoundPlanTest, EveryComponentOfTheRealWordsHasAPhonicsSound) {
    pack::Pack pk;
    std::string error;
    ASSERT_TRUE(pack::loadPack(LUMO_CONTENT_SOURCE, pk, error)) << error;
    std::string text;
    ASSERT_TRUE(pack::readFile(std::string(LUMO_CONTENT_SOURCE) + "/phonics.txt", text));
    const std::map<std::string, std::string> phonics = pack::parsePhonics(text);
    for (const auto& ed : pk.editions) {
        for (const auto& c : ed.components) {
            gen::SoundPlan plan;
            // An EXPECT, so that one run lists every component that lacks a sound instead of
            // stopping at the first.
            EXPECT_TRUE(
                gen::planSound("phonics:", {{"component", c}}, ed.code, phonics, "/tmp/x-", "o.mp3", plan, error))
                << ed.code << ": " << error;
        }
    }
}

} // namespace
