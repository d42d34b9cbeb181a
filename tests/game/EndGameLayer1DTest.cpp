/*
 * Plays the frog celebration on the fixture's clock: two frogs go for insects, dancers strike
 * poses, moths and a ladybug pass, and a worm shows up before the praise and the exit. One table
 * checks when pictures come and go, others check places per screen profile and insects per level,
 * and the remaining tests follow single movers along their paths. Tags tell frogs, insects and
 * dancers apart, while moths are found by picture or by depth and height. Level, profile, praise
 * and tune file are set before frogs() starts the script, and the checks then follow in rising
 * time.
 */
#include "CelebrationFixture.h"

#include "ending/EndGameLayer1D.h"

namespace {

using Op = engine::RecordingAudioEngine::Op;

constexpr int kFrogs = rules::kEdition1D;

class EndGameLayer1DTest : public CelebrationFixture {
protected:
    void SetUp() override {
        CelebrationFixture::SetUp();
        addFrames({"grass-01.png", "grass-02.png"}, 200, 64);
        addFrames({"frog-body.png", "R-frog-body.png"}, 220, 170);
        // Both frogs have the same seven faces, the right one's under the prefix R-. The tongues
        // are named with L- and R- instead, so they do not fit this loop and are listed by hand.
        for (const char* side : {"", "R-"}) {
            const std::string s = side;
            addFrames({s + "frog-face-01.png", s + "frog-face-02.png", s + "frog-face-03.png", s + "frog-face-04.png",
                       s + "frog-face-07.png", s + "frog-face-05-butterfly.png", s + "frog-face-06-butterfly.png"},
                      170, 120);
        }
        addFrames({"L-frog-tongue-01.png", "L-frog-tongue-02.png", "L-frog-tongue-03.png", "R-frog-tongue-01.png",
                   "R-frog-tongue-02.png", "R-frog-tongue-03.png", "worm.png"},
                  60, 50);
        for (const char* key : {"end1", "end2", "end3", "end4"}) {
            const std::string k = key;
            for (int i = 1; i <= 26; ++i) {
                addFrames({"char_ani_" + k + "_" + std::to_string(i) + ".png"}, 90, 80);
            }
            addFrames({"char_" + k + ".png", "char_af_" + k + ".png"}, 90, 80);
        }
        for (int i = 1; i <= 12; ++i) {
            // The movement tests rely on these widths. A moth starts and ends half of its 90
            // units, 45, outside the window, and the ladybug keeps 70 / 3.5 = 20 units away from
            // the right edge.
            addFrames({"moth_" + std::to_string(i) + ".png"}, 90, 70);
            addFrames({"lady_" + std::to_string(i) + ".png"}, 70, 60);
        }
    }

