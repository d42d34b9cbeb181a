/*
 * Plays the monkey celebration on the fixture's clock and compares the screen and the audio log
 * with the expected script. SetUp registers pictures of known sizes, monkeys() starts the layer,
 * and runUntil moves time on, so the checks in a test follow one another in rising time. Level,
 * screen profile and queued random numbers are set before monkeys() is called. The last test
 * starts from the bare CelebrationFixture to show that the timing of the script does not depend on
 * its pictures.
 */
#include "CelebrationFixture.h"

#include "ending/EndGameLayer1B.h"
#include "gameplay/GamePlayScene.h"
#include "menus/MainMenuScene.h"

namespace {

using Op = engine::RecordingAudioEngine::Op;

constexpr int kMonkeys = rules::kEdition1B;

// The pictures of the monkey celebration, each under the four level keys.
const char* const kMonkeyPictures[] = {
    "monkey-behind-tree3_%s.png", "monkey-behind-tree2_%s.png",   "monkey-sit1_%s.png",
    "monkey-sit2_%s.png",         "monkey-Tree_%s.png",           "monkey-Tree2_%s.png",
    "monkey-arm1_%s.png",         "monkey-arm2_%s.png",           "monkey-arm3_%s.png",
    "monkey-stand1_%s.png",       "monkey-stand2_%s.png",         "monkey6-arm1_%s.png",
    "monkey6-arm2_%s.png",        "monkey6-arm3_%s.png",          "monkey-behind-tree3-close-eye_%s.png",
    "monkey6-close-eye_%s.png",   "monkey-arm1-close-eye_%s.png", "monkey-with-grass_%s.png",
    "monkey-legs_%s.png"};

class EndGameLayer1BTest : public CelebrationFixture {
protected:
    void SetUp() override {
        CelebrationFixture::SetUp();
        // The size 230 by 300 is used again in the growth test, which expects the big monkey's
        // child at 230 / 2.5 = 92 and 300 / 1.41, about 212.8.
        addFrames(forKeys("monkey-tree-comp-big-monkey_%s.png"), 230, 300);
        addFrames(forKeys("monkey-tree-comp-big_%s.png"), 100, 80);
        for (const char* pattern : kMonkeyPictures) {
            addFrames(forKeys(pattern), 100, 100);
        }
        // The characters do not form a full grid: end2 has six pictures, char1 to char6, end4 has
        // two, and end1 and end3 have one each.
        addFrames({"char1_end1.png", "char1_end2.png", "char1_end3.png", "char1_end4.png", "char2_end2.png",
                   "char3_end2.png", "char4_end2.png", "char5_end2.png", "char6_end2.png", "char2_end4.png"},
                  90, 100);
    }

    EndGameLayer1B* monkeys() { return celebrate<EndGameLayer1B>(kMonkeys); }

