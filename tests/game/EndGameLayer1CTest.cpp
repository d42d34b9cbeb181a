/*
 * Plays the dinosaur celebration on the fixture's clock and checks its pictures, places, sounds
 * and movements against the expected script. Pictures are mostly found by name or tag, while the
 * flying dinosaur, whose picture keeps changing, is followed by its depth. The fixture registers
 * the right and the flying dinosaur under two keys and the rest under end1 alone. Level, profile,
 * queued praise and the tune's file are set before dinosaurs() starts the layer, and each test
 * then only moves forward in time.
 */
#include "CelebrationFixture.h"

#include "ending/EndGameLayer1C.h"

namespace {

using Op = engine::RecordingAudioEngine::Op;

constexpr int kDinosaurs = rules::kEdition1C;

class EndGameLayer1CTest : public CelebrationFixture {
protected:
    void SetUp() override {
        CelebrationFixture::SetUp();
        addFrames({"Big-Dino_end1.png"}, 300, 490);
        addFrames({"Big-Dino-Eyes_end1.png", "Big-Dino-Smoke_end1.png", "Butterfly1_end1.png", "Butterfly2_end1.png",
                   "Big-Butterfly_end1.png", "flowers1_end1.png", "flowers2_end1.png", "Fire1_end1.png",
                   "Fire2_end1.png", "Small-Dino-Smoke_end1.png"},
                  80, 60);
        const std::vector<std::string> keys = {"end1", "end2"};
        // These sizes return in the expectations: the right dinosaur slides in by its width of
        // 300, and the flying one, 150 wide, starts and ends 75 units outside the window.
        addFrames(forKeys("RightDino_%s.png", keys), 300, 260);
        addFrames(forKeys("RightDino-Face_%s.png", keys), 150, 120);
        addFrames(forKeys("RightDino-Face-02_%s.png", keys), 150, 130);
        addFrames(forKeys("RightDino-Eyes_%s.png", keys), 60, 34);
        // Picture numbers are padded to two digits, as in flyDino_end1_07.png. Number 00 is
        // registered as well, because the flyer shows it before its animation takes over.
        for (const std::string& key : keys) {
            for (int i = 0; i <= 25; ++i) {
                addFrames({"flyDino_" + key + "_" + (i < 10 ? "0" : "") + std::to_string(i) + ".png"}, 150, 100);
            }
        }
    }

