// The audit's look checks on a small pack: the main menu's pictures are found where the game finds them and
// their overlaps reported, and the play background is sampled under the letter row the right way up.

#include "Audit.h"
#include "Canvas.h"
#include "GameData.h"
#include "Pack.h"
#include "Sheet.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// SetUp copies this font into the pack. copy_file throws when the font is not installed at this
// path, and then every test of the fixture fails before its body runs.
const char* kTextFont = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-regular.otf";

// One 480x320 screen: icons at the left, two level buttons with glows and badges, the main object at the top
// right, one star under the title area (130 to 350 across, 260 to 300 up). It replaces the screen of the game
// data the pack writer makes for the fixture's editions.
const char* kScreen = R"({"profile": "small", "fontSizeInstruction": 48, "fontSizeRead": 22, "anchors": {
    "stars": [{"x": 100, "y": 200}],
    "gameCharacterX": 240, "gameCharactery": 190, "gameObjectX": 440, "gameObjectY": 160,
    "gameButton1X": 120, "gameButton1Y": 36, "gameButton2X": 240, "gameButton2Y": 36,
    "gameButton3X": 360, "gameButton3Y": 36,
    "settingsx": 30, "settingsy": 290, "guidex": 30, "guidey": 240, "creditsx": 30, "creditsy": 190,
    "kivx": 30, "kivy": 30,
    "levels": [
      {"x": 150, "y": 120, "imagename": "levelButton0.png", "shadowname": "levelGlow0.png",
       "numbername": "levelNumber1.png", "numberx": 170, "numbery": 180},
      {"x": 250, "y": 120, "imagename": "levelButton1.png", "shadowname": "levelGlow1.png",
       "numbername": "levelNumber2.png", "numberx": 270, "numbery": 180}],
    "gameobject": {"imagename": "rocketObject.png", "x": 430, "y": 260}}})";

// A word of the game data, as the pack writer writes it.
rapidjson::Value word(rapidjson::Document& d, const std::string& text, std::initializer_list<const char*> components) {
    // The strings and lists below are allocated from the pool of `d`, so the finished word may
    // only be put into that same document and lives as long as it does.
    auto& a = d.GetAllocator();
    rapidjson::Value w(rapidjson::kObjectType);
    // Giving rapidjson the allocator makes it copy the text. Without it the value would keep a
    // pointer into the temporary string, which is gone at the end of this statement.
    w.AddMember("image", rapidjson::Value(("word-" + text + ".png").c_str(), a), a);
    w.AddMember("sound", rapidjson::Value((text + ".mp3").c_str(), a), a);
    w.AddMember("word", rapidjson::Value(text.c_str(), a), a);
    rapidjson::Value list(rapidjson::kArrayType);
    for (const char* c : components) {
        // The components are kept apart instead of being worked out from the text: "ship" may be
        // "sh", "i", "p", which no split into letters would give.
        list.PushBack(rapidjson::Value(c, a), a);
    }
    w.AddMember("components", list, a);
    return w;
}

// The grounds the look tests paint with. Under letters, the tests expect nothing reported on
// kLight, black letters reported on kNavy, and both black and grey ones on kMidGrey.
const gen::Color kLight = gen::Color::rgb(248, 244, 220);
const gen::Color kNavy = gen::Color::rgb(20, 26, 74);
const gen::Color kMidGrey = gen::Color::rgb(128, 128, 128);

