/*
 * Plays the frog celebration as a chain of one-shot timers: each step changes a few sprites
 * through stage_ and then schedules the next, so control passes from callback to callback and no
 * update loop is involved. Three chains start in init: the first insect's walk, the left frog's
 * head from 1 s, and the ladybug. Each eating step fans out into the dance, the tongue and head
 * returning, a moth and the butterfly eyes. The first also starts the second insect, the second
 * the praise and thereby the exit. Steps find their sprites again by tag, so tags and delays have
 * to stay in step.
 */
#include "ending/EndGameLayer1D.h"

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
const char* const kPond = "LS1d-EndingScreen-bg.jpg";

// Tags by which later timers find a sprite again. They share one number space with the literal
// tags used below, 4 to 6 and 8 to 10 for the tongue pieces and 101 to 105 for the dancers, so a
// new tag must avoid those too.
constexpr int kLeftFace = 1;
constexpr int kRightFace = 2;
constexpr int kFirstInsect = 3;
constexpr int kSecondInsect = 7;
constexpr int kLeftButterflyEyes = 25;
constexpr int kRightButterflyEyes = 26;
constexpr int kWorm = 200;
constexpr int kLadyBug = 201;

// Pictures in one insect cycle, numbered from 1. At 0.03 s each the walk repeats every 0.78 s; at
// 0.01 s each the dance run repeats every 0.26 s.
constexpr int kInsectFrames = 26;

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid and can be read before a layer exists. A picture added with addFile belongs here as
// well, or it is not decoded ahead.
const std::vector<std::string>& EndGameLayer1D::pictures() {
    static const std::vector<std::string> list = {kPond};
    return list;
}

EndGameLayer1D* EndGameLayer1D::create() {
    return createAutoreleased<EndGameLayer1D>();
}

EndGameLayer1D::~EndGameLayer1D() = default;