    EndGameLayer1C* dinosaurs() { return celebrate<EndGameLayer1C>(kDinosaurs); }
};

// The first level: the right and the flying dinosaur carry its key "end2", everything else "end1".
TEST_F(EndGameLayer1CTest, EachStepShowsItsPicturesAtItsTime) {
    h.queueRandom({0});
    ASSERT_NE(dinosaurs(), nullptr);
    runUntil(9.8);

    // Butterfly1 and Butterfly2 hand over without a gap: the span of one ends where the other's
    // begins, at 4.55, 5.35, 6.9 and 7.4 s. Pictures that only fade keep an open end of -1, since
    // they stay in the layer at opacity 0.
    const std::vector<StepCase> cases = {
        {"Big-Dino_end1.png", {{0.0, -1}}},
        {"RightDino_end2.png", {{0.0, -1}}},
        {"RightDino-Face_end2.png", {{0.0, 5.6}}},
        {"Big-Dino-Eyes_end1.png", {{1.9, -1}}},
        {"Butterfly1_end1.png", {{1.9, 4.55}, {5.35, 6.9}, {7.4, -1}}},
        {"Butterfly2_end1.png", {{4.55, 5.35}, {6.9, 7.4}}},
        {"Big-Dino-Smoke_end1.png", {{1.9, -1}}}, // the first one faded, but stays
        {"flowers1_end1.png", {{4.55, -1}}},
        {"flowers2_end1.png", {{5.35, -1}}},
        {"RightDino-Face-02_end2.png", {{5.6, -1}}},
        {"RightDino-Eyes_end2.png", {{5.9, 6.7}, {6.9, 7.4}}},
        {"Fire1_end1.png", {{5.9, -1}}},
        {"Fire2_end1.png", {{6.0, -1}}},
        {"Small-Dino-Smoke_end1.png", {{6.15, -1}}},
        {"Big-Butterfly_end1.png", {{6.7, -1}}},
        {"Awesome.png", {{8.4, -1}}},
    };
    expectSteps(cases);
    // The flying dinosaur starts on picture 00, which is not part of its two-digit animation 01 to 25.
    EXPECT_NEAR(firstSeen("flyDino_end2_00.png"), 5.9, kSlack);
    EXPECT_NEAR(firstSeen("flyDino_end2_01.png"), 5.9, 2 * kSlack);
    // Picture n comes n - 1 steps of 0.07 s after the start, so 10 is due at 6.53 s and 25 at 7.58
    // s. One cycle is 25 steps or 1.75 s, and three of them begin before the run stops at 9.8 s.
    EXPECT_NEAR(firstSeen("flyDino_end2_10.png"), 5.9 + 9 * 0.07, 2 * kSlack);
    EXPECT_NEAR(firstSeen("flyDino_end2_25.png"), 5.9 + 24 * 0.07, 2 * kSlack);
    EXPECT_LT(firstSeen("flyDino_end1_01.png"), 0.0);
    EXPECT_EQ(spans("flyDino_end2_01.png").size(), 3u) << "cycles begin at 5.9, 7.65 and 9.4 s";

    EXPECT_LT(leftAt(), 0.0) << "left before 9.9 s";
    runUntil(10.0);
    EXPECT_NEAR(leftAt(), 9.9, kSlack);
}

struct ProfileCase {
    int profile;
    engine::Vec2 bigDino, body, face, butterfly, smoke, openFace, fire2, smallSmoke;
};

class EndGameLayer1CProfileTest : public EndGameLayer1CTest, public ::testing::WithParamInterface<ProfileCase> {};

// Where the dinosaurs stand on each screen profile: the right one slides in from one body width further right;
// a profile past the tables puts every table point at the corner.
TEST_P(EndGameLayer1CProfileTest, TheDinosaursStandAtTheirProfilesPoints) {
    const ProfileCase c = GetParam();
    useProfile(c.profile, {{2000, 500}});
    // Level 1 has the key end1, which is why the right dinosaur is looked up under that name here
    // and under end2 on the first level.
    GameManger::currentLevel = 1;
    ASSERT_NE(dinosaurs(), nullptr);
    // One frame of the 2 s slide (2.5 units) has passed.
    engine::Sprite* body = only("RightDino_end1.png");
    ASSERT_NE(body, nullptr);
    // A slide of 300 units in 2 s covers 2.5 units per frame of 1/60 s. In profile 0 the body is
    // therefore due near 807 + 300 - 2.5 = 1104.5, inside the tolerance of 3. The face travels the
    // same 300 units although its own picture is only 150 wide.
    EXPECT_NEAR(body->getPositionX(), c.body.x + 300, 3.f);
    EXPECT_EQ(body->getPositionY(), c.body.y);
    ASSERT_NE(tagged(1), nullptr);
    EXPECT_NEAR(tagged(1)->getPositionX(), c.face.x + 300, 3.f);
    EXPECT_EQ(tagged(1)->getPositionY(), c.face.y);

    runUntil(7.0);
    engine::Sprite* big = only("Big-Dino_end1.png");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getPosition(), c.bigDino);
    EXPECT_EQ(big->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(body->getPosition(), c.body);
    const struct {
        int tag;
        engine::Vec2 at;
    } tagged_[] = {{4, c.butterfly}, {10, c.smoke}, {5, c.openFace}, {8, c.fire2}, {11, c.smallSmoke}};
    for (const auto& t : tagged_) {
        ASSERT_NE(tagged(t.tag), nullptr) << t.tag;
        EXPECT_EQ(tagged(t.tag)->getPosition(), t.at) << "tag " << t.tag;
    }
    // The anchor is the middle of the left edge, so scaling the smoke leaves that edge where it is
    // and spreads the rest to the right.
    EXPECT_EQ(tagged(10)->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(tagged(10)->getScale(), 1.9f);
}

// The two sides of the scene shift separately. From profile 0 to profile 2 the big dinosaur, the
// butterfly and the big smoke move right by 58, from 62 to 120 for the first, while the right
// dinosaur and its pictures move by 175, from 807 to 982; the heights stay the same.
INSTANTIATE_TEST_SUITE_P(
    Profiles, EndGameLayer1CProfileTest,
    ::testing::Values(
        ProfileCase{0, {62, 0}, {807, 144}, {590, 151}, {128, 333}, {230, 431}, {588, 143}, {443, 150}, {512, 172}},
        ProfileCase{1, {11, 0}, {904, 172}, {644, 181}, {90, 400}, {212, 517}, {642, 172}, {473, 181}, {550, 207}},
        ProfileCase{2, {120, 0}, {982, 144}, {765, 151}, {186, 333}, {288, 431}, {763, 143}, {618, 150}, {687, 172}},
        ProfileCase{3, {120, 0}, {1077, 161}, {834, 169}, {194, 375}, {309, 485}, {832, 160}, {669, 169}, {746, 194}},
        ProfileCase{4, {68, 0}, {1116, 180}, {846, 189}, {150, 417}, {278, 539}, {844, 180}, {669, 188}, {750, 216}},
        ProfileCase{5, {}, {}, {}, {}, {}, {}, {}, {}}));

struct KeyCase {
    int level;
    const char* key;
};

class EndGameLayer1CKeyTest : public EndGameLayer1CTest, public ::testing::WithParamInterface<KeyCase> {};

// The tested levels other than 0 share end1, even 7 and -1, so this celebration finds its pictures
// for numbers outside the usual levels too.
TEST_P(EndGameLayer1CKeyTest, OnlyTheFirstLevelHasDinosaursOfItsOwn) {
    const KeyCase c = GetParam();
    GameManger::currentLevel = c.level;
    EndGameLayer1C* layer = dinosaurs();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLevelKey(), c.key);
    runUntil(6.0);
    EXPECT_EQ(showing(std::string("RightDino_") + c.key + ".png").size(), 1u);
    EXPECT_EQ(showing(std::string("RightDino-Face-02_") + c.key + ".png").size(), 1u);
    EXPECT_NEAR(firstSeen(std::string("flyDino_") + c.key + "_00.png"), 5.9, kSlack);
    EXPECT_EQ(showing("Big-Dino_end1.png").size(), 1u) << "the big dinosaur is the same on every level";
    EXPECT_EQ(showing("Fire1_end1.png").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, EndGameLayer1CKeyTest,
                         ::testing::Values(KeyCase{0, "end2"}, KeyCase{1, "end1"}, KeyCase{2, "end1"},
                                           KeyCase{3, "end1"}, KeyCase{7, "end1"}, KeyCase{-1, "end1"}));

TEST_F(EndGameLayer1CTest, TheLoopingTuneAndTheEffectsFallSilentJustBeforeThePraise) {
    h.queueRandom({9});
    h.writeFile("assets/music/lumo1cEnding.mp3", "a tune"); // found, so the recording back end plays it
    EndGameLayer1C* layer = dinosaurs();
    ASSERT_NE(layer, nullptr);
    bool loop = false;
    EXPECT_NEAR(musicStart("music/lumo1cEnding.mp3", &loop), 0.0, kSlack);
    EXPECT_TRUE(loop);

    runUntil(8.5);
    EXPECT_EQ(layer->getChosenPraise(), "Well Done");
    const auto& calls = audio->calls();
    // Gives the place in the call log of the first matching call made later than the given number
    // of seconds, or -1 if there is none; an empty name matches any call. Starting at 1.0 s keeps
    // stops made as the scene starts out of the comparison.
    auto indexOf = [&](Op op, const std::string& name, double after) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].op == op && (name.empty() || calls[i].name == name) && calls[i].time - start_ > after) {
                return static_cast<long>(i);
            }
        }
        return -1L;
    };
    const long effects = indexOf(Op::StopAllEffects, "", 1.0);
    const long music = indexOf(Op::StopMusic, "", 1.0);
    const long praise = indexOf(Op::PlayEffect, "praises/Well Done.mp3", 1.0);
    ASSERT_GE(effects, 0);
    ASSERT_GE(music, 0);
    ASSERT_GE(praise, 0);
    // The calls are compared by their place in the log, because calls made in the same frame can
    // carry the same time.
    EXPECT_LT(effects, music);
    EXPECT_LT(music, praise);
    EXPECT_NEAR(calls[static_cast<std::size_t>(praise)].time - start_, 8.4, kSlack);
}

