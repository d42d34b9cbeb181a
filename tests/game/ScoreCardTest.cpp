/*
 * Tests the score strip in the four editions, 0 to 3: where its parts are placed, and which
 * picture, sounds, wobble and sparkle position each step brings. Editions differ in expected
 * values, so most tests loop over them and build a new card each time with makeCard.
 * incrementScore starts a step and h.advance then plays its timed part. Recorded audio calls and
 * queued random draws make sounds and the choice of character exact.
 */
#include "GameplayTestSupport.h"

#include "engine/ParticleSystem.h"

namespace {

using Op = engine::RecordingAudioEngine::Op;

class ScoreCardTest : public GamePlayFixture {
protected:
    // The edition and level are set and the frames loaded before create(), which takes no
    // arguments and whose result differs by edition. The scene owns the card, so do not use a card
    // from an earlier call once the next one has replaced its scene.
    ScoreCard* makeCard(int edition) {
        host->setEdition(edition);
        GameManger::currentLevel = 1;
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Game Screen.plist");
        engine::Scene* s = h.runEmptyScene();
        director->mainLoop(0);
        ScoreCard* card = ScoreCard::create();
        s->addChild(card);
        return card;
    }
    static constexpr float SW = GameplayContent::kStripWidth;
    static constexpr float SH = GameplayContent::kStripHeight;
    static constexpr float CH = GameplayContent::kCharacterHeight;
};

TEST_F(ScoreCardTest, SetUpPlacesTheStripTheCharactersAndIdleEmitters) {
    struct Placement {
        int edition;
        engine::Vec2 position;
        engine::Vec2 anchor;
        float rotation;
        int z;
    };
    // Positions are in the strip's own space, because the character is its child. In edition 2 the
    // anchor is the top left corner, so the character's top edge stands 9% of the strip's height
    // above the strip.
    const Placement cases[] = {
        {0, {0.95f * SW, CH}, {0.5f, 0.5f}, 45, 1},
        {1, {SW / 1.6f, SH / 2.5f}, {0.5f, 0.5f}, 0, 1},
        {2, {0.08f * SW, SH + 0.09f * SH}, {0, 1}, 0, 6},
        {3, {SW / 2, SH / 2}, {0.5f, 0.5f}, 0, 6},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition));
        ScoreCard* card = makeCard(c.edition);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->strip->getAnchorPoint(), engine::Vec2(0.5f, 0));
        // The anchor is at the bottom middle, so this y is the strip's lower edge and its centre
        // lies at 420.
        EXPECT_EQ(card->strip->getPosition(), engine::Vec2(940, 420 - SH / 2));
        EXPECT_EQ(card->strip->getLocalZOrder(), 5);
        EXPECT_TRUE(showsFrame(card->strip, "strip0.png"));
        EXPECT_TRUE(showsFrame(card->fillPicture, "strip0.png"));
        EXPECT_EQ(card->fillPicture->getParent(), card->strip);
        EXPECT_EQ(card->fillPicture->getPosition(), engine::Vec2(SW / 2, SH / 2));
        EXPECT_TRUE(showsFrame(card->peekCharacter, "gameCharacter1.png"));
        EXPECT_EQ(card->peekCharacter->getParent(), card->strip);
        // Compared with a small tolerance, since the fractions may round differently when worked
        // out in another order.
        EXPECT_FLOAT_EQ(card->peekCharacter->getPositionX(), c.position.x);
        EXPECT_FLOAT_EQ(card->peekCharacter->getPositionY(), c.position.y);
        EXPECT_EQ(card->peekCharacter->getAnchorPoint(), c.anchor);
        EXPECT_EQ(card->peekCharacter->getRotation(), c.rotation);
        EXPECT_EQ(card->peekCharacter->getLocalZOrder(), c.z);
        EXPECT_FALSE(card->peekCharacter->isVisible());
        if (c.edition == 0) {
            ASSERT_NE(card->secondPeekCharacter, nullptr);
            EXPECT_EQ(card->secondPeekCharacter->getPosition(), engine::Vec2(0.15f * SW, 1.5f * CH));
            EXPECT_EQ(card->secondPeekCharacter->getRotation(), -45);
            EXPECT_FALSE(card->secondPeekCharacter->isVisible());
        }
        // Both emitters exist from the start but stay idle until the first step.
        EXPECT_FALSE(card->smoke->isActive());
        EXPECT_FALSE(card->sparkles->isActive());
        EXPECT_EQ(card->smoke->getPosition(), engine::Vec2(940, 420 - SH / 4));
        // "smoke.png" is a one-frame sheet picture: 32 x 24 plus the 2-pixel gap after the frame.
        EXPECT_EQ(card->smoke->getStartSize(), 34.f / 3);
        // The variances use the height, which has no gap added: 24 / 3 = 8 and 24 / 2 = 12.
        EXPECT_EQ(card->smoke->getStartSizeVar(), 24.f / 3);
        EXPECT_EQ(card->smoke->getEndSizeVar(), 24.f / 2);
        EXPECT_EQ(card->smoke->getTotalParticles(), 50);
        // Half the width to each side spreads the sparkles over the whole strip.
        EXPECT_EQ(card->sparkles->getPosVar(), engine::Vec2(SW / 2, 5));
        EXPECT_EQ(card->sparkles->getStartColor(), engine::Color4F(255, 255, 255, 1));
        EXPECT_EQ(card->sparkles->getLocalZOrder(), 10);
    }
}

struct StepSounds {
    int edition;
    bool characterSound;
    // Whether this effect sounds at the very call. Edition 3 has false because its effect comes
    // half a second later, between two pops.
    bool correctEffect;
    bool pops;
};