    EndGameLayer1D* frogs(int edition = kFrogs) { return celebrate<EndGameLayer1D>(edition); }
};

// The frogs' heads, tongues and butterfly eyes, the dance poses and the worm, step by step.
TEST_F(EndGameLayer1DTest, EachStepShowsItsPicturesAtItsTime) {
    h.queueRandom({0});
    ASSERT_NE(frogs(), nullptr);
    runUntil(11.6);

    // A head goes through 07, 04, 03, 02 and 01 in steps of 0.24 s, holds 01 for 0.62 s and goes
    // back the same way. The right frog repeats this 3.74 s after the left one, so 1.0 becomes
    // 4.74 and 2.34 becomes 6.08. The tongues keep that distance when they come out, at 1.94 and
    // 5.68, but they vanish in different orders: 01, 02, 03 on the left and 03, 01, 02 on the
    // right.
    const std::vector<StepCase> cases = {
        {"frog-face-07.png", {{0.0, 1.0}, {3.06, -1}}},
        {"frog-face-04.png", {{1.0, 1.24}, {2.82, 3.06}}},
        {"frog-face-03.png", {{1.24, 1.48}, {2.58, 2.82}}},
        {"frog-face-02.png", {{1.48, 1.72}, {2.34, 2.58}}},
        {"frog-face-01.png", {{1.72, 2.34}}},
        {"L-frog-tongue-03.png", {{1.94, 2.39}}},
        {"L-frog-tongue-02.png", {{1.99, 2.34}}},
        {"L-frog-tongue-01.png", {{1.99, 2.29}}},
        {"char_af_end1.png", {{2.44, 2.54}, {6.18, 6.28}}},
        {"frog-face-06-butterfly.png", {{3.09, 3.29}, {6.83, 7.03}, {9.03, 9.23}}},
        {"frog-face-05-butterfly.png", {{3.29, 3.49}, {7.03, 7.23}, {9.23, -1}}},
        {"R-frog-face-06-butterfly.png", {{3.09, 3.29}, {6.83, 7.03}, {9.03, 9.23}}},
        {"R-frog-face-05-butterfly.png", {{3.29, 3.49}, {7.03, 7.23}, {9.23, -1}}},
        {"R-frog-face-07.png", {{0.0, 4.74}, {6.80, -1}}},
        {"R-frog-face-04.png", {{4.74, 4.98}, {6.56, 6.80}}},
        {"R-frog-face-03.png", {{4.98, 5.22}, {6.32, 6.56}}},
        {"R-frog-face-02.png", {{5.22, 5.46}, {6.08, 6.32}}},
        {"R-frog-face-01.png", {{5.46, 6.08}}},
        {"R-frog-tongue-03.png", {{5.68, 6.03}}},
        {"R-frog-tongue-02.png", {{5.73, 6.13}}},
        {"R-frog-tongue-01.png", {{5.73, 6.08}}},
        {"worm.png", {{6.83, 7.83}}},
        {"Awesome.png", {{10.23, -1}}},
        {"grass-01.png", {{0.0, -1}}},
        {"frog-body.png", {{0.0, -1}}},
    };
    expectSteps(cases);
    // An eaten insect is given its caught picture, but its walking animation runs on and takes it over at its next
    // picture, so the caught picture may never reach the screen; the insect shrinks to nothing where it is.
    ASSERT_NE(tagged(3), nullptr);
    EXPECT_FLOAT_EQ(tagged(3)->getScale(), 0.f);
    EXPECT_GT(tagged(3)->getNumberOfRunningActions(), 0u);

    // Not gone at 11.6 s and gone by 11.85 s: the two checks close in on the exit from both sides.
    EXPECT_LT(leftAt(), 0.0) << "left before 11.73 s";
    runUntil(11.85);
    EXPECT_NEAR(leftAt(), 11.73, kSlack);
}

struct ProfileCase {
    int profile;
    engine::Vec2 leftBody, leftFace, rightBody, firstInsect, tongueTip, dancer5, rightButterfly, secondInsect, worm,
        rightFace01, grass1;
};

class EndGameLayer1DProfileTest : public EndGameLayer1DTest, public ::testing::WithParamInterface<ProfileCase> {};

// Where the frogs sit, where the insects walk to and where tongues, dancers, butterflies and the worm appear, on
// each screen profile; a profile past the tables puts them all at the corner.
TEST_P(EndGameLayer1DProfileTest, TheFrogsAndInsectsUseTheirProfilesPoints) {
    const ProfileCase c = GetParam();
    useProfile(c.profile, {{2000, 500}});
    ASSERT_NE(frogs(), nullptr);
    // Runs on to the given time and compares the place of one tagged picture. The calls have to
    // come in rising time, since the clock is only moved forward. A failed ASSERT_NE leaves just
    // this lambda, so the remaining points are still checked.
    const auto expectAt = [&](double t, int tag, const engine::Vec2& at) {
        runUntil(t);
        engine::Sprite* sprite = tagged(tag);
        ASSERT_NE(sprite, nullptr) << "tag " << tag << " at " << t << " s";
        EXPECT_EQ(sprite->getPosition(), at) << "tag " << tag << " at " << t << " s";
    };
    ASSERT_NE(only("frog-body.png"), nullptr);
    EXPECT_EQ(only("frog-body.png")->getPosition(), c.leftBody);
    EXPECT_EQ(only("R-frog-body.png")->getPosition(), c.rightBody);
    EXPECT_EQ(only("grass-01.png")->getPosition(), c.grass1);
    expectAt(0.5, 1, c.leftFace);
    // Several of these pictures are up only briefly, so each time is chosen to lie inside the
    // span: 2.05 s falls in the left tongue's 1.99 to 2.29, 3.2 s in the butterfly eyes' 3.09 to
    // 3.29, and 7.0 s in the worm's 6.83 to 7.83.
    expectAt(2.05, 6, c.tongueTip);
    expectAt(2.45, 3, c.firstInsect);
    expectAt(2.5, 105, c.dancer5);
    expectAt(3.2, 26, c.rightButterfly);
    expectAt(5.5, 2, c.rightFace01);
    expectAt(6.0, 7, c.secondInsect);
    expectAt(7.0, 200, c.worm);
}

// The whole scene shifts as one: profile 2 has the heights of profile 0 and each x exactly 88
// units further right, for example the left body from 175 to 263 and the worm from 771 to 859.
INSTANTIATE_TEST_SUITE_P(Profiles, EndGameLayer1DProfileTest,
                         ::testing::Values(ProfileCase{0,
                                                       {175, 131},
                                                       {171, 282},
                                                       {622, 65},
                                                       {338, 456},
                                                       {327, 434},
                                                       {474, 74},
                                                       {618, 176},
                                                       {476, 284},
                                                       {771, 59},
                                                       {605, 164},
                                                       {391, 27}},
                                           ProfileCase{1,
                                                       {145, 164},
                                                       {145, 338},
                                                       {687, 78},
                                                       {346, 548},
                                                       {333, 521},
                                                       {509, 89},
                                                       {682, 212},
                                                       {501, 345},
                                                       {866, 71},
                                                       {666, 197},
                                                       {410, 32}},
                                           ProfileCase{2,
                                                       {263, 131},
                                                       {259, 282},
                                                       {710, 65},
                                                       {426, 456},
                                                       {415, 434},
                                                       {562, 74},
                                                       {706, 176},
                                                       {564, 284},
                                                       {859, 59},
                                                       {693, 164},
                                                       {479, 27}},
                                           ProfileCase{3,
                                                       {298, 147},
                                                       {293, 317},
                                                       {800, 73},
                                                       {481, 514},
                                                       {469, 488},
                                                       {634, 84},
                                                       {796, 198},
                                                       {636, 319},
                                                       {968, 67},
                                                       {781, 185},
                                                       {541, 31}},
                                           ProfileCase{4,
                                                       {258, 164},
                                                       {253, 352},
                                                       {816, 81},
                                                       {462, 570},
                                                       {448, 542},
                                                       {632, 93},
                                                       {812, 220},
                                                       {634, 355},
                                                       {1003, 74},
                                                       {795, 205},
                                                       {528, 34}},
                                           ProfileCase{5, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));

struct KeyCase {
    int level;
    const char* key;
};

class EndGameLayer1DKeyTest : public EndGameLayer1DTest, public ::testing::WithParamInterface<KeyCase> {};

// Only the insects carry the level's key; frogs, tongues, moths, ladybug and worm are the same on every level.
TEST_P(EndGameLayer1DKeyTest, TheInsectsAreTheLevelsOwn) {
    const KeyCase c = GetParam();
    GameManger::currentLevel = c.level;
    EndGameLayer1D* layer = frogs();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLevelKey(), c.key);
    runUntil(7.5);
    EXPECT_NEAR(firstSeen("frog-face-01.png"), 1.72, kSlack);
    EXPECT_NEAR(firstSeen("worm.png"), 6.83, kSlack);
    // Level 4 has no key, so the insect's names match no picture. One entry names the first
    // missing picture and another says that the walk has no frames at all, while the frog and the
    // worm, checked above, keep their times.
    if (*c.key == '\0') {
        EXPECT_EQ(h.logCount("missing sprite frame: char_ani__1.png"), 1u);
        EXPECT_EQ(h.logCount("none of the 26 frames of the walking insect exists"), 1u);
        return;
    }
    const std::string k = c.key;
    EXPECT_NEAR(firstSeen("char_ani_" + k + "_1.png"), 0.0, kSlack);
    // Picture 26 follows 25 steps of 0.03 s after the first, so it is due at 0.75 s.
    EXPECT_NEAR(firstSeen("char_ani_" + k + "_26.png"), 25 * 0.03, kSlack);
    EXPECT_NEAR(firstSeen("char_af_" + k + ".png"), 2.44, kSlack);
    // Insects of the other three keys must stay unseen up to 7.5 s; firstSeen gives a negative
    // time for a picture that has not appeared.
    for (const char* other : {"end1", "end2", "end3", "end4"}) {
        if (k != other) {
            EXPECT_LT(firstSeen(std::string("char_ani_") + other + "_1.png"), 0.0) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EndGameLayer1DKeyTest,
                         ::testing::Values(KeyCase{0, "end1"}, KeyCase{1, "end2"}, KeyCase{2, "end3"},
                                           KeyCase{3, "end4"}, KeyCase{4, ""}));

TEST_F(EndGameLayer1DTest, TheTuneAndTheEffectsStopJustBeforeThePraise) {
    h.queueRandom({3});
    h.writeFile("assets/music/lumo1dEnding.mp3", "a tune"); // found, so the recording back end plays it
    EndGameLayer1D* layer = frogs();
    ASSERT_NE(layer, nullptr);
    bool loop = true;
    EXPECT_NEAR(musicStart("music/lumo1dEnding.mp3", &loop), 0.0, kSlack);
    EXPECT_FALSE(loop);

    runUntil(10.3);
    EXPECT_EQ(layer->getChosenPraise(), "Good Job");
    const auto& calls = audio->calls();
    // The indexes are places in the call log, with -1 for not found. The tests for < 0 keep the
    // first stop of each kind, and calls in the first second are passed over, so that a stop made
    // as the scene starts is not taken for the one before the praise.
    long effects = -1, music = -1, praise = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].time - start_ < 1.0) {
            continue;
        }
        const long n = static_cast<long>(i);
        effects = calls[i].op == Op::StopAllEffects && effects < 0 ? n : effects;
        music = calls[i].op == Op::StopMusic && music < 0 ? n : music;
        praise = calls[i].op == Op::PlayEffect && calls[i].name == "praises/Good Job.mp3" ? n : praise;
    }
    ASSERT_GE(effects, 0);
    ASSERT_GE(music, 0);
    ASSERT_GE(praise, 0);
    // The order matters because a StopAllEffects after the praise had started would silence it.
    EXPECT_LT(effects, music);
    EXPECT_LT(music, praise);
    EXPECT_NEAR(calls[static_cast<std::size_t>(praise)].time - start_, 10.23, kSlack);
    engine::Sprite* picture = only("Good Job.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(),
              engine::Vec2(h.director()->getVisibleSize().width / 2, 0.85f * h.director()->getVisibleSize().height));
}