// Builds a source folder and a matching pack for edition 1A in a temporary folder. SetUp leaves a
// state that passes; a test then replaces one part with background(), answerButtons() or
// gameData() and reads the audit's lines through one of the ...Problems() methods, each of which
// runs the whole audit again on what is on disk.
class LookAuditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("lumo-look-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed leaves its folder behind, and a later process can get the same
        // number, so the test starts by clearing it.
        fs::remove_all(root);
        // With a single screen there is one profile, "small", so a fault is reported once and the
        // expected lists stay short.
        write(root / "source/profiles.json", R"({"screens": [{"width": 480, "height": 320, "profile": "small"}]})");
        std::string words;
        // Ten different words of level 1's letters (a word twice in a level is refused), each one sound from the next.
        const char* spelled[] = {"p a t", "p i t", "p i n", "t i n", "t a n",
                                 "t a p", "s a p", "s a t", "s i t", "s i p"};
        // Builds the word list as JSON text. For i = 0, "p a t" gives ["pat", "x", "p a t"]; each
        // later entry puts a comma in front of itself, so none is left at the end.
        for (int i = 0; i < 10; ++i) {
            std::string word = spelled[i];
            // The word is its spelling without the spaces, "p a t" becoming "pat", so the two
            // cannot disagree; the loader refuses components that do not spell their word.
            word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
            words += std::string(i ? "," : "") + R"([")" + word + R"(", "x", ")" + spelled[i] + R"("])";
        }
        // The same ten words serve all four levels, because repeats are refused within a level and
        // not between levels.
        const std::string level = R"({"name": "L", "words": [)" + words + "]}";
        // The four editions differ in code and title alone. Only 1A is named in the manifest and
        // gets a folder in the pack.
        for (const char* code : {"1A", "1B", "1C", "1D"}) {
            write(root / "source/editions" / (std::string(code) + ".json"),
                  std::string(R"({"code": ")") + code + R"(", "title": "Lumo Sprint )" + code +
                      R"(", "mainObject": "rocketObject.png", "levelShadows": true, "stars": [[0.2, 0.6]],)"
                      R"( "durations": {"gameobject": 1.0, "mainmenu": [1.0, 1.0, 1.0, 1.0]}, "levels": [)" +
                      level + "," + level + "," + level + "," + level + "]}");
        }
        write(root / "source/manifest.txt", "E | 1A | data | gamedata.json | - | gamedata | g\n");
        // The folder's name is 1A's title. The expected messages of the tests spell this path out,
        // so a change here has to be made there too.
        edition = root / "pack/assets/Lumo Sprint 1A";
        fs::create_directories(edition / "fonts");
        fs::copy_file(kTextFont, edition / "fonts/Century-Gothic.ttf");
        // The pictures of the main menu with their sizes. A glow is 90 px against the 75 px of its
        // button, so it reaches further out and can be overlapped where the button is not.
        std::vector<gen::PackedFrame> frames;
        for (const auto& [name, w, h] : std::vector<std::tuple<std::string, int, int>>{{"levelButton0.png", 75, 75},
                                                                                       {"levelButton1.png", 75, 75},
                                                                                       {"levelGlow0.png", 90, 90},
                                                                                       {"levelGlow1.png", 90, 90},
                                                                                       {"levelNumber1.png", 28, 28},
                                                                                       {"levelNumber2.png", 28, 28},
                                                                                       {"settingicon.png", 45, 45},
                                                                                       {"guideicon.png", 45, 45},
                                                                                       {"crediticon.png", 45, 45},
                                                                                       {"kivicon.png", 90, 90},
                                                                                       {"rocketObject.png", 70, 90},
                                                                                       {"star.png", 20, 20}}) {
            gen::PackedFrame f;
            f.name = name;
            f.picture = std::make_unique<gen::Canvas>(w, h);
            // A frame owns its canvas through a unique_ptr and cannot be copied, so it has to be
            // moved into the list.
            frames.push_back(std::move(f));
        }
        int w = 0, h = 0;
        // Gives each frame its place and sets `w` and `h` to the size of the sheet. It has to run
        // before the sheet is created and the plist written, since both use these values.
        gen::packFrames(frames, w, h);
        gen::Canvas sheet(w, h);
        // The sheet is one flat colour and the frames' own canvases stay unpainted: the menu tests
        // depend on names, sizes and places, which come from the plist and the game data.
        sheet.clear(gen::Color::rgb(200, 100, 50));
        save(sheet, edition / "small/Main Menu.png");
        write(edition / "small/Main Menu.plist", gen::plistText(frames, "Main Menu.png", w, h));
        // The defaults, a light play background and unedited game data. Both calls write whole
        // files, so a test can call them again to replace what is written here.
        background([](gen::Canvas& c) { c.clear(kLight); });
        gameData([](rapidjson::Document&) {});
    }
    // googletest calls this after a failed test too, so no folder is left behind by a failure.
    void TearDown() override { fs::remove_all(root); }

    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the audit opens it. An existing file is overwritten, not added to.
        std::ofstream(p) << text;
    }
    static void save(const gen::Canvas& c, const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::string error;
        // ASSERT_TRUE leaves only this function. The caller goes on after a failed save, but the
        // test is already marked as failed.
        ASSERT_TRUE(gen::savePicture(c, p.string(), error)) << error;
    }

    // The play background as the only frame of its sheet, drawn by `paint` (canvas rows count down).
    void background(const std::function<void(gen::Canvas&)>& paint) {
        // Writes the same two files as answerButtons(), so the later call of the two decides what
        // the audit reads. After this one the play sheet has no answer buttons.
        std::vector<gen::PackedFrame> frames(1);
        frames[0].name = "gameScreenBackground.jpg";
        frames[0].picture = std::make_unique<gen::Canvas>(480, 320);
        paint(*frames[0].picture);
        int w = 0, h = 0;
        gen::packFrames(frames, w, h);
        save(*frames[0].picture, edition / "small/Game Screen.png");
        write(edition / "small/Game Screen.plist", gen::plistText(frames, "Game Screen.png", w, h));
    }

    // The play sheet with the background (light) and the first level's answer buttons, 100x50, raised and
    // pressed, drawn by `face` and `pressed`.
    void answerButtons(const std::function<void(gen::Canvas&)>& face,
                       const std::function<void(gen::Canvas&)>& pressed) {
        // Only button 0 is made, raised and pressed. The background has to be here as well,
        // because this sheet replaces the one background() wrote.
        std::vector<gen::PackedFrame> frames(3);
        frames[0].name = "gameScreenBackground.jpg";
        frames[0].picture = std::make_unique<gen::Canvas>(480, 320);
        frames[0].picture->clear(kLight);
        frames[1].name = "gameButton0.png";
        frames[1].picture = std::make_unique<gen::Canvas>(100, 50);
        face(*frames[1].picture);
        frames[2].name = "gameButtonPressed0.png";
        frames[2].picture = std::make_unique<gen::Canvas>(100, 50);
        pressed(*frames[2].picture);
        int w = 0, h = 0;
        gen::packFrames(frames, w, h);
        gen::Canvas sheet(w, h);
        // Three pictures share this sheet, so each is copied to the place packFrames gave it, at
        // its own size. The plist written below names the same places.
        for (const auto& f : frames) {
            sheet.blit(*f.picture, static_cast<float>(f.x), static_cast<float>(f.y),
                       static_cast<float>(f.picture->width()), static_cast<float>(f.picture->height()));
        }
        save(sheet, edition / "small/Game Screen.png");
        write(edition / "small/Game Screen.plist", gen::plistText(frames, "Game Screen.png", w, h));
    }

    // 1A's game data as the pack writer makes it, on the fixture's screen, changed by `edit`.
    void gameData(const std::function<void(rapidjson::Document&)>& edit) {
        // The source is loaded afresh on each call, so edits do not add up: a second call in the
        // same test starts from unedited data again.
        pack::Pack pk;
        std::string json, error;
        ASSERT_TRUE(pack::loadPack((root / "source").string(), pk, error)) << error;
        // The edition is looked up by its code, so the order in which the loader lists the
        // editions does not matter.
        const auto edition1A =
            std::find_if(pk.editions.begin(), pk.editions.end(), [](const pack::Edition& e) { return e.code == "1A"; });
        ASSERT_NE(edition1A, pk.editions.end());
        ASSERT_TRUE(pack::gameDataJson(pk, *edition1A, json, error)) << error;
        rapidjson::Document d;
        d.Parse(json.c_str());
        ASSERT_FALSE(d.HasParseError());
        // The screen is parsed into the pool of `d`. Its values are moved into `d` below, and with
        // a pool of its own their memory would be freed at the end of this function while `d`
        // still pointed at it.
        rapidjson::Document screen(&d.GetAllocator());
        screen.Parse(kScreen);
        ASSERT_FALSE(screen.HasParseError());
        // The fixture's screen goes in before `edit` runs, so a test can change its anchors by the
        // names and numbers in kScreen.
        d["screens"][0] = screen.Move();
        // The edit comes after the loader's checks. That is how a test can write game data that
        // loadPack would have refused in the source.
        edit(d);
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        d.Accept(w);
        write(edition / "gamedata.json", buf.GetString());
    }

    // The audit's lines on the small pack (without its sounds).
    std::vector<std::string> auditProblems() {
        // Nothing is kept between calls: each one audits the source and the pack as they are on
        // disk at that moment.
        audit::Options o;
        o.source = (root / "source").string();
        o.pack = (root / "pack").string();
        o.skipSounds = true;
        return audit::run(o).problems;
    }

    // Those of `lines` that start with one of `kinds`.
    static std::vector<std::string> ofKinds(const std::vector<std::string>& lines,
                                            std::initializer_list<const char*> kinds) {
        std::vector<std::string> out;
        for (const std::string& p : lines) {
            for (const char* kind : kinds) {
                // rfind with position 0 tries the start of the line only, so a kind named further
                // on in a message does not count.
                if (p.rfind(kind, 0) == 0) {
                    out.push_back(p);
                    // One match is enough. Without the break, a line that starts with two of the
                    // kinds would be listed twice.
                    break;
                }
            }
        }
        return out;
    }

    // The audit's lines about the look (the small pack lacks sounds and most frames, which it also reports).
    std::vector<std::string> lookProblems() {
        const std::vector<std::string> all = auditProblems();
        for (const std::string& p : all) {
            // A broken manifest means that the fixture itself is wrong. The filter below would
            // drop such a line, and a test that expects no problems would pass for the wrong
            // reason.
            EXPECT_EQ(p.rfind("BROKEN manifest", 0), std::string::npos) << p;
        }
        // "UNCHECKED" lines are kept with the faults, so a test that expects an empty list also
        // fails when the audit writes one of those.
        return ofKinds(all, {"OVERLAP", "LOW CONTRAST", "BROKEN data", "UNCHECKED"});
    }

    // The audit's lines about the words of the levels.
    std::vector<std::string> wordProblems() { return ofKinds(auditProblems(), {"UNTAUGHT"}); }

    // The audit's lines about the wrong answers and clusters of the levels.
    std::vector<std::string> neighbourProblems() { return ofKinds(auditProblems(), {"NEIGHBOURS"}); }

    // `root` holds source/ and pack/ and is deleted as a whole; `edition` is 1A's folder inside
    // the pack, where the helpers write.
    fs::path root, edition;
};

