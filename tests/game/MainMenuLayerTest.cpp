/*
 * Drives the main menu layer through simulated frames and checks what it does with a choice, a key
 * press and passing time. A test fills the static game state first and opens the menu after, since
 * the layer takes its buttons, stars and wiggle times from that state. It then acts through the
 * layer's callbacks, key events or a menu item, advances the clock and reads the results from the
 * layer, the static GameManger fields, the recorded sounds and the host calls. Tests that let a
 * level's wiggle run out call queueWordOrder before choosing the level, because play begins at
 * that point. Times count from the last action, so the order of advances matters.
 */
#include "GameplayContent.h"
#include "MenuFixture.h"

#include "gameplay/GamePlayScene.h"
#include "menus/MainMenuLayer.h"
#include "menus/MainMenuScene.h"

#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/InputCodes.h"
#include "engine/Menu.h"
#include "engine/Notifications.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <set>

using engine::MenuItem;

namespace {

// Adds key, highlight and sound helpers to the menu fixture. They work on what a player would
// notice, so a test need not know how the layer stores its selection.
class MainMenuLayerTest : public MenuFixture {
protected:
    void release(int keyCode) {
        // Both halves of a key stroke are sent within one frame, and one frame is then run, so
        // whatever the layer defers to its update is visible when this returns.
        h.director()->getEventDispatcher()->dispatchKeyPressed(keyCode);
        h.director()->getEventDispatcher()->dispatchKeyReleased(keyCode);
        h.step();
    }

    /// Tags of the highlighted items of `menu`.
    static std::set<int> highlighted(const std::vector<MenuItem*>& items) {
        // A set makes the comparison independent of item order. Comparing it with a single tag
        // also proves that nothing else is highlighted, and an empty set means no highlight at
        // all.
        std::set<int> tags;
        for (MenuItem* item : items) {
            if (item->isSelected()) {
                tags.insert(item->getTag());
            }
        }
        return tags;
    }

    std::size_t effectCount(const std::string& name) const {
        const auto played = effectsPlayed();
        // std::count returns a signed difference; the cast lets the result be compared with
        // unsigned literals such as 1u without a sign warning.
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), name));
    }
};

// ---- choosing a level ----

struct WiggleCase {
    double duration;   // seconds of wiggle in the game data
    double playsAfter; // seconds from the choice until the fade to play is asked for
};

// WithParamInterface gives the existing fixture a parameter, so the helpers above are also
// available to the parameterised test.
class MainMenuWiggleTest : public MainMenuLayerTest, public ::testing::WithParamInterface<WiggleCase> {};

// The wiggle lasts as many whole 0.2 s swings as fit in the duration, the fraction being cut off.
// A duration of 1.0 gives five swings and play after 1.0 s; 0.6 gives a quotient just under 3, so
// two swings and 0.4 s; 0.15 gives none, and play follows at once.
TEST_P(MainMenuWiggleTest, TheButtonWigglesInWholeFifthsOfASecondThenPlayFadesIn) {
    const WiggleCase c = GetParam();
    fillGameState(4, {c.duration, c.duration, c.duration, c.duration});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);

    queueWordOrder();
    layer->mainMenuCallback(1);
    // The due time is checked as a window of frames: no fade two frames before it, a fade two
    // frames after it (due - 2 + 4). A wiggle of no length has no room for the early check, so
    // three frames are simply run.
    const long long due = engine::test::Harness::framesFor(c.playsAfter);
    if (due > 2) {
        h.steps(due - 2);
        EXPECT_EQ(fadingTo<GamePlayScene>(), nullptr) << "play started early for " << c.duration;
        EXPECT_NE(layer->getLevelItems()[1]->getRotation(), 0.f) << "the chosen button is not wiggling";
    }
    h.steps(due > 2 ? 4 : 3);
    EXPECT_NE(fadingTo<GamePlayScene>(), nullptr) << "no fade to play for " << c.duration;
    EXPECT_EQ(GameManger::currentLevel, 1);
    EXPECT_EQ(GameManger::currentIndex, 0);
    // The indexes are sorted in a copy because the order of the words is not the point here: each
    // of the ten must be present exactly once when play starts.
    std::vector<int> order = GameManger::unAnsweredIndexes;
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// 0.6 / 0.2 falls just below 3 in double precision, and 1.2 / 0.2 just below 6.
INSTANTIATE_TEST_SUITE_P(Durations, MainMenuWiggleTest,
                         ::testing::Values(WiggleCase{1.0, 1.0}, WiggleCase{0.6, 0.4}, WiggleCase{1.2, 1.0},
                                           WiggleCase{0.15, 0.0}));

