/*
 * Builds the main menu and leads from it into a level, an overlay page or out of the game. Touches
 * and navigation keys end in the same two callbacks, one for the level buttons and one for the
 * icons. levelChosen_ blocks both callbacks once a level is starting, and the overlay pointers let
 * one page open at a time. A page that closes itself reports through its delegate method, while
 * BACK closes it from here; both ways end in reopenMenus. Level data, star positions and the
 * choice handed to gameplay are static members of GameManger.
 */
#include "menus/MainMenuLayer.h"

#include "gameplay/GamePlayScene.h"
#include "host/ActivityController.h"
#include "menus/CreditsLayer.h"
#include "menus/GrownUpGate.h"
#include "menus/GuideLayer.h"
#include "menus/KIVInfoLayer.h"
#include "menus/KeyHelpStrip.h"
#include "menus/SettingsLayer.h"
#include "rules/Editions.h"
#include "rules/MenuLayout.h"
#include "rules/OverlayLayout.h"
#include "rules/Phonics.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Notifications.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

#include <algorithm>
#include <array>

using namespace engine;

namespace {

// The icons the navigation covers (settings, guide, credits, maker information); the main object is item
// kSecondMenuIcons, after them.
const int kSecondMenuIcons = static_cast<int>(rules::secondMenuIcons().size());

// The analytics event each overlay sends when it opens.
void (ActivityController::*viewedEvent(rules::Overlay overlay))() {
    switch (overlay) {
    case rules::Overlay::Settings:
        return &ActivityController::settingViewed;
    case rules::Overlay::Guide:
        return &ActivityController::guideViewed;
    case rules::Overlay::Credits:
        return &ActivityController::creditsViewed;
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enumeration.
    case rules::Overlay::Maker:
        break;
    }
    return &ActivityController::aboutUsViewed;
}

// Indexed by level; characterNameForLevel gives an empty string beyond the fourth.
const std::array<const char*, 4> kCharacterNames = {"Yellow", "Blue", "Green", "Red"};

// One swing right, two left, one right: the button ends where it started.
ActionInterval* wiggle(float degrees) {
    // The turns add up to zero and take 0.05 + 0.1 + 0.05 = 0.2 s, the length wiggleCount divides
    // by. Change them together.
    return Sequence::create(
        {RotateBy::create(0.05f, degrees), RotateBy::create(0.1f, -2 * degrees), RotateBy::create(0.05f, degrees)});
}

// `then` after `times` wiggles; with none it still runs on the next frame, after the caller has finished.
Action* wiggleThen(unsigned times, float degrees, std::function<void()> then) {
    if (times == 0) {
        return Sequence::create({CallFunc::create(std::move(then))});
    }
    return Sequence::create({Repeat::create(wiggle(degrees), times), CallFunc::create(std::move(then))});
}

// A pair of rocks around the rest position with holds between: 2 s a cycle.
Action* rocking(float firstDegrees) {
    // A turn of 0 degrees serves as the hold. The four turns add up to zero, so the button does
    // not drift however long it rocks.
    return RepeatForever::create(
        Sequence::create({RotateBy::create(0.5f, firstDegrees), RotateBy::create(0.5f, 0.f),
                          RotateBy::create(0.5f, -firstDegrees), RotateBy::create(0.5f, 0.f)}));
}

Action* dinosaurRocking(float firstDegrees) {
    return RepeatForever::create(
        Sequence::create({RotateBy::create(1.f, firstDegrees), RotateBy::create(1.f, -firstDegrees)}));
}

} // namespace

MainMenuLayer* MainMenuLayer::create() {
    return createAutoreleased<MainMenuLayer>();
}

std::string MainMenuLayer::characterNameForLevel(int level) {
    if (level < 0 || level >= static_cast<int>(kCharacterNames.size())) {
        return std::string();
    }
    return kCharacterNames[static_cast<std::size_t>(level)];
}