// The starting point of the other look tests. As the untouched fixture gives no lines, whatever
// they find comes from the one thing they changed.
TEST_F(LookAuditFixture, AClearMenuOnALightGroundPasses) {
    std::vector<std::string> found = lookProblems();
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST_F(LookAuditFixture, TheGroundIsSampledUnderTheLetterRowTheRightWayUp) {
    struct Case {
        std::string what;
        std::function<void(gen::Canvas&)> paint;
        std::vector<std::string> inks; // reported, in order
    };
    // The first two cases are each other's mirror image: a sampler that read the picture upside
    // down would report the first and pass the second.
    const std::vector<Case> cases = {
        {"dark sky above a light ground",
         [](gen::Canvas& c) {
             c.clear(kLight);
             // Navy fills rows 0 to 239, the upper three quarters. Light is left in rows 240 to
             // 319, which is 0 to 80 up on the screen.
             c.roundRect(0, 0, 480, 240, 0, kNavy);
         },
         {}},
        {"light sky above a dark ground",
         [](gen::Canvas& c) {
             c.clear(kLight);
             // Navy fills the bottom 80 rows. Only black letters are reported on it, so grey ones
             // are expected to stand out enough.
             c.roundRect(0, 240, 480, 80, 0, kNavy);
         },
         {"black"}},
        {"a mid grey ground", [](gen::Canvas& c) { c.clear(kMidGrey); }, {"black", "grey"}},
        {"dark only at the sides, away from the row",
         [](gen::Canvas& c) {
             c.clear(kNavy);
             // The light patch covers 120 to 360 across and 0 to 120 up. Nothing may be reported,
             // so this case fails if the sampled area ever grows beyond the patch.
             c.roundRect(120, 200, 240, 120, 0, kLight);
         },
         {}},
    };
    for (const auto& c : cases) {
        background(c.paint);
        std::vector<std::string> found = lookProblems();
        // Has to be an ASSERT: the loop below uses the index of a found line for `inks`, and would
        // read past its end if more lines were found than expected.
        ASSERT_EQ(found.size(), c.inks.size()) << c.what << ": " << ::testing::PrintToString(found);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].rfind("LOW CONTRAST on the play background of small in 1A: ", 0), 0u) << found[i];
            EXPECT_NE(found[i].find("gives " + c.inks[i] + " letters less than"), std::string::npos)
                << c.what << ": " << found[i];
        }
    }
}

