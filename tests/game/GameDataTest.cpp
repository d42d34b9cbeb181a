/*
 * Loads variants of one JSON fixture through the two steps the game uses: readGameData parses the
 * file into a static document, and saveValues checks it and fills the other statics. Those statics
 * outlive a load, so a test that loads repeatedly resets them in between. A refused file shows up
 * as an entry in the recorded exits and a log line, which lets the test go on and look at what was
 * left behind. Most damage is made by editing a parsed copy of the fixture, so that a case differs
 * from good data in one chosen place.
 */
#include "StartupFixture.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>

namespace {

class GameDataTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        fixture = readFixture("startup/gamedata.json");
        // A fatal failure here keeps the test body from running; without it, an unreadable fixture
        // would make many cases fail for the wrong reason.
        ASSERT_FALSE(fixture.empty());
    }

    /// Loads `text` as "gamedata.json" for screen entry `screen`, the way the intro does.
    void load(const std::string& text, int screen = 0) {
        write("gamedata.json", text);
        // The index has to be set before the load, since it decides which entry of "screens" is
        // checked and stored.
        GameManger::index = screen;
        GameManger::readGameData();
        GameManger::saveValues();
    }

public:
    /// The fixture after `change`, as text.
    std::string changed(const std::function<void(rapidjson::Document&)>& change) const {
        // Each call parses the fixture text afresh, so edits from one case never reach the next.
        // The result goes back to text because the loader takes a file, not a document.
        rapidjson::Document document;
        document.Parse(fixture.c_str());
        change(document);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        return buffer.GetString();
    }

    // Holds the good file's text, read once per test and left unchanged; edits go through a parsed
    // copy.
    std::string fixture;
};

TEST_F(GameDataTest, FillsEveryStaticFromTheChosenScreenInFileOrder) {
    load(fixture, 0);
    // Fatal, because after a refused load the pointers and list entries read below would not be
    // there.
    ASSERT_TRUE(exits.empty());

    EXPECT_EQ(GameManger::fontSizeInstruction, 40);
    EXPECT_EQ(GameManger::fontSizeRead, 52);
    EXPECT_EQ(GameManger::stars, (std::vector<engine::Vec2>{{100.f, 700.f}, {930.f, 650.f}}));
    EXPECT_EQ(GameManger::praises, (std::vector<std::string>{"great", "well done", "super"}));
    EXPECT_EQ(GameManger::gameLevels.size(), 5u);
    EXPECT_EQ(GameManger::gameLevels.front(), "strip1.png");

    ASSERT_TRUE(GameManger::gameAnchors);
    EXPECT_EQ(GameManger::gameAnchors->gameCharacter, engine::Vec2(180.f, 260.f)); // from "gameCharactery"
    EXPECT_EQ(GameManger::gameAnchors->gameObject, engine::Vec2(512.f, 470.f));
    EXPECT_EQ(GameManger::gameAnchors->gameButton1, engine::Vec2(240.f, 120.f));
    EXPECT_EQ(GameManger::gameAnchors->gameButton2, engine::Vec2(512.f, 120.f));
    EXPECT_EQ(GameManger::gameAnchors->gameButton3, engine::Vec2(784.f, 120.f));
    EXPECT_EQ(GameManger::settingAnchor, engine::Vec2(60.f, 40.f));
    EXPECT_EQ(GameManger::guideAnchor, engine::Vec2(160.f, 40.f));
    EXPECT_EQ(GameManger::creditAnchor, engine::Vec2(260.f, 40.f));
    EXPECT_EQ(GameManger::kivAnchor, engine::Vec2(960.f, 40.f));

    ASSERT_EQ(GameManger::levels.size(), 3u);
    EXPECT_EQ(GameManger::levels[1]->position, engine::Vec2(500.f, 400.f));
    EXPECT_EQ(GameManger::levels[1]->imageName, "level2.png");
    EXPECT_EQ(GameManger::levels[1]->shadowName, "shadow2.png");
    EXPECT_EQ(GameManger::levels[0]->shadowName, "");
    EXPECT_EQ(GameManger::levels[2]->numberName, "three.png");
    EXPECT_EQ(GameManger::levels[2]->numberPosition, engine::Vec2(800.f, 330.f));
    ASSERT_TRUE(GameManger::mainObject);
    EXPECT_EQ(GameManger::mainObject->imageName, "");
    EXPECT_EQ(GameManger::mainObject->position, engine::Vec2(870.f, 200.f));

    ASSERT_EQ(GameManger::plevels.size(), 3u);
    const KIVLevel& second = *GameManger::plevels[1];
    EXPECT_EQ(second.name, "Level 2");
    EXPECT_EQ(second.cloudName, "cloud2.png");
    ASSERT_EQ(second.words.size(), 6u);
    EXPECT_EQ(second.words[2]->word, "chip");
    EXPECT_EQ(second.words[2]->image, "chip.png");
    EXPECT_EQ(second.words[2]->sound, "chip");
    EXPECT_EQ(second.words[2]->components, (std::vector<std::string>{"ch", "i", "p"}));
    // Two and four components are the ends of the accepted range, so both must get through the
    // load.
    EXPECT_EQ(GameManger::plevels[0]->words[3]->components.size(), 2u);
    EXPECT_EQ(GameManger::plevels[0]->words[4]->components.size(), 4u);
}