    static engine::Vec2 at(int x, int y) { return engine::Vec2(float(x), float(y)); }
};

// Every step of the script, seen through the pictures it puts up and takes away, on the first level.
TEST_F(EndGameLayer1BTest, EachStepShowsItsPicturesAtItsTime) {
    // The queued 0 makes the layer choose the praise "Awesome", which the last case below waits
    // for.
    h.queueRandom({0});
    ASSERT_NE(monkeys(), nullptr);
    runUntil(11.1);

    // Each case gives a picture's spans on screen as start and end in seconds, and an end of -1
    // means it is still up when the run stops. For example, monkey-arm2 appears at 5.8, gives way
    // to monkey-arm3 at 7.8 and returns at 8.7.
    const std::vector<StepCase> cases = {
        {"monkey-tree-comp-big-monkey_end1.png", {{0.0, -1}}},
        {"monkey-behind-tree3_end1.png", {{2.4, -1}}},
        {"monkey-sit1_end1.png", {{3.4, -1}}},
        {"monkey-sit2_end1.png", {{3.4, -1}}},
        {"monkey-behind-tree2_end1.png", {{4.4, -1}}},
        {"monkey-Tree_end1.png", {{5.4, -1}}},
        {"monkey-Tree2_end1.png", {{5.4, -1}}},
        {"monkey-stand1_end1.png", {{5.8, -1}}},
        {"monkey-stand2_end1.png", {{5.8, -1}}},
        {"monkey-arm1_end1.png", {{5.8, -1}}},
        {"monkey-arm2_end1.png", {{5.8, 7.8}, {8.7, -1}}},
        {"monkey6-arm1_end1.png", {{6.8, -1}}},
        {"monkey6-arm2_end1.png", {{6.8, 7.8}, {8.7, -1}}},
        {"monkey-arm3_end1.png", {{7.8, 8.7}}},
        {"monkey6-arm3_end1.png", {{7.8, 8.7}}},
        {"monkey-behind-tree3-close-eye_end1.png", {{7.8, 8.25}, {8.7, -1}}},
        {"monkey6-close-eye_end1.png", {{7.8, 8.25}, {8.7, -1}}},
        {"monkey-arm1-close-eye_end1.png", {{7.8, 8.25}, {8.7, -1}}},
        {"monkey-with-grass_end1.png", {{7.8, -1}}},
        {"monkey-legs_end1.png", {{7.8, -1}}},
        {"char1_end1.png", {{8.7, -1}}},
        {"Awesome.png", {{9.7, -1}}},
    };
    expectSteps(cases);
    // A negative leftAt() means the layer has not left yet. Checking at 11.1 s and again at 11.3 s
    // closes in on the exit from both sides.
    EXPECT_LT(leftAt(), 0.0) << "left before 11.2 s";
    runUntil(11.3);
    EXPECT_NEAR(leftAt(), 11.2, kSlack);
}

// The table rows are filled by position, so a field added or moved here changes the meaning of the
// values in each row. The other test files have a ProfileCase with different fields, and the
// unnamed namespaces keep them apart.
struct ProfileCase {
    int profile;
    engine::Vec2 bigMonkey, seated2, treeMonkey2, arm1, arm2, grassMonkey, legs, character8;
};

class EndGameLayer1BProfileTest : public EndGameLayer1BTest, public ::testing::WithParamInterface<ProfileCase> {};

// Where the monkeys stand on each screen profile, once everything is in place; a profile past the tables puts
// every table point at the corner while the praise keeps its place.
TEST_P(EndGameLayer1BProfileTest, TheMonkeysStandAtTheirProfilesPoints) {
    const ProfileCase c = GetParam();
    useProfile(c.profile, {{2000, 500}});
    EndGameLayer1B* layer = monkeys();
    ASSERT_NE(layer, nullptr);
    // At 10.3 s the last step, the praise at 9.7 s, has happened and the exit at 11.2 s is still
    // to come.
    runUntil(10.3);
    const engine::Size window = h.director()->getVisibleSize();

    engine::Sprite* big = only("monkey-tree-comp-big-monkey_end1.png");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getPosition(), c.bigMonkey);
    EXPECT_EQ(big->getAnchorPoint(), engine::Vec2(0, 0));
    ASSERT_NE(tagged(8), nullptr);
    EXPECT_EQ(tagged(8)->getPosition(), c.seated2);
    ASSERT_NE(tagged(10), nullptr);
    EXPECT_EQ(tagged(10)->getPosition(), c.treeMonkey2);
    ASSERT_NE(tagged(1), nullptr);
    EXPECT_EQ(tagged(1)->getPosition(), c.arm1);
    ASSERT_NE(tagged(2), nullptr);
    EXPECT_EQ(tagged(2)->getPosition(), c.arm2);
    ASSERT_NE(tagged(6), nullptr);
    EXPECT_EQ(tagged(6)->getPosition(), c.grassMonkey);
    ASSERT_NE(tagged(7), nullptr);
    EXPECT_EQ(tagged(7)->getPosition(), c.legs);
    const auto characters = showing("char1_end1.png");
    ASSERT_EQ(characters.size(), 8u);
    EXPECT_EQ(characters.back()->getPosition(), c.character8);
    engine::Sprite* praise = only("Awesome.png");
    ASSERT_NE(praise, nullptr);
    EXPECT_EQ(praise->getPosition(), engine::Vec2(window.width / 2, 0.85f * window.height));
}