std::string MainMenuLayer::levelLabelForLevel(int level) {
    const auto& labels = rules::levelLabels();
    if (level < 0 || level >= static_cast<int>(labels.size())) {
        return std::string();
    }
    return labels[static_cast<std::size_t>(level)];
}

unsigned MainMenuLayer::wiggleCount(double seconds) {
    // Whole wiggles of 0.2 s that fit: 0.5 s gives 2.5 and so 2, 0.1 s gives none.
    const double count = seconds / 0.2;
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // yields 0, as negative times do; the cast below would be undefined for them.
    if (!(count >= 1.0)) {
        return 0;
    }
    return static_cast<unsigned>(count);
}

bool MainMenuLayer::init() {
    log("MainMenuLayer init start");
    if (!KIVControllerLayer::init()) {
        return false;
    }

    auto* backListener = EventListenerKeyboard::create();
    // Captures nothing and only posts the notification; the observer below decides what BACK means
    // at that moment.
    backListener->onKeyReleased = [](int keyCode, Event*) {
        if (keyCode == KEY_ESCAPE) {
            NotificationCenter::getInstance()->postNotification("BACK");
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(backListener, this);
    // The observer holds a bare `this`, so it has to be removed before the layer goes;
    // moveToGamePlay removes it earlier still.
    NotificationCenter::getInstance()->addObserver(this, "BACK", [this](Ref*) { backButtonPressed(); });

    SoundController::playMainMusic();

    winSize = Director::getInstance()->getVisibleSize();
    const float W = winSize.width;
    const float H = winSize.height;

    auto* background = Sprite::createWithSpriteFrameName("mainmenubackground.jpg");
    background->setPosition(W / 2, H / 2);
    addChild(background, -1);

    const std::size_t n = GameManger::stars.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* star = Sprite::createWithSpriteFrameName(rules::kStarFrame);
        star->setPosition(GameManger::stars[i]);
        stars_.push_back(star);
        addChild(star, 1);
        // Growing by a factor and then by its inverse brings the star back to its size, while the
        // half turn runs alongside for the same 2 s.
        auto* flash = Spawn::create({Sequence::create({ScaleBy::create(1.f, rules::kStarFlashScale),
                                                       ScaleBy::create(1.f, 1.f / rules::kStarFlashScale)}),
                                     RotateBy::create(2.f, 180.f)});
        // The waits before and after the flash add up to 4n seconds for every star, so the loops
        // are equally long and the stars keep taking turns. With three stars the flashes start at
        // 4, 8 and 12 s, and each loop lasts 14 s. The last star has nothing to wait for
        // afterwards and passes null instead of a delay.
        star->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(static_cast<float>(i + 1) * 4.f), flash,
                              n - i - 1 > 0 ? DelayTime::create(static_cast<float>(n - i - 1) * 4.f) : nullptr})));
    }

    ActivityController::getSharedInstance()->homeViewed();

    addMainMenu();
    addSecondMenu();
    // The strip is optional: without it the menu works the same.
    if (auto* keyHelp = KeyHelpStrip::create(winSize)) {
        addChild(keyHelp, kKeyHelpZOrder); // above the menus, under any overlay
    }

    // Navigation starts on the icons. The highlight is shown at once only with a controller
    // connected; otherwise the first arrow key brings it up.
    selectedMode = kSecondMenuTag;
    selectedItem = 0;
    if (KIVControllerLayer::controllerConnected) {
        highlightOption();
    }
    settingsOverlay = nullptr;
    guideOverlay = nullptr;
    creditsOverlay = nullptr;
    infoOverlay = nullptr;
    return true;
}

MainMenuLayer::~MainMenuLayer() {
    log("MainMenuLayer Destructor");
    NotificationCenter::getInstance()->removeObserver(this, "BACK");
    NotificationCenter::getInstance()->removeAllObservers(this);
    // The node's own destructor stops the layer's actions and timers (safely, also during engine teardown).
    SoundController::stopEffects();
}