TEST_F(EndGameLayer1DTest, TheLadybugClimbsTheRightEdgeChangingPace) {
    ASSERT_NE(frogs(), nullptr);
    const engine::Size window = h.director()->getVisibleSize();
    engine::Sprite* bug = tagged(201);
    ASSERT_NE(bug, nullptr);
    EXPECT_EQ(bug->getLocalZOrder(), 5);
    const float x = window.width - 70 / 3.5f;
    EXPECT_FLOAT_EQ(bug->getPositionX(), x);
    EXPECT_NEAR(bug->getPositionY(), 0.05f * window.height, 1.f);
    // The shares of the window's height give uneven legs: 0.35 from 3 to 5 s, only 0.15 from 5 to
    // 7 s, then 0.45 in the last 1.5 s. At 1.2 the ladybug is above the top of the window.
    for (const auto& [t, share] : {std::pair{3.0, 0.25f}, {5.0, 0.6f}, {7.0, 0.75f}, {8.5, 1.2f}}) {
        runUntil(t);
        EXPECT_NEAR(bug->getPositionY(), share * window.height, 4.f) << "at " << t << " s";
        EXPECT_FLOAT_EQ(bug->getPositionX(), x);
    }
    // Its steps change pace: 12 pictures take 0.36 s from 3 s to 5 s, then 0.84 s from 5 s to 7 s.
    const auto cyclesBetween = [&](double from, double to) {
        int n = 0;
        for (const auto& span : spans("lady_1.png")) {
            // Each span of lady_1.png starts a new cycle of steps, so counting the starts counts
            // the cycles. Taking 0.01 s off both limits puts a cycle that starts right on a limit
            // into the interval that begins there.
            n += span.first >= from - 0.01 && span.first < to - 0.01 ? 1 : 0;
        }
        return n;
    };
    // Two seconds hold about 5.6 cycles of 0.36 s but only about 2.4 of 0.84 s, so the bounds of 5
    // and 3 leave room for where the first cycle falls.
    EXPECT_GE(cyclesBetween(3.0, 5.0), 5);
    EXPECT_LE(cyclesBetween(5.0, 7.0), 3);
}

