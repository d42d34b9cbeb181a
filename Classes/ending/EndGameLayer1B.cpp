/*
 * Plays the monkey celebration as a chain of steps, each adding or changing sprites and then
 * scheduling the next through the script runner. The chain starts in init, and the steps fall due
 * at about 2.4, 3.4, 4.4, 5.4, 5.8, 6.8, 7.8, 8.25, 8.7 and 9.7 s, with the exit at 11.2 s. Frame
 * names and points come from places_, which has to be loaded first. Sprites that a later step
 * changes or removes carry a tag; the others are added and left alone.
 */
#include "ending/EndGameLayer1B.h"

#include "ending/EndGameScene.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The pictures the layer reads whole, each named once.
const char* const kSky = "Sky-bg.png";
const char* const kGrass = "Green-bg.png";
const char* const kTrees = "Green-bg2.png";

// How one of the eight celebration characters is drawn; a level has its own eight.
struct CharacterLook {
    // A full frame name with the level already in it, so it does not go through places_.keyed.
    const char* frame;
    float scale;
    bool mirrored;
    bool upsideDown;
};

// Sizes both the point list and each row of looks, which are read with the same index.
constexpr int kCharacters = 8;

// The layer's named points (numbered as in the monkey table).
enum class MonkeyPoint {
    // The values count up from 1 and are used directly as point numbers, ending with Character8 at
    // 28. A name inserted in the middle would shift each later one onto another point.
    BigMonkey = 1,
    BehindTree3,
    Seated1,
    Seated2,
    BehindTree2,
    TreeMonkey1,
    TreeMonkey2,
    ArmMonkeyArm1,
    ArmMonkeyArm2,
    Standing1,
    Standing2,
    Monkey6Arm1,
    Monkey6Arm2,
    BehindTree3ClosedEyes,
    Monkey6ClosedEyes,
    ArmMonkeyClosedEyes,
    ArmMonkeyArm3,
    Monkey6Arm3,
    GrassMonkey,
    Legs,
    Character1,
    Character2,
    Character3,
    Character4,
    Character5,
    Character6,
    Character7,
    Character8
};

// Entry k is where look k of the level's row is placed.
const MonkeyPoint kCharacterPoints[kCharacters] = {
    MonkeyPoint::Character1, MonkeyPoint::Character2, MonkeyPoint::Character3, MonkeyPoint::Character4,
    MonkeyPoint::Character5, MonkeyPoint::Character6, MonkeyPoint::Character7, MonkeyPoint::Character8};

// The sprites later steps find again, by their tags.
enum MonkeySprite {
    // Tags have to stay unique on the layer, because a later step knows its sprite by nothing
    // else.
    kArmMonkeyArm = 1,
    kMonkey6Arm = 2,
    kBehindTree3ClosedEyes = 3,
    kMonkey6ClosedEyes = 4,
    kArmMonkeyClosedEyes = 5,
    kGrassMonkey = 6,
    kLegs = 7,
    kSeatedMonkey2 = 8,
    kStandingMonkey2 = 9,
    kTreeMonkey2 = 10
};

// The row is the current level, counted from 0, and the column the character. Level 1, column 3,
// for example, is char2_end2.png at scale 0.7, unflipped, at Character4.
const CharacterLook kCharacterLooks[4][kCharacters] = {{{"char1_end1.png", 1.f, true, false},
                                                        {"char1_end1.png", 0.7f, false, false},
                                                        {"char1_end1.png", 0.7f, true, false},
                                                        {"char1_end1.png", 0.5f, false, false},
                                                        {"char1_end1.png", 0.75f, false, false},
                                                        {"char1_end1.png", 0.8f, true, false},
                                                        {"char1_end1.png", 0.6f, false, false},
                                                        {"char1_end1.png", 0.6f, true, true}},
                                                       {{"char1_end2.png", 1.f, false, false},
                                                        {"char2_end2.png", 1.f, false, false},
                                                        {"char2_end2.png", 1.f, true, false},
                                                        {"char2_end2.png", 0.7f, false, false},
                                                        {"char3_end2.png", 1.f, false, false},
                                                        {"char4_end2.png", 1.f, false, false},
                                                        {"char5_end2.png", 1.f, false, false},
                                                        {"char6_end2.png", 0.6f, false, false}},
                                                       {{"char1_end3.png", 1.f, true, false},
                                                        {"char1_end3.png", 0.6f, false, false},
                                                        {"char1_end3.png", 0.7f, true, false},
                                                        {"char1_end3.png", 0.7f, false, false},
                                                        {"char1_end3.png", 0.65f, false, false},
                                                        {"char1_end3.png", 0.75f, true, false},
                                                        {"char1_end3.png", 0.8f, false, false},
                                                        {"char1_end3.png", 0.6f, true, false}},
                                                       {{"char1_end4.png", 1.f, true, false},
                                                        {"char2_end4.png", 1.f, false, false},
                                                        {"char2_end4.png", 1.f, true, false},
                                                        {"char2_end4.png", 0.7f, false, false},
                                                        {"char2_end4.png", 1.f, false, false},
                                                        {"char2_end4.png", 1.f, true, false},
                                                        {"char2_end4.png", 1.f, false, false},
                                                        {"char2_end4.png", 0.6f, true, true}}};

} // namespace