// Builds one button per level, in level order, so an index into levelItems is also the level
// number passed to mainMenuCallback. The shadow and the number are plain sprites outside the menu
// and take no touches.
void MainMenuLayer::addMainMenu() {
    const auto& levels = GameManger::levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LSLevel& level = *levels[i];
        int offset = 0;
        if (!level.shadowName.empty()) {
            auto* shadow = Sprite::createWithSpriteFrameName(level.shadowName);
            shadow->setPosition(level.position);
            addChild(shadow, 1);
            // The level's position is that of its shadow; the button is set lower by a drop worked
            // out from the shadow's height. Without a shadow the drop stays 0.
            offset = rules::levelButtonDrop(shadow->getContentSize().height);
            // The loop ends its fade at 64 too, so it starts without a jump and repeats every 0.8
            // + 0.25 + 0.8 + 1.75 = 3.6 s.
            shadow->setOpacity(64);
            shadow->runAction(
                RepeatForever::create(Sequence::create({FadeTo::create(0.8f, 192), DelayTime::create(0.25f),
                                                        FadeTo::create(0.8f, 64), DelayTime::create(1.75f)})));
        }

        auto* number = Sprite::createWithSpriteFrameName(level.numberName);
        number->setPosition(level.numberPosition);
        addChild(number, 2);

        const int index = static_cast<int>(i);
        auto* item = MenuItemSprite::create(Sprite::createWithSpriteFrameName(level.imageName),
                                            Sprite::createWithSpriteFrameName(rules::pressedFrameName(level.imageName)),
                                            nullptr, [this, index](Ref*) { mainMenuCallback(index); });
        item->setTag(index);
        item->setPosition(level.position.x, level.position.y - static_cast<float>(offset));
        levelItems.push_back(item);
    }
    if (levels.size() > kCharacterNames.size()) {
        log("MainMenuLayer: %zu level buttons, but character names exist for %zu; the others record none",
            levels.size(), kCharacterNames.size());
    }

    const int edition = ActivityController::getSharedInstance()->getBuildConstant();
    const bool dinosaurs = !rules::menuDinosaurs(edition).empty();
    if (dinosaurs) {
        // The dinosaurs need two menus because some stand behind the level buttons and some in
        // front. This one goes in at z 2, under the buttons at 3.
        auto* back = Menu::create();
        dinoMenuBack = back;
        back->setPosition(0, 0);
        addChild(back, 2);
    }

    levelMenu = Menu::createWithArray(levelItems);
    levelMenu->setPosition(0, 0);
    addChild(levelMenu, 3, kLevelMenuTag);

    // Comes after the level menu for two reasons: the dinosaurs are placed relative to the
    // finished buttons, and the front menu shares z 3 with them, so being added later is what puts
    // it on top.
    if (dinosaurs) {
        addDinosaurs();
    } else if (rules::levelButtonRocking(edition, 0) != 0.f) {
        addRocking();
    }
}

void MainMenuLayer::addDinosaurs() {
    auto* front = Menu::create();
    dinoMenuFront = front;
    front->setPosition(0, 0);
    addChild(front, 3);

    // The loop below indexes levelItems with d.button unchecked, so this test has to come first.
    // The front menu then simply stays empty.
    if (levelItems.size() < static_cast<std::size_t>(rules::kDinosaurButtons)) {
        log("MainMenuLayer: the dinosaurs need two level buttons, the game data has %zu; none added",
            levelItems.size());
        return;
    }
    for (const rules::MenuDinosaur& d :
         rules::menuDinosaurs(ActivityController::getSharedInstance()->getBuildConstant())) {
        const int level = d.button;
        const Vec2 base = levelItems[static_cast<std::size_t>(level)]->getPosition();
        // A dinosaur acts as a second button for its level and shows the same picture pressed or
        // not.
        auto* item = MenuItemSprite::create(Sprite::createWithSpriteFrameName(d.frame),
                                            Sprite::createWithSpriteFrameName(d.frame), nullptr,
                                            [this, level](Ref*) { mainMenuCallback(level); });
        // Measured before the rocking starts, since a turned picture has a larger bounding box.
        // The offsets are fractions of this size: 0.5 on a picture 200 wide moves it 100 to the
        // right.
        const Size size = item->getBoundingBox().size;
        item->setPosition(base.x + d.fx * size.width, base.y + d.fy * size.height);
        item->runAction(dinosaurRocking(d.rockFirst));
        if (d.front) {
            dinoItemsFront.push_back(item);
            dinoMenuFront->addChild(item);
        } else {
            dinoItemsBack.push_back(item);
            dinoMenuBack->addChild(item);
        }
    }
}

