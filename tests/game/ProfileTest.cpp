/*
 * Checks how the game chooses a screen profile from gamedata1.json, and what happens when that
 * file is damaged. A test writes a profile list, sets a surface or passes a screen size, then asks
 * GameManger for the index, name, design size or window size. The choice depends on the file, the
 * surface and, once installed, the design size of the shared Director's view, so the list and the
 * surface must be set before a call. A failure is recorded in exits and logLines rather than
 * ending the process, which lets a test go on and inspect it.
 */
#include "StartupFixture.h"

namespace {

using Sizes = std::vector<std::pair<int, int>>;

class ProfileTest : public StartupFixture {};

// The first pass looks for an equal width to height ratio, the second for the smallest difference.
// For 1200x800 the ratio is 1.5: entry 0 (1.7778) is 0.2778 away, entries 1 and 2 (both 1.3333)
// are 0.1667 away, and the earlier of those two wins. The two halfway cases hold the same profiles
// in opposite order, so list position alone must break the tie.
TEST_F(ProfileTest, ChoosesTheExactRatioFirstThenTheNearestWithTheEarlierEntryWinningTies) {
    const struct {
        const char* what;
        Sizes profiles;
        float width, height;
        int expected;
    } cases[] = {
        {"exact match", {{1024, 768}, {1280, 720}}, 2048, 1536, 0},
        {"exact match later in the list", {{1024, 768}, {1280, 720}}, 1920, 1080, 1},
        {"nearest: 1.6 is 0.1778 from 16:9 and 0.2667 from 4:3", {{1024, 768}, {1280, 720}}, 1280, 800, 1},
        {"same ratio twice, exact pass", {{1280, 720}, {1024, 768}, {2048, 1536}}, 1024, 768, 1},
        {"same ratio twice, nearest pass", {{1280, 720}, {1024, 768}, {2048, 1536}}, 1200, 800, 1},
        {"halfway between 1 and 2", {{1000, 1000}, {2000, 1000}}, 1500, 1000, 0},
        {"halfway, the other order", {{2000, 1000}, {1000, 1000}}, 1500, 1000, 0},
        {"one profile", {{800, 600}}, 1080, 2400, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeProfiles(c.profiles);
        useSurface(c.width, c.height);
        // No case expects -7, so the check on index below passes only if the call stored its
        // result there. A value left by the previous case could otherwise match by chance.
        GameManger::index = -7;
        EXPECT_EQ(GameManger::getProfileIndex(), c.expected);
        EXPECT_EQ(GameManger::index, c.expected);
    }
    EXPECT_TRUE(exits.empty());
}

// The desktop window opens at the largest profile the screen holds, so the start-up rule picks that profile.
TEST_F(ProfileTest, TheWindowOpensAtTheLargestProfileThatFitsTheScreen) {
    // The five ratios differ (1.5, 1.3333, 1.775, 1.7778 and 1.6), so a window opened at one of
    // these sizes has exactly one entry with an equal ratio.
    const Sizes pack = {{960, 640}, {1024, 768}, {1136, 640}, {1280, 720}, {1280, 800}};
    // On 1280x770 both 1024x768 and 1280x720 fit, and the second wins with 921,600 pixels against
    // 786,432. When nothing fits, the smallest profile shrinks by one factor on both sides:
    // 800/960 of 640 is 533.33, giving 800x533.
    const struct {
        const char* what;
        Sizes profiles;
        engine::Size screen, expected;
    } cases[] = {
        {"a 1280x800 screen holds the 1280x800 profile", pack, {1280, 800}, {1280, 800}},
        {"a screen with a panel holds 1280x720 only", pack, {1280, 770}, {1280, 720}},
        {"a big screen: the largest profile", pack, {1920, 1080}, {1280, 800}},
        {"a small screen: the largest that fits", pack, {1100, 700}, {960, 640}},
        {"nothing fits: the smallest, scaled down whole", pack, {800, 600}, {800, 533}},
        {"the largest by area, whatever its place in the list", {{1280, 800}, {1024, 768}}, {1920, 1200}, {1280, 800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeProfiles(c.profiles);
        const engine::Size window = GameManger::windowSizeForScreen(c.screen, engine::Size(1024, 768));
        EXPECT_EQ(window, c.expected);
        // The 800x600 screen is left out because its window is a scaled size that equals no
        // profile. A window that already failed the check above is not followed further.
        if (window == c.expected && c.screen.width >= 960) {
            useSurface(window.width, window.height);
            const int chosen = GameManger::getProfileIndex();
            EXPECT_EQ(engine::Size(static_cast<float>(c.profiles[chosen].first),
                                   static_cast<float>(c.profiles[chosen].second)),
                      window)
                << "the start-up rule picks the profile the window was opened at";
        }
    }
    writeProfiles(pack);
    EXPECT_EQ(GameManger::windowSizeForScreen(engine::Size(), engine::Size(1024, 768)), engine::Size(1024, 768))
        << "an unknown screen keeps the fallback";
    EXPECT_TRUE(exits.empty());
}

// The surface is 1280x800 but the design size must be 1280x720, the size of the entry and not of
// the screen. The log count of 2 matches the two name calls, so getDesignSize must not add such a
// line.
TEST_F(ProfileTest, NameAndDesignSizeAreThoseOfTheChosenEntry) {
    writeProfiles({{1024, 768}, {1280, 720}});
    useSurface(1280, 800);
    EXPECT_EQ(GameManger::getDesignSize(), engine::Size(1280.f, 720.f));
    EXPECT_EQ(GameManger::getProfileName(), "p1");
    EXPECT_EQ(GameManger::getProfileName(), "p1");
    EXPECT_EQ(countLines("using proifle: p1"), 2u) << "logged at every call";
}

TEST_F(ProfileTest, OnceTheDesignSizeIsInstalledTheStartUpChoiceHoldsWhateverTheScreen) {
    // By the start-up rule alone the three later screens would pick other entries: 2048x1536 is
    // exactly 4:3 (entry 0), 3440x1440 is 2.389 and nearest to entry 2 (2.370), and 720x1280 is
    // nearest to entry 0. Staying at 1 shows that the installed design size decides.
    writeProfiles({{1024, 768}, {1280, 720}, {2560, 1080}});
    useSurface(1280, 800);
    const engine::Size design = GameManger::getDesignSize();
    engine::View* view = engine::Director::getInstance()->getView();
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ExactFit);
    for (const engine::Size& screen : {engine::Size(2048, 1536), engine::Size(3440, 1440), engine::Size(720, 1280)}) {
        view->setFrameSize(screen);
        EXPECT_EQ(GameManger::getProfileIndex(), 1);
    }
}

TEST_F(ProfileTest, TheProfileFileIsReadAfreshThroughTheSearchPaths) {
    writeProfiles({{1024, 768}});
    useSurface(1280, 720);
    EXPECT_EQ(GameManger::getProfileName(), "p0");
    // The surface stays the same, so only the new file can change the answer. A list remembered
    // from the first call would still give p0.
    writeProfiles({{1024, 768}, {1280, 720}});
    EXPECT_EQ(GameManger::getProfileName(), "p1");
}

TEST_F(ProfileTest, DamagedProfileFilesStopTheGameWithOneMessage) {
    // The opening text takes offsets 0 to 11 and its object is level 1, so the 64th array is level
    // 65 and sits at offset 12 + 63 = 75, the place named in the expected message. The string must
    // outlive the table, which keeps only its c_str pointer.
    const std::string deepArrays = "{\"screens\": " + std::string(20000, '[') + std::string(20000, ']') + "}";
    const struct {
        const char* what;
        const char* text; ///< null: no file at all
        const char* message;
    } cases[] = {
        {"missing", nullptr, "\"gamedata1.json\" was not found in any asset search path"},
        {"truncated", "{\"screens\": [{\"width\": 1024, \"heig", "not valid JSON at offset"},
        {"no screens key", "{\"profiles\": []}", "screens: missing key \"screens\""},
        {"empty screens", "{\"screens\": []}", "screens: the array is empty"},
        {"height as text", "{\"screens\": [{\"width\": 1024, \"height\": \"768\", \"profile\": \"a\"}]}",
         "screens[0].height: expected an integer, found a string"},
        {"zero height", "{\"screens\": [{\"width\": 1024, \"height\": 0, \"profile\": \"a\"}]}",
         "screens[0]: width and height must be positive"},
        {"missing profile", "{\"screens\": [{\"width\": 1024, \"height\": 768}]}",
         "screens[0].profile: missing key \"profile\""},
        {"20,000 levels of arrays", deepArrays.c_str(), "nest deeper than 64 levels at offset 75"},
        {"profile out of the edition's folder",
         "{\"screens\": [{\"width\": 4, \"height\": 3, \"profile\": \"../../../etc\"}]}",
         "screens[0].profile: (\"../../../etc\") is not a folder name; a profile names one folder of the edition"},
        {"profile of two folders", "{\"screens\": [{\"width\": 4, \"height\": 3, \"profile\": \"a/b\"}]}",
         "screens[0].profile: (\"a/b\") is not a folder name"},
        {"profile of the parent", "{\"screens\": [{\"width\": 4, \"height\": 3, \"profile\": \"..\"}]}",
         "screens[0].profile: (\"..\") is not a folder name"},
        {"empty profile", "{\"screens\": [{\"width\": 4, \"height\": 3, \"profile\": \"\"}]}",
         "screens[0].profile: (\"\") is not a folder name"},
    };
    // The three entry points fail in the same way, with one message and one exit, and then return
    // a neutral value: 0, an empty name or a zero size.
    const struct {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"getProfileIndex", [] { EXPECT_EQ(GameManger::getProfileIndex(), 0); }},
        {"getProfileName", [] { EXPECT_EQ(GameManger::getProfileName(), ""); }},
        {"getDesignSize", [] { EXPECT_EQ(GameManger::getDesignSize(), engine::Size()); }},
    };
    for (const auto& c : cases) {
        for (const auto& call : calls) {
            SCOPED_TRACE(std::string(c.what) + " / " + call.call);
            // Removing the file first makes the null case truly have none. The call does not throw
            // when there is nothing to remove.
            std::filesystem::remove(root / "gamedata1.json");
            if (c.text) {
                write("gamedata1.json", c.text);
            }
            logLines.clear();
            exits.clear();
            call.run();
            const auto messages = linesStartingWith("Cannot start the game: ");
            // Stops here on a wrong count, since the lines below read messages[0].
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(logLines);
            EXPECT_NE(messages[0].find("gamedata1.json"), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
            EXPECT_EQ(exits, std::vector<int>{1});
        }
    }
}

} // namespace
