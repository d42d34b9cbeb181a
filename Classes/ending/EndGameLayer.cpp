/*
 * Plays the rocket ending as a timeline of action sequences, the first of them started in init().
 * The end of one sprite's sequence starts the next part: the cover cloud calls addCharacters() at
 * 8.5 s, the space character calls mainMenuDealy() at 12.5 s, and a timer calls moveToMainMenu()
 * at 13 s. Changing a duration in either of those two sequences therefore shifts what follows.
 * winSize and praiseNames are filled in init() and read again by addCharacters().
 */
#include "ending/EndGameLayer.h"

#include "ending/EndGameScene.h"
#include "rules/Speech.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The pictures the layer reads whole, each named once.
const char* const kBackground = "endScreenBackground-2.jpg";
const char* const kLaunchClouds = "endScreenCloud-1.png";
const char* const kCloudCover = "endScreenCloud-2.png";

} // namespace

// Shares its name constants with init(), so that the list and the sprites cannot drift apart. The
// list is built on the first call and the reference stays valid afterwards.
const std::vector<std::string>& EndGameLayer::pictures() {
    static const std::vector<std::string> list = {kBackground, kLaunchClouds, kCloudCover};
    return list;
}

const std::vector<std::string>& EndGameLayer::praiseList() {
    return rules::praiseNames();
}

// Uses the same modulo as the pick in addCharacters(): with eleven names, draw 25 gives index 3.
// The list must not be empty.
const std::string& EndGameLayer::praiseForDraw(std::uint32_t draw) {
    const auto& names = praiseList();
    return names[draw % names.size()];
}

EndGameLayer* EndGameLayer::create() {
    return createAutoreleased<EndGameLayer>();
}

// The node's own destructor stops the layer's remaining actions and timers (safely, also during engine
// teardown, when there may be no action manager left to ask).
EndGameLayer::~EndGameLayer() = default;

bool EndGameLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    praiseNames = praiseList();
    winSize = Director::getInstance()->getVisibleSize();
    const float W = winSize.width;
    const float H = winSize.height;

    auto* background = Sprite::create(kBackground);
    background->setPosition(W / 2, H / 2);
    addChild(background, -1);

    auto* rocket = Sprite::createWithSpriteFrameName("endScreenRocket.png");
    // Half the width is added so that the left edge, not the centre, stands at 4% of the window
    // width.
    rocket->setPosition(0.04f * W + rocket->getBoundingBox().size.width / 2, 0.1f * H);
    addChild(rocket, 1);
    // One round turns 2 - 4 + 2 = 0 degrees in 0.15 s, so 20 rounds last 3 s and leave the rocket
    // at its starting angle.
    auto* shake = Repeat::create(Sequence::create({RotateBy::create(0.0375f, 2.f), RotateBy::create(0.075f, -4.f),
                                                   RotateBy::create(0.0375f, 2.f)}),
                                 20);
    // The two moves add up: the rocket climbs steadily while drifting right ever faster.
    auto* liftOff =
        Spawn::create({EaseIn::create(MoveBy::create(4.5f, Vec2(0.2f * W, 0.f)), 4.f),
                       EaseIn::create(RotateBy::create(4.5f, 95.f), 4.f), MoveBy::create(4.5f, Vec2(0.f, 0.9f * H))});
    // By now the rocket has moved 0.2 W to the right; another 0.8 W takes its centre past the
    // right edge.
    auto* away = Spawn::create(
        {FadeOut::create(1.f), MoveBy::create(1.f, Vec2(0.8f * W, -0.2f * H)), ScaleBy::create(1.f, 0.25f)});
    // The shaking starts at 0.5 s, the tilt at 3.5 s, the lift-off at 3.55 s, and the fade runs
    // from 8.05 s to 9.05 s. The tilt of -5 and the turn of 95 degrees add up to 90.
    rocket->runAction(Sequence::create({DelayTime::create(0.5f), shake, RotateBy::create(0.05f, -5.f), liftOff, away}));

    runAction(Sequence::create({DelayTime::create(1.f), CallFunc::create([this] { playEndGameEffect(); })}));

    auto* cloud1 = Sprite::create(kLaunchClouds);
    const Size cloud1Size = cloud1->getBoundingBox().size;
    // At first the top tenth of the cloud shows; rising by 0.8 of its height leaves the bottom
    // tenth below the edge.
    cloud1->setPosition(cloud1Size.width / 2, -0.4f * cloud1Size.height);
    addChild(cloud1, 2);
    cloud1->runAction(
        Sequence::create({DelayTime::create(0.5f), MoveBy::create(5.f, Vec2(0.f, 0.8f * cloud1Size.height))}));

    auto* cloud2 = Sprite::create(kCloudCover);
    cloud2->setPosition(W / 2, H / 2);
    // Starts transparent for the fade from 7.5 s to 8.5 s. At z 3 it covers the rocket and the
    // launch clouds but stays under what addCharacters() adds.
    cloud2->setOpacity(0);
    addChild(cloud2, 3);
    cloud2->runAction(Sequence::create(
        {DelayTime::create(7.5f), FadeIn::create(1.f), CallFunc::create([this] { addCharacters(); })}));
    return true;
}