// Tests and tools load several times in one process: the reset gives each load the statics of a fresh process.
TEST_F(GameDataTest, TheTestResetPutsEveryStaticBackAtItsProcessStartValue) {
    // The table is walked twice: every check must be false after the load and the assignments,
    // then true after the reset. The first pass proves that the second can fail. A new static
    // needs a row here and, if loading leaves it at its start value, an assignment below.
    const struct {
        const char* name;
        std::function<bool()> atStart;
    } statics[] = {
        {"d", [] { return GameManger::d.IsNull(); }},
        {"index", [] { return GameManger::index == 0; }},
        {"fontSizeInstruction", [] { return GameManger::fontSizeInstruction == 0; }},
        {"fontSizeRead", [] { return GameManger::fontSizeRead == 0; }},
        {"stars", [] { return GameManger::stars.empty(); }},
        {"praises", [] { return GameManger::praises.empty(); }},
        {"animations", [] { return !GameManger::animations; }},
        {"gameAnchors", [] { return !GameManger::gameAnchors; }},
        {"settingAnchor", [] { return GameManger::settingAnchor == engine::Vec2(); }},
        {"guideAnchor", [] { return GameManger::guideAnchor == engine::Vec2(); }},
        {"creditAnchor", [] { return GameManger::creditAnchor == engine::Vec2(); }},
        {"kivAnchor", [] { return GameManger::kivAnchor == engine::Vec2(); }},
        {"levels", [] { return GameManger::levels.empty(); }},
        {"gameLevels", [] { return GameManger::gameLevels.empty(); }},
        {"mainObject", [] { return !GameManger::mainObject; }},
        {"plevels", [] { return GameManger::plevels.empty(); }},
        {"currentLevel", [] { return GameManger::currentLevel == 0; }},
        {"currentIndex", [] { return GameManger::currentIndex == 0; }},
        {"selectedCharacter", [] { return GameManger::selectedCharacter.empty(); }},
        {"selectedLevel", [] { return GameManger::selectedLevel.empty(); }},
        {"unAnsweredIndexes", [] { return GameManger::unAnsweredIndexes.empty(); }},
    };
    load(fixture, 0);
    ASSERT_TRUE(exits.empty());
    // The load ran with index 0, which is also its start value, so it needs another one for the
    // first pass. The play-state statics are given values by hand in the same way.
    GameManger::index = 2;
    GameManger::currentLevel = 2;
    GameManger::currentIndex = 3;
    GameManger::selectedCharacter = "fox";
    GameManger::selectedLevel = "Level 3";
    GameManger::unAnsweredIndexes = {4, 1};
    for (const auto& s : statics) {
        EXPECT_FALSE(s.atStart()) << s.name << " was not filled, so its reset shows nothing";
    }

    GameMangerTestAccess::resetForTesting();
    for (const auto& s : statics) {
        EXPECT_TRUE(s.atStart()) << s.name;
    }

    // A failed read is forgotten too: data put in place afterwards is saved as at the first load.
    write("gamedata.json", "{ damaged");
    GameManger::readGameData();
    // The exit is recorded by the read alone, before saveValues has been called.
    ASSERT_EQ(exits, std::vector<int>{1});
    GameMangerTestAccess::resetForTesting();
    // Parses straight into the static document, so saveValues runs without a read before it. The
    // damaged file is still on disk and plays no part. Had the reset kept the failure, the values
    // below would stay at their start.
    GameManger::d.Parse(fixture.c_str());
    GameManger::saveValues();
    EXPECT_EQ(GameManger::fontSizeRead, 52);
    EXPECT_EQ(GameManger::plevels.size(), 3u);
}