// No frame is run between the choice and the checks, so character, label, sound and the disabled
// menus must all be in place when mainMenuCallback returns, not when play begins.
TEST_F(MainMenuLayerTest, EachLevelRecordsItsCharacterAndLabelAndPlaysItsSound) {
    struct Case {
        int level;
        const char* character;
        const char* label;
    };
    const Case cases[] = {{0, "Yellow", "1:s,a,t,p,i,n"},
                          {1, "Blue", "2:c,h,r,e,m,d"},
                          {2, "Green", "3:g,o,u,l,f,b"},
                          {3, "Red", "4:w,j,v,k,z,y,q,x"}};
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    for (const Case& c : cases) {
        MainMenuLayer* layer = openMenu();
        ASSERT_NE(layer, nullptr);
        layer->mainMenuCallback(c.level);
        EXPECT_EQ(GameManger::selectedCharacter, c.character);
        EXPECT_EQ(GameManger::selectedLevel, c.label);
        EXPECT_EQ(effectsPlayed().back(), "effects/characterSound" + std::to_string(c.level) + ".mp3");
        EXPECT_FALSE(layer->getLevelMenu()->isEnabled());
        EXPECT_FALSE(layer->getSecondMenu()->isEnabled());
    }
}

TEST_F(MainMenuLayerTest, SelectingAgainDuringTheWiggleStartsTheLevelOnce) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);

    queueWordOrder();
    release(engine::KEY_RIGHT_ARROW); // over to the level buttons
    release(engine::KEY_ENTER);
    // At 0.3 s the 1.0 s wiggle is still running, so the second Enter arrives while the first
    // choice is pending. It must neither play the sound again nor start the level anew.
    h.advance(0.3);
    release(engine::KEY_ENTER);
    EXPECT_EQ(effectCount("effects/characterSound0.mp3"), 1u);

    // 0.3 s and 0.8 s add up to 1.1 s, just past the end of the wiggle. The sound is counted again
    // here to catch a second choice that was only postponed.
    h.advance(0.8);
    EXPECT_NE(fadingTo<GamePlayScene>(), nullptr);
    EXPECT_EQ(effectCount("effects/characterSound0.mp3"), 1u);
    EXPECT_EQ(GameManger::currentLevel, 0);
}

TEST_F(MainMenuLayerTest, StartingPlayStopsTheEffectsReenablesTheMenusAndNoLongerAnswersBack) {
    fillGameState(4, {0.4, 0.4, 0.4, 0.4});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    queueWordOrder();
    layer->mainMenuCallback(2);
    EXPECT_FALSE(layer->getLevelMenu()->isEnabled());
    EXPECT_FALSE(layer->getSecondMenu()->isEnabled());
    // Forgets the sounds recorded so far, so that the StopAllEffects counted below can only come
    // from the start of play.
    audio->clear();

    h.advance(0.5);
    ASSERT_NE(fadingTo<GamePlayScene>(), nullptr);
    EXPECT_GE(audio->count(engine::RecordingAudioEngine::Op::StopAllEffects), 1u);
    EXPECT_TRUE(layer->getLevelMenu()->isEnabled());
    EXPECT_TRUE(layer->getSecondMenu()->isEnabled());
    EXPECT_EQ(GameManger::currentLevel, 2);

    // The fade has been asked for, but the layer still exists. A BACK that reached it now would
    // end the application in the middle of the transition.
    engine::NotificationCenter::getInstance()->postNotification("BACK");
    EXPECT_TRUE(h.exitStatuses().empty()) << "the menu left for play still ended the application on BACK";
    EXPECT_FALSE(h.director()->hasEnded());
}