// Looks up a numbered place in the table that initPositions filled and narrows it to the engine's
// float coordinates. It gives useful places only after initPositions has run.
Vec2 EndGameLayer1D::point(int n) const {
    const rules::CelebrationPoint p = positions.point(n);
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

// Puts the level key into a picture name: with a key "x", "char_%s.png" becomes "char_x.png".
// levelKey must be set first.
std::string EndGameLayer1D::insect(const char* pattern) const {
    return celebrationFrameName(pattern, levelKey);
}

// Builds the names afresh from the current level key, counting from 1 up to and including 26, in
// playing order.
std::vector<std::string> EndGameLayer1D::insectFrames() const {
    std::vector<std::string> frames;
    for (int i = 1; i <= kInsectFrames; ++i) {
        frames.push_back(celebrationFrameName("char_ani_%s_%d.png", levelKey, i));
    }
    return frames;
}

// Key and table are both chosen for the Frogs celebration, so the point numbers used in this class
// have a meaning only in that table.
void EndGameLayer1D::initPositions() {
    levelKey = rules::celebrationLevelKey(rules::Celebration::Frogs, GameManger::currentLevel);
    positions = rules::CelebrationPositions::forProfile(rules::Celebration::Frogs, GameManger::getProfileIndex());
}

// The order matters: the stage, the level key and positions, and the window size must all be in
// place before the first sprite is added, because placing sprites reads every one of them. Only a
// failing base init makes this fail.
bool EndGameLayer1D::init() {
    if (!Layer::init()) {
        return false;
    }
    stage_ = std::make_unique<CelebrationStage>(this, "EndGameLayer1D");
    initPositions();
    praiseNames = rules::praiseNames();
    SoundController::playEndGameMusic1d();
    winSize = Director::getInstance()->getVisibleSize();
    stage_->setWinSize(winSize);

    // Depth runs from the pond at -1 through dancers and moths at 0, walking insects at 1, the
    // ladybug at 5 and the worm at 30 to bodies at 50, faces at 51, tongues at 53 to 55, eyes at
    // 60 and grass at 100. Insects therefore pass behind the frogs, and the grass covers
    // everything.
    stage_->addFile(kPond, Vec2(winSize.width / 2, winSize.height / 2), -1);
    stage_->addFrame("grass-01.png", point(29), 100);
    stage_->addFrame("grass-02.png", point(30), 100);
    stage_->addFrame("frog-body.png", point(1), 50);
    stage_->addFrame("frog-face-07.png", point(2), 51, kLeftFace);
    stage_->addFrame("R-frog-body.png", point(3), 50);
    stage_->addFrame("R-frog-face-07.png", point(4), 51, kRightFace);
    walkInsect(5, kFirstInsect);
    // The head starts while the insect is still walking: 1 s, three steps of 0.24 s, then 0.22,
    // 0.05 and 0.1 s put the bite at 2.09 s, shortly before the 2.4 s walk would end.
    stage_->after(1.f, "starMovingLeftFrogHead", [this] { starMovingLeftFrogHead(); });
    addRightLadyBug();
    return true;
}

// ---- heads ----

void EndGameLayer1D::showFace(int tag, const char* frame, int pointNumber, const char* step) {
    // Picture and position change together, since each face picture has its own point in the
    // table. The sprite itself is kept, so its tag and depth stay valid for the next step.
    if (Sprite* face = stage_->child(tag, step)) {
        stage_->show(face, frame);
        face->setPosition(point(pointNumber));
    }
}

// First of four stretching steps through points 6, 7, 8 and 9. Each step schedules its successor,
// so a delay changed here shifts everything after it, including the second insect and the praise.
void EndGameLayer1D::starMovingLeftFrogHead() {
    showFace(kLeftFace, "frog-face-04.png", 6, "starMovingLeftFrogHead");
    stage_->after(0.24f, "starMovingLeftFrogHead1", [this] { starMovingLeftFrogHead1(); });
}

void EndGameLayer1D::starMovingLeftFrogHead1() {
    showFace(kLeftFace, "frog-face-03.png", 7, "starMovingLeftFrogHead1");
    stage_->after(0.24f, "starMovingLeftFrogHead2", [this] { starMovingLeftFrogHead2(); });
}

void EndGameLayer1D::starMovingLeftFrogHead2() {
    showFace(kLeftFace, "frog-face-02.png", 8, "starMovingLeftFrogHead2");
    stage_->after(0.24f, "starMovingLeftFrogHead3", [this] { starMovingLeftFrogHead3(); });
}

void EndGameLayer1D::starMovingLeftFrogHead3() {
    showFace(kLeftFace, "frog-face-01.png", 9, "starMovingLeftFrogHead3");
    // The tongue waits for the last stretching picture, because its pieces are placed to fit the
    // head at point 9.
    stage_->after(0.22f, "addFirstTongue", [this] { addFirstTongue(); });
}

// The way back starts at picture 02, as 01 is already showing, and uses the same points in
// reverse: 8, 7, 6 and finally 2, the resting place set in init.
void EndGameLayer1D::starRemovingLeftFrogHead2() {
    showFace(kLeftFace, "frog-face-02.png", 8, "starRemovingLeftFrogHead2");
    stage_->after(0.24f, "starRemovingLeftFrogHead1", [this] { starRemovingLeftFrogHead1(); });
}

void EndGameLayer1D::starRemovingLeftFrogHead1() {
    showFace(kLeftFace, "frog-face-03.png", 7, "starRemovingLeftFrogHead1");
    stage_->after(0.24f, "starRemovingLeftFrogHead", [this] { starRemovingLeftFrogHead(); });
}

void EndGameLayer1D::starRemovingLeftFrogHead() {
    showFace(kLeftFace, "frog-face-04.png", 6, "starRemovingLeftFrogHead");
    stage_->after(0.24f, "starRemovingLeftFrogHead3", [this] { starRemovingLeftFrogHead3(); });
}

void EndGameLayer1D::starRemovingLeftFrogHead3() {
    showFace(kLeftFace, "frog-face-07.png", 2, "starRemovingLeftFrogHead3");
}

void EndGameLayer1D::starMovingRightFrogHead() {
    showFace(kRightFace, "R-frog-face-04.png", 25, "starMovingRightFrogHead");
    stage_->after(0.24f, "starMovingRightFrogHead1", [this] { starMovingRightFrogHead1(); });
}

void EndGameLayer1D::starMovingRightFrogHead1() {
    showFace(kRightFace, "R-frog-face-03.png", 26, "starMovingRightFrogHead1");
    stage_->after(0.24f, "starMovingRightFrogHead2", [this] { starMovingRightFrogHead2(); });
}

void EndGameLayer1D::starMovingRightFrogHead2() {
    showFace(kRightFace, "R-frog-face-02.png", 27, "starMovingRightFrogHead2");
    stage_->after(0.24f, "starMovingRightFrogHead3", [this] { starMovingRightFrogHead3(); });
}

void EndGameLayer1D::starMovingRightFrogHead3() {
    showFace(kRightFace, "R-frog-face-01.png", 28, "starMovingRightFrogHead3");
    stage_->after(0.22f, "addFirstTongueRight", [this] { addFirstTongueRight(); });
}

// Reverses the right stretch through points 27, 26 and 25, ending at point 4, where init placed
// the resting face.
void EndGameLayer1D::starRemovingRightFrogHead2() {
    showFace(kRightFace, "R-frog-face-02.png", 27, "starRemovingRightFrogHead2");
    stage_->after(0.24f, "starRemovingRightFrogHead1", [this] { starRemovingRightFrogHead1(); });
}

void EndGameLayer1D::starRemovingRightFrogHead1() {
    showFace(kRightFace, "R-frog-face-03.png", 26, "starRemovingRightFrogHead1");
    stage_->after(0.24f, "starRemovingRightFrogHead", [this] { starRemovingRightFrogHead(); });
}

void EndGameLayer1D::starRemovingRightFrogHead() {
    showFace(kRightFace, "R-frog-face-04.png", 25, "starRemovingRightFrogHead");
    stage_->after(0.24f, "starRemovingRightFrogHead3", [this] { starRemovingRightFrogHead3(); });
}

void EndGameLayer1D::starRemovingRightFrogHead3() {
    showFace(kRightFace, "R-frog-face-07.png", 4, "starRemovingRightFrogHead3");
}

// ---- tongues ----

void EndGameLayer1D::addFirstTongue() {
    // The pieces get tags 4, 5 and 6 in the order they appear, each one depth higher than the
    // last, so later pieces overlap earlier ones.
    stage_->addFrame("L-frog-tongue-03.png", point(10), 53, 4);
    stage_->after(0.05f, "addFirstTongue1", [this] { addFirstTongue1(); });
}

void EndGameLayer1D::addFirstTongue1() {
    stage_->addFrame("L-frog-tongue-02.png", point(11), 54, 5);
    stage_->addFrame("L-frog-tongue-01.png", point(12), 55, 6);
    stage_->after(0.1f, "removeFirstEatbleBug", [this] { removeFirstEatbleBug(); });
}

void EndGameLayer1D::addFirstTongueRight() {
    // The right tongue uses tags 8, 9 and 10; tag 7 between the two sets belongs to the second
    // insect.
    stage_->addFrame("R-frog-tongue-03.png", point(21), 53, 8);
    stage_->after(0.05f, "addFirstTongue1Right", [this] { addFirstTongue1Right(); });
}

void EndGameLayer1D::addFirstTongue1Right() {
    stage_->addFrame("R-frog-tongue-02.png", point(22), 54, 9);
    stage_->addFrame("R-frog-tongue-01.png", point(23), 55, 10);
    stage_->after(0.1f, "removeSecondEatbleBug", [this] { removeSecondEatbleBug(); });
}

void EndGameLayer1D::removeFirstTongue() {
    // Takes the pieces away in the reverse of the order they were added: 6, 5, 4, with 0.05 s
    // between them.
    stage_->remove(6, "removeFirstTongue");
    stage_->after(0.05f, "removeFirstTongue1", [this] { removeFirstTongue1(); });
}

void EndGameLayer1D::removeFirstTongue1() {
    stage_->remove(5, "removeFirstTongue1");
    stage_->after(0.05f, "removeFirstTongue2", [this] { removeFirstTongue2(); });
}

void EndGameLayer1D::removeFirstTongue2() {
    stage_->remove(4, "removeFirstTongue2");
}

// The right tongue goes back tip-last, unlike the left one.
void EndGameLayer1D::removeSecondTongue() {
    // The removal order is 8, 10, 9, so the piece that was added first disappears first.
    stage_->remove(8, "removeSecondTongue");
    stage_->after(0.05f, "removeSecondTongue1", [this] { removeSecondTongue1(); });
}

void EndGameLayer1D::removeSecondTongue1() {
    stage_->remove(10, "removeSecondTongue1");
    stage_->after(0.05f, "removeSecondTongue2", [this] { removeSecondTongue2(); });
}

void EndGameLayer1D::removeSecondTongue2() {
    stage_->remove(9, "removeSecondTongue2");
}

// ---- insects ----

void EndGameLayer1D::walkInsect(int endPoint, int tag) {
    // The end point also fixes the start: x is 0 and y lies 100 below the end, so the insect
    // climbs slightly as it walks. This holds for the second insect too, which crosses from the
    // left edge to the right frog.
    const Vec2 end = point(endPoint);
    Sprite* bug = stage_->makeFrame(insect("char_ani_%s_1.png"));
    if (!bug) {
        return;
    }
    bug->setPosition(0, end.y - 100);
    addChild(bug, 1, tag);
    // The endless picture cycle and the 2.4 s move run side by side, so the cycle keeps going
    // after the insect arrives.
    CelebrationStage::run(bug, stage_->animateForever(insectFrames(), 0.03f, "the walking insect"));
    bug->runAction(MoveTo::create(2.4f, end));
}

// Runs 3.49 s into the celebration. The right frog bites 2.34 s later, again just before the 2.4 s
// walk would end.
void EndGameLayer1D::moveSecondEatbleBug() {
    walkInsect(20, kSecondInsect);
    stage_->after(1.25f, "starMovingRightFrogHead", [this] { starMovingRightFrogHead(); });
}

// The insect is swallowed where it stands: it shrinks to nothing and stays in the layer. Its walking animation
// goes on, so the caught picture shows only until the next animation frame.
void EndGameLayer1D::eat(int tag, const char* step) {
    if (Sprite* bug = stage_->child(tag, step)) {
        stage_->show(bug, insect("char_%s.png"));
        // Scaling by 0 multiplies the current size down to nothing in 0.2 s. The sprite keeps its
        // tag, which is why the second insect needs one of its own.
        bug->runAction(ScaleBy::create(0.2f, 0.f));
    }
}

// All delays count from the bite at 2.09 s, not from each other. The tongue begins to go at 0.2 s,
// when the insect has shrunk away, and the head follows at 0.25 s. The moth enters at 0.655 s, as
// the dance that began at 0.15 s and lasts 0.505 s comes to its end.
void EndGameLayer1D::removeFirstEatbleBug() {
    eat(kFirstInsect, "removeFirstEatbleBug");
    stage_->after(0.15f, "charAnimationStart", [this] { charAnimationStart(); });
    stage_->after(0.2f, "removeFirstTongue", [this] { removeFirstTongue(); });
    stage_->after(0.25f, "starRemovingLeftFrogHead2", [this] { starRemovingLeftFrogHead2(); });
    stage_->after(0.655f, "moveMothLeftToRight", [this] { moveMothLeftToRight(); });
    stage_->after(1.f, "simuLateBigEyesFlies", [this] { simuLateBigEyesFlies(); });
    stage_->after(1.4f, "moveSecondEatbleBug", [this] { moveSecondEatbleBug(); });
}

// Repeats the first bite's timetable at 5.83 s for the right frog, with the worm added. The first
// dance and the first eyes are over by then, so their tags are free to be used again.
void EndGameLayer1D::removeSecondEatbleBug() {
    eat(kSecondInsect, "removeSecondEatbleBug");
    stage_->after(0.15f, "charAnimationStart", [this] { charAnimationStart(); });
    stage_->after(0.2f, "removeSecondTongue", [this] { removeSecondTongue(); });
    stage_->after(0.25f, "starRemovingRightFrogHead2", [this] { starRemovingRightFrogHead2(); });
    stage_->after(0.655f, "moveMothRightToLeft", [this] { moveMothRightToLeft(); });
    stage_->after(1.f, "simuLateBigEyesFlies", [this] {
        simuLateBigEyesFlies();
        addWorm();
    });
    // The last eyes come 3.2 s after the bite; the pair added at 1 s is gone by 1.4 s, so the two
    // pairs do not meet. The praise follows at 4.4 s, which is 5.83 + 4.4 = 10.23 s overall.
    stage_->after(3.2f, "simuLateBigEyesFliesLast", [this] { simuLateBigEyesFliesLast(); });
    stage_->after(4.4f, "playPraises", [this] { playPraises(); });
}

// ---- butterfly eyes ----

void EndGameLayer1D::butterflyEyes(const char* left, const char* right, bool add, const char* step) {
    // With add set, two new sprites are laid over the faces at depth 60; otherwise the pictures of
    // the existing pair are exchanged. A call that adds must therefore come before one that
    // exchanges, and the pair must be removed before it is added again.
    if (add) {
        stage_->addFrame(left, point(18), 60, kLeftButterflyEyes);
        stage_->addFrame(right, point(19), 60, kRightButterflyEyes);
        return;
    }
    stage_->show(stage_->child(kLeftButterflyEyes, step), left);
    stage_->show(stage_->child(kRightButterflyEyes, step), right);
}

// One blink takes 0.4 s: picture 06, then 05 after 0.2 s, then both sprites are removed after
// another 0.2 s.
void EndGameLayer1D::simuLateBigEyesFlies() {
    butterflyEyes("frog-face-06-butterfly.png", "R-frog-face-06-butterfly.png", true, "simuLateBigEyesFlies");
    stage_->after(0.2f, "simuLateBigEyesFlies1", [this] { simuLateBigEyesFlies1(); });
}

void EndGameLayer1D::simuLateBigEyesFlies1() {
    butterflyEyes("frog-face-05-butterfly.png", "R-frog-face-05-butterfly.png", false, "simuLateBigEyesFlies1");
    stage_->after(0.2f, "simuLateBigEyesFlies2", [this] { simuLateBigEyesFlies2(); });
}

void EndGameLayer1D::simuLateBigEyesFlies2() {
    stage_->remove(kLeftButterflyEyes, "simuLateBigEyesFlies2");
    stage_->remove(kRightButterflyEyes, "simuLateBigEyesFlies2");
}

// Uses the same two pictures as the earlier blinks but schedules no removal, so the eyes remain
// while the praise is shown.
void EndGameLayer1D::simuLateBigEyesFliesLast() {
    butterflyEyes("frog-face-06-butterfly.png", "R-frog-face-06-butterfly.png", true, "simuLateBigEyesFliesLast");
    stage_->after(0.2f, "simuLateBigEyesFlies1Last", [this] { simuLateBigEyesFlies1Last(); });
}

void EndGameLayer1D::simuLateBigEyesFlies1Last() {
    butterflyEyes("frog-face-05-butterfly.png", "R-frog-face-05-butterfly.png", false, "simuLateBigEyesFlies1Last");
}

// ---- the dance ----

Sprite* EndGameLayer1D::runningInsect(const Vec2& from, const Vec2& to, bool mirrored, int tag) {
    // Returns null when the picture cannot be made. The caller chooses the tag and has to remove
    // the sprite by it, because the picture cycle never ends by itself.
    Sprite* bug = stage_->makeFrame(insect("char_ani_%s_1.png"));
    if (!bug) {
        return nullptr;
    }
    bug->setPosition(from);
    addChild(bug, 0, tag);
    CelebrationStage::run(bug, stage_->animateForever(insectFrames(), 0.01f, "the dancing insect"));
    // The flip takes no time, so the insect is already turned when its 0.2 s move begins.
    bug->runAction(Sequence::create({mirrored ? FlipX::create(true) : nullptr, MoveTo::create(0.2f, to)}));
    return bug;
}

// Three insects run in level with their places: one from the left edge, two from the right edge
// and mirrored. A dancer's tag is 101 plus its point number minus 13, so point 15 gives tag 103.
void EndGameLayer1D::charAnimationStart() {
    const float W = winSize.width;
    runningInsect(Vec2(0, point(13).y), point(13), false, 101);
    runningInsect(Vec2(W, point(15).y), point(15), true, 103);
    runningInsect(Vec2(W, point(16).y), point(16), true, 104);
    stage_->after(0.2f, "charAnimationStart1", [this] { charAnimationStart1(); });
}

void EndGameLayer1D::charAnimationStart1() {
    // The runners are replaced by still pictures under the same tags, so they have to go before
    // the new ones are added.
    for (int tag : {101, 103, 104}) {
        stage_->remove(tag, "charAnimationStart1");
    }
    // One angle in degrees for each of the points 13 to 17, in order: the dancer at point 14, tag
    // 102, is turned by 200 and the last one not at all. The loop count must match this list.
    const float turns[] = {20.f, 200.f, -20.f, 10.f, 0.f};
    for (int i = 0; i < 5; ++i) {
        if (Sprite* bug = stage_->addFrame(insect("char_af_%s.png"), point(13 + i), 0, 101 + i)) {
            bug->runAction(RotateBy::create(0.f, turns[i]));
        }
    }
    stage_->after(0.1f, "charAnimationStart2", [this] { charAnimationStart2(); });
}

// All five posing insects are removed, but only those at points 13, 15 and 16 run out again. They
// leave by the edge they came from, so the mirroring is the opposite of the way in.
void EndGameLayer1D::charAnimationStart2() {
    for (int tag = 101; tag <= 105; ++tag) {
        stage_->remove(tag, "charAnimationStart2");
    }
    const float W = winSize.width;
    runningInsect(point(13), Vec2(0, point(13).y), true, 101);
    runningInsect(point(15), Vec2(W, point(15).y), false, 103);
    runningInsect(point(16), Vec2(W, point(16).y), false, 104);
    // Slightly longer than the 0.2 s run, so the insects reach the edge before they are removed.
    stage_->after(0.205f, "charAnimationStart3", [this] { charAnimationStart3(); });
}

void EndGameLayer1D::charAnimationStart3() {
    for (int tag : {101, 103, 104}) {
        stage_->remove(tag, "charAnimationStart3");
    }
}

// ---- moths, ladybug, worm ----

void EndGameLayer1D::moth(bool leftToRight, float y) {
    Sprite* moth = stage_->makeFrame("moth_1.png");
    if (!moth) {
        return;
    }
    // Half the picture's width beyond either edge puts a centred sprite just out of view. With a
    // width of 100 and a window of 1000, the moth flies between x = -50 and x = 1050.
    const float w = moth->getBoundingBox().size.width;
    const float left = -w / 2;
    const float right = winSize.width + w / 2;
    moth->setPosition(leftToRight ? left : right, y);
    addChild(moth, 0);
    std::vector<std::string> frames;
    for (int i = 1; i <= 12; ++i) {
        frames.push_back("moth_" + std::to_string(i) + ".png");
    }
    CelebrationStage::run(moth, stage_->animateForever(frames, 0.07f, "the moth"));
    // Only the flight to the right is mirrored, the reverse of the insects, which are mirrored
    // when they run to the left.
    if (leftToRight) {
        moth->runAction(FlipX::create(true));
    }
    moth->runAction(MoveTo::create(2.7f, Vec2(leftToRight ? right : left, y)));
}

void EndGameLayer1D::moveMothLeftToRight() {
    moth(true, 0.8f * winSize.height);
}

void EndGameLayer1D::moveMothRightToLeft() {
    moth(false, 0.6f * winSize.height);
}

// One leg of the climb: a new picture speed and a new height to reach within the given seconds.
// Without the ladybug it does nothing, though the callers' timers still go on.
void EndGameLayer1D::ladyBugStep(float frameDelay, float toY, float seconds, const char* step) {
    Sprite* bug = stage_->child(kLadyBug, step);
    if (!bug) {
        return;
    }
    // The previous leg's endless cycle would otherwise keep running beside the new one. Stopping a
    // move just before its end does no lasting harm, since the next leg aims at a fixed height.
    bug->stopAllActions();
    std::vector<std::string> frames;
    for (int i = 1; i <= 12; ++i) {
        frames.push_back("lady_" + std::to_string(i) + ".png");
    }
    CelebrationStage::run(bug, stage_->animateForever(frames, frameDelay, "the ladybug"));
    bug->runAction(MoveTo::create(seconds, Vec2(bug->getPositionX(), toY)));
}

// The legs last 3, 2, 2 and 1.5 s, each timer matching its move. The ladybug climbs 0.2, 0.35,
// 0.15 and 0.45 window heights in them, and the two faster legs use the shorter picture delay.
void EndGameLayer1D::addRightLadyBug() {
    if (Sprite* bug = stage_->makeFrame("lady_1.png")) {
        // The x set here holds for the whole climb. A picture 70 wide is placed 20 in from the
        // right edge, so part of a centred sprite lies outside the window.
        bug->setPosition(winSize.width - bug->getBoundingBox().size.width / 3.5f, 0.05f * winSize.height);
        addChild(bug, 5, kLadyBug);
    }
    ladyBugStep(0.07f, 0.25f * winSize.height, 3.f, "addRightLadyBug");
    stage_->after(3.f, "addRightLadyBug1", [this] { addRightLadyBug1(); });
}

void EndGameLayer1D::addRightLadyBug1() {
    ladyBugStep(0.03f, 0.6f * winSize.height, 2.f, "addRightLadyBug1");
    stage_->after(2.f, "addRightLadyBug2", [this] { addRightLadyBug2(); });
}

void EndGameLayer1D::addRightLadyBug2() {
    ladyBugStep(0.07f, 0.75f * winSize.height, 2.f, "addRightLadyBug2");
    stage_->after(2.f, "addRightLadyBug3", [this] { addRightLadyBug3(); });
}

void EndGameLayer1D::addRightLadyBug3() {
    // The target of 1.2 window heights lies above the top edge, so the ladybug climbs out of view,
    // 8.5 s after the start.
    ladyBugStep(0.03f, 1.2f * winSize.height, 1.5f, "addRightLadyBug3");
}

// Shown together with the second pair of butterfly eyes and removed after 1 s, in the middle of
// the second moth's flight.
void EndGameLayer1D::addWorm() {
    stage_->addFrame("worm.png", point(24), 30, kWorm);
    stage_->after(1.f, "removeWorm", [this] { removeWorm(); });
}

void EndGameLayer1D::removeWorm() {
    stage_->remove(kWorm, "removeWorm");
}

// The praise returned by the stage is kept for getChosenPraise. Leaving is handed over as a
// callback, so the stage decides when moveToMainMenu runs.
void EndGameLayer1D::playPraises() {
    chosenPraise_ = stage_->playPraises(praiseNames, true, [this] { moveToMainMenu(); });
}

void EndGameLayer1D::moveToMainMenu() {
    EndGameScene::leave();
}
