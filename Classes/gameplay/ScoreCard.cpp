/*
 * Builds the strip for one pass and then animates it one step at a time. The init method creates
 * the sprites and two stopped particle emitters and places them from the strip's measured size.
 * After that, incrementScore changes the fill picture, wobbles the strip, shows a character, plays
 * sounds and restarts the emitters at the new height. The edition's row in the rules selects the
 * character placement, the sounds and the sparkle heights. The fill and the characters are
 * children of the strip, so they tilt with it, while the emitters belong to the layer and stay
 * upright.
 */
#include "gameplay/ScoreCard.h"

#include "host/ActivityController.h"
#include "rules/Editions.h"
#include "rules/GameplayLayout.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

// Frame n of the strip; an empty name (logged as a missing frame) when the game data has too few.
std::string stripFrame(int n) {
    // Index 0 is the picture used at set-up and indices 1 to 5 are the steps, so a full pass needs
    // six entries.
    if (n < 0 || n >= static_cast<int>(GameManger::gameLevels.size())) {
        engine::log("ScoreCard: the game data has no score-strip picture %d", n);
        return {};
    }
    return GameManger::gameLevels[n];
}

} // namespace

ScoreCard* ScoreCard::create() {
    return engine::createAutoreleased<ScoreCard>();
}

bool ScoreCard::init() {
    if (!Layer::init()) {
        return false;
    }
    // Read once and kept, because getBuildConstant asks the bridge on each call, while
    // incrementScore needs the edition at each step.
    edition_ = ActivityController::getSharedInstance()->getBuildConstant();
    if (!rules::isEdition(edition_)) {
        // The unknown row's strip is 1B's.
        engine::log("ScoreCard: edition code %d is not known; the strip takes the look of edition 1B", edition_);
    }
    const engine::Vec2 g = GameManger::gameAnchors ? GameManger::gameAnchors->gameObject : engine::Vec2();

    strip = engine::Sprite::createWithSpriteFrameName(stripFrame(0));
    // The anchor is the middle of the bottom edge, so the wobble swings the strip about its foot.
    // Lowering it by half its height still centres it on the game anchor.
    strip->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    const engine::Size s = strip->getBoundingBox().size;
    strip->setPosition(g.x, g.y - s.height / 2);
    addChild(strip, 5);

    const std::string characterFrame = rules::peekingCharacterFrame(GameManger::currentLevel);
    peekCharacter = engine::Sprite::createWithSpriteFrameName(characterFrame);
    secondPeekCharacter = engine::Sprite::createWithSpriteFrameName(characterFrame);
    const float ch = peekCharacter->getBoundingBox().size.height;
    // Positions are in the strip's own coordinates because the character becomes its child. It
    // stays hidden until a step shows it.
    auto place = [&](engine::Sprite* character, const rules::PeekPlacement& at) {
        character->setAnchorPoint(engine::Vec2(at.anchorX, at.anchorY));
        character->setPosition(at.x, at.y);
        character->setRotation(at.rotation);
        strip->addChild(character, at.z);
        character->setVisible(false);
    };
    place(peekCharacter, rules::peekPlacement(edition_, s.width, s.height, ch));
    const rules::PeekPlacement second = rules::peekPlacement(edition_, s.width, s.height, ch, true);
    if (second.shown) {
        place(secondPeekCharacter, second);
    }
    peekCharacter->setVisible(false);
    if (rules::editionRow(edition_).peek != rules::PeekLook::TiltedPair) {
        secondPeekCharacter = nullptr; // never added: the pool frees it
    }

    fillPicture = engine::Sprite::createWithSpriteFrameName(stripFrame(0));
    // The fill is centred on half its own size, so its lower left corner meets the strip's origin.
    // Later steps change only the frame, not this position.
    fillPicture->setPosition(fillPicture->getContentSize().width / 2, fillPicture->getContentSize().height / 2);
    strip->addChild(fillPicture, 3);

    // Made only to measure the picture: the particle sizes below are fractions of its width and
    // height.
    engine::Sprite* smokeShape = engine::Sprite::create("smoke.png");
    const engine::Size p = smokeShape->getContentSize();
    smoke = engine::ParticleSnow::create();
    smoke->setPosition(g.x, g.y - s.height / 4);
    smoke->setPosVar(engine::Vec2(0, 0));
    smoke->setDuration(2.0f);
    smoke->setGravity(engine::Vec2(0, -150));
    smoke->setAngle(90);
    smoke->setAngleVar(360);
    smoke->setRadialAccel(1);
    smoke->setRadialAccelVar(200);
    smoke->setTangentialAccel(1);
    smoke->setTangentialAccelVar(150);
    smoke->setStartSpin(50);
    smoke->setEndSpin(100);
    smoke->setEndSpinVar(10);
    smoke->setStartSize(p.width / 3);
    smoke->setStartSizeVar(p.height / 3);
    smoke->setEndSize(p.width / 2);
    smoke->setEndSizeVar(p.height / 2);
    smoke->setVisible(true);
    smoke->setLife(2.0f);
    smoke->setLifeVar(0);
    smoke->setSpeed(2);
    smoke->setSpeedVar(0);
    smoke->setTotalParticles(50);
    // At 25 particles a second, each living 2 seconds, about 50 are alive at once, which matches
    // the total set above.
    smoke->setEmissionRate(25);
    smoke->setColor(engine::Color3B::WHITE);
    smoke->setTexture(engine::TextureCache::getInstance()->load("smoke.png"));
    addChild(smoke, 1);
    // The emitter is set up in full but stopped, so no smoke shows before the first step restarts
    // it.
    smoke->stopSystem();

    sparkles = engine::ParticleSystem::createWithTotalParticles(50);
    sparkles->setTexture(engine::TextureCache::getInstance()->load("sparkle.png"));
    sparkles->setDuration(2.0f);
    sparkles->setPosition(strip->getPositionX(), strip->getPositionY() + 10);
    sparkles->setPosVar(engine::Vec2(s.width / 2, 5));
    sparkles->setLife(0.5f);
    sparkles->setLifeVar(0);
    sparkles->setStartColor(engine::Color4F(255, 255, 255, 1));
    sparkles->setStartColorVar(engine::Color4F(0, 0, 0, 0));
    sparkles->setEndColor(engine::Color4F(255, 255, 255, 1));
    sparkles->setEndColorVar(engine::Color4F(0, 0, 0, 0));
    sparkles->setStartSize(40);
    sparkles->setStartSizeVar(20);
    sparkles->setEndSize(20);
    sparkles->setEndSizeVar(50);
    sparkles->setEmissionRate(25);
    addChild(sparkles, 10);
    sparkles->stopSystem();
    return true;
}