TEST_F(LookAuditFixture, TheAnswerButtonsAreMeasuredBehindTheirLetters) {
    // Returns a painter that fills the canvas with one colour. The colour is captured by value
    // because the painter is called long after `plain` has returned.
    const auto plain = [](gen::Color c) { return [c](gen::Canvas& canvas) { canvas.clear(c); }; };
    // A pale face whose dark edge (4 px all round) stays clear of the letters.
    const auto edged = [](gen::Canvas& c) {
        c.clear(kNavy);
        // On the 100x50 face this leaves navy in columns 0 to 3 and 96 to 99 and in rows 0 to 3
        // and 46 to 49.
        c.roundRect(4, 4, 92, 42, 0, kLight);
    };
    // A pale face with a dark band across the middle, where the letters stand (rows count down: 30 up is row 20).
    const auto banded = [](gen::Canvas& c) {
        c.clear(kLight);
        // The band covers rows 14 to 27, with row 20 inside it, and leaves light above and below.
        // A check that took the average of the whole face could miss it.
        c.roundRect(0, 14, 100, 14, 0, kMidGrey);
    };
    struct Case {
        std::string what;
        std::function<void(gen::Canvas&)> face, pressed;
        std::vector<std::string> reported; // "frame ink", in order
    };
    const std::vector<Case> cases = {
        {"pale faces", plain(kLight), plain(kLight), {}},
        {"a dark edge away from the letters", edged, edged, {}},
        {"a mid grey face", plain(kMidGrey), plain(kLight), {"gameButton0.png black", "gameButton0.png grey"}},
        {"a dark band under the pressed letters",
         plain(kLight),
         banded,
         {"gameButtonPressed0.png black", "gameButtonPressed0.png grey"}},
    };
    for (const auto& c : cases) {
        answerButtons(c.face, c.pressed);
        std::vector<std::string> found;
        // Only lines about the answer buttons are compared here. What else the audit says about
        // the look belongs to other tests.
        for (const auto& line : lookProblems()) {
            if (line.rfind("LOW CONTRAST on the answer buttons of small in 1A: ", 0) == 0) {
                found.push_back(line);
            }
        }
        ASSERT_EQ(found.size(), c.reported.size()) << c.what << ": " << ::testing::PrintToString(found);
        for (size_t i = 0; i < found.size(); ++i) {
            // Splits an expectation at its first space: "gameButton0.png black" gives the frame
            // "gameButton0.png" and the ink "black". It works as long as the frame names in
            // `cases` have no space.
            const std::string frame = c.reported[i].substr(0, c.reported[i].find(' '));
            const std::string ink = c.reported[i].substr(c.reported[i].find(' ') + 1);
            EXPECT_NE(found[i].find(": " + ink + " letters read "), std::string::npos) << c.what << ": " << found[i];
            EXPECT_NE(found[i].find(" at " + frame + " on small"), std::string::npos) << c.what << ": " << found[i];
        }
    }
}