TEST_F(GameDataTest, StarsAbsentOrEmptyGiveNoStars) {
    // Screen 2 is loaded last, so the checks after the loop read that screen's values.
    for (int screen : {1, 2}) {
        SCOPED_TRACE(screen);
        GameMangerTestAccess::resetForTesting();
        load(fixture, screen);
        ASSERT_TRUE(exits.empty());
        EXPECT_TRUE(GameManger::stars.empty());
    }
    // The other members still come from that screen.
    EXPECT_EQ(GameManger::fontSizeRead, 48);
    EXPECT_EQ(GameManger::kivAnchor, engine::Vec2(17.f, 18.f));
    ASSERT_EQ(GameManger::levels.size(), 1u);
    EXPECT_EQ(GameManger::levels[0]->position, engine::Vec2(21.f, 22.f));
    EXPECT_EQ(GameManger::mainObject->imageName, "frog.png");
}

TEST_F(GameDataTest, DurationsKeepTheirFractionsAndIntegersBecomeDoubles) {
    load(fixture);
    ASSERT_TRUE(GameManger::animations);
    // Compared exactly: a detour through float would turn 1.4 into about 1.39999998 and fail here.
    EXPECT_EQ(GameManger::animations->gameObjectDuration, 1.4);
    EXPECT_EQ(GameManger::animations->mainMenuDurations, (std::vector<double>{2.0, 0.75, 1.25}));
}

TEST_F(GameDataTest, UnusedScreenEntriesAreNotRequiredToBeComplete) {
    // Screen 1 loses its anchors while screen 0 is chosen, and the load still succeeds. The
    // "missing anchor" case below damages screen 1 as well, but chooses it, and is refused.
    load(changed([](rapidjson::Document& d) { d["screens"][1].RemoveMember("anchors"); }), 0);
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(GameManger::plevels.size(), 3u);
}

// One way to damage the data, with the complaint it must cause.
struct BadData {
    const char* what;
    // Builds the file's text from the good one. The test is passed in so that a case can call
    // changed on it.
    std::function<std::string(const std::string& fixture, GameDataTest&)> text;
    // The screen entry to choose. A fault inside "screens" is reported for the chosen entry, so
    // the case has to select the one it damages.
    int screen;
    const char* message; ///< What the one log line must say after the file name.
};