TEST_F(EndGameLayer1CTest, SmokeGrowsAndFadesFireFadesAndTheFlyersCrossTheSky) {
    ASSERT_NE(dinosaurs(), nullptr);
    const engine::Size window = h.director()->getVisibleSize();
    runUntil(3.95);
    ASSERT_NE(tagged(3), nullptr);
    EXPECT_FLOAT_EQ(tagged(3)->getScale(), 1.8f);
    EXPECT_EQ(tagged(3)->getAnchorPoint(), engine::Vec2(0, 0.5f));
    runUntil(4.5);
    EXPECT_EQ(tagged(3)->getOpacity(), 255);
    ASSERT_NE(tagged(1), nullptr);
    runUntil(4.75);
    EXPECT_FLOAT_EQ(tagged(1)->getRotation(), 20.f) << "the right dinosaur turned its head";
    runUntil(5.6);
    EXPECT_EQ(tagged(3)->getOpacity(), 0);
    EXPECT_EQ(tagged(1), nullptr) << "the turned face gave way to the open mouth";

    runUntil(5.92);
    // The flyer keeps changing its picture, so it is found by its z order of 1, and the pointer is
    // kept to check its end position later.
    engine::Node* flyer = nullptr;
    for (engine::Node* child : layer_->getChildren()) {
        flyer = child->getLocalZOrder() == 1 ? child : flyer;
    }
    ASSERT_NE(flyer, nullptr);
    EXPECT_NEAR(flyer->getPositionX(), -75.f, 30.f) << "a frame or two of its crossing";
    EXPECT_NEAR(flyer->getPositionY(), 0.25f * window.height, 10.f);

    runUntil(6.72);
    engine::Sprite* butterfly = only("Big-Butterfly_end1.png");
    ASSERT_NE(butterfly, nullptr);
    EXPECT_EQ(butterfly->getLocalZOrder(), 21);
    EXPECT_NEAR(butterfly->getPositionX(), 0.2f * window.width, 20.f);
    runUntil(7.6); // nine tenths of the way to (0.55 W, 0.4 H)
    EXPECT_NEAR(butterfly->getPositionX(), (0.2f + 0.9f * 0.35f) * window.width, 15.f);
    EXPECT_NEAR(butterfly->getPositionY(), (0.2f + 0.9f * 0.2f) * window.height, 15.f);
    runUntil(8.0);
    EXPECT_EQ(butterfly->getPosition(), engine::Vec2(0.85f * window.width, -0.1f * window.height));
    for (int tag : {7, 8, 9}) {
        ASSERT_NE(tagged(tag), nullptr) << "faded pictures stay; tag " << tag;
        EXPECT_EQ(tagged(tag)->getOpacity(), 0) << "tag " << tag;
    }
    runUntil(8.45);
    EXPECT_EQ(flyer->getPosition(), engine::Vec2(window.width + 75.f, 0.6f * window.height));
}

TEST_F(CelebrationFixture, TheDinosaursWithoutTheirPicturesStillReachTheExit) {
    ASSERT_NE(celebrate<EndGameLayer1C>(kDinosaurs), nullptr);
    runUntil(10.0);
    EXPECT_NEAR(leftAt(), 9.9, kSlack);
    // Butterfly1 is asked for three times, at 1.9, 5.35 and 7.4 s, and still leaves one log entry.
    // The flyer reports its 25 animation pictures in a single entry, with 00 not counted among
    // them.
    EXPECT_EQ(h.logCount("missing sprite frame: Butterfly1_end1.png"), 1u);
    EXPECT_EQ(h.logCount("none of the 25 frames of the flying dinosaur exists"), 1u);
}

} // namespace