TEST_F(MainMenuLayerTest, AButtonWithAShadowStandsFivePercentOfTheShadowLower) {
    // Five percent of the shadow's height is cut to a whole number and taken from y 300. For 150
    // that is 7.5, cut to 7, so 293; for 139 it is 6.95, cut to 6, so 294, where rounding would
    // give 293.
    struct Case {
        float shadowHeight; // 0: no shadow
        float y;
    };
    // The data position is y 300; the offset is truncated to whole units.
    const Case cases[] = {{0.f, 300.f}, {150.f, 293.f}, {100.f, 295.f}, {139.f, 294.f}};
    for (const Case& c : cases) {
        // The game state is static and would carry the previous case's buttons over, so it is
        // reset before it is filled again.
        GameMangerTestAccess::resetForTesting();
        fillGameState(2, {1.0, 1.0}, 0, "", 1.0, 10, c.shadowHeight);
        MainMenuLayer* layer = openMenu();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLevelItems()[0]->getPosition(), engine::Vec2(150.f, c.y)) << c.shadowHeight;
        // Button 1 stays at its data position whatever the shadow height, which shows that the
        // offset belongs to the button with the shadow alone.
        EXPECT_EQ(layer->getLevelItems()[1]->getPosition(), engine::Vec2(350.f, 300.f));
    }
}

// ---- navigation ----

TEST_F(MainMenuLayerTest, NavigationWrapsWithinEachMenuAndSidewaysTogglesBetweenThem) {
    struct Case {
        const char* keys; // u d l r: the arrow keys released in turn
        int mode;
        int item;
    };
    // The menu opens on icon 0 of the second menu. Down counts up there (d gives 1) and up wraps
    // to 3, but the level menu runs the other way: lu gives 1 and ld gives 3. Changing menus
    // starts at item 0 again, as ddl shows.
    const Case cases[] = {
        {"", MainMenuLayer::kSecondMenuTag, 0},     {"d", MainMenuLayer::kSecondMenuTag, 1},
        {"u", MainMenuLayer::kSecondMenuTag, 3},    {"dddd", MainMenuLayer::kSecondMenuTag, 0},
        {"uu", MainMenuLayer::kSecondMenuTag, 2},   {"l", MainMenuLayer::kLevelMenuTag, 0},
        {"r", MainMenuLayer::kLevelMenuTag, 0},     {"ddl", MainMenuLayer::kLevelMenuTag, 0},
        {"lu", MainMenuLayer::kLevelMenuTag, 1},    {"ld", MainMenuLayer::kLevelMenuTag, 3},
        {"luuuu", MainMenuLayer::kLevelMenuTag, 0}, {"lr", MainMenuLayer::kSecondMenuTag, 0},
    };
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    for (const Case& c : cases) {
        MainMenuLayer* layer = openMenu();
        ASSERT_NE(layer, nullptr);
        for (const char* k = c.keys; *k; ++k) {
            release(*k == 'u'   ? engine::KEY_UP_ARROW
                    : *k == 'd' ? engine::KEY_DOWN_ARROW
                    : *k == 'l' ? engine::KEY_LEFT_ARROW
                                : engine::KEY_RIGHT_ARROW);
        }
        EXPECT_EQ(layer->getSelectedMode(), c.mode) << c.keys;
        EXPECT_EQ(layer->getSelectedItem(), c.item) << c.keys;
        // Without a key press there may be a selection but no highlight, so the highlight is
        // checked only after at least one key. The menu that was left must then have none.
        if (*c.keys) {
            const bool inLevels = c.mode == MainMenuLayer::kLevelMenuTag;
            EXPECT_EQ(highlighted(inLevels ? layer->getLevelItems() : layer->getSecondItems()), std::set<int>{c.item})
                << c.keys;
            EXPECT_TRUE(highlighted(inLevels ? layer->getSecondItems() : layer->getLevelItems()).empty()) << c.keys;
        }
    }
}

TEST_F(MainMenuLayerTest, TheSettingsIconIsHighlightedAtOnceOnlyOnceAControllerWasSeen) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(highlighted(layer->getSecondItems()).empty());

    // The flag is static and is set before the menu is opened anew, so the second layer finds it
    // already true while it is being set up.
    KIVControllerLayer::controllerConnected = true;
    layer = openMenu();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(highlighted(layer->getSecondItems()), std::set<int>{0});
}

