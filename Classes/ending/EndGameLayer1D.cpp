/*
 * Plays the frog ending as several timer chains that run side by side. The main chain walks an
 * insect in, turns the left frog's head, shoots the tongue and swallows the insect; that catch
 * starts the dance, the way back of tongue and head, a moth and the butterfly eyes, and then the
 * same sequence for the right frog. The second catch also schedules the praise and so the exit,
 * while the ladybug climbs on a chain of its own. The chains meet only through sprite tags and
 * delays, so a changed delay must be checked against the chains running beside it.
 */
#include "ending/EndGameLayer1D.h"

#include "ending/EndGameScene.h"
#include "sound/SoundController.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The one picture the layer reads whole.
const char* const kPond = "LS1d-EndingScreen-bg.jpg";

// The layer's named points (numbered as in the frog table).
enum class FrogPoint {
    // These values count up from 1 and select entries in the position table, so the order must
    // match it: Dancer1 is 13, SecondInsectEnd is 20 and Grass2 is 30. New names can go only where
    // the table has a matching entry.
    LeftBody = 1,
    LeftFaceAtRest,
    RightBody,
    RightFaceAtRest,
    FirstInsectEnd,
    LeftFace04,
    LeftFace03,
    LeftFace02,
    LeftFace01,
    LeftTongue03,
    LeftTongue02,
    LeftTongue01,
    Dancer1,
    Dancer2,
    Dancer3,
    Dancer4,
    Dancer5,
    LeftButterflyFace,
    RightButterflyFace,
    SecondInsectEnd,
    RightTongue03,
    RightTongue02,
    RightTongue01,
    Worm,
    RightFace04,
    RightFace03,
    RightFace02,
    RightFace01,
    Grass1,
    Grass2
};

// The sprites later steps find again, by their tags.
enum FrogSprite {
    // A face keeps one tag through its changes of picture, while each piece of tongue has its own
    // because the pieces come and go separately. The two insects need different tags, since the
    // first stays in the layer after it is eaten.
    kLeftFace = 1,
    kRightFace = 2,
    kFirstInsect = 3,
    kLeftTongue03 = 4,
    kLeftTongue02 = 5,
    kLeftTongue01 = 6,
    kSecondInsect = 7,
    kRightTongue03 = 8,
    kRightTongue02 = 9,
    kRightTongue01 = 10,
    kLeftButterflyFace = 25,
    kRightButterflyFace = 26,
    kDancer1 = 101,
    kDancer2 = 102,
    kDancer3 = 103,
    kDancer4 = 104,
    kDancer5 = 105,
    kWorm = 200,
    kLadyBug = 201
};

// Drawing order.
constexpr int kDancersAndMothsZ = 0;
// The walking insects pass in front of dancers and moths but behind the frogs, so a tongue always
// covers the insect it catches.
constexpr int kWalkingInsectZ = 1;
constexpr int kLadyBugZ = 5;
constexpr int kWormZ = 30;
constexpr int kFrogBodyZ = 50;
constexpr int kFrogFaceZ = 51;
// The three pieces overlap, with 01 on top and 03 lowest, yet still above the face.
constexpr int kTongue03Z = 53;
constexpr int kTongue02Z = 54;
constexpr int kTongue01Z = 55;
// The butterfly face is laid over the normal face, which stays in place below it and shows again
// once the overlay is removed.
constexpr int kButterflyFaceZ = 60;
constexpr int kGrassZ = 100;

constexpr int kInsectFrames = 26;
constexpr int kMothFrames = 12;
constexpr int kLadyBugFrames = 12;

} // namespace

const std::vector<std::string>& EndGameLayer1D::pictures() {
    static const std::vector<std::string> list = {kPond};
    return list;
}

EndGameLayer1D* EndGameLayer1D::create() {
    return createAutoreleased<EndGameLayer1D>();
}

EndGameLayer1D::~EndGameLayer1D() = default;

// The caller picks the pace, while the 26 pictures stay the same: at 0.03 s a round takes 0.78 s,
// at 0.01 s only 0.26 s.
CelebrationStage::FrameLoop EndGameLayer1D::insectLoop(float delay, const char* what) const {
    return {celebrationFrames("char_ani_%s_%d.png", places_.levelKey(), 1, kInsectFrames), delay, what};
}