// Profile 2 shows the shift in numbers: its heights match profile 0 to within one unit, and each x
// lies 84 to 88 units further right, as with seated2 going from 601 to 687.
INSTANTIATE_TEST_SUITE_P(
    Profiles, EndGameLayer1BProfileTest,
    ::testing::Values(
        ProfileCase{0, {94, 79}, {601, 190}, {797, 509}, {166, 547}, {781, 165}, {489, 293}, {628, 396}, {583, 612}},
        ProfileCase{1, {45, 93}, {670, 228}, {893, 611}, {134, 656}, {873, 198}, {523, 352}, {689, 475}, {635, 735}},
        // 1136x640: the grass monkey and the legs follow the column's shift of profile 0 like every other point.
        ProfileCase{2, {178, 78}, {687, 190}, {883, 509}, {253, 547}, {867, 165}, {576, 293}, {715, 396}, {671, 612}},
        ProfileCase{3, {201, 88}, {774, 214}, {995, 573}, {285, 615}, {976, 186}, {648, 330}, {804, 446}, {745, 694}},
        ProfileCase{4, {153, 98}, {778, 238}, {1034, 636}, {247, 684}, {1016, 206}, {651, 366}, {824, 495}, {768, 765}},
        ProfileCase{5, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));

// How one character must look. In the rows without a level key it is left empty, and the test
// returns before it reads the null frame name.
struct Look {
    const char* frame;
    float scale;
    bool mirrored;
    bool upsideDown;
};

struct LevelCase {
    int level;
    const char* key; // empty: no key, so no level picture and no characters
    Look first, eighth;
};

class EndGameLayer1BLevelTest : public EndGameLayer1BTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EndGameLayer1BLevelTest, TheLevelKeyPicksTheMonkeysAndTheEightCharacters) {
    const LevelCase c = GetParam();
    GameManger::currentLevel = c.level;
    EndGameLayer1B* layer = monkeys();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLevelKey(), c.key);
    runUntil(10.0);

    // The characters are counted by their z order of 20, because their pictures differ from level
    // to level. The praise sits at 21 and the big monkey at 11, so neither is counted.
    std::size_t characters = 0;
    for (engine::Node* child : layer->getChildren()) {
        characters += child->getLocalZOrder() == 20 ? 1 : 0;
    }
    if (*c.key == '\0') {
        EXPECT_EQ(characters, 0u);
        // Without a key, nothing stands between the underscore and the extension, and no picture
        // has that name. The script goes on past the miss, so the praise and the exit are still
        // checked.
        EXPECT_EQ(h.logCount("missing sprite frame: monkey-sit1_.png"), 1u);
        EXPECT_EQ(showing("Awesome.png").size(), 1u) << "the praise is still shown";
        runUntil(11.3);
        EXPECT_NEAR(leftAt(), 11.2, kSlack) << "the celebration still ends";
        return;
    }
    EXPECT_EQ(showing(std::string("monkey-sit1_") + c.key + ".png").size(), 1u);
    EXPECT_EQ(showing(std::string("monkey-legs_") + c.key + ".png").size(), 1u);
    ASSERT_EQ(characters, 8u);
    // The sprites are collected in child order, so front() and back() stand for the first and the
    // eighth character only while the layer keeps them in the order they were added.
    std::vector<engine::Sprite*> eight;
    for (engine::Node* child : layer->getChildren()) {
        if (child->getLocalZOrder() == 20) {
            eight.push_back(dynamic_cast<engine::Sprite*>(child));
        }
    }
    for (const auto& [sprite, look] : {std::pair{eight.front(), c.first}, std::pair{eight.back(), c.eighth}}) {
        SCOPED_TRACE(look.frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->findSpriteFrame(look.frame)));
        EXPECT_FLOAT_EQ(sprite->getScale(), look.scale);
        EXPECT_EQ(sprite->isFlippedX(), look.mirrored);
        EXPECT_EQ(sprite->isFlippedY(), look.upsideDown);
    }
    // This is the character8 point of profile 0, the same for each level that has a key.
    EXPECT_EQ(eight.back()->getPosition(), at(583, 612));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EndGameLayer1BLevelTest,
    ::testing::Values(LevelCase{0, "end1", {"char1_end1.png", 1.f, true, false}, {"char1_end1.png", 0.6f, true, true}},
                      LevelCase{
                          1, "end2", {"char1_end2.png", 1.f, false, false}, {"char6_end2.png", 0.6f, false, false}},
                      LevelCase{2, "end3", {"char1_end3.png", 1.f, true, false}, {"char1_end3.png", 0.6f, true, false}},
                      LevelCase{3, "end4", {"char1_end4.png", 1.f, true, false}, {"char2_end4.png", 0.6f, true, true}},
                      LevelCase{4, "", {}, {}}, LevelCase{-1, "", {}, {}}));

