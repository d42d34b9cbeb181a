// The audit on a small pack made for each test: a complete pack passes, and each kind of damage is named.

#include "Audit.h"
#include "Canvas.h"
#include "GameData.h"
#include "Pack.h"
#include "Sheet.h"
#include "Sound.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The rows the audit checks the pack against. A name can stand for several items:
// gameButton{0,1}.png is two frames, and splash-<profile>.png is one picture for each profile.
// With commet.png that makes three frames in a profile's Game Screen sheet. The files makePack
// builds and the problem counts the tests expect depend on these rows, so change them together.
const char* kManifest = "assets | - | data | gamedata1.json | - | profiles | p\n"
                        "assets/fonts | - | font | Century-Gothic.ttf | - | font | f\n"
                        "assets | - | image | splash-<profile>.png | screen | splash | s\n"
                        "E/P | 1A | sheet | Game Screen | - | sheet | g\n"
                        "E/P | 1A | frame | Game Screen > commet.png | 20x10 | comet | c\n"
                        "E/P | 1A | frame | Game Screen > gameButton{0,1}.png | 30x15 | answer:$1 | b\n"
                        "E/audio | 1A | sound | effects/characterPop.mp3 | - | fx:pop | p\n";

// Gives a test its own folder with a source (profiles, editions, manifest) and a pack that matches
// it. A test alters the pack or the options, calls runAudit and looks through the problems
// returned.
class AuditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folders; anything left under the same name is removed first.
        root = fs::temp_directory_path() / ("lumo-audit-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        source = root / "source";
        packDir = root / "pack";
        fs::create_directories(source / "editions");
        // The heights, 32 and 48, differ by the factor 1.5 that makePack uses for the small
        // profile's frames; the widths do not.
        write(
            source / "profiles.json",
            R"({"screens": [{"width": 48, "height": 32, "profile": "tiny"}, {"width": 64, "height": 48, "profile": "small"}]})");
        // Four editions are written, but the manifest lists content for 1A only.
        for (const char* code : {"1A", "1B", "1C", "1D"}) {
            std::string words;
            // Ten different words of level 1's letters (a word twice in a level is refused), each one sound from the
            // next.
            const char* spelled[] = {"p a t", "p i t", "p i n", "t i n", "t a n",
                                     "t a p", "s a p", "s a t", "s i t", "s i p"};
            for (int i = 0; i < 10; ++i) {
                // "p a t" loses its spaces to give the word, so the entry becomes ["pat", "x", "p
                // a t"]. The comma goes before each entry but the first, which keeps the list
                // valid JSON.
                std::string word = spelled[i];
                word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
                words += std::string(i ? "," : "") + R"([")" + word + R"(", "x", ")" + spelled[i] + R"("])";
            }
            // The same level is used four times in an edition: the ten words must differ within a
            // level but may come back in another.
            std::string level = R"({"name": "L", "words": [)" + words + "]}";
            write(source / "editions" / (std::string(code) + ".json"),
                  std::string(R"({"code": ")") + code + R"(", "title": "Lumo Sprint )" + code + R"(", "levels": [)" +
                      level + "," + level + "," + level + "," + level + "]}");
        }
        write(source / "manifest.txt", kManifest);
        // Must come last, because makePack loads the source files written above.
        makePack();
    }
    void TearDown() override { fs::remove_all(root); }

    // Replaces any earlier content. The stream is a temporary that closes at the end of its
    // statement, so the file is complete when this returns.
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    // A failed ASSERT here returns from this helper only; the calling test goes on, marked as
    // failed.
    static void picture(const fs::path& p, int w, int h) {
        fs::create_directories(p.parent_path());
        gen::Canvas c(w, h);
        c.clear(gen::Color::rgb(10, 200, 30));
        std::string error;
        ASSERT_TRUE(gen::savePicture(c, p.string(), error)) << error;
    }

    // Builds an undamaged pack from the source folder. It can be called again within a test, which
    // is how the damage cases start afresh.
    void makePack() {
        pack::Pack pk;
        std::string error;
        ASSERT_TRUE(pack::loadPack(source.string(), pk, error)) << error;
        // Written from the loaded source, so the pack's screen profiles agree with profiles.json.
        write(packDir / "assets/gamedata1.json", pack::profilesJson(pk));
        fs::create_directories(packDir / "assets/fonts");
        // The audit opens the font, so a real one is copied under the game's file name. The
        // machine must have it at this path; copy_file throws when it is missing.
        fs::copy_file("/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-regular.otf",
                      packDir / "assets/fonts/Century-Gothic.ttf", fs::copy_options::overwrite_existing);
        picture(packDir / "assets/splash-tiny.png", 48, 32);
        picture(packDir / "assets/splash-small.png", 64, 48);
        for (const auto& [profile, scale] :
             std::vector<std::pair<std::string, double>>{{"tiny", 1.0}, {"small", 1.5}}) {
            std::vector<gen::PackedFrame> frames;
            for (const auto& [name, w, h] : std::vector<std::tuple<std::string, int, int>>{
                     {"commet.png", 20, 10}, {"gameButton0.png", 30, 15}, {"gameButton1.png", 30, 15}}) {
                gen::PackedFrame f;
                f.name = name;
                // commet.png is 20x10 for tiny and 30x15 for small. A button of 30x15 becomes
                // 45x22.5 for small, and lround takes that to 45x23.
                f.picture = std::make_unique<gen::Canvas>(static_cast<int>(std::lround(w * scale)),
                                                          static_cast<int>(std::lround(h * scale)));
                frames.push_back(std::move(f));
            }
            int w = 0, h = 0;
            // Packing places the frames and gives the sheet's size, so the picture and the frame
            // list are written after it, both with the same w and h.
            gen::packFrames(frames, w, h);
            fs::path dir = packDir / "assets/Lumo Sprint 1A" / profile;
            picture(dir / "Game Screen.png", w, h);
            write(dir / "Game Screen.plist", gen::plistText(frames, "Game Screen.png", w, h));
        }
        fs::path sound = packDir / "assets/Lumo Sprint 1A/audio/effects/characterPop.mp3";
        fs::create_directories(sound.parent_path());
        // Makes a tenth of a second of a 440 Hz tone, mono at 22050 Hz, which lame then encodes as
        // the MP3. Both tools must be installed for the fixture to work.
        ASSERT_EQ(gen::runCommand({"sox", "-V1", "-n", "-r", "22050", "-c", "1", (root / "pop.wav").string(), "synth",
                                   "0.1", "sine", "440"}),
                  0);
        ASSERT_EQ(gen::runCommand({"lame", "--quiet", (root / "pop.wav").string(), sound.string()}), 0);
    }

    // The options are taken by value and their two folders overwritten, so a test sets only what
    // it needs besides them.
    audit::Result runAudit(audit::Options o = {}) {
        o.source = source.string();
        o.pack = packDir.string();
        return audit::run(o);
    }

    // Matches part of a problem's text, so an expected message may be just its start, such as
    // "MISSING sound".
    static bool says(const audit::Result& r, const std::string& text) {
        for (const auto& p : r.problems) {
            if (p.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    static std::string all(const audit::Result& r) {
        std::string s;
        for (const auto& p : r.problems) {
            s += p + "\n";
        }
        return s;
    }

    fs::path root, source, packDir;
};

TEST_F(AuditFixture, CompletePackPasses) {
    audit::Result r = runAudit();
    EXPECT_TRUE(r.problems.empty()) << all(r);
    // An audit that looked at nothing would also report no problems; the lower bound rules that
    // out.
    EXPECT_GE(r.checked, 10);
}

TEST_F(AuditFixture, EachKindOfDamageIsNamed) {
    struct Case {
        std::string what;
        std::function<void(const fs::path&)> damage;
        std::string says;
        size_t count = 1; // a broken sheet also loses each of its frames
    };
    // `damage` gets the pack folder, `says` is text one problem must contain, and `count` is the
    // exact number of problems. The frame list that does not parse gives 4: the sheet itself,
    // commet.png, gameButton0.png and gameButton1.png.
    const std::vector<Case> cases = {
        {"a missing picture", [](const fs::path& p) { fs::remove(p / "assets/splash-small.png"); },
         "MISSING picture assets/splash-small.png"},
        {"a picture of the wrong size", [](const fs::path& p) { picture(p / "assets/splash-tiny.png", 40, 32); },
         "WRONG SIZE assets/splash-tiny.png: 40x32, expected 48x32"},
        {"a frame missing from its sheet",
         [](const fs::path& p) {
             fs::path plist = p / "assets/Lumo Sprint 1A/small/Game Screen.plist";
             std::string text;
             pack::readFile(plist.string(), text);
             size_t at = text.find("<key>commet.png</key>");
             // The list still parses and holds three frames, but one has a name the manifest does
             // not know. The key must appear exactly as plistText writes it: if it is not found,
             // replace throws.
             text.replace(at, std::string("<key>commet.png</key>").size(), "<key>comet.png</key>");
             write(plist, text);
         },
         "MISSING frame assets/Lumo Sprint 1A/small/Game Screen > commet.png"},
        {"a frame list that does not parse",
         [](const fs::path& p) { write(p / "assets/Lumo Sprint 1A/tiny/Game Screen.plist", "<plist><dict>"); },
         "BROKEN sheet assets/Lumo Sprint 1A/tiny/Game Screen.plist", 4},
        {"a missing texture", [](const fs::path& p) { fs::remove(p / "assets/Lumo Sprint 1A/tiny/Game Screen.png"); },
         "MISSING texture of assets/Lumo Sprint 1A/tiny/Game Screen.plist"},
        {"a sound that does not decode",
         [](const fs::path& p) { write(p / "assets/Lumo Sprint 1A/audio/effects/characterPop.mp3", "not a sound"); },
         "BROKEN sound assets/Lumo Sprint 1A/audio/effects/characterPop.mp3"},
        {"a missing sound",
         [](const fs::path& p) { fs::remove(p / "assets/Lumo Sprint 1A/audio/effects/characterPop.mp3"); },
         "MISSING sound"},
        {"a damaged data file", [](const fs::path& p) { write(p / "assets/gamedata1.json", "{\"screens\": ["); },
         "BROKEN data assets/gamedata1.json"},
        {"screen profiles the game refuses",
         [](const fs::path& p) {
             // This is valid JSON, so it is the check of the profiles that refuses it, not the
             // parser. The index in the message counts from zero: screens[1] is the second entry,
             // 0 x 48.
             write(p / "assets/gamedata1.json", R"({"screens": [{"width": 48, "height": 32, "profile": "tiny"},)"
                                                R"( {"width": 0, "height": 48, "profile": "small"}]})");
         },
         "BROKEN data assets/gamedata1.json: screens[1]: width and height must be positive (found 0 x 48)"},
        {"a font that is not a font", [](const fs::path& p) { write(p / "assets/fonts/Century-Gothic.ttf", "x"); },
         "BROKEN font"},
    };
    for (const auto& c : cases) {
        // Starts from a whole pack again, so the damage of one case cannot show up in the next.
        fs::remove_all(packDir);
        makePack();
        c.damage(packDir);
        audit::Result r = runAudit();
        EXPECT_TRUE(says(r, c.says)) << c.what << ":\n" << all(r);
        // The exact count also catches side effects: damage to one file must not bring up problems
        // about others.
        EXPECT_EQ(r.problems.size(), c.count) << c.what << ":\n" << all(r);
    }
}

TEST_F(AuditFixture, AListNamingNoPictureIsDrawnFromThePictureOfItsOwnName) {
    // As the game loads it: "Game Screen.plist" without a texture name takes "Game Screen.png" beside it.
    const fs::path plist = packDir / "assets/Lumo Sprint 1A/tiny/Game Screen.plist";
    std::string text;
    ASSERT_TRUE(pack::readFile(plist.string(), text));
    // Has to match plistText's output to the letter; the ASSERT below stops the test if that
    // format changes, before replace is given a position that does not exist.
    const std::string named = "<key>textureFileName</key><string>Game Screen.png</string>";
    ASSERT_NE(text.find(named), std::string::npos);
    write(plist, text.replace(text.find(named), named.size(), ""));
    audit::Result r = runAudit();
    EXPECT_TRUE(r.problems.empty()) << all(r);
    // Now neither a texture name in the list nor a picture of the list's own name is left, so the
    // message quotes the name that was tried.
    fs::rename(plist.parent_path() / "Game Screen.png", plist.parent_path() / "Other.png");
    r = runAudit();
    EXPECT_TRUE(says(r, "MISSING texture of assets/Lumo Sprint 1A/tiny/Game Screen.plist: \"Game Screen.png\""))
        << all(r);
}

TEST_F(AuditFixture, AskedNamesAreLookedUpThroughTheSearchOrder) {
    // Files through any search folder, frames through any sheet there; a name found nowhere is reported once.
    write(root / "asked.txt", "characterPop.mp3\neffects/characterPop.mp3\ncommet.png\ngameButton1.png\n"
                              "Century-Gothic.ttf\nsplash-tiny.png\nmissing frame.png\neffects/missing.mp3\n"
                              "missing frame.png\n");
    audit::Options o;
    o.asked = (root / "asked.txt").string();
    o.edition = "1A";
    // With small chosen, splash-tiny.png is still found, since it lies directly in assets and not
    // in a profile's folder.
    o.profile = "small";
    audit::Result r = runAudit(o);
    EXPECT_TRUE(says(r, "NOT FOUND \"missing frame.png\""));
    EXPECT_TRUE(says(r, "NOT FOUND \"effects/missing.mp3\""));
    EXPECT_TRUE(says(r, "NOT FOUND \"characterPop.mp3\"")); // it lives in audio/effects, not audio
    // The nine lines hold eight different names. Five are found, and "missing frame.png", asked
    // twice, counts once, which leaves three.
    EXPECT_EQ(r.problems.size(), 3u) << all(r);
}

// The frame is in 1A's sheets only, so asking as 1B must not find it; the message names the
// edition that asked.
TEST_F(AuditFixture, AskedNamesOfAnotherEditionAreNotFound) {
    write(root / "asked.txt", "commet.png\n");
    audit::Options o;
    o.asked = (root / "asked.txt").string();
    o.edition = "1B";
    audit::Result r = runAudit(o);
    EXPECT_TRUE(says(r, "NOT FOUND \"commet.png\", asked by the game in 1B"));
}

TEST_F(AuditFixture, ContactSheetsShowEveryFrameOfEachEdition) {
    audit::Options o;
    // The audit writes contact sheets into this folder and lists their paths in `written`.
    o.contactDir = (root / "contact").string();
    audit::Result r = runAudit(o);
    EXPECT_TRUE(r.problems.empty()) << all(r);
    ASSERT_EQ(r.written.size(), 5u); // common + four editions
    SDL_Surface* s = IMG_Load((root / "contact/contact-1A.png").string().c_str());
    ASSERT_NE(s, nullptr);
    // 1A on the first profile: three frames, one row of cells.
    EXPECT_EQ(s->h, 190);
    SDL_FreeSurface(s);
}

TEST_F(AuditFixture, TheWordSheetShowsEachLevelsWordPicturesInARow) {
    // 1A's word pictures in a sheet of the first profile: 20 units square, a level's ten words in each row.
    std::vector<gen::PackedFrame> frames;
    // The same ten words, in the same order, as the levels SetUp writes; the frame name
    // "word-pat.png" ties a picture to its word.
    for (const char* word : {"pat", "pit", "pin", "tin", "tan", "tap", "sap", "sat", "sit", "sip"}) {
        gen::PackedFrame f;
        f.name = std::string("word-") + word + ".png";
        f.picture = std::make_unique<gen::Canvas>(20, 20);
        f.picture->clear(gen::Color::rgb(250, 0, 0));
        frames.push_back(std::move(f));
    }
    int w = 0, h = 0;
    gen::packFrames(frames, w, h);
    gen::Canvas sheet(w, h);
    // The whole sheet is painted red instead of copying the frames in, so a frame is red wherever
    // packing placed it. The other pictures of the pack are green.
    sheet.clear(gen::Color::rgb(250, 0, 0));
    std::string error;
    const fs::path dir = packDir / "assets/Lumo Sprint 1A/tiny";
    ASSERT_TRUE(gen::savePicture(sheet, (dir / "Words.png").string(), error)) << error;
    write(dir / "Words.plist", gen::plistText(frames, "Words.png", w, h));
    audit::Options o;
    o.contactDir = (root / "contact").string();
    audit::Result r = runAudit(o);
    // Six files: the common contact sheet, one for each of the four editions, and 1A's word sheet,
    // which comes last.
    ASSERT_EQ(r.written.size(), 6u) << all(r); // only 1A has word pictures
    EXPECT_EQ(r.written.back(), (root / "contact/words-1A.png").string());
    SDL_Surface* s = IMG_Load(r.written.back().c_str());
    ASSERT_NE(s, nullptr);
    // Cells of the picture's side and a line for the word, 12 units around: ten across, four levels down.
    EXPECT_EQ(s->w, 10 * (20 + 24));
    EXPECT_EQ(s->h, 4 * (20 + 36 + 24));
    // The picture of the first word of level 2 stands at the left of the second row.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Reads the middle of that picture: y is 80 for the first row, 12 of margin and half of 20, so
    // 102; x is 12 + 10 = 22, at four bytes a pixel. RGBA32 puts red in the first byte and green
    // in the second whatever the machine's byte order.
    const Uint8* px = static_cast<const Uint8*>(rgba->pixels) + (80 + 12 + 10) * rgba->pitch + (12 + 10) * 4;
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 40);
    // The conversion made a second surface, so both have to be freed.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

} // namespace