void EndGameLayer1D::initPositions() {
    places_.load(rules::Celebration::Frogs);
}

bool EndGameLayer1D::init() {
    if (!Layer::init()) {
        return false;
    }
    // The table must be loaded before the first sprite is placed, and the window read before the
    // ladybug is put at its right edge.
    initPositions();
    SoundController::playEndGameMusic1d();
    stage_.readWindow();

    stage_.addBackground(kPond);
    stage_.addFrame("grass-01.png", places_.at(FrogPoint::Grass1), kGrassZ);
    stage_.addFrame("grass-02.png", places_.at(FrogPoint::Grass2), kGrassZ);
    stage_.addFrame("frog-body.png", places_.at(FrogPoint::LeftBody), kFrogBodyZ);
    stage_.addFrame("frog-face-07.png", places_.at(FrogPoint::LeftFaceAtRest), kFrogFaceZ, kLeftFace);
    stage_.addFrame("R-frog-body.png", places_.at(FrogPoint::RightBody), kFrogBodyZ);
    stage_.addFrame("R-frog-face-07.png", places_.at(FrogPoint::RightFaceAtRest), kFrogFaceZ, kRightFace);
    walkInsect(places_.at(FrogPoint::FirstInsectEnd), kFirstInsect);
    // The head starts to turn 1 s into the insect's walk of 2.4 s. Three head steps of 0.24 s,
    // 0.22 s before the tongue and 0.15 s for the tongue put the catch at about 2.09 s, shortly
    // before the walk would end.
    script_.after(1.f, "starMovingLeftFrogHead", this, &EndGameLayer1D::starMovingLeftFrogHead);
    addRightLadyBug();
    return true;
}

// ---- heads: each step shows one picture of the face at its own point ----

void EndGameLayer1D::starMovingLeftFrogHead() {
    // The face sprite is kept and only its picture and position change. Each picture has its own
    // point in the table, so the two must be changed as a pair.
    stage_.pose(kLeftFace, "frog-face-04.png", places_.at(FrogPoint::LeftFace04), "starMovingLeftFrogHead");
    script_.after(0.24f, "starMovingLeftFrogHead1", this, &EndGameLayer1D::starMovingLeftFrogHead1);
}

void EndGameLayer1D::starMovingLeftFrogHead1() {
    stage_.pose(kLeftFace, "frog-face-03.png", places_.at(FrogPoint::LeftFace03), "starMovingLeftFrogHead1");
    script_.after(0.24f, "starMovingLeftFrogHead2", this, &EndGameLayer1D::starMovingLeftFrogHead2);
}

void EndGameLayer1D::starMovingLeftFrogHead2() {
    stage_.pose(kLeftFace, "frog-face-02.png", places_.at(FrogPoint::LeftFace02), "starMovingLeftFrogHead2");
    script_.after(0.24f, "starMovingLeftFrogHead3", this, &EndGameLayer1D::starMovingLeftFrogHead3);
}

void EndGameLayer1D::starMovingLeftFrogHead3() {
    stage_.pose(kLeftFace, "frog-face-01.png", places_.at(FrogPoint::LeftFace01), "starMovingLeftFrogHead3");
    script_.after(0.22f, "addFirstTongue", this, &EndGameLayer1D::addFirstTongue);
}

// The way back starts at picture 02, because 01 is the one still showing. The names do not run in
// order: the steps go Head2, Head1, Head and finally Head3, which puts the face at rest 0.72 s
// after the first.
void EndGameLayer1D::starRemovingLeftFrogHead2() {
    stage_.pose(kLeftFace, "frog-face-02.png", places_.at(FrogPoint::LeftFace02), "starRemovingLeftFrogHead2");
    script_.after(0.24f, "starRemovingLeftFrogHead1", this, &EndGameLayer1D::starRemovingLeftFrogHead1);
}

void EndGameLayer1D::starRemovingLeftFrogHead1() {
    stage_.pose(kLeftFace, "frog-face-03.png", places_.at(FrogPoint::LeftFace03), "starRemovingLeftFrogHead1");
    script_.after(0.24f, "starRemovingLeftFrogHead", this, &EndGameLayer1D::starRemovingLeftFrogHead);
}