void MainMenuLayer::addRocking() {
    const int edition = ActivityController::getSharedInstance()->getBuildConstant();
    if (levelItems.size() < static_cast<std::size_t>(rules::kRockingButtons)) {
        log("MainMenuLayer: the rocking needs four level buttons, the game data has %zu; rocking those there are",
            levelItems.size());
    }
    // Both limits are needed: there may be fewer buttons than the rocking is laid out for, or
    // more.
    for (std::size_t i = 0; i < levelItems.size() && i < static_cast<std::size_t>(rules::kRockingButtons); ++i) {
        levelItems[i]->runAction(rocking(rules::levelButtonRocking(edition, static_cast<int>(i))));
    }
}

void MainMenuLayer::addSecondMenu() {
    // The place in secondItems, the tag and the index given to secondMenuCallback are the same
    // number, which is also what selectedItem holds in this mode.
    for (int i = 0; i < kSecondMenuIcons; ++i) {
        const rules::SecondMenuIcon& icon = rules::secondMenuIcons()[static_cast<std::size_t>(i)];
        auto* item = MenuItemSprite::create(Sprite::createWithSpriteFrameName(icon.normal),
                                            Sprite::createWithSpriteFrameName(icon.selected), nullptr,
                                            [this, i](Ref*) { secondMenuCallback(i); });
        item->setScale(icon.scale);
        item->setPosition(GameManger::secondMenuAnchor(icon.anchor));
        item->setTag(i);
        secondItems.push_back(item);
    }
    // Added last, so that its index is kSecondMenuIcons. Up and down wrap at that number, so it is
    // chosen by touch only. It is missing when the game data names no picture for it.
    if (GameManger::mainObject && !GameManger::mainObject->imageName.empty()) {
        const std::string& frame = GameManger::mainObject->imageName;
        auto* item =
            MenuItemSprite::create(Sprite::createWithSpriteFrameName(frame), Sprite::createWithSpriteFrameName(frame),
                                   nullptr, [this](Ref*) { secondMenuCallback(kSecondMenuIcons); });
        item->setPosition(GameManger::mainObject->position);
        secondItems.push_back(item);
    }
    secondMenu = Menu::createWithArray(secondItems);
    secondMenu->setPosition(0, 0);
    addChild(secondMenu, 2, kSecondMenuTag);
}

void MainMenuLayer::setMenusEnabled(bool enabled) {
    levelMenu->setEnabled(enabled);
    secondMenu->setEnabled(enabled);
    // The dinosaur menus are null in editions without dinosaurs.
    if (dinoMenuBack) {
        dinoMenuBack->setEnabled(enabled);
    }
    if (dinoMenuFront) {
        dinoMenuFront->setEnabled(enabled);
    }
}

