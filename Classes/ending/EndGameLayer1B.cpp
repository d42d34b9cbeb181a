/*
 * Plays the monkey ending as a chain in which each step places or changes pictures and then
 * schedules the next through the stage. Nominal times are 2.4, 3.4, 4.4, 5.4, 5.8, 6.8, 7.8, 8.25
 * and 8.7 s, then the praise at 9.7 s and the exit at 11.2 s. Tags link the steps: a sprite that a
 * later step changes or removes is added with a tag and found again by it. init() has to create
 * the stage and call initPositions() before placing anything, since key() and point() read what
 * the latter fills.
 */
#include "ending/EndGameLayer1B.h"

#include "ending/EndGameScene.h"
#include "rules/Speech.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The pictures the layer reads whole, each named once.
const char* const kSky = "Sky-bg.png";
const char* const kGrass = "Green-bg.png";
const char* const kTrees = "Green-bg2.png";

// How one of the eight celebration characters is drawn; a level has its own eight.
struct CharacterLook {
    const char* frame;
    float scale;
    bool mirrored;
    bool upsideDown;
};

// Sizes the table rows and the loop in againAddEyesAndActions(), which puts character k at point
// 21 + k, so the position table has to cover points 21 to 28.
constexpr int kCharacters = 8;

// The row is the current level counted from 0, while the frame names count from 1: level 1 with k
// = 3 gives "char2_end2.png" at 0.7 of its size on point 24.
const CharacterLook kCharacterLooks[4][kCharacters] = {
    {{"char1_end1.png", 1.f, true, false},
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
     {"char2_end4.png", 0.6f, true, true}},
};

} // namespace

// Uses the same constants as init() and addSecondMonkey(). The trees come last because they are
// first needed 2.4 s into the scene.
const std::vector<std::string>& EndGameLayer1B::pictures() {
    static const std::vector<std::string> list = {kSky, kGrass, kTrees};
    return list;
}

EndGameLayer1B* EndGameLayer1B::create() {
    return createAutoreleased<EndGameLayer1B>();
}

EndGameLayer1B::~EndGameLayer1B() = default;