// Nothing of the five sheets is installed here, so the caches name each file as it is asked for.
TEST_F(MainMenuLayerTest, TheSceneLoadsEachSheetsPictureThenItsFrameListInMenuOrder) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    ASSERT_NE(openMenu(), nullptr);
    const std::string picture = "TextureCache: missing image: ";
    const std::string list = "SpriteFrameCache: missing frame list: ";
    std::vector<std::string> asked;
    // The log keeps the order of the requests. Lines that begin with neither prefix are skipped,
    // and what follows the prefix is the file name, so the list shows each picture directly before
    // its frame list.
    for (const std::string& line : h.logLines()) {
        for (const std::string* prefix : {&picture, &list}) {
            if (line.compare(0, prefix->size(), *prefix) == 0) {
                asked.push_back(line.substr(prefix->size()));
            }
        }
    }
    std::vector<std::string> expected;
    for (const char* sheet : {"Main Menu", "Settings", "KIV Info", "Credit Page", "Guide"}) {
        expected.push_back(std::string(sheet) + ".png");
        expected.push_back(std::string(sheet) + ".plist");
    }
    EXPECT_EQ(asked, expected);
}

TEST_F(MainMenuLayerTest, EscapeWithNoOverlayOpenEndsTheApplication) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_FALSE(h.exited());
    release(engine::KEY_ESCAPE);
    ASSERT_TRUE(h.exited());
    EXPECT_EQ(h.exitStatuses().front(), 0);
}

// ---- the stars ----

TEST_F(MainMenuLayerTest, StarsFlashOneAfterAnotherFourSecondsApartInACycleOfTwentyTwo) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0}, 5);
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    std::vector<engine::Node*> stars;
    for (engine::Node* child : layer->getChildren()) {
        // The stars have no name to look them up by, so they are picked out by their z-order and
        // their 20 x 20 size. The count below guards against picking up too few or too many.
        if (child->getLocalZOrder() == 1 && child->getContentSize() == engine::Size(20, 20)) {
            stars.push_back(child);
        }
    }
    ASSERT_EQ(stars.size(), 5u);

    // Seconds since the menu opened when each star is checked: just before and inside its flash.
    struct Check {
        double at;
        int star;
        bool flashing;
    };
    // Star i first flashes at 4 * (i + 1) seconds: star 0 at 4, star 1 at 8, star 4 at 20. With a
    // cycle of 22 s star 0 is due again at 4 + 22 = 26, so it is still at 25.9 and flashing at
    // 26.5.
    const Check checks[] = {{3.9, 0, false},  {4.5, 0, true},  {4.5, 1, false},  {8.5, 1, true},
                            {19.9, 4, false}, {20.5, 4, true}, {25.9, 0, false}, {26.5, 0, true}};
    double now = 0.0;
    for (const Check& c : checks) {
        // Advances by the difference to the previous check, so the table must be in ascending
        // order of time. Two checks at the same moment advance by nothing.
        h.advance(c.at - now);
        now = c.at;
        EXPECT_EQ(stars[static_cast<std::size_t>(c.star)]->getScale() > 1.01f, c.flashing)
            << "star " << c.star << " at " << c.at << " s";
    }
}

// ---- the second menu ----

TEST_F(MainMenuLayerTest, TheMainObjectWigglesWithTheIconsOffButTheLevelsOn) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0}, 0, "rocket.png", 1.0);
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getSecondItems().size(), 5u);

    layer->secondMenuCallback(4);
    EXPECT_EQ(effectsPlayed().back(), "effects/rocket laser.mp3");
    EXPECT_FALSE(layer->getSecondMenu()->isEnabled());
    EXPECT_TRUE(layer->getLevelMenu()->isEnabled());
    // 0.9 s falls inside the 1.0 s wiggle and 0.9 + 0.15 = 1.05 s just after it, which pins the
    // moment the icons come back on. By then the item must stand straight again.
    h.advance(0.9);
    EXPECT_FALSE(layer->getSecondMenu()->isEnabled());
    h.advance(0.15);
    EXPECT_TRUE(layer->getSecondMenu()->isEnabled());
    EXPECT_FLOAT_EQ(layer->getSecondItems()[4]->getRotation(), 0.f);
}

