/*
 * Plays the dinosaur ending as one fixed chain of timed steps: init builds the opening picture and
 * sets the first timer, and each step changes a few sprites and then schedules the next, down to
 * the praise and the exit. Steps share no sprite pointers; a later step finds what an earlier one
 * added by its tag, so the tags and the order of the steps belong together. Positions and
 * level-dependent picture names come from the place table, which has to be loaded before anything
 * is placed. Changing one delay moves every later step by the same amount.
 */
#include "ending/EndGameLayer1C.h"

#include "ending/EndGameScene.h"
#include "sound/SoundController.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The one picture the layer reads whole.
const char* const kValley = "Bg_EndScreen.png";

// The layer's named points (numbered as in the dinosaur table).
enum class DinoPoint {
    // The values count up from 1 and select entries in the position table, so the order here is
    // part of the data: Fire1 is 11 and SmallDinoSmoke is 13. A name inserted in the middle would
    // shift each point after it.
    BigDino = 1,
    RightDino,
    RightFace,
    BigDinoEyes,
    Butterfly,
    BigDinoSmoke,
    Flowers1,
    Flowers2,
    OpenMouthFace,
    RightEyes,
    Fire1,
    Fire2,
    SmallDinoSmoke
};

// The sprites later steps find again, by their tags.
enum DinoSprite {
    // The last two puffs have tags of their own because the first ones are only faded out, not
    // removed, and still hold tags 3 and 9 when the new puffs arrive. Sharing those tags would
    // leave removeLast unable to tell old smoke from new.
    kRightFace = 1,
    kButterfly1 = 2,
    kFirstBigSmoke = 3,
    kButterfly2 = 4,
    kOpenMouthFace = 5,
    kRightEyes = 6,
    kFire1 = 7,
    kFire2 = 8,
    kSmallSmoke = 9,
    kLastBigSmoke = 10,
    kLastSmallSmoke = 11
};

// Drawing order.
constexpr int kFlyerZ = 1;
// Flowers grow up behind both dinosaurs, but still in front of the flying one.
constexpr int kFlowersZ = 4;
constexpr int kDinoZ = 5;
constexpr int kFaceZ = 6;
constexpr int kOverFaceZ = 7;
constexpr int kBigButterflyZ = 21;

// At 0.07 s a frame, one round of the 25 wing pictures takes 1.75 s.
constexpr int kFlyerFrames = 25;