// Starts a level: it marks the choice, wiggles the button for the configured time, records the
// choice for gameplay, and leaves the scene change to moveToGamePlay when the wiggle ends. Level
// buttons, dinosaurs and the select key all arrive here.
void MainMenuLayer::mainMenuCallback(int level) {
    if (level < 0 || level >= static_cast<int>(levelItems.size())) {
        log("MainMenuLayer mainMenuCallback: no level button %d", level);
        return;
    }
    if (levelChosen_) {
        log("MainMenuLayer mainMenuCallback: level %d ignored, a level is already starting", level);
        return;
    }
    levelChosen_ = true;
    // The gameplay pictures decode in the background while the button wiggles.
    GamePlayScene::prefetchPictures();
    // The wiggle turns by relative angles, so a button caught in mid-rock would end up askew.
    // Stopping the rocking and setting the rotation to 0 lets it begin and end upright.
    if (rules::levelButtonRocking(ActivityController::getSharedInstance()->getBuildConstant(), 0) != 0.f) {
        for (std::size_t i = 0; i < levelItems.size() && i < static_cast<std::size_t>(rules::kRockingButtons); ++i) {
            levelItems[i]->stopAllActions();
            levelItems[i]->setRotation(0.f);
        }
    }

    // Without animation data this is an empty list, kept alive by the reference, and the level
    // goes the way of a missing duration: 0 s and no wiggle.
    const auto& durations = GameManger::animations ? GameManger::animations->mainMenuDurations : std::vector<double>();
    double duration = 0.0;
    if (static_cast<std::size_t>(level) < durations.size()) {
        duration = durations[static_cast<std::size_t>(level)];
    } else {
        log("MainMenuLayer: no wiggle duration for level %d; play starts at once", level);
    }
    // Even with no wiggles moveToGamePlay waits for a later frame. That matters, because it opens
    // the menus which the lines below still close, and the selected character and level are
    // recorded there too.
    levelItems[static_cast<std::size_t>(level)]->runAction(
        wiggleThen(wiggleCount(duration), rules::kLevelWiggle, [this, level] { moveToGamePlay(level); }));

    SoundController::playCharacterEffect(level);
    setMenusEnabled(false);

    // Empty for a level beyond the four names; the level still starts.
    GameManger::selectedCharacter = characterNameForLevel(level);
    GameManger::selectedLevel = levelLabelForLevel(level);
    ActivityController::getSharedInstance()->characterSelected(GameManger::selectedCharacter);
    ActivityController::getSharedInstance()->levelSelected(GameManger::selectedLevel);
    ActivityController* host = ActivityController::getSharedInstance();
    host->levelStarted(rules::editionName(host->getBuildConstant()), GameManger::levelName(level));
}

void MainMenuLayer::moveToGamePlay(int level) {
    // From here on Escape no longer reaches backButtonPressed, so it cannot end the game through
    // BACK during the fade.
    NotificationCenter::getInstance()->removeObserver(this, "BACK");
    stopAllActions();
    unscheduleAllCallbacks();
    SoundController::stopEffects();
    setMenusEnabled(true);
    // The menus are live again for the fade, but nothing chosen on them counts any more.

    GameManger::currentIndex = 0;
    // The index, the level and the shuffled order are in place before the gameplay scene is
    // created below.
    GameManger::currentLevel = level;
    GameManger::arrangeRandomIndexes();

    auto* next = GamePlayScene::create();
    if (!next) {
        log("MainMenuLayer moveToGamePlay: the gameplay scene could not be set up; staying on the menu");
        // Opens the choice again; otherwise both callbacks would refuse everything on the menu
        // that stays.
        levelChosen_ = false;
        return;
    }
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
}