TEST_F(GameDataTest, DamagedFilesStopTheGameWithOneMessageAndLeaveTheStaticsEmpty) {
    using rapidjson::Value;
    // Turns an edit of the parsed document into the function a case needs. The change is captured
    // by value because the returned function outlives this call; a reference would dangle. It
    // reaches changed through a GameDataTest reference, which is why that method is public: a
    // derived test class may not use a protected member that way.
    auto edit = [](std::function<void(rapidjson::Document&)> change) {
        return [change](const std::string&, GameDataTest& test) { return test.changed(change); };
    };
    const std::vector<BadData> cases = {
        {"truncated", [](const std::string& f, GameDataTest&) { return f.substr(0, f.size() / 2); }, 0,
         "not valid JSON at offset"},
        {"empty file", [](const std::string&, GameDataTest&) { return std::string(); }, 0,
         "not valid JSON at offset 0: The document is empty."},
        {"trailing text", [](const std::string& f, GameDataTest&) { return f + "\n}"; }, 0,
         "The document root must not be followed by other values."},
        {"top level array", [](const std::string&, GameDataTest&) { return std::string("[1, 2]"); }, 0,
         "top level: expected an object, found an array"},
        {"font size as text", edit([](rapidjson::Document& d) { d["screens"][0]["fontSizeRead"].SetString("52"); }), 0,
         "screens[0].fontSizeRead: expected an integer, found a string"},
        {"fractional coordinate",
         edit([](rapidjson::Document& d) { d["screens"][0]["anchors"]["levels"][1]["x"].SetDouble(10.5); }), 0,
         "screens[0].anchors.levels[1].x: expected an integer, found a fractional number"},
        {"missing components",
         edit([](rapidjson::Document& d) { d["levels"][1]["words"][3].RemoveMember("components"); }), 0,
         "levels[1].words[3].components: missing key \"components\""},
        {"missing anchor", edit([](rapidjson::Document& d) { d["screens"][1]["anchors"].RemoveMember("kivy"); }), 1,
         "screens[1].anchors.kivy: missing key \"kivy\""},
        {"star without y",
         edit([](rapidjson::Document& d) { d["screens"][0]["anchors"]["stars"][1].RemoveMember("y"); }), 0,
         "screens[0].anchors.stars[1].y: missing key \"y\""},
        {"stars not a list", edit([](rapidjson::Document& d) { d["screens"][0]["anchors"]["stars"].SetObject(); }), 0,
         "screens[0].anchors.stars: expected an array, found an object"},
        {"praise as number", edit([](rapidjson::Document& d) { d["praises"][1].SetInt(7); }), 0,
         "praises[1]: expected a string, found an integer"},
        {"duration as text",
         edit([](rapidjson::Document& d) { d["animations"]["mainmenu"][2]["duration"].SetString("1"); }), 0,
         "animations.mainmenu[2].duration: expected a number, found a string"},
        {"five components", edit([&](rapidjson::Document& d) {
             // The word has three components, so two more make five. They would also spell
             // "shipsh", but the count is what gets reported, so it is checked ahead of the
             // spelling.
             d["levels"][0]["words"][2]["components"]
                 .PushBack(Value("s"), d.GetAllocator())
                 .PushBack(Value("h"), d.GetAllocator());
         }),
         0,
         "levels[0].words[2].components: word (\"ship\") of level (\"Level 1\") has 5 components; a word needs 2 to 4"},
        {"one component", edit([](rapidjson::Document& d) {
             // Erases from the second component to the end, which leaves one, just under the
             // minimum of two.
             d["levels"][1]["words"][4]["components"].Erase(d["levels"][1]["words"][4]["components"].Begin() + 1,
                                                            d["levels"][1]["words"][4]["components"].End());
         }),
         0, "levels[1].words[4].components: word (\"mug\") of level (\"Level 2\") has 1 components"},
        {"four words", edit([](rapidjson::Document& d) { d["levels"][0]["words"].PopBack(); }), 0,
         "levels[0].words: level (\"Level 1\") has 4 words; a level needs at least 5"},
        {"no screens", edit([](rapidjson::Document& d) { d["screens"].Clear(); }), 0, "screens: the array is empty"},
        {"screen index beyond the list", [](const std::string& f, GameDataTest&) { return f; }, 3,
         "screens: no entry 3 for the chosen screen profile (3 entries)"},
        {"no levels key", edit([](rapidjson::Document& d) { d.RemoveMember("levels"); }), 0,
         "levels: missing key \"levels\""},
        {"20,000 levels of arrays",
         [](const std::string&, GameDataTest&) { return std::string(20000, '[') + std::string(20000, ']'); }, 0,
         "arrays and objects nest deeper than 64 levels at offset 64"},
        {"deep objects inside the file",
         [](const std::string& f, GameDataTest&) {
             std::string deep;
             // Far beyond the limit of 64, deep enough to strain a parser that recurses. The array
             // case above pins the edge: the brackets at offsets 0 to 63 open 64 levels, and the
             // one at offset 64 is refused.
             for (int i = 0; i < 20000; ++i) {
                 deep += "{\"a\":";
             }
             // Puts the deep value in front of the fixture's own members by replacing its opening
             // brace. The 20,000 closing braces balance the text, so depth is the one thing wrong
             // with it.
             return "{\"x\": " + deep + "1" + std::string(20000, '}') + ", " + f.substr(f.find('{') + 1);
         },
         0, "nest deeper than 64 levels"},
        {"brackets inside strings do not count",
         [](const std::string& f, GameDataTest&) {
             // The string holds 100 brackets and an escaped quote, so a depth count that looked
             // inside strings, or took that quote for the end, would go wrong. The stray "]" at
             // the end is the real fault, and its message proves that the depth check let the file
             // through.
             return "{\"x\": \"" + std::string(100, '[') + "\\\"\", " + f.substr(f.find('{') + 1) + "]";
         },
         0, "The document root must not be followed by other values."},
        {"no levels", edit([](rapidjson::Document& d) { d["levels"].Clear(); }), 0,
         "levels: the array is empty; the game needs at least one level"},
        {"no level buttons", edit([](rapidjson::Document& d) { d["screens"][0]["anchors"]["levels"].Clear(); }), 0,
         "screens[0].anchors.levels: the array is empty; the main menu needs a button for each level"},
        {"more level buttons than levels", edit([](rapidjson::Document& d) {
             // Removes levels until there are fewer than buttons. The fixture has three of each,
             // so one goes and two remain.
             while (d["levels"].Size() >= d["screens"][0]["anchors"]["levels"].Size()) {
                 d["levels"].PopBack();
             }
         }),
         0, "level buttons but only"},
        {"endless wiggle",
         edit([](rapidjson::Document& d) { d["animations"]["mainmenu"][1]["duration"].SetDouble(1e300); }), 0,
         "animations.mainmenu[1].duration: a level button wiggles 0 to 60 seconds"},
        {"components that spell another word", edit([](rapidjson::Document& d) {
             // Overwrites each component in place, so their number stays at three and the spelling
             // is the rule that fails.
             rapidjson::Value& components = d["levels"][1]["words"][3]["components"];
             for (auto& component : components.GetArray()) {
                 component.SetString("z");
             }
         }),
         0,
         "levels[1].words[3].components: word (\"bed\") of level (\"Level 2\") has components that spell "
         "(\"zzz\"); they must spell the word"},
        {"a word twice in a level", edit([](rapidjson::Document& d) {
             // The components are replaced along with the word; otherwise the spelling check could
             // object before the repeated word is noticed.
             rapidjson::Value& word = d["levels"][0]["words"][4];
             word["word"].SetString("cat");
             word["components"]
                 .SetArray()
                 .PushBack("c", d.GetAllocator())
                 .PushBack("a", d.GetAllocator())
                 .PushBack("t", d.GetAllocator());
         }),
         0,
         "levels[0].words[4].word: word (\"cat\") of level (\"Level 1\") is there already as levels[0].words[0]; "
         "a level needs different words"},
        {"control characters in a level name", edit([](rapidjson::Document& d) {
             // The length is given because the name contains a zero byte, at which a plain C
             // string would end after "Le". The ten bytes are L, e, zero, v, e, l, escape, [, 2
             // and J. The writer escapes the control characters, so the file itself is valid JSON.
             d["levels"][2]["name"].SetString("Le\0vel\x1b[2J", 10, d.GetAllocator());
             // A spelling fault in the same level brings out a message that quotes the name, where
             // the control characters must appear as \x00 and \x1B.
             d["levels"][2]["words"][0]["components"][0].SetString("x");
         }),
         0, "of level (\"Le\\x00vel\\x1B[2J\") has components that spell (\"xox\")"},
        {"no score-strip pictures", edit([](rapidjson::Document& d) { d["gameLevels"].Clear(); }), 0,
         "gameLevels: the array is empty; it names the score strip's pictures"},
        {"negative wiggle", edit([](rapidjson::Document& d) { d["animations"]["mainmenu"][0]["duration"].SetInt(-3); }),
         0, "animations.mainmenu[0].duration: a level button wiggles 0 to 60 seconds"},
    };
    for (const BadData& bad : cases) {
        SCOPED_TRACE(bad.what);
        // Statics, log and exits all carry over from the case before, so each is emptied;
        // otherwise an earlier message could satisfy this case or spoil its count.
        GameMangerTestAccess::resetForTesting();
        logLines.clear();
        exits.clear();
        load(bad.text(fixture, *this), bad.screen);

        const auto messages = linesStartingWith("Cannot start the game: ");
        // The load calls saveValues even when the read has failed, so exactly one line also means
        // that the second step does not complain again. Being fatal, the check guards the uses of
        // messages[0] below.
        ASSERT_EQ(messages.size(), 1u) << "log: " << ::testing::PrintToString(logLines);
        EXPECT_NE(messages[0].find("gamedata.json"), std::string::npos) << messages[0];
        // A substring search, so a case may give just the telling part of a message.
        EXPECT_NE(messages[0].find(bad.message), std::string::npos) << messages[0];
        EXPECT_EQ(exits, std::vector<int>{1});
        // Faults late in the file count here too: a bad word in the last level must not leave
        // praises or buttons already stored.
        EXPECT_TRUE(GameManger::plevels.empty());
        EXPECT_TRUE(GameManger::praises.empty());
        EXPECT_TRUE(GameManger::levels.empty());
        EXPECT_FALSE(GameManger::animations);
        EXPECT_FALSE(GameManger::gameAnchors);
    }
}

