// A teacher's word list: how lines become levels and words, and how problems name the list's lines.

#include "WordList.h"
#include "Pack.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The sounds the parser may use in these tests. The list holds the groups "sh", "ck" and "ee" but
// has no "th" and no "x", and the cases on "moth", "bathtub" and "ox" rest on that: adding either
// entry would take away the "has no sound" messages they expect.
const std::vector<std::string> kSounds = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",  "k",  "l",
                                          "m", "n", "o", "p", "r", "s", "t", "u", "w", "sh", "ck", "ee"};

// Parses under the fixed name "list.txt" with "/pics" as the picture folder, which is why expected
// messages start with "list.txt" and picture files become paths under /pics. A picture check is
// handed the path of a file and answers with an empty string to accept it, or with the text of the
// problem. The list is returned even when lines were refused, so callers look at `errors` to tell
// whether the text was accepted.
pack::WordList parse(const std::string& text, std::vector<std::string>& errors,
                     const pack::PictureCheck& check = nullptr, const pack::GlyphCheck& fontHas = nullptr) {
    pack::WordList list;
    pack::parseWordList(text, "list.txt", "/pics", kSounds, check, list, errors, fontHas);
    return list;
}

// Uses EXPECT rather than ASSERT because a failed ASSERT returns without a value, which a function
// returning a string cannot do. A fixture that cannot be read therefore marks the test as failed,
// and the caller goes on with whatever is in the text.
std::string fixture(const std::string& name) {
    std::string text;
    EXPECT_TRUE(pack::readFile(std::string(LUMO_FIXTURES_DIR) + "/wordlists/" + name, text)) << name;
    return text;
}