// The number n counts in the position table chosen by initPositions(), which has to run first.
Vec2 EndGameLayer1B::point(int n) const {
    const rules::CelebrationPoint p = positions.point(n);
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

std::string EndGameLayer1B::key(const char* pattern) const {
    return celebrationFrameName(pattern, levelKey);
}

// The level decides the frame names and the screen profile decides the coordinates, so one script
// serves the different pairings.
void EndGameLayer1B::initPositions() {
    levelKey = rules::celebrationLevelKey(rules::Celebration::Monkeys, GameManger::currentLevel);
    positions = rules::CelebrationPositions::forProfile(rules::Celebration::Monkeys, GameManger::getProfileIndex());
}

bool EndGameLayer1B::init() {
    if (!Layer::init()) {
        return false;
    }
    stage_ = std::make_unique<CelebrationStage>(this, "EndGameLayer1B");
    praiseNames = rules::praiseNames();
    initPositions();
    SoundController::playEndGameMusic1b();
    winSize = Director::getInstance()->getVisibleSize();
    stage_->setWinSize(winSize);
    const float W = winSize.width;
    const float H = winSize.height;

    stage_->addFile(kSky, Vec2(W / 2, H / 2), -1);
    if (Sprite* grass = stage_->addFile(kGrass, Vec2(0, 0), 5)) {
        // Anchored at its lower left corner, so that position (0, 0) lines it up with the corner
        // of the layer.
        grass->setAnchorPoint(Vec2(0, 0));
    }

    Sprite* bigMonkey = stage_->makeFrame(key("monkey-tree-comp-big-monkey_%s.png"));
    if (bigMonkey) {
        // The tree part sits at a fixed share of the monkey's own size, read before it shrinks.
        const Size size = bigMonkey->getBoundingBox().size;
        Sprite* tree = stage_->makeFrame(key("monkey-tree-comp-big_%s.png"));
        if (tree) {
            tree->setPosition(size.width / 2.5f, size.height / 1.41f);
            // As a child the tree part scales with the monkey, so its position is in the monkey's
            // unscaled units: a monkey of 250 by 282 puts it at (100, 200).
            bigMonkey->addChild(tree);
        }
        bigMonkey->setAnchorPoint(Vec2(0, 0));
        bigMonkey->setPosition(point(1));
        // Full size, 0.5 * 2 = 1, is reached after 2 s, 0.4 s before the next step.
        bigMonkey->setScale(0.5f);
        bigMonkey->runAction(ScaleBy::create(2.f, 2.f));
        addChild(bigMonkey, 11);
    }
    stage_->after(2.4f, "addSecondMonkey", [this] { addSecondMonkey(); });
    return true;
}

void EndGameLayer1B::addSecondMonkey() {
    if (Sprite* trees = stage_->addFile(kTrees, Vec2(0, 0), 10)) {
        trees->setAnchorPoint(Vec2(0, 0));
    }
    stage_->addFrame(key("monkey-behind-tree3_%s.png"), point(2), 10);
    stage_->after(1.f, "addSecondMonkeyWithBanana", [this] { addSecondMonkeyWithBanana(); });
}

void EndGameLayer1B::addSecondMonkeyWithBanana() {
    stage_->addFrame(key("monkey-sit1_%s.png"), point(3), 6);
    // Tag 8 is for the tilt in againAddEyesAndActions(); the other seated picture is not touched
    // again and has no tag.
    stage_->addFrame(key("monkey-sit2_%s.png"), point(4), 6, 8);
    stage_->after(1.f, "addHandsonTree", [this] { addHandsonTree(); });
}

void EndGameLayer1B::addHandsonTree() {
    stage_->addFrame(key("monkey-behind-tree2_%s.png"), point(5), 10);
    stage_->after(1.f, "addMonkeyOnBranch", [this] { addMonkeyOnBranch(); });
}

void EndGameLayer1B::addMonkeyOnBranch() {
    stage_->addFrame(key("monkey-Tree_%s.png"), point(6), 12);
    stage_->addFrame(key("monkey-Tree2_%s.png"), point(7), 12, 10);
    stage_->after(0.4f, "addMonkeyTwoMonkey", [this] { addMonkeyTwoMonkey(); });
}

void EndGameLayer1B::addMonkeyTwoMonkey() {
    stage_->addFrame(key("monkey-stand1_%s.png"), point(10), 6);
    stage_->addFrame(key("monkey-stand2_%s.png"), point(11), 6, 9);
    stage_->addFrame(key("monkey-arm1_%s.png"), point(8), 7);
    // Tag 1 is the arm that raplaceEyesAddCharacters() raises; tag 9 above is tilted in
    // againAddEyesAndActions().
    stage_->addFrame(key("monkey-arm2_%s.png"), point(9), 6, 1);
    stage_->after(1.f, "addbottomRightMonkey", [this] { addbottomRightMonkey(); });
}

void EndGameLayer1B::addbottomRightMonkey() {
    stage_->addFrame(key("monkey6-arm1_%s.png"), point(12), 8);
    // Tag 2 is the second arm, which later moves to point 18 and back to point 13.
    stage_->addFrame(key("monkey6-arm2_%s.png"), point(13), 7, 2);
    stage_->after(1.f, "raplaceEyesAddCharacters", [this] { raplaceEyesAddCharacters(); });
}

void EndGameLayer1B::raplaceEyesAddCharacters() {
    static const char* const step = "raplaceEyesAddCharacters";
    // Tags 3 to 5 mark the closed eyes that removeEyes() takes away 0.45 s later, which makes the
    // blink.
    stage_->addFrame(key("monkey-behind-tree3-close-eye_%s.png"), point(14), 12, 3);
    stage_->addFrame(key("monkey6-close-eye_%s.png"), point(15), 9, 4);
    stage_->addFrame(key("monkey-arm1-close-eye_%s.png"), point(16), 8, 5);

    // The sprite stays and gets a new frame and place, so its tag still finds it for the next
    // change.
    if (Sprite* arm = stage_->child(1, step)) {
        stage_->show(arm, key("monkey-arm3_%s.png"));
        arm->setPosition(point(17));
    }
    if (Sprite* arm = stage_->child(2, step)) {
        stage_->show(arm, key("monkey6-arm3_%s.png"));
        arm->setPosition(point(18));
    }

    stage_->addFrame(key("monkey-with-grass_%s.png"), point(19), 5, 6);
    Sprite* legs = stage_->makeFrame(key("monkey-legs_%s.png"));
    if (legs) {
        // The pivot is the bottom centre, so the legs swing about their lower end. The turn lasts
        // 1.5 s and is still running when againAddEyesAndActions() comes 0.9 s later.
        legs->setAnchorPoint(Vec2(0.5f, 0));
        legs->setPosition(point(20));
        addChild(legs, 4, 7);
        legs->runAction(RotateBy::create(1.5f, 30.f));
    }
    stage_->after(0.45f, "removeEyes", [this] { removeEyes(); });
}

void EndGameLayer1B::removeEyes() {
    for (int tag : {3, 4, 5}) {
        stage_->remove(tag, "removeEyes");
    }
    stage_->after(0.45f, "againAddEyesAndActions", [this] { againAddEyesAndActions(); });
}

void EndGameLayer1B::againAddEyesAndActions() {
    static const char* const step = "againAddEyesAndActions";
    // Added without tags, as no later step removes these eyes.
    stage_->addFrame(key("monkey-behind-tree3-close-eye_%s.png"), point(14), 12);
    stage_->addFrame(key("monkey6-close-eye_%s.png"), point(15), 9);
    stage_->addFrame(key("monkey-arm1-close-eye_%s.png"), point(16), 8);

    // The first arm keeps the place it was raised to; the second goes back down to its first place.
    stage_->show(stage_->child(1, step), key("monkey-arm2_%s.png"));
    if (Sprite* arm = stage_->child(2, step)) {
        stage_->show(arm, key("monkey6-arm2_%s.png"));
        arm->setPosition(point(13));
    }

    // The legs' rotation starts while their first one still runs, and from then on sets their angle alone.
    const struct {
        int tag;
        float degrees;
        float seconds;
    } turns[] = {{7, -30.f, 1.5f}, {6, -20.f, 1.5f}, {8, -5.f, 1.5f}, {9, 5.f, 1.5f}, {10, 10.f, 0.5f}};
    // The legs have turned about 30 * 0.9 / 1.5 = 18 degrees by now, so a turn of -30 from there
    // ends near -12. A tag without a sprite is skipped by run().
    for (const auto& turn : turns) {
        CelebrationStage::run(stage_->child(turn.tag, step), RotateBy::create(turn.seconds, turn.degrees));
    }

    const int level = GameManger::currentLevel;
    // The table has four rows, so the check keeps the index inside it. On another level no
    // characters join, and the chain still goes on to the praise.
    if (level >= 0 && level < 4) {
        for (int k = 0; k < kCharacters; ++k) {
            const CharacterLook& look = kCharacterLooks[level][k];
            if (Sprite* character = stage_->addFrame(look.frame, point(21 + k), 20)) {
                character->setScale(look.scale);
                character->setFlippedX(look.mirrored);
                character->setFlippedY(look.upsideDown);
            }
        }
    }
    stage_->after(1.f, "playPraises", [this] { playPraises(); });
}

void EndGameLayer1B::playPraises() {
    // With false the stage makes no stop calls, so the music begun in init() is not cut for the
    // praise.
    chosenPraise_ = stage_->playPraises(praiseNames, false, [this] { moveToMainMenu(); });
}

void EndGameLayer1B::moveToMainMenu() {
    EndGameScene::leave();
}
