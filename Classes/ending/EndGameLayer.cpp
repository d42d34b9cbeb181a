/*
 * Plays the rocket celebration as timed actions started together in init, not as a chain of script
 * steps. The fade-in of the covering cloud ends by calling addCharacters, and the space
 * character's crossing ends by calling mainMenuDealy, so these two animations carry the control
 * flow. The script runner serves only the last half second before the exit. Depth follows the
 * story: rocket 1, rising cloud 2, cover 3, praise 4, characters 5.
 */
#include "ending/EndGameLayer.h"

#include "ending/EndGameScene.h"
#include "rules/Speech.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The pictures the layer reads whole, each named once.
const char* const kBackground = "endScreenBackground-2.jpg";
const char* const kLaunchClouds = "endScreenCloud-1.png";
const char* const kCloudCover = "endScreenCloud-2.png";

} // namespace

// Built from the same constants that init loads by, so the list and the pictures used cannot drift
// apart.
const std::vector<std::string>& EndGameLayer::pictures() {
    static const std::vector<std::string> list = {kBackground, kLaunchClouds, kCloudCover};
    return list;
}

const std::vector<std::string>& EndGameLayer::praiseList() {
    return rules::praiseNames();
}

// With eleven names a draw of 13 gives index 2. The list must not be empty, as the size is the
// divisor.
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
    const Size& window = stage_.readWindow();
    const float W = window.width;
    const float H = window.height;

    stage_.addBackground(kBackground);

    if (Sprite* rocket = stage_.makeFrame("endScreenRocket.png")) {
        // Adding half the width puts the rocket's left edge at 4% of the window.
        stage_.place(rocket, Vec2(0.04f * W + rocket->getBoundingBox().size.width / 2, 0.1f * H), 1);
        // One round turns 2, -4 and 2 degrees in 0.15 s and ends at the angle it began with, so 20
        // rounds shake for 3 s without drifting.
        auto* shake = Repeat::create(Sequence::create({RotateBy::create(0.0375f, 2.f), RotateBy::create(0.075f, -4.f),
                                                       RotateBy::create(0.0375f, 2.f)}),
                                     20);
        // The two moves add up: the rocket climbs steadily while drifting right ever faster.
        auto* liftOff = Spawn::create({EaseIn::create(MoveBy::create(4.5f, Vec2(0.2f * W, 0.f)), 4.f),
                                       EaseIn::create(RotateBy::create(4.5f, 95.f), 4.f),
                                       MoveBy::create(4.5f, Vec2(0.f, 0.9f * H))});
        auto* away = Spawn::create(
            {FadeOut::create(1.f), MoveBy::create(1.f, Vec2(0.8f * W, -0.2f * H)), ScaleBy::create(1.f, 0.25f)});
        // Adds up to 9.05 s: 0.5 wait, 3 shaking, 0.05 tilt, 4.5 climb and 1 fading away.
        rocket->runAction(
            Sequence::create({DelayTime::create(0.5f), shake, RotateBy::create(0.05f, -5.f), liftOff, away}));
    }

    // Runs on the layer, not on the rocket, so the sound comes at 1 s whether or not there is a
    // rocket sprite.
    runAction(Sequence::create({DelayTime::create(1.f), CallFunc::create([this] { playEndGameEffect(); })}));

    if (Sprite* cloud1 = stage_.makeFile(kLaunchClouds)) {
        const Size cloud1Size = cloud1->getBoundingBox().size;
        // The cloud starts with only its top tenth above the window's lower edge and rises by 0.8
        // of its height, until only its lowest tenth is below.
        stage_.place(cloud1, Vec2(cloud1Size.width / 2, -0.4f * cloud1Size.height), 2);
        cloud1->runAction(
            Sequence::create({DelayTime::create(0.5f), MoveBy::create(5.f, Vec2(0.f, 0.8f * cloud1Size.height))}));
    }

    if (Sprite* cloud2 = stage_.makeFile(kCloudCover)) {
        // Starts invisible, or it would cover the launch from the first frame.
        cloud2->setOpacity(0);
        stage_.place(cloud2, Vec2(W / 2, H / 2), 3);
        // The second half begins at 8.5 s, once the cover is opaque and hides the rocket's last
        // moments.
        cloud2->runAction(Sequence::create(
            {DelayTime::create(7.5f), FadeIn::create(1.f), CallFunc::create([this] { addCharacters(); })}));
    }
    return true;
}

void EndGameLayer::playEndGameEffect() {
    SoundController::playRocketBlastEffect();
}

void EndGameLayer::addCharacters() {
    const float W = stage_.winSize().width;
    const float H = stage_.winSize().height;
    const std::string level = std::to_string(GameManger::currentLevel);

    if (Sprite* space = stage_.makeFrame("spaceCharacter" + level + ".png")) {
        const Size spaceSize = space->getBoundingBox().size;
        stage_.place(space, Vec2(W + spaceSize.width / 2, H - spaceSize.height), 5);
        // The move takes the sprite from just beyond the right edge to just beyond the left: with
        // W 1000 and a width of 200, from 1100 to -100. Its end starts the exit.
        space->runAction(Sequence::create(
            {MoveBy::create(4.f, Vec2(-W - spaceSize.width, 0.f)), CallFunc::create([this] { mainMenuDealy(); })}));
    }

    // Lower and larger than the scripted celebrations' praise, and spoken over the launch's sound.
    praise_.show(stage_, PraiseLook{0.6f, 5.f, 4, false});

    // Two dancers bob in opposite phase, standing with their lower fifth below the window's edge.
    const std::string dancerFrame = "danceCharacter" + level + ".png";
    for (const bool right : {true, false}) {
        Sprite* dancer = stage_.makeFrame(dancerFrame);
        if (!dancer) {
            continue;
        }
        const Size size = dancer->getBoundingBox().size;
        // The 15 units on either side of the middle leave a gap of 30 between the dancers.
        const float x = right ? W / 2 + size.width / 2 + 15.f : W / 2 - size.width / 2 - 15.f;
        const float up = right ? 15.f : -15.f;
        stage_.place(dancer, Vec2(x, 0.3f * size.height), 5);
        // The moves 15, -30 and 15 cancel out within 1 s, so the endless loop does not drift.
        dancer->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.25f, Vec2(0.f, up)), MoveBy::create(0.5f, Vec2(0.f, -2.f * up)),
                              MoveBy::create(0.25f, Vec2(0.f, up))})));
    }
}

void EndGameLayer::mainMenuDealy() {
    stopAllActions();
    // Has to come before the exit is scheduled, as it would cancel that timer too. The dancers'
    // actions belong to their sprites, so they keep bobbing.
    unscheduleAllCallbacks();
    script_.after(0.5f, "moveToMainMenu", this, &EndGameLayer::moveToMainMenu);
}

void EndGameLayer::moveToMainMenu() {
    EndGameScene::leave();
}