// Handles the icons and the main object. An icon opens its overlay in a fixed order: check, ask,
// create, shut the menus, add to the layer, start the per-frame hold, report. A failure up to the
// create leaves the menus as they were.
void MainMenuLayer::secondMenuCallback(int index) {
    if (levelChosen_) {
        log("MainMenuLayer secondMenuCallback %d: ignored, a level is starting", index);
        return;
    }
    if (index == kSecondMenuIcons) {
        if (secondItems.size() <= static_cast<std::size_t>(kSecondMenuIcons)) {
            return;
        }
        // Shut during the wiggle, so a second touch cannot start another on top of it. The
        // callback at its end opens the icons again, even when there is no wiggle at all.
        secondMenu->setEnabled(false);
        SoundController::playMainMenuEffect();
        const double duration = GameManger::animations ? GameManger::animations->gameObjectDuration : 0.0;
        secondItems[static_cast<std::size_t>(kSecondMenuIcons)]->runAction(
            wiggleThen(wiggleCount(duration), rules::kMainObjectWiggle, [this] {
                // A level chosen meanwhile, or an overlay, keeps the icons shut.
                if (!levelChosen_ && !isOverlayOpen()) {
                    secondMenu->setEnabled(true);
                }
            }));
        return;
    }
    if (index < 0 || index >= kSecondMenuIcons) {
        return;
    }
    const rules::SecondMenuIcon& icon = rules::secondMenuIcons()[static_cast<std::size_t>(index)];
    // One overlay at a time; closeOpenOverlay and openOverlay_ count on it.
    if (isOverlayOpen()) {
        log("MainMenuLayer secondMenuCallback %d: an overlay is already open", index);
        return;
    }
    KIVControllerLayer* opened = nullptr;
    switch (icon.overlay) {
    case rules::Overlay::Settings:
        // In classroom mode the first call stops here and the gate keeps the lambda. After a right
        // answer the lambda enters this method again, askFirst then returns false, and the
        // settings open. The earlier checks run again on that second pass.
        if (GrownUpGate::askFirst([this, index] { secondMenuCallback(index); })) {
            return;
        }
        if (auto* settings = SettingsLayer::create()) {
            settings->setDelegate(this);
            settingsOverlay = settings;
            opened = settings;
        }
        break;
    case rules::Overlay::Guide:
        if (auto* guide = GuideLayer::create()) {
            guide->setDelegate(this);
            guideOverlay = guide;
            opened = guide;
        }
        break;
    case rules::Overlay::Credits:
        if (auto* credits = CreditsLayer::create()) {
            credits->setDelegate(this);
            creditsOverlay = credits;
            opened = credits;
        }
        break;
    case rules::Overlay::Maker:
        if (auto* info = KIVInfoLayer::create()) {
            info->setDelegate(this);
            infoOverlay = info;
            opened = info;
        }
        break;
    }
    if (!opened) {
        log("MainMenuLayer secondMenuCallback %d: the %s overlay could not be set up", index, icon.overlayName);
        return;
    }
    setMenusEnabled(false);
    openOverlay_ = opened;
    // Settings appears at once; the three pages fade in.
    if (icon.fadesIn) {
        // Made transparent before it is added, so that the page is not seen at full strength ahead
        // of the fade.
        opened->setOpacity(0);
    }
    addChild(opened, kOverlayZOrder);
    if (icon.fadesIn) {
        opened->runAction(FadeIn::create(rules::kOverlayFadeSeconds));
    }
    // An interval of 0 means every frame. The key lets reopenMenus stop this timer without
    // touching others.
    schedule([this](float dt) { holdWhatTheOverlayHides(dt); }, 0.f, kCoverHoldKey);
    (ActivityController::getSharedInstance()->*viewedEvent(icon.overlay))();
}

bool MainMenuLayer::isOverlayOpen() const {
    return settingsOverlay || guideOverlay || creditsOverlay || infoOverlay;
}

bool MainMenuLayer::isOwnChild(const Node* node) const {
    // Compared by address only: an overlay that left by itself is not looked at again.
    const auto& children = getChildren();
    return node && std::find(children.begin(), children.end(), node) != children.end();
}