// The tune starts with the scene and is left playing: the praise is spoken over it.
TEST_F(EndGameLayer1BTest, TheTunePlaysOnceAndThePraiseIsSpokenOverIt) {
    h.queueRandom({5});
    EndGameLayer1B* layer = monkeys();
    ASSERT_NE(layer, nullptr);
    // It starts as the opposite of the expected value, so the check passes only if musicStart
    // really filled it in.
    bool loop = true;
    EXPECT_NEAR(musicStart("music/lumo1bEnding.mp3", &loop), 0.0, kSlack);
    EXPECT_FALSE(loop);

    runUntil(9.65);
    EXPECT_TRUE(callTimes(Op::PlayEffect, "praises/Nice Work.mp3").empty());
    runUntil(9.75);
    const auto spoken = callTimes(Op::PlayEffect, "praises/Nice Work.mp3");
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_NEAR(spoken[0], 9.7, kSlack);
    EXPECT_EQ(layer->getChosenPraise(), "Nice Work");
    engine::Sprite* praise = only("Nice Work.png");
    ASSERT_NE(praise, nullptr);
    EXPECT_EQ(praise->getLocalZOrder(), 21);
    // About 0.05 s of growth has passed since the praise came up, hence the wide tolerance; by
    // 10.8 s it has reached its full 0.8.
    EXPECT_NEAR(praise->getScale(), 0.2f, 0.05f) << "it starts small";
    runUntil(10.8);
    EXPECT_FLOAT_EQ(praise->getScale(), 0.8f);

    // Stops are accepted only in the first tenth of a second, as the scene starts. A later one
    // would cut off the tune or the praise spoken over it.
    for (Op op : {Op::StopMusic, Op::StopAllEffects}) {
        for (double t : callTimes(op)) {
            EXPECT_LT(t, 0.1) << "a stop at " << t << " s";
        }
    }
}

TEST_F(EndGameLayer1BTest, TheBigMonkeyGrowsWithItsTreeAndTheLaterRotationsEndWhereTheyShould) {
    EndGameLayer1B* layer = monkeys();
    ASSERT_NE(layer, nullptr);
    engine::Sprite* big = only("monkey-tree-comp-big-monkey_end1.png");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getLocalZOrder(), 11);
    EXPECT_NEAR(big->getScale(), 0.5f, 0.01f);
    // The one child is placed relative to its parent and takes on the parent's scale, so it grows
    // along without a step of its own.
    ASSERT_EQ(big->getChildrenCount(), 1u);
    EXPECT_EQ(big->getChildren().front()->getPosition(), engine::Vec2(230 / 2.5f, 300 / 1.41f));
    runUntil(2.1);
    EXPECT_FLOAT_EQ(big->getScale(), 1.f);

    runUntil(8.7);
    ASSERT_NE(tagged(7), nullptr);
    // A frame's turn is a third of a degree: the legs may be a frame either way of the ideal angles.
    EXPECT_NEAR(tagged(7)->getRotation(), 18.f, 0.7f) << "the legs when their second turn begins";
    EXPECT_EQ(tagged(7)->getAnchorPoint(), engine::Vec2(0.5f, 0));
    runUntil(10.3);
    const struct {
        int tag;
        float degrees;
    } ends[] = {{7, -12.f}, {6, -20.f}, {8, -5.f}, {9, 5.f}, {10, 10.f}};
    for (const auto& e : ends) {
        ASSERT_NE(tagged(e.tag), nullptr) << e.tag;
        EXPECT_NEAR(tagged(e.tag)->getRotation(), e.degrees, e.tag == 7 ? 0.7f : 1e-3f) << "tag " << e.tag;
    }
    // The raised arms come down: the first stays where it was raised to, the second goes back.
    ASSERT_NE(tagged(1), nullptr);
    EXPECT_TRUE(
        tagged(1)->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->findSpriteFrame("monkey-arm2_end1.png")));
    EXPECT_EQ(tagged(1)->getPosition(), at(166, 547));
    ASSERT_NE(tagged(2), nullptr);
    EXPECT_EQ(tagged(2)->getPosition(), at(781, 165));
    // Closed-eye pictures are up again from 8.7 s, so the empty tags also show that the second set
    // does not reuse 3, 4 and 5.
    for (int tag : {3, 4, 5}) {
        EXPECT_EQ(tagged(tag), nullptr) << "the first closed eyes were taken away; tag " << tag;
    }
}

// With none of its pictures in the sheets the celebration still runs to its end: each missing name is logged
// once, the steps that look for a tagged picture skip it, and the exit rule is reached.
TEST_F(CelebrationFixture, TheMonkeysWithoutTheirPicturesStillReachTheExit) {
    // With five indexes still unanswered, the exit is expected to lead to GamePlayScene.
    GameManger::unAnsweredIndexes = {1, 2, 3, 4, 5};
    ASSERT_NE(celebrate<EndGameLayer1B>(kMonkeys), nullptr);
    runUntil(11.3);
    EXPECT_NEAR(leftAt(), 11.2, kSlack);
    EXPECT_NE(fadingTo<GamePlayScene>(), nullptr);
    // The script asks for this picture at 7.8 s and again at 8.7 s, and eight characters ask for
    // theirs, yet each name is logged once.
    EXPECT_EQ(h.logCount("missing sprite frame: monkey-arm1-close-eye_end1.png"), 1u);
    EXPECT_EQ(h.logCount("missing sprite frame: char1_end1.png"), 1u);
}

} // namespace