TEST_F(LookAuditFixture, AnIconOnALevelButtonIsReportedWithTheFileThatPlacedIt) {
    gameData([](rapidjson::Document& d) {
        // Moves the credits icon from (30, 190) to (150, 110), ten below the anchor of level
        // button 0 at (150, 120). It then touches both the glow and the button, which makes two
        // lines.
        d["screens"][0]["anchors"]["creditsx"] = 150;
        d["screens"][0]["anchors"]["creditsy"] = 110;
    });
    std::vector<std::string> found = lookProblems();
    // The whole list is compared, so a third overlap or another order fails the test too.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "OVERLAP on the main menu of small: glow of level button 0 overlaps credits icon (placed by "
                         "assets/Lumo Sprint 1A/gamedata.json)",
                         "OVERLAP on the main menu of small: level button 0 overlaps credits icon (placed by "
                         "assets/Lumo Sprint 1A/gamedata.json)"}));
}

TEST_F(LookAuditFixture, UnreadableLayoutDataIsReportedNotTrusted) {
    gameData([](rapidjson::Document& d) {
        // Two keys are removed but one line is expected. The check stops at the first it misses in
        // its own order, which is fontSizeInstruction, although kivx is removed first here.
        d["screens"][0]["anchors"].RemoveMember("kivx");
        d["screens"][0].RemoveMember("fontSizeInstruction");
    });
    // The game's own check names the first problem; nothing is laid out from the data it refuses.
    EXPECT_EQ(lookProblems(), std::vector<std::string>{"BROKEN data assets/Lumo Sprint 1A/gamedata.json on small: "
                                                       "screens[0].fontSizeInstruction: missing key "
                                                       "\"fontSizeInstruction\""});
}