TEST_F(EndGameLayer1DTest, AMothCrossesLeftToRightMirroredThenAnotherRightToLeft) {
    ASSERT_NE(frogs(), nullptr);
    const engine::Size window = h.director()->getVisibleSize();
    runUntil(2.8);
    // A moth changes its picture as it flies, so the twelve names are searched in turn to find it
    // whichever one it shows.
    std::vector<engine::Sprite*> moths;
    for (int i = 1; i <= 12; ++i) {
        for (engine::Sprite* s : showing("moth_" + std::to_string(i) + ".png")) {
            moths.push_back(s);
        }
    }
    ASSERT_EQ(moths.size(), 1u) << "the first moth is on its way";
    engine::Sprite* first = moths.front();
    EXPECT_TRUE(first->isFlippedX());
    const double speed = (window.width + 90) / 2.7; // from -w/2 to W + w/2 in 2.7 s
    // The moth sets off at 2.745 s, so its expected x is 45 units left of the window plus the
    // speed times the time since then. The flight of 2.7 s ends at 5.445 s, just before the check
    // at 5.5 s.
    EXPECT_NEAR(first->getPositionX(), -45.0 + speed * (now() - 2.745), speed / 30) << "within two frames";
    EXPECT_FLOAT_EQ(first->getPositionY(), 0.8f * window.height);
    runUntil(5.5);
    EXPECT_FLOAT_EQ(first->getPositionX(), window.width + 45.f);
    runUntil(9.3);
    for (engine::Node* child : layer_->getChildren()) {
        // The second moth is picked out by depth and height: it flies at 0.6 of the window's
        // height, the first at 0.8. Its flight to the left ends at -45, half its width outside the
        // window.
        if (child != first && child->getLocalZOrder() == 0 && child->getPositionY() == 0.6f * window.height) {
            EXPECT_FALSE(child->isFlippedX()) << "the second moth flies right to left unmirrored";
            EXPECT_FLOAT_EQ(child->getPositionX(), -45.f);
        }
    }
}

