/*
 * Builds the gameplay tests' content on disk and in memory. writeSheet paints a row of plain boxes
 * into a PNG and writes the matching frame list beside it; writeGameplayAssets calls it for each
 * sheet and then copies in a font. loadGameData is independent of those files: it parses the
 * fixture JSON into GameManger's statics, which stay set until they are reset. The checks are
 * gtest assertions, so a failure is recorded in the running test and ends only the function it
 * occurs in.
 */
#include "GameplayContent.h"

#include "GameTestAccess.h"
#include "SheetWriter.h"
#include "startup/GameManger.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace GameplayContent {

namespace {

// Reads the whole file byte for byte. A file that can't be opened gives an empty string, which
// loadGameData then meets as a parse error.
std::string fixture(const std::string& relative) {
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/gameplay/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds a half and cuts off the fraction, so 71.9 becomes 72. This rounds to the nearest pixel only
// for sizes that are not negative.
int rounded(float v) {
    return static_cast<int>(v + 0.5f);
}

} // namespace

void writeSheet(const std::string& dir, const std::string& sheet, const std::vector<Frame>& frames) {
    int width = 0;
    // Starting at 1, with the width raised to at least 1 below, gives an empty frame list a 1 x 1
    // picture.
    int height = 1;
    for (const Frame& f : frames) {
        // Each box is followed by a gap of 2 pixels: widths 64 and 80 start at x = 0 and 66 and
        // make a sheet 148 wide. The loop that paints must use the same rounding and gap, or boxes
        // would run off the surface.
        width += rounded(f.size.width) + 2;
        height = std::max(height, rounded(f.size.height));
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    std::vector<pack::SheetFrame> list;
    int x = 0;
    int colour = 0;
    for (const Frame& f : frames) {
        const int w = rounded(f.size.width);
        const int h = rounded(f.size.height);
        SDL_Rect box{x, 0, w, h};
        // Counted up before use, so the first box is (67, 131, 29) and not black. The factors are
        // odd, so a colour comes back only after 256 boxes.
        ++colour;
        SDL_FillRect(surface, &box,
                     SDL_MapRGBA(surface->format, (colour * 67) % 256, (colour * 131) % 256, (colour * 29) % 256, 255));
        pack::SheetFrame frame;
        frame.name = f.name;
        frame.x = x;
        frame.width = w;
        frame.height = h;
        list.push_back(frame);
        x += w + 2;
    }
    // Has to come before both files are written, since neither writer makes directories. A
    // directory that exists already is no error.
    std::filesystem::create_directories(dir);
    ASSERT_EQ(IMG_SavePNG(surface, (dir + "/" + sheet + ".png").c_str()), 0);
    SDL_FreeSurface(surface);
    // The stream is a temporary, so the list is flushed and closed by the end of this statement
    // and can be read as soon as the function returns.
    std::ofstream(dir + "/" + sheet + ".plist") << pack::frameListText(list, sheet + ".png");
}

void writeGameplayAssets(const std::string& dir) {
    std::vector<Frame> screen = {
        {"gameScreenBackground.jpg", {64, 48}},
        {"backButton.png", {kBackWidth, kBackHeight}},
        {"backButtonHighlited.png", {kBackWidth, kBackHeight}},
        {"commet.png", {kCometWidth, kCometHeight}},
        {"characterShadow.png", {kShadowWidth, kShadowHeight}},
    };
    for (int level = 0; level < 3; ++level) {
        screen.push_back({"gameButton" + std::to_string(level) + ".png", {kButtonWidth, kButtonHeight}});
        screen.push_back({"gameButtonPressed" + std::to_string(level) + ".png", {kButtonWidth, kButtonHeight}});
        screen.push_back({"gameCharacter" + std::to_string(level) + ".png", {kCharacterWidth, kCharacterHeight}});
    }
    for (int n = 0; n <= 5; ++n) {
        screen.push_back({"strip" + std::to_string(n) + ".png", {kStripWidth, kStripHeight}});
    }
    writeSheet(dir, "Game Screen", screen);
    writeSheet(dir, "Words",
               {{"cat.png", {150, 120}},
                {"ship.png", {150, 120}},
                {"at.png", {150, 120}},
                {"frog.png", {150, 120}},
                {"light.png", {150, 120}}});
    std::vector<Frame> more;
    for (int i = 0; i < 12; ++i) {
        more.push_back({"w" + std::to_string(i) + ".png", {100, 100}});
    }
    writeSheet(dir, "Words1", more);
    writeSheet(dir, "particles", {{"smoke.png", {32, 24}}});
    // Moved away before the next call, which writes its own particles.png. The particles.plist is
    // overwritten by that call and ends up listing sparkle.png alone.
    std::filesystem::rename(dir + "/particles.png", dir + "/smoke.png");
    writeSheet(dir, "particles", {{"sparkle.png", {16, 16}}});
    std::filesystem::rename(dir + "/particles.png", dir + "/sparkle.png");
    // The geometric sans of the content pack (fonts-texgyre), wherever the distribution keeps it.
    const char* const kFonts[] = {"/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-regular.otf",
                                  "/usr/share/fonts/opentype/texgyre/texgyreadventor-regular.otf"};
    bool copied = false;
    for (const char* font : kFonts) {
        std::error_code error;
        if (!copied && std::filesystem::exists(font)) {
            // The first path that exists and copies wins. With the error argument a failed copy
            // returns false instead of throwing, so the next path still gets its turn.
            copied = std::filesystem::copy_file(font, dir + "/Century-Gothic.ttf",
                                                std::filesystem::copy_options::overwrite_existing, error);
        }
    }
    ASSERT_TRUE(copied) << "TeX Gyre Adventor not found: run scripts/setup (fonts-texgyre)";
}

void loadGameData() {
    // The lists below are only appended to, so without this reset a second load would double the
    // levels and praises.
    GameMangerTestAccess::resetForTesting();
    // Static, so the JSON values handed to KIVGameAnchor and KIVLevel outlive this call, until the
    // next load parses over them.
    static rapidjson::Document doc;
    const std::string text = fixture("gamedata.json");
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    GameManger::fontSizeInstruction = doc["fontSizeInstruction"].GetInt();
    GameManger::fontSizeRead = doc["fontSizeRead"].GetInt();
    for (const auto& p : doc["praises"].GetArray()) {
        GameManger::praises.emplace_back(p.GetString());
    }
    for (const auto& g : doc["gameLevels"].GetArray()) {
        GameManger::gameLevels.emplace_back(g.GetString());
    }
    GameManger::gameAnchors = std::make_unique<KIVGameAnchor>(doc["anchors"]);
    for (const auto& level : doc["levels"].GetArray()) {
        GameManger::plevels.push_back(std::make_unique<KIVLevel>(level));
    }
}

} // namespace GameplayContent