// Closes a page from outside, for BACK. The pointers are cleared by hand because the page's
// delegate method, which does so when a page closes itself, is not called on this path.
void MainMenuLayer::closeOpenOverlay() {
    // The first one set, in this order; its delegate operation is not called.
    if (settingsOverlay) {
        settingsOverlay = nullptr;
    } else if (guideOverlay) {
        guideOverlay = nullptr;
    } else if (creditsOverlay) {
        creditsOverlay = nullptr;
    } else if (infoOverlay) {
        infoOverlay = nullptr;
    }
    // The pointer may be stale if the page has already left by itself, so it is looked up among
    // the children before it is used.
    if (isOwnChild(openOverlay_)) {
        removeChild(openOverlay_, true);
    }
    openOverlay_ = nullptr;
    reopenMenus();
}

void MainMenuLayer::holdWhatTheOverlayHides(float dt) {
    Director* director = Director::getInstance();
    // If the covering sprites have changed, the old hold is released first and the next test can
    // take a new one in the same call, based on the overlay as it is now.
    if (coverHold_.isHolding() && !coverHold_.coversUnchanged()) {
        coverHold_.release(director->getTotalFrames());
    }
    if (!coverHold_.isHolding() && openOverlay_ && isOwnChild(openOverlay_)) {
        std::vector<Sprite*> covers;
        // Walks the overlay and its descendants and gathers the sprites among them. A
        // std::function, because the lambda has to call itself by name.
        std::function<void(Node*)> collect = [&](Node* node) {
            if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                covers.push_back(sprite);
            }
            for (Node* child : node->getChildren()) {
                collect(child);
            }
        };
        collect(openOverlay_);
        // A star grows while it flashes; everything else on the menu only turns or fades in place.
        coverHold_.hold(this, openOverlay_, covers, Rect(0, 0, winSize.width, winSize.height), [this](const Node* n) {
            return std::find(stars_.begin(), stars_.end(), n) != stars_.end() ? rules::kStarFlashScale : 1.f;
        });
    }
    // Held during this frame's timers, so its action step is missed as well.
    coverHold_.missFrame(dt, director->getTotalFrames());
}

// The shared end of both ways of closing a page. It stops the timer before releasing the hold, so
// that no later frame takes a new one, and notes the frame for closedAnOverlayThisFrame.
void MainMenuLayer::reopenMenus() {
    Director* director = Director::getInstance();
    unschedule(kCoverHoldKey);
    coverHold_.release(director->isInMainLoop() ? director->getTotalFrames() : 0);
    overlayClosedFrame_ = director->getTotalFrames();
    // A level that is starting keeps the menus shut; moveToGamePlay opens them itself.
    if (levelChosen_) {
        return;
    }
    secondMenu->setEnabled(true);
    levelMenu->setEnabled(true);
    if (dinoMenuBack) {
        dinoMenuBack->setEnabled(true);
    }
    if (dinoMenuFront) {
        dinoMenuFront->setEnabled(true);
    }
}

bool MainMenuLayer::closedAnOverlayThisFrame() const {
    // A page closed in frame 500 makes a cancel in frame 500 harmless; from frame 501 on, cancel
    // leaves the game again.
    return overlayClosedFrame_ == Director::getInstance()->getTotalFrames();
}

// BACK first closes an open page, and leaves the game only when none is open and none closed in
// this frame. One release of Escape can reach the page's own cancel as well as this method, and
// without the frame test it would close the page and then end the game.
void MainMenuLayer::backButtonPressed() {
    if (isOverlayOpen()) {
        closeOpenOverlay();
        return;
    }
    if (closedAnOverlayThisFrame()) {
        log("MainMenuLayer backButtonPressed: an overlay closed in this frame; the game goes on");
        return;
    }
    // Run at once, or kept by the gate until the sum is answered. It captures nothing, so it does
    // not depend on this layer still being there.
    const auto endTheGame = [] {
        Director::getInstance()->end();
        platform::exitProcess(0);
    };
    if (GrownUpGate::askFirst(endTheGame)) {
        return;
    }
    endTheGame();
}

// Like the three methods below, called by the page just before it leaves its parent. The page
// removes itself, so only the pointers are dropped here; openOverlay_ must not keep an address
// that is about to go.
void MainMenuLayer::settingsDidDismiss() {
    settingsOverlay = nullptr;
    openOverlay_ = nullptr;
    reopenMenus();
}