TEST_F(ScoreCardTest, EachStepFillsWobblesAndPlaysTheEditionsSounds) {
    const StepSounds cases[] = {
        {0, true, true, false}, {1, true, false, false}, {2, true, true, false}, {3, false, false, true}};
    for (const StepSounds& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition));
        ScoreCard* card = makeCard(c.edition);
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE("step " + std::to_string(n));
            audio->clear();
            // An odd draw makes edition 0 show peekCharacter, the only one of its two characters
            // that the checks below look at.
            h.queueRandom({1});
            card->incrementScore(n);
            EXPECT_TRUE(showsFrame(card->fillPicture, "strip" + std::to_string(n) + ".png"));
            std::vector<std::string> now;
            if (c.characterSound) {
                now.push_back("effects/characterSound1.mp3");
            }
            if (c.correctEffect) {
                now.push_back("effects/correct word effect.mp3");
            }
            if (c.pops) {
                now.push_back("effects/characterPop.mp3");
            }
            // Compares the order as well as the set, before any time has passed.
            EXPECT_EQ(effects(), now);
            EXPECT_TRUE(card->smoke->isActive());
            EXPECT_TRUE(card->sparkles->isActive());
            h.advance(1.0);
            EXPECT_TRUE(card->peekCharacter->isVisible()) << "the character peeks out during the wobble";
            // 2.1 seconds in all: the two-second wobble is over, and so is edition 3's last pop.
            h.advance(1.1);
            EXPECT_FALSE(card->peekCharacter->isVisible());
            EXPECT_NEAR(card->strip->getRotation(), 0, 1e-3) << "the wobble ends where it began";
            if (c.pops) {
                EXPECT_EQ(effects(),
                          (std::vector<std::string>{"effects/characterPop.mp3", "effects/correct word effect.mp3",
                                                    "effects/characterPop.mp3"}));
                const auto calls = audio->callsOf(Op::PlayEffect);
                // Sounds can start only on a frame, so the times may be off by up to one and a
                // half frames at 60 a second.
                EXPECT_NEAR(calls[1].time - calls[0].time, 0.5, 1.5 / 60);
                EXPECT_NEAR(calls[2].time - calls[0].time, 2.0, 1.5 / 60);
            }
            // Lets the rest of the step run out, so that nothing of it sounds or moves during the
            // next.
            h.advance(1.0);
        }
    }
}

TEST_F(ScoreCardTest, SparklesMarkTheFilledStep) {
    const double y0 = 420 - SH / 2;
    // Five equal steps share 93% of the height, 18.6% each.
    const double step = SH * 0.93 / 5;
    // Indexed by step number, so entry 0 is never read. The shift falls from 20 up at step 1,
    // through none at step 3, to 20 down at step 5.
    const double nudge1D[] = {0, 20, 10, 0, -10, -20};
    for (int edition = 0; edition < 4; ++edition) {
        ScoreCard* card = makeCard(edition);
        for (int n = 1; n <= 5; ++n) {
            // No time is advanced in this test, so the emitter has to be in place as soon as the
            // call returns.
            card->incrementScore(n);
            double expected = 0;
            if (edition <= 1) {
                // The middle of the step, above a 7% margin: step 1 is at 16.3% of the height and
                // step 5 at 90.7%.
                expected = y0 + 0.07 * SH + (n - 1) * step + step / 2;
            } else if (edition == 2) {
                // A sixth of the way into the step above a 2% margin, so step 1 is at 5.1% of the
                // height.
                expected = y0 + 0.02 * SH + (n - 1) * step + step / 6;
            } else {
                expected = y0 + 0.02 * SH + (n - 1) * step + nudge1D[n];
            }
            EXPECT_FLOAT_EQ(card->sparkles->getPositionY(), static_cast<float>(expected))
                << "edition " << edition << " step " << n;
            EXPECT_EQ(card->sparkles->getPositionX(), 940) << "x stays";
        }
    }
}

TEST_F(ScoreCardTest, Edition1APeeksOneOfTwoCharactersAtRandom) {
    ScoreCard* card = makeCard(0);
    // Only the lowest bit decides: 6 acts like 0 and shows secondPeekCharacter, 7 acts like 1 and
    // shows peekCharacter.
    for (std::uint32_t draw : {0u, 1u, 6u, 7u}) {
        h.queueRandom({draw});
        card->incrementScore(2);
        h.advance(0.5);
        engine::Sprite* shown = (draw & 1u) ? card->peekCharacter : card->secondPeekCharacter;
        engine::Sprite* hidden = (draw & 1u) ? card->secondPeekCharacter : card->peekCharacter;
        EXPECT_TRUE(shown->isVisible()) << draw;
        EXPECT_FALSE(hidden->isVisible()) << draw;
        // With the half second above this passes the end of the wobble, so the character shown is
        // hidden again before the next draw.
        h.advance(2.0);
    }
}

TEST_F(ScoreCardTest, StepsAboveFiveAreIgnored) {
    ScoreCard* card = makeCard(1);
    card->incrementScore(3);
    // Step 3 has to finish first; otherwise its own actions would still be counted at the end of
    // the test.
    h.advance(2.5);
    audio->clear();
    card->incrementScore(6);
    EXPECT_TRUE(showsFrame(card->fillPicture, "strip3.png"));
    EXPECT_TRUE(effects().empty());
    // The ignored step must not start a wobble either, besides leaving the picture and the sounds
    // alone.
    EXPECT_EQ(card->strip->getNumberOfRunningActions(), 0u);
}

} // namespace