TEST_F(GameDataTest, AMissingFileIsNamedInTheMessage) {
    // No file has been written in this test. Both steps run, and still one message and one exit
    // are expected.
    GameManger::readGameData();
    GameManger::saveValues();
    EXPECT_EQ(
        linesStartingWith("Cannot start the game: "),
        std::vector<std::string>{"Cannot start the game: \"gamedata.json\" was not found in any asset search path"});
    EXPECT_EQ(exits, std::vector<int>{1});
}

TEST_F(GameDataTest, TheFileIsTakenFromTheFirstSearchPathThatHoldsIt) {
    // The file for the later path is written first, so the order of writing cannot explain the
    // result; the order of addSearchPath must. The fixture's first praise is "great", which tells
    // the two files apart.
    write("later/gamedata.json", fixture);
    write("earlier/gamedata.json", changed([](rapidjson::Document& d) { d["praises"][0].SetString("first"); }));
    engine::FileUtils::getInstance()->addSearchPath("earlier");
    engine::FileUtils::getInstance()->addSearchPath("later");
    GameManger::readGameData();
    GameManger::saveValues();
    ASSERT_TRUE(exits.empty());
    EXPECT_EQ(GameManger::praises.front(), "first");
}

} // namespace

TEST_F(GameDataTest, AnOverlongWordIsCutInTheMessage) {
    // The word's components stay as they were and no longer spell it, so the load is refused with
    // a message that quotes the word.
    const std::string huge(100000, 'a');
    load(changed([&huge](rapidjson::Document& d) {
        rapidjson::Value& word = d["levels"][0]["words"][1];
        word["word"].SetString(huge.data(), static_cast<rapidjson::SizeType>(huge.size()), d.GetAllocator());
    }));
    const auto messages = linesStartingWith("Cannot start the game: ");
    ASSERT_EQ(messages.size(), 1u);
    // The quoted word keeps its first 80 bytes and is followed by its full length, while the
    // level's name after it must still be there.
    EXPECT_NE(messages[0].find("word (\"" + huge.substr(0, 80) + "... (100000 bytes)\") of level (\"Level 1\")"),
              std::string::npos)
        << messages[0].substr(0, 300);
    // A bound on the whole line, which would also catch the word being repeated uncut elsewhere in
    // the message.
    EXPECT_LT(messages[0].size(), 400u);
    EXPECT_EQ(engine::platform::exitMessage(), messages[0]) << "the dialog shows the same cut text";
}

TEST_F(GameDataTest, LoadingAgainKeepsNoMemoryOfTheEarlierLoads) {
    load(fixture);
    ASSERT_TRUE(exits.empty());
    // RapidJSON's pool allocator does not give back the memory of single values, so parsing again
    // into the same document adds to its pool. The size after one load is the measure for the
    // later ones.
    const std::size_t first = GameManger::d.GetAllocator().Size();
    for (int i = 0; i < 20; ++i) {
        GameMangerTestAccess::resetForTesting();
        load(fixture);
    }
    ASSERT_TRUE(exits.empty());
    // Equality after 20 more loads means that the reset drops the pool along with the values.
    EXPECT_EQ(GameManger::d.GetAllocator().Size(), first) << "the document's pool grows with every load";
}