// Every picture but those of the right and the flying dinosaur carries the key "end1", whatever the level.
std::string fixedPicture(const char* pattern) {
    // For example, "Butterfly1_%s.png" gives "Butterfly1_end1.png" in every level.
    return celebrationFrameName(pattern, "end1");
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. It uses the same constant as init, which keeps the picture decoded ahead and the
// picture shown the same.
const std::vector<std::string>& EndGameLayer1C::pictures() {
    static const std::vector<std::string> list = {kValley};
    return list;
}

EndGameLayer1C* EndGameLayer1C::create() {
    return createAutoreleased<EndGameLayer1C>();
}

EndGameLayer1C::~EndGameLayer1C() = default;

void EndGameLayer1C::initPositions() {
    places_.load(rules::Celebration::Dinosaurs);
}

bool EndGameLayer1C::init() {
    if (!Layer::init()) {
        return false;
    }
    // The level key and the points are loaded first, because the keyed names and positions below
    // are read from them.
    initPositions();
    SoundController::playEndGameMusic1c();
    stage_.readWindow();

    stage_.addBackground(kValley);

    if (Sprite* big = stage_.makeFrame(fixedPicture("Big-Dino_%s.png"))) {
        big->setPosition(places_.at(DinoPoint::BigDino));
        big->setScale(0.5f);
        big->setAnchorPoint(Vec2(0, 0));
        // ScaleBy multiplies the current scale: 0.5 times 2 brings the dinosaur to full size after
        // 1.9 s, just as addSmokeAndFlies puts the eyes on it. The anchor in the lower left corner
        // keeps that corner fixed while it grows.
        big->runAction(ScaleBy::create(1.9f, 2.f));
        addChild(big, kDinoZ);
    }

    // Body and face start one body width to the right and slide in together.
    Sprite* body = stage_.makeFrame(places_.keyed("RightDino_%s.png"));
    // The face uses the body's width, not its own, so that both cover the same distance in the
    // same 2 s and stay aligned. With a width of 300 and a target x of 700, the body starts at
    // 1000. Without a body the shift is 0 and the face starts at its final place.
    const float shift = body ? body->getBoundingBox().size.width : 0.f;
    if (body) {
        body->setPosition(places_.at(DinoPoint::RightDino) + Vec2(shift, 0));
        body->runAction(MoveTo::create(2.f, places_.at(DinoPoint::RightDino)));
        addChild(body, kDinoZ);
    }
    if (Sprite* face = stage_.makeFrame(places_.keyed("RightDino-Face_%s.png"))) {
        face->setPosition(places_.at(DinoPoint::RightFace) + Vec2(shift, 0));
        face->runAction(MoveTo::create(2.f, places_.at(DinoPoint::RightFace)));
        addChild(face, kFaceZ, kRightFace);
    }
    script_.after(1.9f, "addSmokeAndFlies", this, &EndGameLayer1C::addSmokeAndFlies);
    return true;
}

// Runs when the big dinosaur has reached full size, since its eyes are a separate sprite placed
// for that size. The right dinosaur still has 0.1 s of its slide left.
void EndGameLayer1C::addSmokeAndFlies() {
    stage_.addFrame(fixedPicture("Big-Dino-Eyes_%s.png"), places_.at(DinoPoint::BigDinoEyes), kFaceZ);
    stage_.addFrame(fixedPicture("Butterfly1_%s.png"), places_.at(DinoPoint::Butterfly), kOverFaceZ, kButterfly1);
    if (Sprite* smoke = stage_.makeFrame(fixedPicture("Big-Dino-Smoke_%s.png"))) {
        // Anchored at the middle of its left edge, the smoke grows to the right, away from its
        // fixed starting point.
        smoke->setAnchorPoint(Vec2(0, 0.5f));
        smoke->setPosition(places_.at(DinoPoint::BigDinoSmoke));
        smoke->setScale(0.8f);
        // The scale goes from 0.8 to 0.8 times 2.25, which is 1.8. The growth ends 0.3 s before
        // the next step.
        smoke->runAction(ScaleBy::create(2.f, 2.25f));
        addChild(smoke, kOverFaceZ, kFirstBigSmoke);
    }
    script_.after(2.3f, "moveRightDinoHead", this, &EndGameLayer1C::moveRightDinoHead);
}

// The turn lasts 0.5 s but the next step comes after 0.35 s, so the first flowers appear while the
// head is still moving. The turned face is replaced 1.4 s after the turn begins.
void EndGameLayer1C::moveRightDinoHead() {
    CelebrationStage::run(stage_.child(kRightFace, "moveRightDinoHead"), RotateBy::create(0.5f, 20.f));
    script_.after(0.35f, "addFlowerRotateFliesRemoveLeftSmoke", this,
                  &EndGameLayer1C::addFlowerRotateFliesRemoveLeftSmoke);
}

// The butterfly flutters by trading its two pictures.
void EndGameLayer1C::addFlowerRotateFliesRemoveLeftSmoke() {
    static const char* const step = "addFlowerRotateFliesRemoveLeftSmoke";
    stage_.addFrame(fixedPicture("flowers1_%s.png"), places_.at(DinoPoint::Flowers1), kFlowersZ);
    // Each trade removes the tag that the previous trade added, so the butterfly steps work only
    // in this order: picture 1, 2, 1, 2 and 1 again in removeLast.
    stage_.remove({kButterfly1}, step);
    stage_.addFrame(fixedPicture("Butterfly2_%s.png"), places_.at(DinoPoint::Butterfly), kOverFaceZ, kButterfly2);
    // The smoke turns transparent over 1 s and stays in the layer as an unseen child.
    CelebrationStage::run(stage_.child(kFirstBigSmoke, step), FadeOut::create(1.f));
    script_.after(0.8f, "addFlower2RoateFlies", this, &EndGameLayer1C::addFlower2RoateFlies);
}

void EndGameLayer1C::addFlower2RoateFlies() {
    stage_.addFrame(fixedPicture("flowers2_%s.png"), places_.at(DinoPoint::Flowers2), kFlowersZ);
    stage_.remove({kButterfly2}, "addFlower2RoateFlies");
    stage_.addFrame(fixedPicture("Butterfly1_%s.png"), places_.at(DinoPoint::Butterfly), kOverFaceZ, kButterfly1);
    script_.after(0.25f, "openRightDinoMouth", this, &EndGameLayer1C::openRightDinoMouth);
}

void EndGameLayer1C::openRightDinoMouth() {
    // The open-mouth picture is a new sprite with its own point and tag, so it does not inherit
    // the 20 degree turn of the old face.
    stage_.remove({kRightFace}, "openRightDinoMouth");
    stage_.addFrame(places_.keyed("RightDino-Face-02_%s.png"), places_.at(DinoPoint::OpenMouthFace), kFaceZ,
                    kOpenMouthFace);
    script_.after(0.3f, "fire1BigEyes", this, &EndGameLayer1C::fire1BigEyes);
}

void EndGameLayer1C::fire1BigEyes() {
    stage_.addFrame(places_.keyed("RightDino-Eyes_%s.png"), places_.at(DinoPoint::RightEyes), kOverFaceZ, kRightEyes);
    stage_.addFrame(fixedPicture("Fire1_%s.png"), places_.at(DinoPoint::Fire1), kOverFaceZ, kFire1);
    // The flying dinosaur starts on a picture of its own, just beyond the left edge, behind both dinosaurs.
    stage_.cross(
        {places_.keyed("flyDino_%s_00.png"),
         {celebrationFrames("flyDino_%s_%02d.png", places_.levelKey(), 1, kFlyerFrames), 0.07f, "the flying dinosaur"},
         true,
         0.25f,
         0.6f,
         2.5f,
         kFlyerZ,
         false});
    script_.after(0.1f, "fire2Add", this, &EndGameLayer1C::fire2Add);
}

void EndGameLayer1C::fire2Add() {
    stage_.addFrame(fixedPicture("Fire2_%s.png"), places_.at(DinoPoint::Fire2), kFaceZ, kFire2);
    script_.after(0.15f, "addSmokeRightDino", this, &EndGameLayer1C::addSmokeRightDino);
}

void EndGameLayer1C::addSmokeRightDino() {
    stage_.addFrame(fixedPicture("Small-Dino-Smoke_%s.png"), places_.at(DinoPoint::SmallDinoSmoke), kOverFaceZ,
                    kSmallSmoke);
    script_.after(0.3f, "fadeOutRightDinoSmokeAndFire", this, &EndGameLayer1C::fadeOutRightDinoSmokeAndFire);
}

void EndGameLayer1C::fadeOutRightDinoSmokeAndFire() {
    // Each sprite gets a FadeOut of its own. The fade takes 1.5 s and runs on beneath the
    // following steps; it ends about 0.45 s before the praise.
    for (int fading : {kFire1, kFire2, kSmallSmoke}) {
        CelebrationStage::run(stage_.child(fading, "fadeOutRightDinoSmokeAndFire"), FadeOut::create(1.5f));
    }
    script_.after(0.25f, "removeBigEyesRightDino", this, &EndGameLayer1C::removeBigEyesRightDino);
}

void EndGameLayer1C::removeBigEyesRightDino() {
    // The old face goes before its replacement is added under the same tag, so one sprite at a
    // time answers to kOpenMouthFace.
    stage_.remove({kRightEyes, kOpenMouthFace}, "removeBigEyesRightDino");
    stage_.addFrame(places_.keyed("RightDino-Face-02_%s.png"), places_.at(DinoPoint::OpenMouthFace), kFaceZ,
                    kOpenMouthFace);

    const Size size = getContentSize();
    if (Sprite* butterfly = stage_.addFrame(fixedPicture("Big-Butterfly_%s.png"),
                                            Vec2(0.2f * size.width, 0.2f * size.height), kBigButterflyZ)) {
        // The butterfly glides up to the right for 1 s, then dives in 0.2 s to a point a tenth of
        // the layer's height below the bottom edge. No later step needs it, so it has no tag.
        butterfly->runAction(Sequence::create({MoveTo::create(1.f, Vec2(0.55f * size.width, 0.4f * size.height)),
                                               MoveTo::create(0.2f, Vec2(0.85f * size.width, -0.1f * size.height))}));
    }
    script_.after(0.2f, "addSmokeToBothDino", this, &EndGameLayer1C::addSmokeToBothDino);
}

void EndGameLayer1C::addSmokeToBothDino() {
    if (Sprite* smoke = stage_.makeFrame(fixedPicture("Big-Dino-Smoke_%s.png"))) {
        smoke->setAnchorPoint(Vec2(0, 0.5f));
        smoke->setPosition(places_.at(DinoPoint::BigDinoSmoke));
        // This puff appears at nearly the size the first one grew to, 1.9 against 1.8, and does
        // not grow; removeLast takes it away 0.5 s later.
        smoke->setScale(1.9f);
        addChild(smoke, kOverFaceZ, kLastBigSmoke);
    }
    stage_.addFrame(fixedPicture("Small-Dino-Smoke_%s.png"), places_.at(DinoPoint::SmallDinoSmoke), kOverFaceZ,
                    kLastSmallSmoke);
    stage_.addFrame(places_.keyed("RightDino-Eyes_%s.png"), places_.at(DinoPoint::RightEyes), kOverFaceZ, kRightEyes);
    stage_.remove({kButterfly1}, "addSmokeToBothDino");
    stage_.addFrame(fixedPicture("Butterfly2_%s.png"), places_.at(DinoPoint::Butterfly), kOverFaceZ, kButterfly2);
    script_.after(0.5f, "removeLast", this, &EndGameLayer1C::removeLast);
}

void EndGameLayer1C::removeLast() {
    // Only the sprites of the last puff and the current butterfly go. The open-mouth face stays,
    // so the right dinosaur keeps that face during the praise.
    stage_.remove({kRightEyes, kLastBigSmoke, kLastSmallSmoke, kButterfly2}, "removeLast");
    stage_.addFrame(fixedPicture("Butterfly1_%s.png"), places_.at(DinoPoint::Butterfly), kOverFaceZ, kButterfly1);
    script_.after(1.f, "playPraises", this, &EndGameLayer1C::playPraises);
}

// The exit is passed as a callback, so the praise decides when it runs. The callback holds a plain
// pointer to the layer, which relies on the timers ending with the layer.
void EndGameLayer1C::playPraises() {
    // The ending music loops: it and the effects are stopped so that the praise is heard on its own.
    praise_.play(stage_, script_, true, [this] { moveToMainMenu(); });
}

void EndGameLayer1C::moveToMainMenu() {
    EndGameScene::leave();
}