void MainMenuLayer::KIVInfoDidDismiss() {
    infoOverlay = nullptr;
    openOverlay_ = nullptr;
    reopenMenus();
}

void MainMenuLayer::creditsDidDismiss() {
    creditsOverlay = nullptr;
    openOverlay_ = nullptr;
    reopenMenus();
}

void MainMenuLayer::guideDidDismiss() {
    guideOverlay = nullptr;
    openOverlay_ = nullptr;
    reopenMenus();
}

void MainMenuLayer::menuUp() {
    if (isOverlayOpen()) {
        return;
    }
    KIVControllerLayer::menuUp();
    unhighlightOption();
    if (selectedMode == kSecondMenuTag) {
        // Wraps by hand, since % keeps the sign of a negative number: with four icons, item 0 goes
        // to -1 + 4 = 3.
        selectedItem = selectedItem - 1 < 0 ? selectedItem - 1 + kSecondMenuIcons : selectedItem - 1;
    } else if (!levelItems.empty()) {
        // Up adds one here but subtracts one among the icons; menuDown mirrors both. With four
        // levels, up from 3 gives 4 % 4 = 0.
        selectedItem = (selectedItem + 1) % static_cast<int>(levelItems.size());
    }
    highlightOption();
}

void MainMenuLayer::menuDown() {
    if (isOverlayOpen()) {
        return;
    }
    KIVControllerLayer::menuDown();
    unhighlightOption();
    if (selectedMode == kSecondMenuTag) {
        selectedItem = (selectedItem + 1) % kSecondMenuIcons;
    } else if (!levelItems.empty()) {
        const int n = static_cast<int>(levelItems.size());
        selectedItem = selectedItem - 1 < 0 ? selectedItem - 1 + n : selectedItem - 1;
    }
    highlightOption();
}

void MainMenuLayer::menuLeft() {
    if (isOverlayOpen()) {
        return;
    }
    KIVControllerLayer::menuLeft();
    unhighlightOption();
    // There are only two groups, so left and right do the same: they switch group and start at its
    // first item, since the old index may not exist in the other one.
    selectedMode = selectedMode == kSecondMenuTag ? kLevelMenuTag : kSecondMenuTag;
    selectedItem = 0;
    highlightOption();
}

void MainMenuLayer::menuRight() {
    if (isOverlayOpen()) {
        return;
    }
    KIVControllerLayer::menuRight();
    unhighlightOption();
    selectedMode = selectedMode == kSecondMenuTag ? kLevelMenuTag : kSecondMenuTag;
    selectedItem = 0;
    highlightOption();
}

void MainMenuLayer::menuSelect() {
    if (isOverlayOpen()) {
        return;
    }
    KIVControllerLayer::menuSelect();
    Menu* menu = selectedMode == kSecondMenuTag ? secondMenu : levelMenu;
    // Keys do not pass through the Menu object, so its disabled state, during a wiggle for
    // example, has to be honoured here.
    if (!menu->isEnabled()) {
        return;
    }
    if (selectedMode == kSecondMenuTag) {
        secondMenuCallback(selectedItem);
    } else {
        mainMenuCallback(selectedItem);
    }
}

void MainMenuLayer::menuCancel() {
    if (isOverlayOpen()) {
        return;
    }
    KIVControllerLayer::menuCancel();
    // A close button touched and Escape released together close the overlay, and nothing more.
    if (closedAnOverlayThisFrame()) {
        log("MainMenuLayer menuCancel: an overlay closed in this frame; the game goes on");
        return;
    }
    // The same Escape may already have opened the gate through BACK; askFirst then returns true
    // without a second gate, and the game goes on.
    if (GrownUpGate::askFirst([] { platform::exitProcess(0); })) {
        return;
    }
    platform::exitProcess(0);
}