TEST_F(MainMenuLayerTest, WithoutAMainObjectThereAreFourIconsAndTheMakerIconIsHalfSize) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getSecondItems().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Tags equal positions in the list. The navigation test relies on this when it compares
        // the highlighted tags with the selected item's index.
        EXPECT_EQ(layer->getSecondItems()[static_cast<std::size_t>(i)]->getTag(), i);
    }
    EXPECT_FLOAT_EQ(layer->getSecondItems()[3]->getScale(), 0.5f);
    EXPECT_EQ(layer->getSecondItems()[1]->getPosition(), GameManger::guideAnchor);
}

// ---- analytics ----

TEST_F(MainMenuLayerTest, TheMenuReportsItsViewAndTheChosenCharacterAndLevel) {
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(host->callsOf("homeViewed").size(), 1u);
    // Opening the menu reports only the view; a character must not be reported before a level has
    // been chosen.
    EXPECT_TRUE(host->callsOf("characterSelected").empty());

    layer->mainMenuCallback(2);
    const auto characters = host->callsOf("characterSelected");
    const auto levels = host->callsOf("levelSelected");
    ASSERT_EQ(characters.size(), 1u);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(characters[0].args, std::vector<std::string>{"Green"});
    EXPECT_EQ(levels[0].args, std::vector<std::string>{"3:g,o,u,l,f,b"});
    // Beside them, for the parents' page: the edition and the level's own name.
    const auto started = host->callsOf("levelStarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].args, (std::vector<std::string>{"1A", GameManger::plevels[2]->name}));
}

// ---- edition decoration ----

TEST_F(MainMenuLayerTest, Edition1CDinosaursStandBesideTheFirstTwoButtonsAndChooseTheirLevel) {
    // The edition and the dinosaur frames are set up before the menu opens, because the layer
    // decides on its decoration and places it by the frames' size while it is built.
    host->setEdition(2);
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    for (const char* dino : {"dino-red-2.png", "dino-red-1.png", "dino-blue-2.png", "dino-blue-1.png"}) {
        addFrame(dino, 200, 100);
    }
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getDinoItemsBack().size(), 3u);
    ASSERT_EQ(layer->getDinoItemsFront().size(), 1u);
    EXPECT_LT(layer->getDinoMenuBack()->getLocalZOrder(), layer->getLevelMenu()->getLocalZOrder() + 0);
    EXPECT_EQ(layer->getDinoMenuFront()->getLocalZOrder(), layer->getLevelMenu()->getLocalZOrder());

    // Level button 1 stands at (350, 300), button 0 at (150, 300); each dinosaur is 200 x 100.
    const struct {
        // Each offset is a fraction of the dinosaur's own size, added to its button's position.
        // The first stands at 350 - 0.73 * 200 = 204 and 300 - 0.23 * 100 = 277.
        MenuItem* item;
        engine::Vec2 position;
    } placed[] = {
        {layer->getDinoItemsBack()[0], {350.f - 0.73f * 200.f, 300.f - 0.23f * 100.f}},
        {layer->getDinoItemsFront()[0], {350.f + 0.86f * 200.f, 300.f - 0.15f * 100.f}},
        {layer->getDinoItemsBack()[1], {150.f - 0.525f * 200.f, 300.f - 0.385f * 100.f}},
        {layer->getDinoItemsBack()[2], {150.f + 0.825f * 200.f, 300.f - 0.625f * 100.f}},
    };
    for (const auto& p : placed) {
        EXPECT_NEAR(p.item->getPosition().x, p.position.x, 1e-3);
        EXPECT_NEAR(p.item->getPosition().y, p.position.y, 1e-3);
    }

    h.advance(0.5);
    EXPECT_GT(layer->getDinoItemsBack()[0]->getRotation(), 0.f);  // rocking A starts clockwise
    EXPECT_LT(layer->getDinoItemsFront()[0]->getRotation(), 0.f); // rocking B the other way

    queueWordOrder();
    // Activating the item goes through its own callback instead of mainMenuCallback, so this
    // proves that the dinosaur is wired to button 0: that button wiggles and level 0 starts.
    layer->getDinoItemsBack()[1]->activate(); // a blue dinosaur: the first level
    EXPECT_FALSE(layer->getDinoMenuBack()->isEnabled());
    EXPECT_FALSE(layer->getDinoMenuFront()->isEnabled());
    h.advance(0.1);
    EXPECT_NE(layer->getLevelItems()[0]->getRotation(), 0.f);
    h.advance(1.0);
    EXPECT_NE(fadingTo<GamePlayScene>(), nullptr);
    EXPECT_EQ(GameManger::currentLevel, 0);
}