TEST_F(LookAuditFixture, DataTheGameWouldRefuseIsCaughtWithTheGamesMessage) {
    struct Case {
        const char* what;
        std::function<void(rapidjson::Document&)> edit;
        std::string message; // the game's own, as it stops on this data
    };
    const std::vector<Case> cases = {
        {"more level buttons than levels",
         [](rapidjson::Document& d) {
             rapidjson::Value& buttons = d["screens"][0]["anchors"]["levels"];
             for (int i = 0; i < 3; ++i) {
                 // PushBack moves its argument, and rapidjson values have no implicit copy, so a
                 // deep copy of button 0 is made each time. Two buttons and three copies make the
                 // five of the message, against four levels.
                 buttons.PushBack(rapidjson::Value(buttons[0], d.GetAllocator()), d.GetAllocator());
             }
         },
         "screens[0].anchors.levels: 5 level buttons but only 4 levels; each button plays the level of its place"},
        {"an empty word list", [](rapidjson::Document& d) { d["levels"][1]["words"].Clear(); },
         "levels[1].words: level (\"L\") has 0 words; a level needs at least 5"},
        {"no levels", [](rapidjson::Document& d) { d["levels"].Clear(); },
         "levels: the array is empty; the game needs at least one level"},
        {"a word of one component", [](rapidjson::Document& d) { d["levels"][0]["words"][2] = word(d, "a", {"a"}); },
         "levels[0].words[2].components: word (\"a\") of level (\"L\") has 1 components; a word needs 2 to 4"},
        {"a wiggle that would not end",
         [](rapidjson::Document& d) { d["animations"]["mainmenu"][0]["duration"] = 90.0; },
         "animations.mainmenu[0].duration: a level button wiggles 0 to 60 seconds (found 90.000000)"},
    };
    for (const Case& c : cases) {
        // Each case starts from good data with one edit, so exactly one line is expected, and its
        // text must match in full.
        gameData(c.edit);
        EXPECT_EQ(lookProblems(),
                  std::vector<std::string>{"BROKEN data assets/Lumo Sprint 1A/gamedata.json on small: " + c.message})
            << c.what;
    }
}

