// The pack description: brace expansion, the manifest's expansion into items, sizes per profile, search order,
// and the real sources in content/.

#include "Pack.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// "cat" as the components "c a t".
std::string spaced(const std::string& word) {
    // Every letter becomes a component of its own, so this suits plain words only. One with a
    // group, such as "bell" as "b e ll", has to be spelled by hand.
    std::string out;
    for (char ch : word) {
        out += (out.empty() ? "" : " ") + std::string(1, ch);
    }
    return out;
}

// Drops the picks, so that a test can compare the expanded names alone, in their order.
std::vector<std::string> texts(const std::vector<pack::Expansion>& e) {
    std::vector<std::string> out;
    for (const auto& x : e) {
        out.push_back(x.text);
    }
    return out;
}

TEST(BraceExpansionTest, ListsRangesAndPaddedRangesCombine) {
    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    // With several braces the rightmost changes fastest: red-1, red-2, then blue-1. A range that
    // starts with a zero keeps its width, 08, 09, 10, and an empty choice adds nothing, so
    // "letters{,-uk,-us}" begins with plain "letters".
    const std::vector<Case> cases = {
        {"plain.png", {"plain.png"}},
        {"dino-{red,blue}-{1,2}.png", {"dino-red-1.png", "dino-red-2.png", "dino-blue-1.png", "dino-blue-2.png"}},
        {"gameButton{0..3}.png", {"gameButton0.png", "gameButton1.png", "gameButton2.png", "gameButton3.png"}},
        {"flyDino_end1_{08..11}.png",
         {"flyDino_end1_08.png", "flyDino_end1_09.png", "flyDino_end1_10.png", "flyDino_end1_11.png"}},
        {"letters{,-uk,-us}/s.mp3", {"letters/s.mp3", "letters-uk/s.mp3", "letters-us/s.mp3"}},
    };
    for (const auto& c : cases) {
        std::vector<pack::Expansion> out;
        std::string error;
        ASSERT_TRUE(pack::expandBraces(c.pattern, out, error)) << c.pattern << ": " << error;
        EXPECT_EQ(texts(out), c.names) << c.pattern;
    }
}

TEST(BraceExpansionTest, PicksAreRecordedInOrder) {
    std::vector<pack::Expansion> out;
    std::string error;
    ASSERT_TRUE(pack::expandBraces("monkey-arm{2,3}_{end1,end4}.png", out, error));
    // Two choices in each of two braces make four names. An ASSERT, because out[3] is read next.
    ASSERT_EQ(out.size(), 4u);
    // The last name takes the last choice of both braces. Picks are text, also for numbers, and
    // stand in the order of the braces.
    EXPECT_EQ(out[3].picks, (std::vector<std::string>{"3", "end4"}));
}

