// The engine on its own: a few nodes moving, turning and fading under sequences, a repeating timer and a
// notification, stepped for a few seconds with fixed frames; the log tells what happened.

#include "engine/Engine.h"

#include <cstdio>

using namespace engine;

namespace {

// A fixed step keeps the timings independent of the machine's speed: 60 frames make one second of
// engine time.
constexpr float kFrame = 1.f / 60.f;
const char* const kFadedNotification = "DEMO_FADED";

// The centre anchor makes the position name the node's middle, and turning and scaling work around
// that point.
Node* makeNode(const char* name, const Vec2& position) {
    Node* node = Node::create();
    node->setName(name);
    node->setContentSize(Size(64, 64));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(position);
    return node;
}

Scene* makeFirstScene() {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);

    // From (100, 384) the mover reaches (400, 384) after 1 s, then eases to (800, 600) by about
    // 2.5 s. The callbacks hold a plain pointer to the node that runs them.
    Node* mover = makeNode("mover", Vec2(100, 384));
    layer->addChild(mover, 1);
    mover->runAction(Sequence::create({MoveBy::create(1.0f, Vec2(300, 0)), CallFunc::create([mover] {
                                           log("demo: mover reached (%.1f, %.1f)", mover->getPositionX(),
                                               mover->getPositionY());
                                       }),
                                       EaseIn::create(MoveTo::create(1.5f, Vec2(800, 600)), 2.f),
                                       CallFunc::create([mover] {
                                           log("demo: mover eased to (%.1f, %.1f)", mover->getPositionX(),
                                               mover->getPositionY());
                                       })}));

    // Two actions run side by side: a quarter turn each second without end, and a scale that
    // doubles by 2 s and is back to 1 by 3 s.
    Node* spinner = makeNode("spinner", Vec2(512, 200));
    layer->addChild(spinner, 2);
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    spinner->runAction(Sequence::create({ScaleBy::create(2.0f, 2.f), ScaleTo::create(1.0f, 1.f)}));

    // 0.5 s of waiting, 1 s out and 0.5 s in put the notification at about 2 s. The sequence runs
    // once, so it posts once, which main's exit status relies on.
    Node* fader = makeNode("fader", Vec2(900, 100));
    layer->addChild(fader, 0);
    fader->runAction(Sequence::create({DelayTime::create(0.5f), FadeOut::create(1.0f), FadeIn::create(0.5f),
                                       CallFunc::create([] {
                                           NotificationCenter::getInstance()->postNotification(kFadedNotification);
                                       })}));

    // The timer belongs to the layer that parents all three nodes, whose plain pointers it
    // captures.
    layer->schedule(
        [mover, spinner, fader](float) {
            log("demo: t=%.2f mover (%.1f, %.1f) spinner %.1f deg x%.2f fader opacity %d",
                Director::getInstance()->getTotalTime(), mover->getPositionX(), mover->getPositionY(),
                spinner->getRotation(), spinner->getScale(), fader->getOpacity());
        },
        1.0f, "report");
    return scene;
}

Scene* makeSecondScene() {
    Scene* scene = Scene::create();
    Node* marker = makeNode("marker", Vec2(512, 384));
    scene->addChild(marker);
    marker->runAction(Sequence::create({FadeTo::create(0.5f, 64), CallFunc::create([] {
                                            log("demo: second scene's marker faded to 64");
                                        })}));
    return scene;
}

} // namespace

int main() {
    Director* director = Director::getInstance();
    View* view = View::create("Lumo Sprint engine demo", Size(1024, 768));
    if (!view) {
        std::fprintf(stderr, "demo: no view\n");
        return 1;
    }
    director->setView(view);
    // The design size equals the view's, so positions map one to one.
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);

    int notified = 0;
    // The address of notified identifies the observer for its later removal, while the lambda
    // writes to that local by reference.
    NotificationCenter::getInstance()->addObserver(&notified, kFadedNotification, [&notified](Ref*) {
        ++notified;
        log("demo: notification %s at t=%.2f", kFadedNotification, Director::getInstance()->getTotalTime());
    });
    director->setSceneChangeObserver(
        [](Scene*) { log("demo: scene changed at t=%.2f", Director::getInstance()->getTotalTime()); });

    log("demo: start");
    director->runWithScene(makeFirstScene());
    // 240 frames are 4 s, enough for the slowest finite action, which ends at 3 s.
    for (int frame = 0; frame < 240; ++frame) {
        director->mainLoop(kFrame);
    }
    director->replaceScene(TransitionFade::create(0.5f, makeSecondScene()));
    // 90 frames are 1.5 s: room for the 0.5 s transition and the marker's 0.5 s fade, even one
    // after the other.
    for (int frame = 0; frame < 90; ++frame) {
        director->mainLoop(kFrame);
    }
    // Logged before the director is ended and destroyed, since the totals are read from it.
    log("demo: %llu frames, %.2f s, %d notification(s)", director->getTotalFrames(), director->getTotalTime(),
        notified);
    director->end();
    NotificationCenter::getInstance()->removeAllObservers(&notified);
    Director::destroyInstance();
    log("demo: done");
    // Succeeds only when the fade's notification arrived exactly once, so a script can use the
    // demo as a check.
    return notified == 1 ? 0 : 1;
}