void EndGameLayer::playEndGameEffect() {
    SoundController::playRocketBlastEffect();
}

void EndGameLayer::addCharacters() {
    const float W = winSize.width;
    const float H = winSize.height;
    const std::string level = std::to_string(GameManger::currentLevel);

    auto* space = Sprite::createWithSpriteFrameName("spaceCharacter" + level + ".png");
    const Size spaceSize = space->getBoundingBox().size;
    // Starts just beyond the right edge; moving by the window width plus its own width ends it
    // just beyond the left one.
    space->setPosition(W + spaceSize.width / 2, H - spaceSize.height);
    addChild(space, 5);
    space->runAction(Sequence::create(
        {MoveBy::create(4.f, Vec2(-W - spaceSize.width, 0.f)), CallFunc::create([this] { mainMenuDealy(); })}));

    chosenPraise_ = praiseNames[platform::random32() % praiseNames.size()];
    auto* praise = Sprite::createWithSpriteFrameName(chosenPraise_ + ".png");
    praise->setPosition(W / 2, 0.6f * H);
    // The praise ends at its full size, 0.2 * 5 = 1.
    praise->setScale(0.2f);
    addChild(praise, 4);
    praise->runAction(ScaleBy::create(1.f, 5.f));
    SoundController::playPraise(chosenPraise_ + ".mp3");

    const std::string dancerFrame = "danceCharacter" + level + ".png";
    auto* right = Sprite::createWithSpriteFrameName(dancerFrame);
    const Size dancerSize = right->getBoundingBox().size;
    // The dancers stand 30 units apart, 15 on each side of the middle. A bob sums to 15 - 30 + 15
    // = 0 in 1 s, so it repeats without drifting; the left dancer runs the same moves with
    // opposite signs.
    right->setPosition(W / 2 + dancerSize.width / 2 + 15.f, 0.3f * dancerSize.height);
    addChild(right, 5);
    right->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.25f, Vec2(0.f, 15.f)), MoveBy::create(0.5f, Vec2(0.f, -30.f)),
                          MoveBy::create(0.25f, Vec2(0.f, 15.f))})));

    auto* left = Sprite::createWithSpriteFrameName(dancerFrame);
    left->setPosition(W / 2 - dancerSize.width / 2 - 15.f, 0.3f * dancerSize.height);
    addChild(left, 5);
    left->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.25f, Vec2(0.f, -15.f)), MoveBy::create(0.5f, Vec2(0.f, 30.f)),
                          MoveBy::create(0.25f, Vec2(0.f, -15.f))})));
}

void EndGameLayer::mainMenuDealy() {
    // Affects what runs on the layer itself; the dancers' actions belong to their sprites. The
    // timers are cleared before the exit is scheduled, otherwise the exit would be cleared with
    // them.
    stopAllActions();
    unscheduleAllCallbacks();
    scheduleOnce([this](float) { moveToMainMenu(); }, 0.5f, "moveToMainMenu");
}

void EndGameLayer::moveToMainMenu() {
    EndGameScene::leave();
}