// Listed in the order the layer reads them: sky and grass in init, trees in addSecondMonkey.
const std::vector<std::string>& EndGameLayer1B::pictures() {
    static const std::vector<std::string> list = {kSky, kGrass, kTrees};
    return list;
}

EndGameLayer1B* EndGameLayer1B::create() {
    return createAutoreleased<EndGameLayer1B>();
}

EndGameLayer1B::~EndGameLayer1B() = default;

// Until this has run the level key is empty, so keyed names would match no level's pictures.
void EndGameLayer1B::initPositions() {
    places_.load(rules::Celebration::Monkeys);
}

bool EndGameLayer1B::init() {
    if (!Layer::init()) {
        return false;
    }
    initPositions();
    SoundController::playEndGameMusic1b();
    // Needed before addBackground, which centres the sky on the size read here.
    stage_.readWindow();

    stage_.addBackground(kSky);
    // Anchored at its lower left corner, the picture fills up and right from the window's corner.
    // At depth 5 it covers the legs, added later at 4.
    if (Sprite* grass = stage_.addFile(kGrass, Vec2(0, 0), 5)) {
        grass->setAnchorPoint(Vec2(0, 0));
    }

    Sprite* bigMonkey = stage_.makeFrame(places_.keyed("monkey-tree-comp-big-monkey_%s.png"));
    if (bigMonkey) {
        // The tree part sits at a fixed share of the monkey's own size, read before it shrinks.
        const Size size = bigMonkey->getBoundingBox().size;
        // The tree part is a child of the monkey, so it grows along with it and needs no action of
        // its own.
        Sprite* tree = stage_.makeFrame(places_.keyed("monkey-tree-comp-big_%s.png"));
        if (tree) {
            // Measured in the parent's own unscaled space: a monkey of 250 by 282 puts the part at
            // (100, 200).
            tree->setPosition(size.width / 2.5f, size.height / 1.41f);
            bigMonkey->addChild(tree);
        }
        // With the anchor in the corner, the monkey grows up and right while its lower left corner
        // stays on the point.
        bigMonkey->setAnchorPoint(Vec2(0, 0));
        bigMonkey->setPosition(places_.at(MonkeyPoint::BigMonkey));
        bigMonkey->setScale(0.5f);
        // Doubles the starting 0.5, so the monkey reaches full size after 2 s.
        bigMonkey->runAction(ScaleBy::create(2.f, 2.f));
        addChild(bigMonkey, 11);
    }
    // Leaves 0.4 s of rest after the monkey has finished growing.
    script_.after(2.4f, "addSecondMonkey", this, &EndGameLayer1B::addSecondMonkey);
    return true;
}

void EndGameLayer1B::addSecondMonkey() {
    // The trees share depth 10 with the monkey added next, which is drawn over them because it is
    // added later. The big monkey at 11 stays in front of both.
    if (Sprite* trees = stage_.addFile(kTrees, Vec2(0, 0), 10)) {
        trees->setAnchorPoint(Vec2(0, 0));
    }
    stage_.addFrame(places_.keyed("monkey-behind-tree3_%s.png"), places_.at(MonkeyPoint::BehindTree3), 10);
    script_.after(1.f, "addSecondMonkeyWithBanana", this, &EndGameLayer1B::addSecondMonkeyWithBanana);
}