void EndGameLayer1D::starRemovingLeftFrogHead() {
    stage_.pose(kLeftFace, "frog-face-04.png", places_.at(FrogPoint::LeftFace04), "starRemovingLeftFrogHead");
    script_.after(0.24f, "starRemovingLeftFrogHead3", this, &EndGameLayer1D::starRemovingLeftFrogHead3);
}

void EndGameLayer1D::starRemovingLeftFrogHead3() {
    stage_.pose(kLeftFace, "frog-face-07.png", places_.at(FrogPoint::LeftFaceAtRest), "starRemovingLeftFrogHead3");
}

// The right frog repeats the left frog's steps and delays with its own pictures, points and tag. A
// change of pace on one side has to be made on the other if they are to stay alike.
void EndGameLayer1D::starMovingRightFrogHead() {
    stage_.pose(kRightFace, "R-frog-face-04.png", places_.at(FrogPoint::RightFace04), "starMovingRightFrogHead");
    script_.after(0.24f, "starMovingRightFrogHead1", this, &EndGameLayer1D::starMovingRightFrogHead1);
}

void EndGameLayer1D::starMovingRightFrogHead1() {
    stage_.pose(kRightFace, "R-frog-face-03.png", places_.at(FrogPoint::RightFace03), "starMovingRightFrogHead1");
    script_.after(0.24f, "starMovingRightFrogHead2", this, &EndGameLayer1D::starMovingRightFrogHead2);
}

void EndGameLayer1D::starMovingRightFrogHead2() {
    stage_.pose(kRightFace, "R-frog-face-02.png", places_.at(FrogPoint::RightFace02), "starMovingRightFrogHead2");
    script_.after(0.24f, "starMovingRightFrogHead3", this, &EndGameLayer1D::starMovingRightFrogHead3);
}

void EndGameLayer1D::starMovingRightFrogHead3() {
    stage_.pose(kRightFace, "R-frog-face-01.png", places_.at(FrogPoint::RightFace01), "starMovingRightFrogHead3");
    // As on the left, the tongue follows 0.22 s after the last head picture. This chain leads to
    // removeSecondEatbleBug, which ends the show instead of starting another insect.
    script_.after(0.22f, "addFirstTongueRight", this, &EndGameLayer1D::addFirstTongueRight);
}

void EndGameLayer1D::starRemovingRightFrogHead2() {
    stage_.pose(kRightFace, "R-frog-face-02.png", places_.at(FrogPoint::RightFace02), "starRemovingRightFrogHead2");
    script_.after(0.24f, "starRemovingRightFrogHead1", this, &EndGameLayer1D::starRemovingRightFrogHead1);
}

void EndGameLayer1D::starRemovingRightFrogHead1() {
    stage_.pose(kRightFace, "R-frog-face-03.png", places_.at(FrogPoint::RightFace03), "starRemovingRightFrogHead1");
    script_.after(0.24f, "starRemovingRightFrogHead", this, &EndGameLayer1D::starRemovingRightFrogHead);
}

void EndGameLayer1D::starRemovingRightFrogHead() {
    stage_.pose(kRightFace, "R-frog-face-04.png", places_.at(FrogPoint::RightFace04), "starRemovingRightFrogHead");
    script_.after(0.24f, "starRemovingRightFrogHead3", this, &EndGameLayer1D::starRemovingRightFrogHead3);
}

void EndGameLayer1D::starRemovingRightFrogHead3() {
    stage_.pose(kRightFace, "R-frog-face-07.png", places_.at(FrogPoint::RightFaceAtRest), "starRemovingRightFrogHead3");
}

// ---- tongues ----

void EndGameLayer1D::addFirstTongue() {
    // The lowest piece appears alone for 0.05 s, then the other two come together, so the tongue
    // seems to shoot out.
    stage_.addFrame("L-frog-tongue-03.png", places_.at(FrogPoint::LeftTongue03), kTongue03Z, kLeftTongue03);
    script_.after(0.05f, "addFirstTongue1", this, &EndGameLayer1D::addFirstTongue1);
}

void EndGameLayer1D::addFirstTongue1() {
    stage_.addFrame("L-frog-tongue-02.png", places_.at(FrogPoint::LeftTongue02), kTongue02Z, kLeftTongue02);
    stage_.addFrame("L-frog-tongue-01.png", places_.at(FrogPoint::LeftTongue01), kTongue01Z, kLeftTongue01);
    // The full tongue is visible for 0.1 s before the insect is caught, and for another 0.2 s
    // after that.
    script_.after(0.1f, "removeFirstEatbleBug", this, &EndGameLayer1D::removeFirstEatbleBug);
}