TEST(BraceExpansionTest, MalformedPatternsAreRefused) {
    // In turn: a brace that is never closed, a range without an end, and a range that starts with
    // a letter.
    for (const std::string bad : {"a{b,c.png", "x{1..}.png", "x{a..3}.png"}) {
        std::vector<pack::Expansion> out;
        std::string error;
        EXPECT_FALSE(pack::expandBraces(bad, out, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ProfileScaleTest, SizesScaleWithTheProfileHeight) {
    // The widths grow in other proportions than the heights, so scaling by width would show: 100
    // would become 107 for `tall` instead of 100 * 768 / 640 = 120.
    pack::Profile first{"a", 960, 640}, tall{"b", 1024, 768}, wide{"c", 1280, 800};
    EXPECT_EQ(pack::scaled(100, first, first), 100);
    EXPECT_EQ(pack::scaled(100, tall, first), 120);
    // 90 * 800 / 640 is 112.5, the half that tells rounding from cutting off.
    EXPECT_EQ(pack::scaled(90, wide, first), 113); // 112.5 rounds up
}

TEST(SearchOrderTest, FollowsTheGamesLookupOrder) {
    // Title and folder are all that is set here. The profile's name "p" appears only as a folder
    // of its own, once under expansion and once under the edition; audio, fonts and shared are the
    // same for all profiles.
    pack::Edition ed;
    ed.title = "Lumo Sprint 1C";
    ed.folder = "assets/Lumo Sprint 1C";
    std::vector<std::string> expected = {"assets",
                                         "expansion",
                                         "expansion/p",
                                         "expansion/audio",
                                         "expansion/shared",
                                         "assets/fonts",
                                         "assets/Lumo Sprint 1C",
                                         "assets/Lumo Sprint 1C/p",
                                         "assets/Lumo Sprint 1C/audio",
                                         "assets/Lumo Sprint 1C/fonts",
                                         "assets/Lumo Sprint 1C/shared"};
    // Compares the order as well as the names: the expansion folders have to come before those of
    // the edition.
    EXPECT_EQ(pack::searchOrder(ed, "p"), expected);
}

// A small source folder written per test, so that each manifest feature is seen on its own.
class SourceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo-pack-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // write() below creates no folders, so this one has to exist before the edition files are
        // written.
        fs::create_directories(dir / "editions");
        // Sizes in the manifest are meant for the first profile, "small". "big" is 800 / 640 =
        // 1.25 times as high, and its sizes grow by that factor.
        write("profiles.json", R"({"screens": [{"width": 960, "height": 640, "profile": "small"},
                                               {"width": 1280, "height": 800, "profile": "big"}]})");
        // Every edition gets a valid file. A test that needs a bad one overwrites a single file,
        // so an error can only come from there.
        for (const char* code : {"1A", "1B", "1C", "1D"}) {
            // Ten words that level 1's letters spell, eight of their ten neighbours one sound apart and no two
            // consonants side by side.
            const char* spelled[] = {"s a", "p a", "n a", "t a", "t i", "a tt", "a pp", "a nn", "a ss", "i ss"};
            std::string words;
            for (int i = 0; i < 10; ++i) {
                std::string word = spelled[i];
                // "a tt" becomes the word "att" with the components "a" and "tt": a doubled
                // consonant counts as one component.
                word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
                words += std::string(i ? "," : "") + R"([")" + word + R"(", "x", ")" + spelled[i] + R"("])";
            }
            std::string level = R"({"name": "L", "words": [)" + words + "]}";
            // Only code, title and levels are written. The loader accepts this, so the further
            // fields of an edition may be left out.
            write(std::string("editions/") + code + ".json",
                  std::string(R"({"code": ")") + code + R"(", "title": "Lumo Sprint )" + code + R"(", "levels": [)" +
                      level + "," + level + "," + level + "," + level + "]}");
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // Writes the manifest and then reads the whole folder, so a test has to change its edition
    // files before it calls this. An empty manifest is accepted and leaves just the editions to be
    // checked.
    bool load(const std::string& manifest, pack::Pack& pk, std::string& error) {
        write("manifest.txt", manifest);
        return pack::loadPack(dir.string(), pk, error);
    }

    fs::path dir;
};

TEST_F(SourceFixture, ProfileFramesExpandPerEditionAndProfileWithScaledSizes) {
    pack::Pack pk;
    std::string error;
    ASSERT_TRUE(load("E/P | 1B,1D | frame | Game Screen > gameButton{0..1}.png | 100x50 | answer:$1 | b\n", pk, error))
        << error;
    // Two editions, two profiles and two frames. The count is taken from the list itself, because
    // the set below would hide an item made twice.
    ASSERT_EQ(pk.items.size(), 2u * 2u * 2u);
    std::set<std::string> files;
    for (const auto& it : pk.items) {
        files.insert(it.file + " > " + it.frame + " " + std::to_string(it.width) + "x" + std::to_string(it.height) +
                     " " + it.art);
    }
    EXPECT_TRUE(files.count("assets/Lumo Sprint 1B/small/Game Screen > gameButton0.png 100x50 answer:0"));
    // For "big" the 100x50 of the manifest becomes 125 by 62.5, rounded up to 63. The $1 in the
    // art column is the number picked in the brace.
    EXPECT_TRUE(files.count("assets/Lumo Sprint 1D/big/Game Screen > gameButton1.png 125x63 answer:1"));
    // 1A is not in the line's list of editions, so nothing may be made for it.
    EXPECT_FALSE(files.count("assets/Lumo Sprint 1A/small/Game Screen > gameButton0.png 100x50 answer:0"));
}

TEST_F(SourceFixture, DataTokensFollowTheEditionsWords) {
    pack::Pack pk;
    std::string error;
    ASSERT_TRUE(load("E/audio | 1A | sound | letters{,-us}/<component>.mp3 | - | phonics:$1 | c\n"
                     "E/P | 1A | frame | Words > <word:1>.png | screen | emoji | w\n",
                     pk, error))
        << error;
    size_t letters = 0, pictures = 0;
    for (const auto& it : pk.items) {
        if (it.kind == "sound") {
            ++letters;
            // The accent follows from the folder the brace picked: "letters-us" gives "us", plain
            // "letters" gives "au".
            EXPECT_EQ(it.values.at("accent"), it.file.find("-us/") != std::string::npos ? "us" : "au") << it.file;
        } else {
            ++pictures;
            // "x" is the middle entry of each word in the edition file.
            EXPECT_EQ(it.values.at("emoji"), "x");
            // The size "screen" stands for the full size of the profile, 960 or 1280 wide, and is
            // not scaled from the first one.
            EXPECT_EQ(it.width, it.profile == "small" ? 960 : 1280);
        }
    }
    // Components: the six letters of level 1 and four doubled consonants; two accent folders.
    EXPECT_EQ(letters, 10u * 2u);
    // <word:1> takes the words of level 1 only, ten of them, once for each of the two profiles.
    EXPECT_EQ(pictures, 10u * 2u);
}

TEST_F(SourceFixture, ExpansionAndRootFoldersHaveNoEdition) {
    pack::Pack pk;
    std::string error;
    ASSERT_TRUE(load("expansion/P | - | frame | Intro2 > intro star {1,2}.png | 10x10 | introstar:$1 | s\n"
                     "assets | - | image | splash-<profile>.png | screen | splash | s\n",
                     pk, error))
        << error;
    // Items keep the order of the manifest: 0 to 3 are the two stars in both profiles, 4 and 5 the
    // two splash pictures. The indexes below rely on that.
    ASSERT_EQ(pk.items.size(), 4u + 2u);
    EXPECT_EQ(pk.items[0].file, "expansion/small/Intro2");
    EXPECT_EQ(pk.items[4].file, "assets/splash-small.png");
    EXPECT_EQ(pk.items[5].width, 1280);
    EXPECT_TRUE(pk.items[5].edition.empty());
}

TEST_F(SourceFixture, BadLinesNameTheirLine) {
    struct Case {
        std::string manifest;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"# comment\nassets | - | image | a.png | 10x10 | x\n", "manifest.txt:2"},
        {"assets | - | picture | a.png | 10x10 | x | y\n", "unknown kind"},
        {"assets | - | image | a.png | 10x | x | y\n", "bad size"},
        {"E | 1Z | data | gamedata.json | - | x | y\n", "no edition"},
        {"E/P | * | frame | no sheet here.png | 10x10 | x | y\n", "Sheet > frame"},
    };
    for (const auto& c : cases) {
        pack::Pack pk;
        std::string error;
        EXPECT_FALSE(load(c.manifest, pk, error)) << c.manifest;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(SourceFixture, WordsAreCheckedAgainstTheLetterRowLimits) {
    struct Case {
        std::string word;
        std::string says;
    };
    // In turn: components that leave out a letter, too few, too many, and one of three letters.
    const std::vector<Case> cases = {
        {R"(["cat", "x", "c a"])", "do not spell"},
        {R"(["a", "x", "a"])", "2 to 4 components"},
        {R"(["sprint", "x", "s p r i n t"])", "2 to 4 components"},
        {R"(["night", "x", "n igh t"])", "longer than 2"},
    };
    for (const auto& c : cases) {
        std::string words = c.word;
        // Nine good words bring the level to ten, so the word under test is not hidden by a
        // complaint about a short list.
        for (const char* filler : {"at", "an", "it", "in", "pat", "pin", "tap", "tin", "nap"}) {
            words += std::string(R"(, [")") + filler + R"(", "x", ")" + spaced(filler) + R"("])";
        }
        std::string level = R"({"name": "L", "words": [)" + words + "]}";
        write("editions/1B.json", R"({"code": "1B", "title": "Lumo Sprint 1B", "levels": [)" + level + "," + level +
                                      "," + level + "," + level + "]}");
        pack::Pack pk;
        std::string error;
        EXPECT_FALSE(load("", pk, error)) << c.word;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Only 1B was overwritten, so the message has to lead the reader to that file.
        EXPECT_NE(error.find("1B.json"), std::string::npos) << error;
    }
}

TEST_F(SourceFixture, EachLevelIsReadWithTheLettersTaughtSoFar) {
    struct Case {
        // The index starts at 0 but the messages count from 1, so level 1 here is the second
        // level, and its words may use what the first two levels teach.
        int level; // 0-based
        std::string word, components;
        std::string says; // empty: accepted
    };
    // "duck" is refused in the third level for its "k" alone and passes in the fourth. "qu" is a
    // group the fourth level accepts, while "sh" and "ee" are refused even there.
    const std::vector<Case> cases = {
        {0, "pin", "p i n", ""},
        {0, "cat", "c a t", "\"c\" is not taught before level 2"},
        {1, "cat", "c a t", ""},
        {1, "dog", "d o g", "\"o\" is not taught before level 3"},
        {2, "bell", "b e ll", ""},
        {0, "miss", "m i ss", "\"m\" is not taught before level 2"},
        {2, "duck", "d u ck", "\"k\" is not taught before level 4"},
        {3, "duck", "d u ck", ""},
        {3, "squid", "s qu i d", ""},
        {3, "ship", "sh i p", "the letter group \"sh\" is not taught"},
        {3, "feet", "f ee t", "the letter group \"ee\" is not taught"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> levels;
        for (int l = 0; l < 4; ++l) {
            // Ten words every level can read, and the word under test in its level.
            std::string words = l == c.level ? R"([")" + c.word + R"(", "x", ")" + c.components + R"("], )" : "";
            // A circle of one-sound steps, so that only the word under test can be refused.
            for (const char* filler : {"tap", "tip", "sip", "sit", "sat", "pat", "pit", "nit", "nip", "nap"}) {
                words += std::string(R"([")") + filler + R"(", "x", ")" + spaced(filler) + R"("])" +
                         (std::string(filler) == "nap" ? "" : ", ");
            }
            levels.push_back(R"({"name": "L", "words": [)" + words + "]}");
        }
        write("editions/1C.json", R"({"code": "1C", "title": "Lumo Sprint 1C", "levels": [)" + levels[0] + "," +
                                      levels[1] + "," + levels[2] + "," + levels[3] + "]}");
        pack::Pack pk;
        std::string error;
        const bool loaded = load("", pk, error);
        if (c.says.empty()) {
            EXPECT_TRUE(loaded) << c.word << " in level " << c.level + 1 << ": " << error;
        } else {
            EXPECT_FALSE(loaded) << c.word << " in level " << c.level + 1;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            // The place in the message is counted from 0, like `level`, while the text after it
            // counts levels from 1.
            EXPECT_NE(error.find("1C.json: levels[" + std::to_string(c.level) + "]"), std::string::npos) << error;
        }
    }
}

TEST_F(SourceFixture, ASampleListOffFromTheCourseIsRefusedNamingTheLevelAndWordsAndATeachersIsNot) {
    // Each word is one sound from the next, and "nap" is one from "tap", so all 20 wrong answers
    // of a level with this list are close ones.
    const std::string circle = "tap tip sip sit sat pat pit nit nip nap";
    struct Case {
        int level;         // 0-based: the level given `words` instead of the circle
        std::string words; // ten words, spelled letter by letter
        std::string says;  // empty: accepted
    };
    // In the second list only pit and nit are one sound apart. Each is a wrong answer for the
    // other, which makes 2 of 20. In the last two cases, two of ten words with adjacent consonants
    // are within a third and four are not.
    const std::vector<Case> cases = {
        {1, circle, ""},
        {1, "pin tap sit nap pat tin sip pit nit tan",
         "level 2 (L2): 2 of 20 wrong answers (10 %) are one sound from the word asked, fewer than 60 %; neighbours "
         "more than one sound apart: pin/tap, tap/sit, sit/nap, nap/pat, pat/tin, tin/sip, sip/pit, nit/tan, tan/pin"},
        {1, "tap tip sip sit sat pat pit nit nip nest",
         "level 2 (L2): words with adjacent consonants come only from "
         "level 3: nest"},
        {2, "tap tip sip sit sat pat pit nit snip spit", ""},
        {2, "tap tip sip sit sat pat spat snit snip spit",
         "level 3 (L3): 4 of 10 words have adjacent consonants, "
         "more than a third: spat, snit, snip, spit"},
    };
    for (const auto& c : cases) {
        // Each list is loaded twice, as a sample list and as a teacher's. The second time all of
        // them have to be accepted.
        for (bool teachers : {false, true}) {
            std::string levels;
            for (int l = 0; l < 4; ++l) {
                // Level c.level gets the list under test and the other three get the circle, so a
                // complaint can only be about the one level.
                std::istringstream in(l == c.level ? c.words : circle);
                std::string words;
                for (std::string w; in >> w;) {
                    words +=
                        std::string(words.empty() ? "" : ", ") + R"([")" + w + R"(", "x", ")" + spaced(w) + R"("])";
                }
                // The levels are named L1 to L4, so the expected text also proves that the right
                // level is named.
                levels += std::string(l ? ", " : "") + R"({"name": "L)" + std::to_string(l + 1) + R"(", "words": [)" +
                          words + "]}";
            }
            // The teacher's mark is the key "anyLetterOrder". It is left out for a sample list,
            // not set to false.
            write("editions/1B.json", std::string(R"({"code": "1B", "title": "Lumo Sprint 1B", )") +
                                          (teachers ? R"("anyLetterOrder": true, )" : "") + R"("levels": [)" + levels +
                                          "]}");
            pack::Pack pk;
            std::string error;
            const bool loaded = load("", pk, error);
            if (c.says.empty() || teachers) {
                EXPECT_TRUE(loaded) << c.words << (teachers ? " (a teacher's list)" : "") << ": " << error;
            } else {
                EXPECT_FALSE(loaded) << c.words;
                EXPECT_NE(error.find("1B.json: " + c.says), std::string::npos) << error;
            }
        }
    }
}

TEST_F(SourceFixture, AWordTwiceInALevelIsRefused) {
    std::string words = R"(["tap", "x", "t a p"])";
    // "tap" comes a second time among these, as the seventh. The repeat does not stand next to the
    // first one, so a check of neighbours alone would miss it.
    for (const char* filler : {"at", "an", "it", "in", "pat", "pin", "tap", "tin", "nap"}) {
        words += std::string(R"(, [")") + filler + R"(", "x", ")" + spaced(filler) + R"("])";
    }
    const std::string level = R"({"name": "L", "words": [)" + words + "]}";
    write("editions/1A.json", R"({"code": "1A", "title": "Lumo Sprint 1A", "levels": [)" + level + "," + level + "," +
                                  level + "," + level + "]}");
    pack::Pack pk;
    std::string error;
    EXPECT_FALSE(load("", pk, error));
    // The message names the repeated word, which tells this refusal from any other that the list
    // might cause.
    EXPECT_NE(error.find("(tap) is already in this level"), std::string::npos) << error;
}

// The real sources.
class RealSources : public ::testing::Test {
protected:
    // The sources are loaded once for all tests of this class, so the tests may read `pk` but must
    // not change it. A failure is not reported here but kept in `ok` and `loadError`, which is why
    // each test asserts `ok` first.
    static void SetUpTestSuite() {
        std::string error;
        ok = pack::loadPack(LUMO_CONTENT_SOURCE, pk, error);
        loadError = error;
    }
    static pack::Pack pk;
    static bool ok;
    static std::string loadError;
};
pack::Pack RealSources::pk;
// Starts as false, so the tests fail rather than look at an empty pack if the loading never
// happened.
bool RealSources::ok = false;
std::string RealSources::loadError;

TEST_F(RealSources, LoadWithoutErrors) {
    ASSERT_TRUE(ok) << loadError;
}

// The farthest points of each column of the edition endings' position tables (the points with the largest
// x and the largest y, over all three tables): every profile's design size must hold them.
TEST_F(RealSources, EveryProfileHoldsItsColumnOfTheEndingPositionTables) {
    ASSERT_TRUE(ok) << loadError;
    // Pairs of x and y, one per profile in the order the profiles are loaded. Reordering the
    // profiles means reordering these.
    const int farthest[5][2] = {{828, 612}, {926, 735}, {982, 612}, {1077, 694}, {1116, 765}};
    // The loop below reads five profiles by index, so the test has to stop here if there are
    // fewer.
    ASSERT_EQ(pk.profiles.size(), 5u);
    std::set<std::string> ratios;
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_LE(farthest[i][0], pk.profiles[i].width) << pk.profiles[i].name;
        EXPECT_LE(farthest[i][1], pk.profiles[i].height) << pk.profiles[i].name;
        // The cast keeps the division from being done in whole numbers, where 1024 / 768 and 960 /
        // 640 would both be 1. As text the ratio has six decimals, so ratios closer than that
        // count as equal.
        ratios.insert(std::to_string(static_cast<float>(pk.profiles[i].width) / pk.profiles[i].height));
    }
    // Distinct aspect ratios, so that a device's profile is found again after start-up.
    EXPECT_EQ(ratios.size(), 5u);
}

TEST_F(RealSources, EditionsDifferInTheirWords) {
    ASSERT_TRUE(ok) << loadError;
    ASSERT_EQ(pk.editions.size(), 4u);
    std::vector<std::set<std::string>> sets;
    for (const auto& e : pk.editions) {
        // The words of all levels go into one set, so moving words between levels or changing
        // their order does not make two editions different.
        std::set<std::string> words;
        for (const auto& l : e.levels) {
            // Room for a pass of five and words answered wrong twice; the first level has only eight plain
            // nouns of its six letters.
            EXPECT_GE(l.words.size(), 8u) << e.code;
            for (const auto& w : l.words) {
                words.insert(w.word);
            }
        }
        sets.push_back(words);
    }
    for (size_t a = 0; a < sets.size(); ++a) {
        for (size_t b = a + 1; b < sets.size(); ++b) {
            // Editions may share words; only two identical sets are refused. Starting `b` after
            // `a` compares each pair once, six pairs for four editions.
            EXPECT_NE(sets[a], sets[b]);
        }
    }
}

TEST_F(RealSources, EveryFrameOfAnEditionSheetIsNamedOnce) {
    ASSERT_TRUE(ok) << loadError;
    std::set<std::string> seen;
    for (const auto& it : pk.items) {
        if (it.kind != "frame") {
            continue;
        }
        // Two frames of one name in the loaded sheets would shadow each other in the frame cache.
        std::string key = it.edition + "/" + it.profile + "/" + it.frame;
        // insert() gives false in `second` when the key is already there, so the repeat is what
        // gets reported.
        EXPECT_TRUE(seen.insert(key).second) << "frame named twice: " << key;
    }
}

TEST_F(RealSources, TheArchiveHoldsSomethingNothingElseHolds) {
    ASSERT_TRUE(ok) << loadError;
    std::set<std::string> archive, elsewhere;
    for (const auto& it : pk.items) {
        // Frames go by their frame name and other items by the bare file name, so the same name in
        // another folder is still found.
        std::string name = it.kind == "frame" ? it.frame : fs::path(it.file).filename().string();
        (it.file.rfind("expansion/", 0) == 0 ? archive : elsewhere).insert(name);
    }
    // With an empty archive the loop below would check nothing and the test would pass.
    ASSERT_FALSE(archive.empty());
    for (const auto& n : archive) {
        EXPECT_FALSE(elsewhere.count(n)) << n << " is also outside the archive";
    }
}

} // namespace
