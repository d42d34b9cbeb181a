/*
 * Plays the dinosaur ending as a chain of short steps that place, swap or fade sprites and then
 * ask the stage for the next step. Nominal times are 1.9, 4.2, 4.55, 5.35, 5.6, 5.9, 6.0, 6.15,
 * 6.45, 6.7, 6.9 and 7.4 s, with the praise at 8.4 s and the exit at 9.9 s. The butterfly and the
 * right dinosaur's face change by removing one tagged picture and adding another. Some tags are
 * used again later, so a step relies on the removals made before it.
 */
#include "ending/EndGameLayer1C.h"

#include "ending/EndGameScene.h"
#include "rules/Speech.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The one picture the layer reads whole.
const char* const kValley = "Bg_EndScreen.png";

} // namespace

const std::vector<std::string>& EndGameLayer1C::pictures() {
    static const std::vector<std::string> list = {kValley};
    return list;
}

EndGameLayer1C* EndGameLayer1C::create() {
    return createAutoreleased<EndGameLayer1C>();
}

EndGameLayer1C::~EndGameLayer1C() = default;

// Point numbers belong to the table picked in initPositions(), which has to run first.
Vec2 EndGameLayer1C::point(int n) const {
    const rules::CelebrationPoint p = positions.point(n);
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

// For pictures that vary with the level; levelKey is filled by initPositions().
std::string EndGameLayer1C::levelPicture(const char* pattern) const {
    return celebrationFrameName(pattern, levelKey);
}

// For pictures shared by the levels: "Fire1_%s.png" becomes "Fire1_end1.png" whatever the level
// is.
std::string EndGameLayer1C::fixedPicture(const char* pattern) {
    return celebrationFrameName(pattern, "end1");
}

void EndGameLayer1C::initPositions() {
    levelKey = rules::celebrationLevelKey(rules::Celebration::Dinosaurs, GameManger::currentLevel);
    positions = rules::CelebrationPositions::forProfile(rules::Celebration::Dinosaurs, GameManger::getProfileIndex());
}

bool EndGameLayer1C::init() {
    if (!Layer::init()) {
        return false;
    }
    stage_ = std::make_unique<CelebrationStage>(this, "EndGameLayer1C");
    initPositions();
    praiseNames = rules::praiseNames();
    SoundController::playEndGameMusic1c();
    winSize = Director::getInstance()->getVisibleSize();
    stage_->setWinSize(winSize);

    stage_->addFile(kValley, Vec2(winSize.width / 2, winSize.height / 2), -1);

    if (Sprite* big = stage_->makeFrame(fixedPicture("Big-Dino_%s.png"))) {
        big->setPosition(point(1));
        // Full size, 0.5 * 2 = 1, is reached at 1.9 s, just when addSmokeAndFlies() adds the
        // separate eyes picture.
        big->setScale(0.5f);
        big->setAnchorPoint(Vec2(0, 0));
        big->runAction(ScaleBy::create(1.9f, 2.f));
        addChild(big, 5);
    }

    // Body and face start one body width to the right and slide in together.
    Sprite* body = stage_->makeFrame(levelPicture("RightDino_%s.png"));
    // One shift serves both parts and keeps them aligned: a body 300 units wide starts both 300 to
    // the right. Without a body the shift is 0 and the face simply stays at its place.
    const float shift = body ? body->getBoundingBox().size.width : 0.f;
    if (body) {
        body->setPosition(point(2) + Vec2(shift, 0));
        body->runAction(MoveTo::create(2.f, point(2)));
        addChild(body, 5);
    }
    if (Sprite* face = stage_->makeFrame(levelPicture("RightDino-Face_%s.png"))) {
        face->setPosition(point(3) + Vec2(shift, 0));
        face->runAction(MoveTo::create(2.f, point(3)));
        // Tag 1 lets moveRightDinoHead() turn the face and openRightDinoMouth() replace it.
        addChild(face, 6, 1);
    }
    stage_->after(1.9f, "addSmokeAndFlies", [this] { addSmokeAndFlies(); });
    return true;
}

void EndGameLayer1C::addSmokeAndFlies() {
    stage_->addFrame(fixedPicture("Big-Dino-Eyes_%s.png"), point(4), 6);
    stage_->addFrame(fixedPicture("Butterfly1_%s.png"), point(5), 7, 2);
    if (Sprite* smoke = stage_->makeFrame(fixedPicture("Big-Dino-Smoke_%s.png"))) {
        // Anchored at the middle of its left edge, so the smoke keeps that edge on point 6 while
        // it grows from 0.8 to 0.8 * 2.25 = 1.8.
        smoke->setAnchorPoint(Vec2(0, 0.5f));
        smoke->setPosition(point(6));
        smoke->setScale(0.8f);
        smoke->runAction(ScaleBy::create(2.f, 2.25f));
        addChild(smoke, 7, 3);
    }
    stage_->after(2.3f, "moveRightDinoHead", [this] { moveRightDinoHead(); });
}

void EndGameLayer1C::moveRightDinoHead() {
    // The turn takes 0.5 s and runs on into the next step, which comes after 0.35 s.
    CelebrationStage::run(stage_->child(1, "moveRightDinoHead"), RotateBy::create(0.5f, 20.f));
    stage_->after(0.35f, "addFlowerRotateFliesRemoveLeftSmoke", [this] { addFlowerRotateFliesRemoveLeftSmoke(); });
}

void EndGameLayer1C::addFlowerRotateFliesRemoveLeftSmoke() {
    static const char* const step = "addFlowerRotateFliesRemoveLeftSmoke";
    stage_->addFrame(fixedPicture("flowers1_%s.png"), point(7), 4);
    // The butterfly flaps by swapping two pictures at point 5, the first under tag 2 and the
    // second under tag 4. Each swap expects the other picture to be there, so the order of these
    // steps matters.
    stage_->remove(2, step);
    stage_->addFrame(fixedPicture("Butterfly2_%s.png"), point(5), 7, 4);
    // The smoke is faded but not removed and keeps tag 3; the smoke added later has tag 10, so the
    // two are not confused.
    CelebrationStage::run(stage_->child(3, step), FadeOut::create(1.f));
    stage_->after(0.8f, "addFlower2RoateFlies", [this] { addFlower2RoateFlies(); });
}

void EndGameLayer1C::addFlower2RoateFlies() {
    stage_->addFrame(fixedPicture("flowers2_%s.png"), point(8), 4);
    stage_->remove(4, "addFlower2RoateFlies");
    stage_->addFrame(fixedPicture("Butterfly1_%s.png"), point(5), 7, 2);
    stage_->after(0.25f, "openRightDinoMouth", [this] { openRightDinoMouth(); });
}

void EndGameLayer1C::openRightDinoMouth() {
    // The turned face goes with tag 1; its replacement has tag 5, a point of its own and no
    // rotation.
    stage_->remove(1, "openRightDinoMouth");
    stage_->addFrame(levelPicture("RightDino-Face-02_%s.png"), point(9), 6, 5);
    stage_->after(0.3f, "fire1BigEyes", [this] { fire1BigEyes(); });
}

void EndGameLayer1C::fire1BigEyes() {
    stage_->addFrame(levelPicture("RightDino-Eyes_%s.png"), point(10), 7, 6);
    stage_->addFrame(fixedPicture("Fire1_%s.png"), point(11), 7, 7);

    // The flying dinosaur starts on a picture of its own, just beyond the left edge, behind both dinosaurs.
    const float W = winSize.width;
    const float H = winSize.height;
    if (Sprite* flyer = stage_->makeFrame(levelPicture("flyDino_%s_00.png"))) {
        const float w = flyer->getBoundingBox().size.width;
        // Half its own width beyond the edge puts the flyer just out of view; the flight ends the
        // same distance past the right edge.
        flyer->setPosition(-w / 2, 0.25f * H);
        addChild(flyer, 1);
        std::vector<std::string> frames;
        for (int i = 1; i <= 25; ++i) {
            // The frame numbers have two digits, so those below 10 need the extra zero: 9 ends in
            // "_09" and 10 in "_10".
            frames.push_back(celebrationFrameName(i < 10 ? "flyDino_%s_0%d.png" : "flyDino_%s_%d.png", levelKey, i));
        }
        // A round of 25 frames lasts 1.75 s, so it has to repeat during the flight of 2.5 s, which
        // ends at about 8.4 s, when the praise starts.
        CelebrationStage::run(flyer, stage_->animateForever(frames, 0.07f, "the flying dinosaur"));
        flyer->runAction(MoveTo::create(2.5f, Vec2(W + w / 2, 0.6f * H)));
    }
    stage_->after(0.1f, "fire2Add", [this] { fire2Add(); });
}

void EndGameLayer1C::fire2Add() {
    stage_->addFrame(fixedPicture("Fire2_%s.png"), point(12), 6, 8);
    stage_->after(0.15f, "addSmokeRightDino", [this] { addSmokeRightDino(); });
}

void EndGameLayer1C::addSmokeRightDino() {
    stage_->addFrame(fixedPicture("Small-Dino-Smoke_%s.png"), point(13), 7, 9);
    stage_->after(0.3f, "fadeOutRightDinoSmokeAndFire", [this] { fadeOutRightDinoSmokeAndFire(); });
}

void EndGameLayer1C::fadeOutRightDinoSmokeAndFire() {
    // The fade lasts until about 7.95 s, well into the following steps. These sprites keep tags 7
    // to 9, so the small smoke added meanwhile has tag 11.
    for (int tag : {7, 8, 9}) {
        CelebrationStage::run(stage_->child(tag, "fadeOutRightDinoSmokeAndFire"), FadeOut::create(1.5f));
    }
    stage_->after(0.25f, "removeBigEyesRightDino", [this] { removeBigEyesRightDino(); });
}

void EndGameLayer1C::removeBigEyesRightDino() {
    static const char* const step = "removeBigEyesRightDino";
    // The eyes and the face go before a face with the same tag is added, so that tag 5 names one
    // sprite at a time.
    stage_->remove(6, step);
    stage_->remove(5, step);
    stage_->addFrame(levelPicture("RightDino-Face-02_%s.png"), point(9), 6, 5);

    // The big butterfly is placed by shares of the layer's size, not from the position table. Its
    // second move takes its centre below the bottom edge in 0.2 s.
    const Size size = getContentSize();
    if (Sprite* butterfly =
            stage_->addFrame(fixedPicture("Big-Butterfly_%s.png"), Vec2(0.2f * size.width, 0.2f * size.height), 21)) {
        butterfly->runAction(Sequence::create({MoveTo::create(1.f, Vec2(0.55f * size.width, 0.4f * size.height)),
                                               MoveTo::create(0.2f, Vec2(0.85f * size.width, -0.1f * size.height))}));
    }
    stage_->after(0.2f, "addSmokeToBothDino", [this] { addSmokeToBothDino(); });
}

void EndGameLayer1C::addSmokeToBothDino() {
    if (Sprite* smoke = stage_->makeFrame(fixedPicture("Big-Dino-Smoke_%s.png"))) {
        smoke->setAnchorPoint(Vec2(0, 0.5f));
        smoke->setPosition(point(6));
        // Shown at once at 1.9, slightly larger than the 1.8 the first smoke grew to.
        smoke->setScale(1.9f);
        addChild(smoke, 7, 10);
    }
    stage_->addFrame(fixedPicture("Small-Dino-Smoke_%s.png"), point(13), 7, 11);
    // The eyes return under tag 6, which the step before has freed.
    stage_->addFrame(levelPicture("RightDino-Eyes_%s.png"), point(10), 7, 6);
    stage_->remove(2, "addSmokeToBothDino");
    stage_->addFrame(fixedPicture("Butterfly2_%s.png"), point(5), 7, 4);
    stage_->after(0.5f, "removeLast", [this] { removeLast(); });
}

void EndGameLayer1C::removeLast() {
    // Takes away the four pictures that addSmokeToBothDino() added; the face under tag 5 stays.
    for (int tag : {6, 10, 11, 4}) {
        stage_->remove(tag, "removeLast");
    }
    stage_->addFrame(fixedPicture("Butterfly1_%s.png"), point(5), 7, 2);
    stage_->after(1.f, "playPraises", [this] { playPraises(); });
}

void EndGameLayer1C::playPraises() {
    // The ending music loops: it and the effects are stopped so that the praise is heard on its own.
    chosenPraise_ = stage_->playPraises(praiseNames, true, [this] { moveToMainMenu(); });
}

void EndGameLayer1C::moveToMainMenu() {
    EndGameScene::leave();
}