void EndGameLayer1D::addFirstTongueRight() {
    stage_.addFrame("R-frog-tongue-03.png", places_.at(FrogPoint::RightTongue03), kTongue03Z, kRightTongue03);
    script_.after(0.05f, "addFirstTongue1Right", this, &EndGameLayer1D::addFirstTongue1Right);
}

void EndGameLayer1D::addFirstTongue1Right() {
    stage_.addFrame("R-frog-tongue-02.png", places_.at(FrogPoint::RightTongue02), kTongue02Z, kRightTongue02);
    stage_.addFrame("R-frog-tongue-01.png", places_.at(FrogPoint::RightTongue01), kTongue01Z, kRightTongue01);
    script_.after(0.1f, "removeSecondEatbleBug", this, &EndGameLayer1D::removeSecondEatbleBug);
}

// The pieces leave at 0.2, 0.25 and 0.3 s after the catch. The head begins to turn back at 0.25 s,
// so the last piece is still there for 0.05 s of that turn.
void EndGameLayer1D::removeFirstTongue() {
    stage_.remove({kLeftTongue01}, "removeFirstTongue");
    script_.after(0.05f, "removeFirstTongue1", this, &EndGameLayer1D::removeFirstTongue1);
}

void EndGameLayer1D::removeFirstTongue1() {
    stage_.remove({kLeftTongue02}, "removeFirstTongue1");
    script_.after(0.05f, "removeFirstTongue2", this, &EndGameLayer1D::removeFirstTongue2);
}

void EndGameLayer1D::removeFirstTongue2() {
    stage_.remove({kLeftTongue03}, "removeFirstTongue2");
}

// The right tongue goes back tip-last, unlike the left one.
void EndGameLayer1D::removeSecondTongue() {
    // Each of these steps removes a single tag, so all three must run before the right tongue is
    // gone, 0.3 s after the catch.
    stage_.remove({kRightTongue03}, "removeSecondTongue");
    script_.after(0.05f, "removeSecondTongue1", this, &EndGameLayer1D::removeSecondTongue1);
}

void EndGameLayer1D::removeSecondTongue1() {
    stage_.remove({kRightTongue01}, "removeSecondTongue1");
    script_.after(0.05f, "removeSecondTongue2", this, &EndGameLayer1D::removeSecondTongue2);
}

void EndGameLayer1D::removeSecondTongue2() {
    stage_.remove({kRightTongue02}, "removeSecondTongue2");
}

// ---- insects ----

void EndGameLayer1D::walkInsect(const Vec2& end, int tag) {
    // The insect enters at the left edge, 100 units below its goal, and so climbs as it walks: for
    // a goal of (400, 300) it starts at (0, 200).
    Sprite* bug =
        stage_.place(stage_.makeFrame(places_.keyed("char_ani_%s_1.png")), Vec2(0, end.y - 100), kWalkingInsectZ, tag);
    stage_.travel(bug, insectLoop(0.03f, "the walking insect"), end, 2.4f);
}

void EndGameLayer1D::moveSecondEatbleBug() {
    walkInsect(places_.at(FrogPoint::SecondInsectEnd), kSecondInsect);
    // The second catch follows 1.25 + 0.72 + 0.22 + 0.15 = 2.34 s after this insect sets off,
    // again just before its walk of 2.4 s is over.
    script_.after(1.25f, "starMovingRightFrogHead", this, &EndGameLayer1D::starMovingRightFrogHead);
}

// The insect is swallowed where it stands: it shrinks to nothing and stays in the layer. Its walking animation
// goes on, so the caught picture shows only until the next animation frame.
void EndGameLayer1D::eat(int tag, const char* step) {
    if (Sprite* bug = stage_.child(tag, step)) {
        // The shrinking changes only the scale and stops no other action, so the walk also runs on
        // during these 0.2 s.
        stage_.show(bug, places_.keyed("char_%s.png"));
        bug->runAction(ScaleBy::create(0.2f, 0.f));
    }
}