TEST_F(MainMenuLayerTest, Edition1DButtonsRockUntilALevelIsChosen) {
    host->setEdition(3);
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    h.advance(0.5);
    const auto& items = layer->getLevelItems();
    // Half a second in, neighbouring buttons lean five degrees in opposite directions, even ones
    // negative and odd ones positive.
    EXPECT_NEAR(items[0]->getRotation(), -5.f, 0.2f);
    EXPECT_NEAR(items[1]->getRotation(), 5.f, 0.2f);
    EXPECT_NEAR(items[2]->getRotation(), -5.f, 0.2f);
    EXPECT_NEAR(items[3]->getRotation(), 5.f, 0.2f);

    queueWordOrder();
    layer->mainMenuCallback(2);
    // Checked before any frame runs: the other buttons must be set straight and lose their actions
    // at once. A rocking action left running would tilt them again, which the check after the
    // wiggle would also show.
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->getRotation(), 0.f) << i;
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->getNumberOfRunningActions(), 0u) << i;
    }
    h.advance(0.05);
    EXPECT_NEAR(items[2]->getRotation(), 3.f, 0.2f); // the wiggle's first swing from straight
    h.advance(1.0);
    EXPECT_EQ(items[0]->getRotation(), 0.f);
    EXPECT_NE(fadingTo<GamePlayScene>(), nullptr);
}

} // namespace

namespace {

// The gameplay pictures are decoded in the background from the moment a level is chosen, so that the gameplay
// scene's set-up finds them ready; the menu itself loads nothing more.
TEST_F(MainMenuLayerTest, ChoosingALevelDecodesTheGameplayPicturesWhileTheButtonWiggles) {
    const std::string dir = h.tempDir() + "pictures";
    const char* const sheets[] = {"Game Screen", "Words", "Words1"};
    for (const char* sheet : sheets) {
        // Writes small real picture sheets to a temporary directory. Adding it to the search path
        // before the menu opens lets the layer find them under their plain names.
        GameplayContent::writeSheet(dir, sheet, {{"x.png", {8, 8}}});
    }
    engine::FileUtils::getInstance()->addSearchPath(dir);
    fillGameState(4, {1.0, 1.0, 1.0, 1.0});
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // Asked before the choice, so that a picture found later can only have been loaded because a
    // level was chosen.
    for (const char* sheet : sheets) {
        EXPECT_EQ(textures->getTextureForKey(std::string(sheet) + ".png"), nullptr) << sheet;
    }
    layer->mainMenuCallback(0);
    // Waits for the background decoding in real time, which the simulated clock does not cover,
    // and gives up after 30 s. The 0.1 s that follows runs frames before the cache is asked, yet
    // stays well within the 1.0 s wiggle.
    ASSERT_TRUE(textures->waitForDecodes(30.0));
    h.advance(0.1);
    for (const char* sheet : sheets) {
        EXPECT_NE(textures->getTextureForKey(std::string(sheet) + ".png"), nullptr) << sheet;
    }
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("Words.plist"))
        << "the frame lists wait for the gameplay scene";
    EXPECT_EQ(fadingTo<GamePlayScene>(), nullptr) << "still wiggling";
    // The cache is shared by the whole process. Dropping it keeps these pictures from being found
    // by a later test that asks for the same names.
    engine::TextureCache::destroyInstance();
}

} // namespace