// The sources of a pack with `list` as edition 1B; empty when the generator's check takes it, else its problem
// told by the list's line.
std::string loadedAsPack(const pack::WordList& list, const fs::path& dir) {
    std::string sample;
    if (!pack::readFile(std::string(LUMO_CONTENT_SOURCE) + "/editions/1B.json", sample)) {
        return "no sample edition";
    }
    // The sample supplies what a list does not carry, such as the theme, and the list supplies the
    // levels and their words. A refusal at this step is returned as it is, without being mapped to
    // a line of the list.
    std::string json, error;
    if (!pack::editionWithList(sample, list, json, error)) {
        return error;
    }
    // Start from an empty folder: files left by a run that ended early would make the copies below
    // throw, since copy_file does not overwrite unless told to.
    fs::remove_all(dir);
    fs::create_directories(dir / "editions");
    for (const char* f : {"manifest.txt", "profiles.json", "phonics.txt"}) {
        fs::copy_file(fs::path(LUMO_CONTENT_SOURCE) / f, dir / f);
    }
    // The sample 1B.json is copied along with the other editions, so the new one has to be written
    // after this loop, where it replaces the sample. In the other order copy_file would find the
    // file already there and throw.
    for (const auto& e : fs::directory_iterator(fs::path(LUMO_CONTENT_SOURCE) / "editions")) {
        fs::copy_file(e.path(), dir / "editions" / e.path().filename());
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadPack reads it.
    std::ofstream(dir / "editions" / "1B.json") << json;
    pack::Pack loaded;
    const bool ok = pack::loadPack(dir.string(), loaded, error);
    // The folder goes before the answer is formed, so success and failure both leave nothing
    // behind. What the answer needs is already in `ok`, `error` and the list.
    fs::remove_all(dir);
    return ok ? std::string() : pack::lineOfProblem(error, list, "list.txt");
}

TEST(WordListTest, LinesBecomeLevelsAndWordsWithComponentsSplitWhenLeftOut) {
    std::vector<std::string> errors;
    std::vector<std::string> checked;
    const pack::WordList list = parse("# comment\n\nlevel Animals\nfish | 🐟\nduck | 🦆 | d u ck\n"
                                      "level Things\nbee | 🐝 🐝\nsheep | my sheep.png\n",
                                      errors, [&](const std::string& path) {
                                          // Accepts whatever file it is asked about and keeps the
                                          // path, so the end of the test can tell which pictures
                                          // were taken for files.
                                          checked.push_back(path);
                                          return std::string();
                                      });
    ASSERT_EQ(errors, std::vector<std::string>{});
    ASSERT_EQ(list.levels.size(), 2u);
    EXPECT_EQ(list.levels[0].name, "Animals");
    EXPECT_EQ(list.levels[0].line, 3);
    ASSERT_EQ(list.levels[0].words.size(), 2u);
    EXPECT_EQ(list.levels[0].words[0].components, "f i sh"); // two-letter groups with a sound come first
    EXPECT_EQ(list.levels[0].words[0].line, 4);
    EXPECT_EQ(list.levels[0].words[1].components, "d u ck");
    EXPECT_EQ(list.levels[1].words[0].picture, "🐝 🐝");
    // The result is "b ee" and not "b e e", because "ee" is itself one of the known sounds and a
    // group is matched before its single letters.
    EXPECT_EQ(list.levels[1].words[0].components, "b ee");
    // A file with a space in its name stays one picture part for the generator.
    EXPECT_EQ(list.levels[1].words[1].picture, "file:/pics/my%20sheep.png");
    // The check receives the plain path with its space, while the stored picture has %20 in that
    // place. The three emoji pictures are missing from the record, so the check is asked about
    // files and not about emoji.
    EXPECT_EQ(checked, std::vector<std::string>{"/pics/my sheep.png"});
}

TEST(WordListTest, EachProblemNamesItsLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Each message is the beginning of the expected first error, not the whole of it, so a case
    // can stop before a long explanation. The two lines with "cat" and one bar or none differ on
    // purpose: "cat" alone has the wrong shape, while "cat |" has the right shape and an empty
    // picture.
    const std::vector<Case> cases = {
        {"cat | 🐈\n", "list.txt:1: the word \"cat\" comes before the first \"level NAME\" line"},
        {"level A\nCat | 🐈\n", "list.txt:2: the word \"Cat\" must be written in small letters a to z only"},
        {"level A\n\ncat\n", "list.txt:3: expected \"word | picture | components\""},
        {"level A\ncat | 🐈 | c a t | x\n", "list.txt:2: expected \"word | picture | components\""},
        {"level A\ncat | cat\n", "list.txt:2: the picture \"cat\" of \"cat\" is neither an emoji nor a picture file"},
        {"level A\ncat |\n", "list.txt:2: the word \"cat\" needs a picture"},
        {"level A\nmoth | 🦋 | m o th\n", "list.txt:2: the component \"th\" of \"moth\" has no sound"},
        {"level A\ncat | gone.png\n", "list.txt:2: the picture \"gone.png\" of \"cat\": no such file"},
        {"level\n", "list.txt:1: a level needs a name"},
        {"# only a comment\n", "list.txt: no levels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // This check refuses every file, and its text has to come back at the end of the
        // "gone.png" message. Cases whose picture is an emoji are not affected by it.
        parse(c.text, errors, [](const std::string&) { return std::string("no such file"); });
        ASSERT_FALSE(errors.empty()) << c.text;
        // Comparing the first `size()` characters makes this a prefix match. Just the first error
        // is looked at, because one line can bring several: in a list without a level, for
        // example, later problems may follow the one under test.
        EXPECT_EQ(errors[0].compare(0, c.message.size(), c.message), 0) << errors[0] << "\n for: " << c.text;
    }
}

// The generator's own check of the edition made from the list, with its problem told by the list's line.
TEST(WordListTest, TheEditionFromAListIsCheckedAsThePackIsAndItsProblemsNameTheLines) {
    std::string sample;
    ASSERT_TRUE(pack::readFile(std::string(LUMO_CONTENT_SOURCE) + "/editions/1B.json", sample));
    // The two arrays belong together by index: words[w] is drawn with emoji[w], so an entry added
    // to one needs a partner in the other and a new bound in the loop below.
    const std::string emoji[] = {"🐈", "🎩", "🐀", "🦇", "🐜", "🍳", "👜", "🗺", "🐕", "🪵"};
    const std::string words[] = {"cat", "hat", "rat", "bat", "ant", "pan", "bag", "map", "dog", "log"};
    std::string text;
    for (int l = 0; l < 4; ++l) {
        text += "level Group " + std::to_string(l + 1) + "\n";
        for (int w = 0; w < 10; ++w) {
            text += words[w] + " | " + emoji[w] + "\n";
        }
    }
    std::vector<std::string> errors;
    pack::WordList list = parse(text, errors);
    ASSERT_EQ(errors, std::vector<std::string>{});

    // The process id keeps two runs on one machine from deleting each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("lumo-wordlist-" + std::to_string(::getpid()));
    // Here editionWithList must succeed even for the lists that are wrong, so the problems
    // compared below come from loadPack and are then mapped to lines by lineOfProblem. The folder
    // stays after a call; the next call empties it, and the end of the test removes it.
    auto check = [&](const pack::WordList& l) {
        std::string json, error;
        EXPECT_TRUE(pack::editionWithList(sample, l, json, error)) << error;
        fs::remove_all(dir);
        fs::create_directories(dir / "editions");
        for (const char* f : {"manifest.txt", "profiles.json", "phonics.txt"}) {
            fs::copy_file(fs::path(LUMO_CONTENT_SOURCE) / f, dir / f);
        }
        for (const auto& e : fs::directory_iterator(fs::path(LUMO_CONTENT_SOURCE) / "editions")) {
            fs::copy_file(e.path(), dir / "editions" / e.path().filename());
        }
        std::ofstream(dir / "editions" / "1B.json") << json;
        pack::Pack loaded;
        std::string error2;
        const bool ok = pack::loadPack(dir.string(), loaded, error2);
        return ok ? std::string() : pack::lineOfProblem(error2, l, "list.txt");
    };

    // Whole: it loads, in the teacher's order of letters ("dog" in the first level), with the sample's look.
    EXPECT_EQ(check(list), "");
    std::string json, error;
    ASSERT_TRUE(pack::editionWithList(sample, list, json, error));
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    // Stop here if the text did not parse into an object, because the member lookups below require
    // one.
    ASSERT_TRUE(doc.IsObject());
    EXPECT_TRUE(doc["anyLetterOrder"].GetBool());
    EXPECT_STREQ(doc["theme"].GetString(), "monkeys");
    EXPECT_STREQ(doc["levels"][0]["name"].GetString(), "Group 1");
    // The list has no field for this, so its presence shows that a level keeps the members it had
    // in the sample while its name and words are replaced.
    EXPECT_TRUE(doc["levels"][0].HasMember("cloudname"));

    pack::WordList twice = list;
    // Overwriting "bat" with a second "rat" keeps the level at ten words, so the repetition is the
    // single thing wrong with it.
    twice.levels[1].words[3] = twice.levels[1].words[2];
    twice.levels[1].words[3].line = 99;
    EXPECT_EQ(check(twice), "list.txt:99: (rat) is already in this level");

    pack::WordList shortLevel = list;
    // Four words is one short of the five a level needs. The message names the heading of the
    // third level, 11 * 2 + 1 = 23, as there is no word line to point at.
    shortLevel.levels[2].words.resize(4);
    EXPECT_EQ(check(shortLevel), "list.txt:23: the level \"Group 3\" has fewer than 5 words");

    pack::WordList three = list;
    // A wrong number of levels belongs to no single line, so this message names the list without a
    // line number.
    three.levels.pop_back();
    EXPECT_EQ(check(three),
              "list.txt: the list has 3 levels; an edition has exactly 4 (one for each button on the main menu)");
    fs::remove_all(dir);
}

TEST(WordListTest, EveryProblemOfAListComesOutInOneRunEachWithItsLine) {
    std::vector<std::string> errors;
    // The parser has to carry on after a line it refuses: this fixture spreads its problems over
    // eight lines, and one run must report all of them.
    parse(fixture("many-faults.txt"), errors);
    const std::string noSound =
        " has no sound; use single letters or a letter group with a sound (sh, ch, th, ck, ee, ...)";
    const std::vector<std::string> expected = {
        "list.txt:3: the components \"c a\" do not spell the word \"cat\"",
        "list.txt:4: the components \"d o g g\" do not spell the word \"dog\"",
        "list.txt:7: the word \"Bat\" must be written in small letters a to z only",
        "list.txt:8: the picture \"pig\" of \"pig\" is neither an emoji nor a picture file (.png, .jpg or .jpeg)",
        "list.txt:9: the component \"x\" of \"ox\"" + noSound,
        "list.txt:10: the word \"hen\" is already in the level \"Animals\" (line 5); its answer buttons would offer it "
        "twice",
        "list.txt:11: a level needs a name: \"level Animals\"",
        "list.txt:12: the component \"tt\" of \"rat\"" + noSound,
        "list.txt:12: the components \"r a tt\" do not spell the word \"rat\"",
    };
    // Comparing whole vectors also catches a message too many, such as one for a line of the
    // fixture that is in order.
    EXPECT_EQ(errors, expected);
}

TEST(WordListTest, ListProblemsOfShapeNameTheirLines) {
    struct Case {
        std::string text;
        std::vector<std::string> errors;
    };
    std::string fiveLevels;
    for (int l = 1; l <= 5; ++l) {
        fiveLevels += "level L" + std::to_string(l) + "\ncat | 🐈\nhat | 🎩\nmap | 🗺\nbat | 🦇\nrat | 🐀\n";
    }
    // Unlike the prefix cases above, each case lists all of its errors in full. "b a th t u b" is
    // wrong twice, for the sound "th" and for having 6 components. The component "hat" is reported
    // as too long and as a lone component, but not a third time as having no sound.
    const std::vector<Case> cases = {
        {fiveLevels,
         {"list.txt:25: a fifth level \"L5\": the main menu has 4 level buttons, so a list has at most 4 levels"}},
        {"level A\nlevel B\ncat | 🐈\n", {"list.txt:1: the level \"A\" has no words"}},
        {"level A\nbathtub | 🛁 | b a th t u b\n",
         {"list.txt:2: the component \"th\" of \"bathtub\"" +
              std::string(" has no sound; use single letters or a letter group with a sound (sh, ch, th, ck, ee, ...)"),
          "list.txt:2: the word \"bathtub\" has 6 components; a word has 2 to 4 (the letter row and the answer "
          "buttons show that many)"}},
        {"level A\nhat | 🎩 | hat\n",
         {"list.txt:2: the component \"hat\" of \"hat\" is longer than 2 letters (the letter row shows at most two)",
          "list.txt:2: the word \"hat\" has 1 component; a word has 2 to 4 (the letter row and the answer buttons "
          "show that many)"}},
        {"level A\x1b[2J\ncat | 🐈\n", {"list.txt:1: the level name \"A\\x1B[2J\" holds a control character"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        parse(c.text, errors);
        EXPECT_EQ(errors, c.errors) << c.text;
    }
}

// Outside text in a message can neither act on the terminal nor flood it, and a NUL does not end it early.
TEST(WordListTest, MessagesShowOutsideTextEscapedAndCut) {
    struct Case {
        std::string text;
        std::string contains;
        std::size_t longest; // no message is longer
    };
    // The cases cover an escape character, a NUL, a byte that is not UTF-8, and two very long
    // lines. In the third, the valid two-byte letter is shown as it is and the stray byte after it
    // becomes \xFF. In the long ones the message keeps 60 characters and states the full length.
    // The text with a NUL is built with an explicit length because a plain literal would end
    // there.
    const std::vector<Case> cases = {
        {"level A\ncat\x1b[2J | 🐈\n", "list.txt:2: the word \"cat\\x1B[2J\" must be written", 200},
        {std::string("level A\nca\0t | \xF0\x9F\x90\x88\n", 17), "the word \"ca\\x00t\" must be written", 200},
        {"level A\ncat | \xC3\xA9\xFF\n", "the picture \"\xC3\xA9\\xFF\" of \"cat\" is not UTF-8 text", 300},
        {"level A\n" + std::string(10'000'000, 'w') + "\n",
         "expected \"word | picture | components\" (the components may be left out), found \"" + std::string(60, 'w') +
             "...\" (cut; 10000000 bytes in all)",
         400},
        {"level A\n" + std::string(100'000, 'x') + " | y | z\n",
         "the picture \"y\" of \"" + std::string(60, 'x') + "...\" (cut; 100000 bytes in all) is neither", 400},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        parse(c.text, errors);
        ASSERT_FALSE(errors.empty());
        // One message for each problem of a line, however often it repeats within the line.
        EXPECT_LE(errors.size(), 4u) << errors[0].substr(0, 300);
        bool found = false;
        // The limits on length and content hold for every message of the case, whereas the
        // expected text has to turn up in just one of them, at any position.
        for (const std::string& e : errors) {
            EXPECT_LE(e.size(), c.longest) << e.substr(0, 200);
            EXPECT_EQ(e.find('\x1b'), std::string::npos) << e;
            EXPECT_EQ(e.find('\0'), std::string::npos) << e;
            found = found || e.find(c.contains) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no message holds: " << c.contains << "\n first: " << errors[0].substr(0, 300);
    }
}

TEST(WordListTest, AnyEmojiTheFontDrawsIsAPictureAndOtherTextIsNamedWithItsCodePoint) {
    // A font without U+1FAE8 (a newer pictograph) and without U+00E9.
    const pack::GlyphCheck font = [](std::uint32_t cp) { return cp != 0x1FAE8 && cp != 0xE9 && cp != 0x65E5; };
    struct Case {
        std::string picture;
        std::string problem; // empty: it is taken as the picture
    };
    // Among the refused pictures the reason depends on the kind of code point. This font lacks
    // both U+00E9 and U+1FAE8, yet the first is called a letter or sign and the second a picture
    // the font does not have. A digit is refused alone but accepted as the base of a keycap.
    const std::vector<Case> cases = {
        {"1\xEF\xB8\x8F\xE2\x83\xA3", ""},                    // keycap one
        {"#\xE2\x83\xA3", ""},                                // keycap # without the selector
        {"\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", ""},             // a flag: two regional indicators
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", ""}, // joined pictographs
        {"\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD", ""},             // a skin tone
        {"\xE2\x9D\xA4\xEF\xB8\x8F", ""},                     // a symbol with its emoji selector
        {"\xF0\x9F\x90\x88 \xF0\x9F\x90\x88", ""},            // two parts
        {"\xC3\xA9",
         "list.txt:2: the picture \"\xC3\xA9\" of \"cat\" is not an emoji (U+00E9 is a letter or sign, not a picture); "
         "use an emoji or a picture file (.png, .jpg or .jpeg)"},
        {"\xE6\x97\xA5", "list.txt:2: the picture \"\xE6\x97\xA5\" of \"cat\" is not an emoji (U+65E5 is a letter"},
        {"\xF0\x9F\xAB\xA8", "list.txt:2: the picture \"\xF0\x9F\xAB\xA8\" of \"cat\" cannot be drawn: the emoji font "
                             "has no picture for U+1FAE8"},
        {"1", "list.txt:2: the picture \"1\" of \"cat\" is neither an emoji nor a picture file"},
        {"1\xE2\x83\xA3x", "list.txt:2: the picture \"1\xE2\x83\xA3x\" of \"cat\" is not an emoji (U+0078 is a letter"},
        {"\xE2\x80\x8D", "list.txt:2: the picture \"\xE2\x80\x8D\" of \"cat\" is not an emoji (U+200D is a letter"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const pack::WordList list = parse("level A\ncat | " + c.picture + "\n", errors, nullptr, font);
        if (c.problem.empty()) {
            ASSERT_EQ(errors, std::vector<std::string>{}) << c.picture;
            ASSERT_EQ(list.levels.size(), 1u);
            ASSERT_EQ(list.levels[0].words.size(), 1u);
            // The picture is kept byte for byte, including selectors, joiners and the space
            // between two parts.
            EXPECT_EQ(list.levels[0].words[0].picture, c.picture);
        } else {
            // One bad picture must give one message, even when it consists of several code points.
            ASSERT_EQ(errors.size(), 1u) << c.picture;
            EXPECT_EQ(errors[0].compare(0, c.problem.size(), c.problem), 0) << errors[0];
        }
    }
}

// A small list makes a playable edition: four levels (one for each button of the main menu), each of at least
// five different words (a round asks five), what was filled in said once.
TEST(WordListTest, ASmallListIsCompletedForTheGameAndLoadsAsAPack) {
    const std::vector<std::string> words = {"cat", "hat", "map", "bat", "rat", "ant",
                                            "hen", "pen", "net", "ten", "bed", "leg"};
    auto listOf = [&](const std::vector<int>& sizes) {
        std::string text;
        std::size_t next = 0;
        for (std::size_t l = 0; l < sizes.size(); ++l) {
            text += "level L" + std::to_string(l + 1) + "\n";
            for (int w = 0; w < sizes[l]; ++w) {
                text += words[next++] + " | \xF0\x9F\x90\x88\n";
            }
        }
        return text;
    };
    struct Case {
        std::vector<int> sizes;
        std::vector<std::string> levels; // each level's words after completion, joined
        std::vector<std::string> notes;
    };
    const std::string all = "cat hat map bat rat ant hen pen net ten bed leg";
    // Missing levels repeat the given ones in turn, so two levels become L1, L2, L1, L2. Short
    // levels are filled up to five words: L1 takes "bat" and "rat" from the level after it, and
    // the others borrow from the level before, as L4 does with "hen" and "pen". In the last case
    // the note on the short level comes before the one on the repeated level.
    const std::vector<Case> cases = {
        {{12},
         {all, all, all, all},
         {"list.txt: the list has 1 level; the main menu has 4 level buttons, so buttons 2, 3 and 4 play \"L1\" "
          "again"}},
        {{6, 6},
         {"cat hat map bat rat ant", "hen pen net ten bed leg", "cat hat map bat rat ant", "hen pen net ten bed leg"},
         {"list.txt: the list has 2 levels; the main menu has 4 level buttons, so buttons 3 and 4 play \"L1\" and "
          "\"L2\" again"}},
        {{3, 3, 3, 3},
         {"cat hat map bat rat", "bat rat ant cat hat", "hen pen net bat rat", "ten bed leg hen pen"},
         {"list.txt:1: the level \"L1\" has 3 words; a round asks five different words, so it also asks \"bat\" and "
          "\"rat\" of the list's other levels",
          "list.txt:5: the level \"L2\" has 3 words; a round asks five different words, so it also asks \"cat\" and "
          "\"hat\" of the list's other levels",
          "list.txt:9: the level \"L3\" has 3 words; a round asks five different words, so it also asks \"bat\" and "
          "\"rat\" of the list's other levels",
          "list.txt:13: the level \"L4\" has 3 words; a round asks five different words, so it also asks \"hen\" and "
          "\"pen\" of the list's other levels"}},
        {{5, 2, 5},
         {"cat hat map bat rat", "ant hen cat hat map", "pen net ten bed leg", "cat hat map bat rat"},
         {"list.txt:7: the level \"L2\" has 2 words; a round asks five different words, so it also asks \"cat\", "
          "\"hat\" and \"map\" of the list's other levels",
          "list.txt: the list has 3 levels; the main menu has 4 level buttons, so button 4 plays \"L1\" again"}},
    };
    const fs::path dir = fs::temp_directory_path() / ("lumo-small-list-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        pack::WordList list = parse(listOf(c.sizes), errors);
        ASSERT_EQ(errors, std::vector<std::string>{});
        // Completes the list in place and leaves its remarks in `list.notes`, apart from `errors`,
        // because a small list is not a mistake.
        ASSERT_TRUE(pack::completeForGame(list, "list.txt", errors)) << errors[0];
        std::vector<std::string> levels;
        for (const auto& l : list.levels) {
            std::string joined;
            for (const auto& w : l.words) {
                joined += (joined.empty() ? "" : " ") + w.word;
            }
            levels.push_back(joined);
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(list.notes, c.notes);
        // The completed list must also pass the pack's own check, which refuses a list with fewer
        // than four levels or a level with fewer than five words.
        EXPECT_EQ(loadedAsPack(list, dir), "") << levels[0];
    }
    // Fewer than five different words cannot make a round.
    std::vector<std::string> errors;
    // Two levels of two words give four different words in all, so borrowing from the other level
    // cannot reach five.
    pack::WordList four = parse(listOf({2, 2}), errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
    EXPECT_FALSE(pack::completeForGame(four, "list.txt", errors));
    EXPECT_EQ(errors, std::vector<std::string>{"list.txt: the list has 4 different words; a round asks five different "
                                               "words, so a list needs at least 5"});
    // The fixture a teacher would write: twelve words in two levels.
    errors.clear();
    pack::WordList twelve = parse(fixture("twelve.txt"), errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
    ASSERT_TRUE(pack::completeForGame(twelve, "twelve.txt", errors));
    ASSERT_EQ(twelve.levels.size(), 4u);
    // With two levels given, the third is the first one again and keeps its name.
    EXPECT_EQ(twelve.levels[2].name, "Short a");
    EXPECT_EQ(loadedAsPack(twelve, dir), "");
}

} // namespace