void EndGameLayer1D::removeFirstEatbleBug() {
    eat(kFirstInsect, "removeFirstEatbleBug");
    script_.after(0.15f, "charAnimationStart", this, &EndGameLayer1D::charAnimationStart);
    script_.after(0.2f, "removeFirstTongue", this, &EndGameLayer1D::removeFirstTongue);
    script_.after(0.25f, "starRemovingLeftFrogHead2", this, &EndGameLayer1D::starRemovingLeftFrogHead2);
    script_.after(0.655f, "moveMothLeftToRight", this, &EndGameLayer1D::moveMothLeftToRight);
    // The head is back at rest after 0.25 + 0.72 = 0.97 s, so the butterfly eyes at 1 s cover the
    // resting face.
    script_.after(1.f, "simuLateBigEyesFlies", this, &EndGameLayer1D::simuLateBigEyesFlies);
    // The butterfly eyes last 0.4 s, so they are gone just as the second insect sets off at 1.4 s.
    script_.after(1.4f, "moveSecondEatbleBug", this, &EndGameLayer1D::moveSecondEatbleBug);
}

void EndGameLayer1D::removeSecondEatbleBug() {
    eat(kSecondInsect, "removeSecondEatbleBug");
    script_.after(0.15f, "charAnimationStart", this, &EndGameLayer1D::charAnimationStart);
    script_.after(0.2f, "removeSecondTongue", this, &EndGameLayer1D::removeSecondTongue);
    script_.after(0.25f, "starRemovingRightFrogHead2", this, &EndGameLayer1D::starRemovingRightFrogHead2);
    script_.after(0.655f, "moveMothRightToLeft", this, &EndGameLayer1D::moveMothRightToLeft);
    // Eyes and worm share one timer and so appear in the same moment; the worm belongs only to
    // this second round.
    script_.after(1.f, "simuLateBigEyesFlies", [this] {
        simuLateBigEyesFlies();
        addWorm();
    });
    // The earlier eyes are removed at 1.4 s and the worm at 2 s, which leaves the tags of the
    // butterfly faces free for the last pair.
    script_.after(3.2f, "simuLateBigEyesFliesLast", this, &EndGameLayer1D::simuLateBigEyesFliesLast);
    // The last change of the eyes comes at 3.4 s, so the praise starts 1 s later, about 10.23 s
    // after the scene began.
    script_.after(4.4f, "playPraises", this, &EndGameLayer1D::playPraises);
}

// ---- butterfly eyes ----

void EndGameLayer1D::simuLateBigEyesFlies() {
    stage_.addFrame("frog-face-06-butterfly.png", places_.at(FrogPoint::LeftButterflyFace), kButterflyFaceZ,
                    kLeftButterflyFace);
    stage_.addFrame("R-frog-face-06-butterfly.png", places_.at(FrogPoint::RightButterflyFace), kButterflyFaceZ,
                    kRightButterflyFace);
    script_.after(0.2f, "simuLateBigEyesFlies1", this, &EndGameLayer1D::simuLateBigEyesFlies1);
}

void EndGameLayer1D::simuLateBigEyesFlies1() {
    // Only the picture changes here; the sprite, its position and its tag stay, so the removal
    // that follows still finds it.
    stage_.show(kLeftButterflyFace, "frog-face-05-butterfly.png", "simuLateBigEyesFlies1");
    stage_.show(kRightButterflyFace, "R-frog-face-05-butterfly.png", "simuLateBigEyesFlies1");
    script_.after(0.2f, "simuLateBigEyesFlies2", this, &EndGameLayer1D::simuLateBigEyesFlies2);
}

void EndGameLayer1D::simuLateBigEyesFlies2() {
    stage_.remove({kLeftButterflyFace, kRightButterflyFace}, "simuLateBigEyesFlies2");
}

// The last butterfly eyes are the first ones again, but they stay until the scene ends.
void EndGameLayer1D::simuLateBigEyesFliesLast() {
    stage_.addFrame("frog-face-06-butterfly.png", places_.at(FrogPoint::LeftButterflyFace), kButterflyFaceZ,
                    kLeftButterflyFace);
    stage_.addFrame("R-frog-face-06-butterfly.png", places_.at(FrogPoint::RightButterflyFace), kButterflyFaceZ,
                    kRightButterflyFace);
    // This leads to a step of its own, which schedules nothing further; going on to
    // simuLateBigEyesFlies1 would remove the eyes after 0.2 s.
    script_.after(0.2f, "simuLateBigEyesFlies1Last", this, &EndGameLayer1D::simuLateBigEyesFlies1Last);
}