void EndGameLayer1B::addSecondMonkeyWithBanana() {
    stage_.addFrame(places_.keyed("monkey-sit1_%s.png"), places_.at(MonkeyPoint::Seated1), 6);
    // Only the second seated monkey is tagged, since againAddEyesAndActions turns it later.
    stage_.addFrame(places_.keyed("monkey-sit2_%s.png"), places_.at(MonkeyPoint::Seated2), 6, kSeatedMonkey2);
    script_.after(1.f, "addHandsonTree", this, &EndGameLayer1B::addHandsonTree);
}

void EndGameLayer1B::addHandsonTree() {
    stage_.addFrame(places_.keyed("monkey-behind-tree2_%s.png"), places_.at(MonkeyPoint::BehindTree2), 10);
    script_.after(1.f, "addMonkeyOnBranch", this, &EndGameLayer1B::addMonkeyOnBranch);
}

void EndGameLayer1B::addMonkeyOnBranch() {
    stage_.addFrame(places_.keyed("monkey-Tree_%s.png"), places_.at(MonkeyPoint::TreeMonkey1), 12);
    // Tagged for its later turn of 10 degrees, which at 0.5 s is quicker than the other turns.
    stage_.addFrame(places_.keyed("monkey-Tree2_%s.png"), places_.at(MonkeyPoint::TreeMonkey2), 12, kTreeMonkey2);
    script_.after(0.4f, "addMonkeyTwoMonkey", this, &EndGameLayer1B::addMonkeyTwoMonkey);
}

void EndGameLayer1B::addMonkeyTwoMonkey() {
    stage_.addFrame(places_.keyed("monkey-stand1_%s.png"), places_.at(MonkeyPoint::Standing1), 6);
    stage_.addFrame(places_.keyed("monkey-stand2_%s.png"), places_.at(MonkeyPoint::Standing2), 6, kStandingMonkey2);
    stage_.addFrame(places_.keyed("monkey-arm1_%s.png"), places_.at(MonkeyPoint::ArmMonkeyArm1), 7);
    // This arm lies one depth below the picture added before it and is tagged, because later steps
    // raise it and change its frame.
    stage_.addFrame(places_.keyed("monkey-arm2_%s.png"), places_.at(MonkeyPoint::ArmMonkeyArm2), 6, kArmMonkeyArm);
    script_.after(1.f, "addbottomRightMonkey", this, &EndGameLayer1B::addbottomRightMonkey);
}

void EndGameLayer1B::addbottomRightMonkey() {
    stage_.addFrame(places_.keyed("monkey6-arm1_%s.png"), places_.at(MonkeyPoint::Monkey6Arm1), 8);
    // Placed like the other tagged arm: one depth behind its monkey, ready to be raised and
    // lowered again.
    stage_.addFrame(places_.keyed("monkey6-arm2_%s.png"), places_.at(MonkeyPoint::Monkey6Arm2), 7, kMonkey6Arm);
    script_.after(1.f, "raplaceEyesAddCharacters", this, &EndGameLayer1B::raplaceEyesAddCharacters);
}

void EndGameLayer1B::raplaceEyesAddCharacters() {
    static const char* const step = "raplaceEyesAddCharacters";
    // Each pair of closed eyes lies above the monkey it belongs to: 12 over 10, 9 over 8 and 8
    // over 7. The tags let removeEyes take them away again.
    stage_.addFrame(places_.keyed("monkey-behind-tree3-close-eye_%s.png"),
                    places_.at(MonkeyPoint::BehindTree3ClosedEyes), 12, kBehindTree3ClosedEyes);
    stage_.addFrame(places_.keyed("monkey6-close-eye_%s.png"), places_.at(MonkeyPoint::Monkey6ClosedEyes), 9,
                    kMonkey6ClosedEyes);
    stage_.addFrame(places_.keyed("monkey-arm1-close-eye_%s.png"), places_.at(MonkeyPoint::ArmMonkeyClosedEyes), 8,
                    kArmMonkeyClosedEyes);

    // Raising an arm swaps the frame and the position of the existing sprite, so its depth and tag
    // stay valid for the next step.
    stage_.pose(kArmMonkeyArm, places_.keyed("monkey-arm3_%s.png"), places_.at(MonkeyPoint::ArmMonkeyArm3), step);
    stage_.pose(kMonkey6Arm, places_.keyed("monkey6-arm3_%s.png"), places_.at(MonkeyPoint::Monkey6Arm3), step);

    stage_.addFrame(places_.keyed("monkey-with-grass_%s.png"), places_.at(MonkeyPoint::GrassMonkey), 5, kGrassMonkey);
    Sprite* legs = stage_.makeFrame(places_.keyed("monkey-legs_%s.png"));
    if (legs) {
        // The anchor at the bottom centre is the pivot of the turn, so the legs swing about their
        // lower end.
        legs->setAnchorPoint(Vec2(0.5f, 0));
        stage_.place(legs, places_.at(MonkeyPoint::Legs), 4, kLegs);
        legs->runAction(RotateBy::create(1.5f, 30.f));
    }
    // The eyes stay closed for 0.45 s and then open for as long, which makes the blink.
    script_.after(0.45f, "removeEyes", this, &EndGameLayer1B::removeEyes);
}