TEST_F(EndGameLayer1DTest, TheDancersRunInStrikeTheirPosesAndRunOut) {
    ASSERT_NE(frogs(), nullptr);
    runUntil(2.3);
    ASSERT_NE(tagged(103), nullptr);
    EXPECT_TRUE(tagged(103)->isFlippedX()) << "coming in from the right";
    ASSERT_NE(tagged(101), nullptr);
    EXPECT_FALSE(tagged(101)->isFlippedX());
    runUntil(2.5);
    // The turns are listed in tag order from 101 to 105. The check at 2.5 s falls in the short
    // time the poses are held, after the run in seen at 2.3 s and before the run out seen at 2.65
    // s.
    const float turns[] = {20.f, 200.f, -20.f, 10.f, 0.f};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(tagged(101 + i), nullptr) << 101 + i;
        EXPECT_FLOAT_EQ(tagged(101 + i)->getRotation(), turns[i]) << "tag " << 101 + i;
    }
    runUntil(2.65);
    ASSERT_NE(tagged(101), nullptr);
    EXPECT_TRUE(tagged(101)->isFlippedX()) << "running back out to the left";
    // The dancers leave at different times: 102 is already gone while 101 is still running out,
    // and by 2.8 s none is left. They are removed from the layer, unlike the eaten insect, which
    // stays in it at scale 0.
    EXPECT_EQ(tagged(102), nullptr);
    runUntil(2.8);
    for (int tag = 101; tag <= 105; ++tag) {
        EXPECT_EQ(tagged(tag), nullptr) << "tag " << tag;
    }
    ASSERT_NE(tagged(3), nullptr) << "the eaten insect stays in the layer";
    EXPECT_FLOAT_EQ(tagged(3)->getScale(), 0.f);
}

// An identifier that was not recognised plays the frog script even though that edition's folders hold none of its
// pictures: every missing name is logged once and the celebration reaches its exit.
TEST_F(CelebrationFixture, AnUnrecognisedEditionPlaysTheFrogsWithoutTheirPictures) {
    EndGameLayer1D* layer = celebrate<EndGameLayer1D>(-1);
    ASSERT_NE(layer, nullptr);
    runUntil(11.85);
    EXPECT_NEAR(leftAt(), 11.73, kSlack);
    // The names are a sample from across the script. The butterfly face of the right frog is asked
    // for at 3.09, 6.83 and 9.03 s, yet it is logged once like the others.
    for (const char* name : {"frog-face-04.png", "L-frog-tongue-01.png", "char_ani_end1_1.png", "moth_1.png",
                             "lady_12.png", "R-frog-face-06-butterfly.png", "worm.png"}) {
        EXPECT_EQ(h.logCount(std::string("missing sprite frame: ") + name), 1u) << name;
    }
    // Two moths fly in this script, yet the entry about their frames is written once.
    EXPECT_EQ(h.logCount("none of the 12 frames of the moth exists"), 1u);
    EXPECT_EQ(h.logCount("none of the 12 frames of the ladybug exists"), 1u);
}

} // namespace