void EndGameLayer1D::simuLateBigEyesFlies1Last() {
    stage_.show(kLeftButterflyFace, "frog-face-05-butterfly.png", "simuLateBigEyesFlies1Last");
    stage_.show(kRightButterflyFace, "R-frog-face-05-butterfly.png", "simuLateBigEyesFlies1Last");
}

// ---- the dance: three insects run in, five strike a pose, three run out ----

void EndGameLayer1D::runningInsect(const Vec2& from, const Vec2& to, bool mirrored, int tag) {
    // The sprite starts on picture 1 of the same series that the loop plays. A run lasts 0.2 s, so
    // it ends before the 26 pictures have gone round once.
    Sprite* bug = stage_.place(stage_.makeFrame(places_.keyed("char_ani_%s_1.png")), from, kDancersAndMothsZ, tag);
    stage_.travel(bug, insectLoop(0.01f, "the dancing insect"), to, 0.2f, mirrored);
}

// Dancer 1 runs in from the left edge, 3 and 4 from the right, each at the height of its goal. The
// insect is mirrored when it runs to the left, so it faces the way it goes.
void EndGameLayer1D::charAnimationStart() {
    const float W = stage_.winSize().width;
    const Vec2 first = places_.at(FrogPoint::Dancer1);
    const Vec2 third = places_.at(FrogPoint::Dancer3);
    const Vec2 fourth = places_.at(FrogPoint::Dancer4);
    runningInsect(Vec2(0, first.y), first, false, kDancer1);
    runningInsect(Vec2(W, third.y), third, true, kDancer3);
    runningInsect(Vec2(W, fourth.y), fourth, true, kDancer4);
    script_.after(0.2f, "charAnimationStart1", this, &EndGameLayer1D::charAnimationStart1);
}

void EndGameLayer1D::charAnimationStart1() {
    // The runners are removed first because the posing sprites take over their tags. Dancers 2 and
    // 5 have no run and appear only for the pose.
    stage_.remove({kDancer1, kDancer3, kDancer4}, "charAnimationStart1");
    const struct {
        FrogPoint at;
        FrogSprite dancer;
        float degrees;
    } poses[] = {{FrogPoint::Dancer1, kDancer1, 20.f},
                 {FrogPoint::Dancer2, kDancer2, 200.f},
                 {FrogPoint::Dancer3, kDancer3, -20.f},
                 {FrogPoint::Dancer4, kDancer4, 10.f},
                 {FrogPoint::Dancer5, kDancer5, 0.f}};
    for (const auto& pose : poses) {
        // A RotateBy of 0 s turns the sprite in one go. The angle is relative to a newly added,
        // unturned sprite, so 200 degrees shows dancer 2 almost upside down.
        CelebrationStage::run(
            stage_.addFrame(places_.keyed("char_af_%s.png"), places_.at(pose.at), kDancersAndMothsZ, pose.dancer),
            RotateBy::create(0.f, pose.degrees));
    }
    script_.after(0.1f, "charAnimationStart2", this, &EndGameLayer1D::charAnimationStart2);
}

void EndGameLayer1D::charAnimationStart2() {
    stage_.remove({kDancer1, kDancer2, kDancer3, kDancer4, kDancer5}, "charAnimationStart2");
    const float W = stage_.winSize().width;
    const Vec2 first = places_.at(FrogPoint::Dancer1);
    const Vec2 third = places_.at(FrogPoint::Dancer3);
    const Vec2 fourth = places_.at(FrogPoint::Dancer4);
    runningInsect(first, Vec2(0, first.y), true, kDancer1);
    runningInsect(third, Vec2(W, third.y), false, kDancer3);
    runningInsect(fourth, Vec2(W, fourth.y), false, kDancer4);
    // The run out lasts 0.2 s, and the extra 0.005 s lets it finish before the runners are
    // removed. That also frees the tags for the second dance.
    script_.after(0.205f, "charAnimationStart3", this, &EndGameLayer1D::charAnimationStart3);
}

void EndGameLayer1D::charAnimationStart3() {
    stage_.remove({kDancer1, kDancer3, kDancer4}, "charAnimationStart3");
}

// ---- moths, ladybug, worm ----