void EndGameLayer1B::removeEyes() {
    // Looks the eyes up by the tags given in raplaceEyesAddCharacters, so this has to run after
    // that step.
    stage_.remove({kBehindTree3ClosedEyes, kMonkey6ClosedEyes, kArmMonkeyClosedEyes}, "removeEyes");
    script_.after(0.45f, "againAddEyesAndActions", this, &EndGameLayer1B::againAddEyesAndActions);
}

void EndGameLayer1B::againAddEyesAndActions() {
    static const char* const step = "againAddEyesAndActions";
    // The closed eyes come back at the same points and depths but without tags, because no later
    // step removes them.
    stage_.addFrame(places_.keyed("monkey-behind-tree3-close-eye_%s.png"),
                    places_.at(MonkeyPoint::BehindTree3ClosedEyes), 12);
    stage_.addFrame(places_.keyed("monkey6-close-eye_%s.png"), places_.at(MonkeyPoint::Monkey6ClosedEyes), 9);
    stage_.addFrame(places_.keyed("monkey-arm1-close-eye_%s.png"), places_.at(MonkeyPoint::ArmMonkeyClosedEyes), 8);

    // The first arm keeps the place it was raised to; the second goes back down to its first place.
    stage_.show(kArmMonkeyArm, places_.keyed("monkey-arm2_%s.png"), step);
    stage_.pose(kMonkey6Arm, places_.keyed("monkey6-arm2_%s.png"), places_.at(MonkeyPoint::Monkey6Arm2), step);

    // The legs' rotation starts while their first one still runs, and from then on sets their angle alone.
    const struct {
        // When this step is due, the legs are 0.9 s into their first 1.5 s turn, at about 18 of
        // its 30 degrees.
        MonkeySprite monkey;
        float degrees;
        float seconds;
    } turns[] = {{kLegs, -30.f, 1.5f},
                 {kGrassMonkey, -20.f, 1.5f},
                 {kSeatedMonkey2, -5.f, 1.5f},
                 {kStandingMonkey2, 5.f, 1.5f},
                 {kTreeMonkey2, 10.f, 0.5f}};
    for (const auto& turn : turns) {
        // A sprite that is not found comes back as null, and run then skips that turn while the
        // others go ahead.
        CelebrationStage::run(stage_.child(turn.monkey, step), RotateBy::create(turn.seconds, turn.degrees));
    }

    const int level = GameManger::currentLevel;
    // The table has rows for levels 0 to 3 only. On another level the characters are left out, but
    // the chain still goes on to the praise and the exit.
    if (level >= 0 && level < 4) {
        for (int k = 0; k < kCharacters; ++k) {
            const CharacterLook& look = kCharacterLooks[level][k];
            // Depth 20 puts the characters in front of the whole monkey scene.
            if (Sprite* character = stage_.addFrame(look.frame, places_.at(kCharacterPoints[k]), 20)) {
                character->setScale(look.scale);
                character->setFlippedX(look.mirrored);
                character->setFlippedY(look.upsideDown);
            }
        }
    }
    script_.after(1.f, "playPraises", this, &EndGameLayer1B::playPraises);
}

void EndGameLayer1B::playPraises() {
    // Passing false leaves the music started in init playing under the praise. The callback
    // captures the layer, which is sound because the timer that holds it belongs to the same
    // layer.
    praise_.play(stage_, script_, false, [this] { moveToMainMenu(); });
}

// Last link of the chain, reached 1.5 s after the praise step was due.
void EndGameLayer1B::moveToMainMenu() {
    EndGameScene::leave();
}