TEST_F(LookAuditFixture, WordsOfLettersNotYetTaughtAndWordsAskedTwiceAreReported) {
    const std::string file = " (in assets/Lumo Sprint 1A/gamedata.json)";
    // The first level's first words made "ship" and "frog": neither reads with s, a, t, p, i, n.
    gameData([](rapidjson::Document& d) {
        // "ship" is spelled with the group "sh", yet in level 1 the message names the letter "h".
        // Single letters not yet taught are reported before the group is.
        d["levels"][0]["words"][0] = word(d, "ship", {"sh", "i", "p"});
        // "o" is not taught before level 3 either, but a word gets one line, for the first letter
        // that fails, here "f".
        d["levels"][0]["words"][1] = word(d, "frog", {"f", "r", "o", "g"});
    });
    EXPECT_EQ(wordProblems(),
              (std::vector<std::string>{"UNTAUGHT \"ship\" in level 1: \"h\" is not taught before level 2" + file,
                                        "UNTAUGHT \"frog\" in level 1: \"f\" is not taught before level 3" + file}));
    // In level 3: "frog" reads, "sh" is taught by no level.
    gameData([](rapidjson::Document& d) {
        // Level 1 has its own words back, because gameData() starts again from the source. By
        // level 3 "h" has been taught, so now the group "sh" is what remains to report.
        rapidjson::Value& words = d["levels"][2]["words"];
        words[0] = word(d, "ship", {"sh", "i", "p"});
        words[1] = word(d, "frog", {"f", "r", "o", "g"});
    });
    const std::string sh = "UNTAUGHT \"ship\" in level 3: the letter group \"sh\" is not taught in any level" + file;
    EXPECT_EQ(wordProblems(), (std::vector<std::string>{sh}));
    // "ship" twice in it: the game refuses that data, and the audit says so in the game's words.
    gameData([](rapidjson::Document& d) {
        rapidjson::Value& words = d["levels"][2]["words"];
        words[0] = word(d, "ship", {"sh", "i", "p"});
        // The second "ship" is added at the end and replaces no word, so the level grows to eleven
        // words and the repeat is its only fault.
        words.PushBack(word(d, "ship", {"sh", "i", "p"}), d.GetAllocator());
    });
    // "ship" alone gave an UNTAUGHT line in this level a moment ago. That it is gone now shows
    // that the word check is skipped for refused data.
    EXPECT_TRUE(wordProblems().empty()) << "nothing more is read from data the game refuses";
    const std::vector<std::string> refused = lookProblems();
    ASSERT_EQ(refused.size(), 1u) << ::testing::PrintToString(refused);
    // The index of the refused word is left open: the message is matched in pieces around it,
    // while the place of the first "ship", words[0], is checked exactly.
    EXPECT_EQ(refused[0].rfind("BROKEN data assets/Lumo Sprint 1A/gamedata.json on small: levels[2].words[", 0), 0u)
        << refused[0];
    EXPECT_NE(refused[0].find("].word: word (\"ship\") of level"), std::string::npos) << refused[0];
    EXPECT_NE(refused[0].find("is there already as levels[2].words[0]; a level needs different words"),
              std::string::npos)
        << refused[0];
}

} // namespace

TEST_F(LookAuditFixture, WrongAnswersFarFromTheWordAndEarlyClustersAreReported) {
    const std::string file = " (in assets/Lumo Sprint 1A/gamedata.json)";
    // In the fixture's list nine of the ten neighbour pairs are one sound apart, all but sip/pat
    // where the list closes. That gives 18 of 20 wrong answers per level, 90 %, above both limits.
    EXPECT_TRUE(neighbourProblems().empty()) << ::testing::PrintToString(neighbourProblems());
    // Level 2 shuffled so that no neighbours are one sound apart, and a cluster in level 1.
    gameData([](rapidjson::Document& d) {
        // The ten words of the fixture in another order. The list is read as a circle, so the last
        // pair is pin/pat.
        const char* shuffled[] = {"pat", "sip", "tin", "sat", "pit", "sap", "tan", "sit", "tap", "pin"};
        rapidjson::Value& words = d["levels"][1]["words"];
        for (rapidjson::SizeType i = 0; i < 10; ++i) {
            // Each letter gets a string of its own, which keeps the c_str() pointers valid until
            // word() has copied them.
            const std::string w = shuffled[i], a = w.substr(0, 1), b = w.substr(1, 1), c = w.substr(2, 1);
            words[i] = word(d, w, {a.c_str(), b.c_str(), c.c_str()});
        }
        // "spat" begins with two consonants side by side, which level 1 may not have. It also
        // breaks the step from the first word to "pit".
        d["levels"][0]["words"][0] = word(d, "spat", {"s", "p", "a", "t"});
    });
    // The total is 16 + 0 + 18 + 18 = 52 of 80. Level 1 keeps eight one-sound pairs, as spat/pit
    // and sip/spat are further apart; level 2 has none; levels 3 and 4 have nine each. Level 1's
    // 16 of 20 is 80 %, so it gets no line about its own share.
    EXPECT_EQ(neighbourProblems(),
              (std::vector<std::string>{
                  "NEIGHBOURS level 2 (L): 0 of 20 wrong answers (0 %) are one sound from the word asked, fewer than "
                  "60 %; neighbours more than one sound apart: pat/sip, sip/tin, tin/sat, sat/pit, pit/sap, sap/tan, "
                  "tan/sit, sit/tap, tap/pin, pin/pat" +
                      file,
                  "NEIGHBOURS all levels: 52 of 80 wrong answers (65 %) are one sound from the word asked, fewer "
                  "than 80 %" +
                      file,
                  "NEIGHBOURS level 1 (L): words with adjacent consonants come only from level 3: spat" + file}));
}