void EndGameLayer1D::moveMothLeftToRight() {
    stage_.cross({"moth_1.png",
                  {celebrationFrames("moth_%d.png", "", 1, kMothFrames), 0.07f, "the moth"},
                  true,
                  0.8f,
                  0.8f,
                  2.7f,
                  kDancersAndMothsZ,
                  true});
}

// The crossing from the right is lower than the one from the left, at 0.6 instead of 0.8.
void EndGameLayer1D::moveMothRightToLeft() {
    stage_.cross({"moth_1.png",
                  {celebrationFrames("moth_%d.png", "", 1, kMothFrames), 0.07f, "the moth"},
                  false,
                  0.6f,
                  0.6f,
                  2.7f,
                  kDancersAndMothsZ,
                  false});
}

// The ladybug climbs the right edge; each step sets a new pace and a new height to reach.
void EndGameLayer1D::ladyBugStep(float frameDelay, float toHeight, float seconds, const char* step) {
    Sprite* bug = stage_.child(kLadyBug, step);
    // With no ladybug in the layer the step does nothing, but the calling methods still set their
    // next timer.
    if (!bug) {
        return;
    }
    // The former picture loop and climb must stop first, otherwise the old pace would run on
    // alongside the new one.
    bug->stopAllActions();
    // The goal height is a share of the window, and x is kept so the climb is straight up. The
    // short frame delay of 0.03 s goes with the fast parts: 0.35 of the height in 2 s and 0.45 in
    // 1.5 s.
    stage_.travel(bug, {celebrationFrames("lady_%d.png", "", 1, kLadyBugFrames), frameDelay, "the ladybug"},
                  Vec2(bug->getPositionX(), toHeight * stage_.winSize().height), seconds);
}

void EndGameLayer1D::addRightLadyBug() {
    const Size& window = stage_.winSize();
    if (Sprite* bug = stage_.makeFrame("lady_1.png")) {
        // With a centred anchor the ladybug hangs partly over the edge: in a window 1000 wide, one
        // 70 wide stands at x = 980 and reaches 15 beyond it.
        stage_.place(bug, Vec2(window.width - bug->getBoundingBox().size.width / 3.5f, 0.05f * window.height),
                     kLadyBugZ, kLadyBug);
    }
    ladyBugStep(0.07f, 0.25f, 3.f, "addRightLadyBug");
    // Each delay equals the duration of the climb before it, so a new pace begins where the last
    // one ended: 0.25 of the height at 3 s, 0.6 at 5 s and 0.75 at 7 s.
    script_.after(3.f, "addRightLadyBug1", this, &EndGameLayer1D::addRightLadyBug1);
}

void EndGameLayer1D::addRightLadyBug1() {
    ladyBugStep(0.03f, 0.6f, 2.f, "addRightLadyBug1");
    script_.after(2.f, "addRightLadyBug2", this, &EndGameLayer1D::addRightLadyBug2);
}

void EndGameLayer1D::addRightLadyBug2() {
    ladyBugStep(0.07f, 0.75f, 2.f, "addRightLadyBug2");
    script_.after(2.f, "addRightLadyBug3", this, &EndGameLayer1D::addRightLadyBug3);
}

void EndGameLayer1D::addRightLadyBug3() {
    // A goal of 1.2 window heights takes the ladybug out past the top edge, at about 8.5 s and so
    // before the praise. No further step follows.
    ladyBugStep(0.03f, 1.2f, 1.5f, "addRightLadyBug3");
}

void EndGameLayer1D::addWorm() {
    stage_.addFrame("worm.png", places_.at(FrogPoint::Worm), kWormZ, kWorm);
    // The worm shows for 1 s and is drawn behind the frogs but in front of the insects.
    script_.after(1.f, "removeWorm", this, &EndGameLayer1D::removeWorm);
}

void EndGameLayer1D::removeWorm() {
    stage_.remove({kWorm}, "removeWorm");
}

// Reached only from the second catch, so a break anywhere in the chain before it would also keep
// the scene from leaving. The callback uses the layer itself and relies on the timers ending with
// it.
void EndGameLayer1D::playPraises() {
    praise_.play(stage_, script_, true, [this] { moveToMainMenu(); });
}

void EndGameLayer1D::moveToMainMenu() {
    EndGameScene::leave();
}