// At shutdown the director or its action manager may already be gone, so both are checked before
// the actions are stopped.
ScoreCard::~ScoreCard() {
    if (engine::Director* director = engine::Director::peekInstance()) {
        if (director->getActionManager()) {
            stopAllActions();
        }
    }
}

// The two guards keep n within 0 to 5, the range of the nudge table further down. Zero passes
// both: it brings back the set-up picture and still runs the effects.
void ScoreCard::incrementScore(int n) {
    if (n > 5) {
        return;
    }
    if (n < 0) {
        engine::log("ScoreCard incrementScore: step %d ignored", n);
        return;
    }
    fillPicture->setSpriteFrame(stripFrame(n));

    const rules::EditionRow& row = rules::editionRow(edition_);
    engine::Sprite* character = peekCharacter;
    // The random draw happens only in the edition with two characters; an even number picks the
    // second one.
    if (row.peek == rules::PeekLook::TiltedPair && (engine::platform::random32() & 1u) == 0) {
        character = secondPeekCharacter;
    }
    // The turns of 3, -6 and 3 degrees add up to zero, so the strip ends each round at the angle
    // it started from. One round takes 0.2 s and ten take 2 s, which is how long the character
    // stays visible and the smoke emits.
    auto* wobble = engine::Sequence::create(
        {engine::RotateBy::create(0.05f, 3), engine::RotateBy::create(0.1f, -6), engine::RotateBy::create(0.05f, 3)});
    strip->runAction(engine::Sequence::create(
        {engine::CallFunc::create([character] { character->setVisible(true); }), engine::Repeat::create(wobble, 10),
         engine::CallFunc::create([character] { character->setVisible(false); })}));

    if (row.stripSounds != rules::StripSounds::PopThenCorrect) {
        SoundController::playCharacterEffect(GameManger::currentLevel);
    }
    // One sound style plays the character and correct-word effects together. Another plays the pop
    // now, the correct word after 0.5 s and a second pop at 2 s, as the character hides. Any other
    // style has the character effect alone.
    if (row.stripSounds == rules::StripSounds::CharacterAndCorrect) {
        SoundController::playCorrectWordEffect();
    } else if (row.stripSounds == rules::StripSounds::PopThenCorrect) {
        SoundController::playCharacterPop();
        scheduleOnce([this](float) { playCorrectWord(); }, 0.5f, "playCorrectWord");
        scheduleOnce([this](float) { playCharPop(); }, 2.0f, "playCharPop");
    }

    // The content height, not the bounding box: a wobble still running would tilt the box.
    const double sh = strip->getContentSize().height * strip->getScaleY();
    // Five equal steps share 93% of the strip's height. With a height of 500, a step is 93.
    const double step = sh * 0.93 / 5;
    const double y0 = strip->getPositionY();
    double y = 0;
    // With a height of 500 and n = 3, the middle style gives y0 + 35 + 186 + 46.5, or 267.5 above
    // the foot of the strip. The sixth style gives 10 + 186 + 15.5, or 211.5.
    if (row.sparkles == rules::SparkleRise::Middle) {
        y = y0 + 0.07 * sh + (n - 1) * step + step / 2;
    } else if (row.sparkles == rules::SparkleRise::Sixth) {
        y = y0 + 0.02 * sh + (n - 1) * step + step / 6;
    } else {
        // Each step has its own offset here, indexed by n. With a height of 500 and n = 2, the
        // sparkles sit 10 + 93 + 10 = 113 above the foot.
        static const double kNudge[] = {0, 20, 10, 0, -10, -20};
        y = y0 + 0.02 * sh + (n - 1) * step + kNudge[n];
    }
    sparkles->setPositionY(static_cast<float>(y));

    // Restarted after the sparkles have moved, so the new burst starts at the new step's height.
    smoke->resetSystem();
    sparkles->resetSystem();
}

void ScoreCard::playCorrectWord() {
    SoundController::playCorrectWordEffect();
}
void ScoreCard::playCharPop() {
    SoundController::playCharacterPop();
}
