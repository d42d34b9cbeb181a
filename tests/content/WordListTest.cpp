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

const std::vector<std::string> kSounds = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",  "k",  "l",
                                          "m", "n", "o", "p", "r", "s", "t", "u", "w", "sh", "ck", "ee"};

pack::WordList parse(const std::string& text, std::vector<std::string>& errors,
                     const pack::PictureCheck& check = nullptr) {
    pack::WordList list;
    pack::parseWordList(text, "list.txt", "/pics", kSounds, check, list, errors);
    return list;
}

TEST(WordListTest, LinesBecomeLevelsAndWordsWithComponentsSplitWhenLeftOut) {
    std::vector<std::string> errors;
    std::vector<std::string> checked;
    const pack::WordList list = parse("# comment\n\nlevel Animals\nfish | 🐟\nduck | 🦆 | d u ck\n"
                                      "level Things\nbee | 🐝 🐝\nsheep | my sheep.png\n",
                                      errors, [&](const std::string& path) {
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
    EXPECT_EQ(list.levels[1].words[0].components, "b ee");
    // A file with a space in its name stays one picture part for the generator.
    EXPECT_EQ(list.levels[1].words[1].picture, "file:/pics/my%20sheep.png");
    EXPECT_EQ(checked, std::vector<std::string>{"/pics/my sheep.png"});
}

TEST(WordListTest, EachProblemNamesItsLine) {
    struct Case {
        std::string text;
        std::string message;
    };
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
        parse(c.text, errors, [](const std::string&) { return std::string("no such file"); });
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors[0].compare(0, c.message.size(), c.message), 0) << errors[0] << "\n for: " << c.text;
    }
}

// The generator's own check of the edition made from the list, with its problem told by the list's line.
TEST(WordListTest, TheEditionFromAListIsCheckedAsThePackIsAndItsProblemsNameTheLines) {
    std::string sample;
    ASSERT_TRUE(pack::readFile(std::string(LUMO_CONTENT_SOURCE) + "/editions/1B.json", sample));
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

    const fs::path dir = fs::temp_directory_path() / ("lumo-wordlist-" + std::to_string(::getpid()));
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
    ASSERT_TRUE(doc.IsObject());
    EXPECT_TRUE(doc["anyLetterOrder"].GetBool());
    EXPECT_STREQ(doc["theme"].GetString(), "monkeys");
    EXPECT_STREQ(doc["levels"][0]["name"].GetString(), "Group 1");
    EXPECT_TRUE(doc["levels"][0].HasMember("cloudname"));

    pack::WordList twice = list;
    twice.levels[1].words[3] = twice.levels[1].words[2];
    twice.levels[1].words[3].line = 99;
    EXPECT_EQ(check(twice), "list.txt:99: (rat) is already in this level");

    pack::WordList shortLevel = list;
    shortLevel.levels[2].words.resize(4);
    EXPECT_EQ(check(shortLevel), "list.txt:23: the level \"Group 3\" has fewer than 5 words");

    pack::WordList three = list;
    three.levels.pop_back();
    EXPECT_EQ(check(three),
              "list.txt: the list has 3 levels; an edition has exactly 4 (one for each button on the main menu)");
    fs::remove_all(dir);
}

} // namespace
