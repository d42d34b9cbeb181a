/*
 * Runs one pass of the word game as a chain of timed steps, each of which starts the next.
 * presentWordSequence picks a word, the letters appear and are spoken one by one, the picture
 * replaces them, and three answer buttons slide in; mainCallback judges the answer and starts the
 * next turn. The play order and its cursor live in GameManger and outlast the layer, while
 * correctCount belongs to this pass and its fifth correct answer brings the end scene. Pausing,
 * resuming and leaving go through notifications, and once leaving_ is set the layer heads only for
 * the main menu.
 */
#include "gameplay/GamePlayLayer.h"

#include "ending/EndGameScene.h"
#include "gameplay/GameButton.h"
#include "gameplay/LetterRow.h"
#include "gameplay/ScoreCard.h"
#include "host/ActivityController.h"
#include "menus/MainMenuScene.h"
#include "rules/GameplayLayout.h"
#include "rules/LetterRowLayout.h"
#include "rules/StoredSettings.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/InputCodes.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Notifications.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserSettings.h"

namespace {

const char* const kBack = "BACK";
// The two answers to the exit confirmation: the first leaves the game, the second resumes it.
// Observers are matched by these names, so the spelling has to agree with whoever posts them.
const char* const kDidExit = "DID_EXIT";
const char* const kDidCancel = "DID_CANCEL";
// Seconds between two attempts to show the menu while a director exists to run the timer.
constexpr float kExitRetryDelay = 0.5f;

// Without loaded game data every anchor is the origin (set-up logs it once).
engine::Vec2 buttonAnchor(int k) {
    // Borrowed pointer; GameManger keeps ownership of the anchors.
    const KIVGameAnchor* anchors = GameManger::gameAnchors.get();
    if (!anchors) {
        return engine::Vec2();
    }
    // Any k other than 0 or 1 gives the third anchor; callers pass 0 to 2.
    return k == 0 ? anchors->gameButton1 : (k == 1 ? anchors->gameButton2 : anchors->gameButton3);
}

engine::Vec2 characterAnchor() {
    return GameManger::gameAnchors ? GameManger::gameAnchors->gameCharacter : engine::Vec2();
}

// Null when currentLevel is outside the loaded levels, so callers must test the result. The level
// stays owned by GameManger.
KIVLevel* levelInPlay() {
    if (GameManger::currentLevel < 0 || GameManger::currentLevel >= static_cast<int>(GameManger::plevels.size())) {
        return nullptr;
    }
    return GameManger::plevels[GameManger::currentLevel].get();
}

// A missing word counts as 0 components, which lets the range checks in the letter steps reject
// null and unusable words with one test.
int componentCount(const KIVWord* word) {
    return word ? static_cast<int>(word->components.size()) : 0;
}

} // namespace

GamePlayLayer* GamePlayLayer::create() {
    return engine::createAutoreleased<GamePlayLayer>();
}

// Builds everything once and leaves the first turn to a timer. The letters, picture and answer
// buttons start invisible or off screen, because the turn steps only fade and move what already
// exists here.
bool GamePlayLayer::init() {
    if (!KIVControllerLayer::init()) {
        return false;
    }
    engine::log("GamePlayLayer init");
    // exitGameGamePlay gets its target scene through this function; leaveDirectly does not use it
    // and makes the menu itself.
    makeExitScene_ = []() -> engine::Scene* { return MainMenuScene::create(); };
    isPaused = false;
    correctCount = 0;
    if (!GameManger::gameAnchors) {
        engine::log("GamePlayLayer init: the game data has no gameplay anchors; everything stands at the origin");
    }

    engine::NotificationCenter* notifications = engine::NotificationCenter::getInstance();
    // These callbacks capture this, so removeObservers has to run before the layer is gone; the
    // destructor sees to that.
    notifications->addObserver(this, kDidCancel, [this](engine::Ref*) { resumeGame(); });
    notifications->addObserver(this, kDidExit, [this](engine::Ref*) { exitGameDelay(); });

    // The base layer's handler sees the back key first and consumes it; this one only acts on a release
    // that reaches it unconsumed, so one key press never asks twice.
    auto* backKeyListener = engine::EventListenerKeyboard::create();
    backKeyListener->onKeyReleased = [](int keyCode, engine::Event* event) {
        if (keyCode == engine::KEY_ESCAPE && !event->isStopped()) {
            engine::NotificationCenter::getInstance()->postNotification(kBack);
        }
    };
    // Tied to this layer as a node, so unlike the notification observers the listener needs no
    // removal of its own.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(backKeyListener, this);
    notifications->addObserver(this, kBack, [this](engine::Ref*) { backButtonPressed(); });

    SoundController::playGameMusic();
    ActivityController::getSharedInstance()->userPlayedGame();
    ActivityController::getSharedInstance()->gamePlayViewed();

    // Start of the play time reported to the host. The destructor reads 0 as "play never began",
    // which is the case when init stops at the base class.
    startTime = engine::platform::wallClockSeconds();
    winSize = engine::Director::getInstance()->getVisibleSize();

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(rules::kBackgroundFrame);
    background->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(background, -1);

    auto* backItem =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(rules::kBackButtonFrame),
                                       engine::Sprite::createWithSpriteFrameName("backButtonHighlited.png"),
                                       [this](engine::Ref*) { backButtonCallback(); });
    backItem->setPosition(rules::backButtonX(backItem->getContentSize().width), rules::backButtonY(winSize.height));
    engine::Menu* backMenu = engine::Menu::create({backItem});
    backMenu->setPosition(0, 0);
    addChild(backMenu, 1);

    scoreCard = ScoreCard::create();
    if (scoreCard) {
        addChild(scoreCard, 2);
    }

    for (engine::Label*& label : letterLabels) {
        // The labels start empty; presentLetterSequence gives them the word's components and their
        // places each turn.
        label =
            engine::Label::createWithTTF("", rules::kLetterFont, static_cast<float>(GameManger::fontSizeInstruction));
        label->setPosition(0, 0);
    }

    comet = engine::Sprite::createWithSpriteFrameName("commet.png");
    comet->setPosition(0 - comet->getContentSize().width, 0 - comet->getContentSize().height);

    characterShadow = engine::Sprite::createWithSpriteFrameName(rules::kCharacterShadowFrame);
    characterShadow->setPosition(characterAnchor());
    characterShadow->setOpacity(0);

    // An empty sprite that receives the word's image in presentGameQuize. As a child of the shadow
    // it stands centred on it, yet each turn fades the two with separate actions.
    wordPicture = engine::Sprite::create();
    wordPicture->setPosition(characterShadow->getContentSize().width / 2, characterShadow->getContentSize().height / 2);
    wordPicture->setOpacity(0);
    characterShadow->addChild(wordPicture, 1);

    // The frames depend on the level and are kept, because presentOptions and mainCallback build
    // fresh button images from them.
    normalButtonFrame = rules::answerButtonFrame(GameManger::currentLevel);
    pressedButtonFrame = rules::answerButtonPressedFrame(GameManger::currentLevel);

    for (int k = 0; k < 3; ++k) {
        GameButton* button = GameButton::create(engine::Sprite::createWithSpriteFrameName(normalButtonFrame),
                                                engine::Sprite::createWithSpriteFrameName(pressedButtonFrame),
                                                [this, k](engine::Ref*) { mainCallback(k); });
        // Half a height below the bottom edge: a button 120 high stands at y = -60. presentOptions
        // slides it up to its anchor, and presentWordSequence returns it to this same spot.
        button->setPosition(buttonAnchor(k).x, -button->getContentSize().height / 2);
        answerButtons[k] = button;
    }
    for (GameButton* button : answerButtons) {
        button->initLabels();
    }
    for (int k = 0; k < 3; ++k) {
        answerButtons[k]->setTag(k);
        // Balanced by the release in the destructor, so the pointers in answerItems stay valid
        // whatever happens to the menu that holds the buttons.
        answerButtons[k]->retain();
        answerItems.push_back(answerButtons[k]);
    }
    answerMenu = engine::Menu::createWithArray(answerItems);
    answerMenu->setPosition(0, 0);
    answerMenu->setTag(kAnswerMenuTag);
    selectedMode = kAnswerMenuTag;
    addChild(answerMenu, 5);

    for (engine::Label* label : letterLabels) {
        addChild(label, 2);
    }
    addChild(comet, 5);
    addChild(characterShadow, 2);

    scheduleOnce([this](float) { presentWordSequence(); }, 1.0f, "presentWordSequence");
    optionsShown = false;
    return true;
}

// Reports the play time if no other exit has done so, then detaches the layer from everything that
// could still call it.
GamePlayLayer::~GamePlayLayer() {
    engine::log("Destructor Game Player Start");
    // timeSent_ is set when the pass ends or the menu is reached, so playClosed covers only the
    // remaining ways a layer can end. The clock counts seconds and the host gets milliseconds.
    if (!timeSent_ && startTime != 0) {
        ActivityController::getSharedInstance()->playClosed(
            static_cast<int>((engine::platform::wallClockSeconds() - startTime) * 1000));
    }
    removeObservers();
    SoundController::stopEffects();
    // The layer may be destroyed after the director during shutdown; actions and timers are
    // cancelled only while their managers still exist.
    if (engine::Director* director = engine::Director::peekInstance()) {
        if (director->getActionManager() && director->getScheduler()) {
            stopAllActions();
            unscheduleAllCallbacks();
        }
    }
    engine::log("Destructor Game Player End");
    for (engine::MenuItem* item : answerItems) {
        item->release();
    }
    answerItems.clear();
}

// Runs when leaving is confirmed and again from the destructor, so it has to tolerate observers
// that are already gone.
void GamePlayLayer::removeObservers() {
    engine::NotificationCenter* notifications = engine::NotificationCenter::getInstance();
    notifications->removeObserver(this, kBack);
    notifications->removeObserver(this, kDidCancel);
    notifications->removeObserver(this, kDidExit);
}

// ---- the turn ----

void GamePlayLayer::presentWordSequence() {
    engine::log("GamePlayLayer presentWordSequence");
    // Five correct answers end a pass. Each one also erased its word from the play order, and
    // EndGameScene::leave starts another pass only while more than four remain: a list of 12
    // leaves 7 and play goes on, then 2 and the menu follows.
    if (correctCount > 4) {
        const long long seconds = engine::platform::wallClockSeconds() - startTime;
        timeSent_ = true;
        ActivityController::getSharedInstance()->durationOfGame(static_cast<int>(seconds * 1000));
        ActivityController::getSharedInstance()->levelDuration(GameManger::selectedLevel,
                                                               static_cast<int>(seconds * 1000));
        EndGameScene* ending = EndGameScene::create();
        if (!ending) {
            engine::log("GamePlayLayer presentWordSequence: the end scene could not be made");
            return;
        }
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, ending));
        return;
    }
    // Answers stay off until presentOptions has set up the new ones; a press before that would be
    // judged against the previous correctOption.
    answerMenu->setEnabled(false);
    wrongTries = 0;
    characterShadow->runAction(engine::FadeOut::create(1.0f));
    wordPicture->runAction(engine::FadeOut::create(1.0f));

    // Chosen before the buttons slide away and kept for the whole turn; later steps read this
    // pointer and do not look the word up again.
    currentWord = getNextWord();

    // On the first turn the buttons are still below the screen, so there is nothing to slide out.
    if (optionsShown) {
        for (int k = 0; k < 3; ++k) {
            GameButton* button = answerButtons[k];
            const engine::Vec2 below(button->getPositionX(), -button->getContentSize().height / 2);
            engine::MoveTo* move = engine::MoveTo::create(0.7f, below);
            if (k == 0) {
                button->runAction(move);
            } else {
                button->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f * k), move}));
            }
        }
        optionsShown = false;
    }

    const float cometWidth = comet->getContentSize().width;
    // Flies from just outside the right edge to just outside the left. With a screen 1000 wide and
    // a comet 100 wide it goes from x = 1050 by -1100 to -50.
    comet->setPosition(winSize.width + cometWidth / 2, winSize.height / 2);
    comet->runAction(engine::MoveBy::create(0.8f, engine::Vec2(-winSize.width - cometWidth, 0)));

    SoundController::playNextWordEffect();

    // With no word the turn ends here: answers stay disabled and no further step is scheduled, but
    // the back key and button still work.
    if (!currentWord) {
        engine::log("GamePlayLayer presentWordSequence: no word left to ask in level %d", GameManger::currentLevel);
        return;
    }
    SoundController::preloadTurnSpeech(*currentWord);
    // The instruction comes after 1.5 s and the letters 1 s later. The sequence runs on the layer
    // itself, so pause() holds it and exitGameDelay can stop it.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.5f), engine::CallFunc::create([this] { giveInstruction(); }),
         engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { presentLetterSequence(); })}));
}

void GamePlayLayer::giveInstruction() {
    engine::log("GamePlayLayer giveInstruction");
    SoundController::readeTheWord();
}

// Shows the word's components in a row and sets the timers for the rest of the turn. A count
// outside 2 to 4 stops the turn before any timer is set.
void GamePlayLayer::presentLetterSequence() {
    engine::log("GamePlayLayer presentLetterSequence");
    const int n = componentCount(currentWord);
    if (n < 2 || n > 4) {
        engine::log("GamePlayLayer presentLetterSequence: a word of %d components cannot be shown", n);
        return;
    }
    LetterRow::setTexts(letterLabels, currentWord->components);
    // Needs the texts set first, since the row height comes from the first label's bounding box.
    const float y = rules::letterRowY(letterLabels[0]->getBoundingBox().size.height);
    LetterRow::place(letterLabels, currentWord->components, winSize.width / 2, y,
                     ActivityController::getSharedInstance()->getBuildConstant());
    for (int i = 0; i < n; ++i) {
        letterLabels[i]->setOpacity(0);
    }

    const int speed = engine::UserSettings::getInstance()->getIntegerForKey(rules::kSpeedKey, 0);
    // The settings only store 0 to 2; anything else (a damaged settings file) would give an interval of 0 s or
    // less, and the picture would come before the letters.
    if (rules::letterSpeedInForce(speed) != speed) {
        engine::log("GamePlayLayer presentLetterSequence: letter speed %d is not 0, 1 or 2; slow is used", speed);
    }
    const float interval = static_cast<float>(rules::letterInterval(speed));
    // Must be reset before the ticks start: addLetter reads it, and speakLetter advances it.
    letterIndex = 0;
    schedule([this](float) { addLetter(); }, interval, static_cast<unsigned>(n), 1.0f, "addLetter");
    // The picture waits for all the letters plus 1.5 s: three components at an interval of 2 s
    // give 7.5 s.
    scheduleOnce([this](float) { presentGameQuize(); }, static_cast<float>(n) * interval + 1.5f, "presentGameQuize");
}

// Fades in the letter at letterIndex and has it spoken when the fade ends. The index moves on only
// then, so the interval must exceed the 1 s fade, or a tick would pick the same letter again. A
// tick after the last letter finds the index at n and does nothing.
void GamePlayLayer::addLetter() {
    engine::log("GamePlayLayer addLetter");
    const int n = componentCount(currentWord);
    if (letterIndex < 0 || letterIndex >= n || letterIndex > 3) {
        return;
    }
    letterLabels[letterIndex]->runAction(
        engine::Sequence::create({engine::FadeIn::create(1.0f), engine::CallFunc::create([this] { speakLetter(); })}));
}

void GamePlayLayer::speakLetter() {
    engine::log("GamePlayLayer speakLetter");
    if (letterIndex < componentCount(currentWord)) {
        SoundController::speakLetter(currentWord->components[letterIndex]);
    }
    ++letterIndex;
}

// Swaps the letters for the picture. It uses currentWord untested because presentLetterSequence,
// which schedules it, lets only words of 2 to 4 components through.
void GamePlayLayer::presentGameQuize() {
    engine::log("GamePlayLayer presentGameQuize");
    wordPicture->setSpriteFrame(currentWord->image);
    wordPicture->runAction(engine::FadeIn::create(1.0f));
    // The word is spoken 2 s after the picture begins to appear, and speakWord then brings in the
    // answers.
    characterShadow->runAction(engine::Sequence::create({engine::FadeIn::create(1.0f), engine::DelayTime::create(1.0f),
                                                         engine::CallFunc::create([this] { speakWord(); })}));
    const int n = componentCount(currentWord);
    for (int i = 0; i < n && i < 4; ++i) {
        letterLabels[i]->runAction(engine::FadeOut::create(1.0f));
    }
}

void GamePlayLayer::speakWord() {
    engine::log("GamePlayLayer speakWord");
    SoundController::speakWord(currentWord->sound);
    presentOptions();
}

// Puts the asked word and its two neighbours in the level on the buttons, in a random slot for the
// right one, and opens the turn for answers.
void GamePlayLayer::presentOptions() {
    engine::log("GamePlayLayer presentOptions");
    for (GameButton* button : answerButtons) {
        // Undoes what mainCallback left on the buttons: the dimming, the disabled state and the
        // pressed image.
        button->setOpacity(255);
        button->setEnabled(true);
        button->setNormalImage(engine::Sprite::createWithSpriteFrameName(normalButtonFrame));
    }

    KIVLevel* level = levelInPlay();
    const int m = level ? static_cast<int>(level->words.size()) : 0;
    const auto& order = GameManger::unAnsweredIndexes;
    // An empty level has to be turned away here, because the neighbour arithmetic below divides by
    // m.
    if (m == 0 || GameManger::currentIndex < 0 || GameManger::currentIndex >= static_cast<int>(order.size())) {
        engine::log("GamePlayLayer presentOptions: no word at the play-order cursor");
        return;
    }
    const int idx = order[GameManger::currentIndex];
    // Neighbours wrap around the level: with 10 words, index 0 has 9 before it and 1 after it, and
    // index 9 has 8 and 0. Three different options therefore need a level of at least three words.
    const int prev = idx - 1 < 0 ? m - 1 : idx - 1;
    const int next = (idx + 1) % m;
    correctOption = static_cast<int>(engine::platform::random32() % 3u);

    const KIVWord* words[3];
    const KIVWord* prevWord = level->words[prev].get();
    const KIVWord* nextWord = level->words[next].get();
    // The distractors keep their order: the previous word always stands before the next one.
    int distractor = 0;
    for (int k = 0; k < 3; ++k) {
        // With correctOption 1 the buttons read previous, asked, next; with 0 they read asked,
        // previous, next. The counter advances only on slots that take a distractor.
        words[k] = k == correctOption ? currentWord : (distractor++ == 0 ? prevWord : nextWord);
    }
    for (int k = 0; k < 3; ++k) {
        answerButtons[k]->setLabel(words[k]->components);
    }

    for (int k = 0; k < 3; ++k) {
        engine::MoveTo* move = engine::MoveTo::create(0.7f, buttonAnchor(k));
        if (k == 0) {
            answerButtons[k]->runAction(move);
        } else {
            // Each button starts 0.1 s after the one before it, so the last arrives after 0.9 s.
            answerButtons[k]->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f * k), move}));
        }
    }
    answerMenu->setEnabled(true);
    // A highlight left from the last turn (the right button shown after a second wrong answer) would show a
    // second pressed button beside the new one.
    for (engine::MenuItem* item : answerItems) {
        item->unselected();
    }
    selectedItem = 0;
    optionsShown = true;
}

// Judges an answer from a touch or from menuSelect. A right answer removes the word from the play
// order, a first miss allows one retry, and a second miss shows the right button and moves on with
// the word still in the list.
void GamePlayLayer::mainCallback(int option) {
    engine::log("GamePlayLayer mainCallback");
    if (option < 0 || option > 2) {
        engine::log("GamePlayLayer mainCallback: no answer button %d", option);
        return;
    }
    // Behind the exit confirmation (or once leaving) an answer would be praised and scored unseen.
    if (isPaused || leaving_) {
        engine::log("GamePlayLayer mainCallback: play is paused; the answer waits");
        return;
    }
    GameButton* right = answerButtons[correctOption];
    const std::string asked = currentWord ? currentWord->word : std::string();
    if (option == correctOption) {
        // The host receives 1 for a right answer at the first try and 2 for one after a miss; a
        // word missed twice is sent as 0 below.
        ActivityController::getSharedInstance()->wordAnswered(asked, wrongTries <= 0 ? 1 : 2);
        right->setNormalImage(engine::Sprite::createWithSpriteFrameName(pressedButtonFrame));
        SoundController::praise();
        unhighlightOption();
        // Blocks further presses during the 3 s before the next turn, which would otherwise count
        // the same word again.
        answerMenu->setEnabled(false);
        ++correctCount;
        auto& order = GameManger::unAnsweredIndexes;
        if (GameManger::currentIndex >= 0 && GameManger::currentIndex < static_cast<int>(order.size())) {
            // The cursor stays put, since the following word moves into its place: erasing at 1 in
            // {3, 7, 1} leaves {3, 1}, and position 1 now holds word 1.
            order.erase(order.begin() + GameManger::currentIndex);
        }
        incrementPlayerLevel();
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(3.0f), engine::CallFunc::create([this] { presentWordSequence(); })}));
        return;
    }
    GameButton* pressed = answerButtons[option];
    pressed->setOpacity(128);
    // A button already tried cannot be pressed again this turn, so the second miss is always a
    // different option.
    pressed->setEnabled(false);
    if (wrongTries <= 0) {
        ++wrongTries;
        SoundController::instructRetry();
        return;
    }
    ActivityController::getSharedInstance()->wordAnswered(asked, 0);
    // The word stays in the list and is asked again once the cursor wraps round in getNextWord.
    ++GameManger::currentIndex;
    right->setNormalImage(engine::Sprite::createWithSpriteFrameName(pressedButtonFrame));
    // The two missed buttons are already disabled, so with this one no option can be pressed
    // during the 2 s wait.
    right->setEnabled(false);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::CallFunc::create([this] { presentWordSequence(); })}));
}

// Returns the word at the cursor without moving it; mainCallback alone advances the cursor or
// erases the entry. Null means no level, an empty play order or an index outside the level.
KIVWord* GamePlayLayer::getNextWord() {
    engine::log("GamePlayLayer getNextWord");
    KIVLevel* level = levelInPlay();
    auto& order = GameManger::unAnsweredIndexes;
    // The cast comes before the subtraction because size() is unsigned: an empty list must give
    // -1, not a huge number. A cursor past the end returns to 0, where words missed earlier come
    // round again.
    if (static_cast<int>(order.size()) - 1 < GameManger::currentIndex) {
        GameManger::currentIndex = 0;
    }
    if (!level || order.empty() || GameManger::currentIndex < 0) {
        return nullptr;
    }
    const int idx = order[GameManger::currentIndex];
    if (idx < 0 || idx >= static_cast<int>(level->words.size())) {
        engine::log("GamePlayLayer getNextWord: word %d is not in level %d", idx, GameManger::currentLevel);
        return nullptr;
    }
    return level->words[idx].get();
}

void GamePlayLayer::incrementPlayerLevel() {
    engine::log("GamePlayLayer incrementPlayerLevel");
    if (scoreCard) {
        scoreCard->incrementScore(correctCount);
    }
}

// ---- navigation ----

void GamePlayLayer::menuLeft() {
    KIVControllerLayer::menuLeft();
    unhighlightOption();
    selectedItem = selectedItem - 1;
    // Wraps from the first button to the last: 0 becomes -1 and then 2.
    if (selectedItem < 0) {
        selectedItem += 3;
    }
    highlightOption();
}

void GamePlayLayer::menuRight() {
    KIVControllerLayer::menuRight();
    unhighlightOption();
    selectedItem = (selectedItem + 1) % 3;
    highlightOption();
}

void GamePlayLayer::menuSelect() {
    KIVControllerLayer::menuSelect();
    // This path calls mainCallback directly instead of going through the menu, so it has to check
    // for itself that the options are out and that both menu and button accept input.
    if (optionsShown && answerMenu->isEnabled() && selectedItem >= 0 && selectedItem < 3 &&
        answerItems[selectedItem]->isEnabled()) {
        mainCallback(selectedItem);
    }
}

void GamePlayLayer::menuCancel() {
    KIVControllerLayer::menuCancel();
    backButtonPressed();
}

// ---- leaving and resuming ----

void GamePlayLayer::backButtonCallback() {
    engine::log("GamePlayLayer backButtonCallback");
    // The on-screen button stays touchable while leaving; pausing now would hold the timer that leaves, and
    // with the host's answers no longer observed nothing would ever resume it.
    if (leaving_) {
        engine::log("GamePlayLayer backButtonCallback: already leaving");
        return;
    }
    // The layer is held before the host is asked, so no step of the turn runs behind the
    // confirmation. The reply arrives as a notification that leads to resumeGame or exitGameDelay.
    isPaused = true;
    pause();
    ActivityController::getSharedInstance()->gameExitConfirmation();
}

void GamePlayLayer::backButtonPressed() {
    // Once leaving is confirmed, asking again would pause the layer and hold the timer that leaves.
    if (leaving_) {
        return;
    }
    // A second back press while the confirmation is open counts as cancelling it.
    if (isPaused) {
        resumeGame();
    } else {
        backButtonCallback();
    }
}

void GamePlayLayer::resumeGame() {
    engine::log("GamePlayLayer resumeGame");
    isPaused = false;
    resume();
    ActivityController::getSharedInstance()->nullifyDelgate();
}

// Leaves after a confirmed exit. The flag goes up first so that back presses and answers are
// ignored from here on.
void GamePlayLayer::exitGameDelay() {
    leaving_ = true;
    removeObservers();
    SoundController::stopEffects();
    stopAllActions();
    // Must come before the scheduleOnce below, which it would otherwise cancel together with the
    // turn's timers.
    unscheduleAllCallbacks();
    isPaused = false;
    // The layer is still paused from the confirmation, and a paused layer would never run the exit
    // timer.
    resume();
    scheduleOnce([this](float) { exitGameGamePlay(); }, 1.0f, "exitGameGamePlay");
}

// Tries to replace the game with the menu and repeats on failure until kMaxExitAttempts is
// reached, when leaveDirectly takes over.
void GamePlayLayer::exitGameGamePlay() {
    engine::log("Exit Game Method Start");
    ++exitAttempts_;
    bool retry = false;
    engine::Scene* menu = makeExitScene_();
    if (menu) {
        ActivityController::getSharedInstance()->nullifyDelgate();
        // Keeps the destructor from reporting the same play time a second time through playClosed.
        timeSent_ = true;
        ActivityController::getSharedInstance()->durationOfGame(
            static_cast<int>((engine::platform::wallClockSeconds() - startTime) * 1000));
        if (engine::Director* director = engine::Director::peekInstance()) {
            director->replaceScene(engine::TransitionFade::create(0.5f, menu));
        } else {
            engine::log("Director was NULL");
            retry = true;
        }
    } else {
        engine::log("GamePlayLayer exitGameGamePlay: the main menu could not be made");
        retry = true;
    }
    if (retry) {
        if (exitAttempts_ >= kMaxExitAttempts) {
            leaveDirectly();
        } else if (engine::Director::peekInstance()) {
            scheduleOnce([this](float) { exitGameGamePlay(); }, kExitRetryDelay, "exitGameGamePlay");
        } else {
            // Without a director no timer would fire, so the next attempt is made at once;
            // exitAttempts_ bounds the recursion.
            exitGameGamePlay();
        }
    }
    engine::log("Exit Game Method End");
}

// Last resort after the retries: a new menu scene, shown without a fade. If there is no director
// or no menu, it logs the failure and the layer stays.
void GamePlayLayer::leaveDirectly() {
    // Every way out is closed by now (observers gone, timers stopped): staying would freeze play for good.
    engine::Director* director = engine::Director::peekInstance();
    engine::Scene* menu = director ? MainMenuScene::create() : nullptr;
    if (!menu) {
        engine::log("GamePlayLayer exitGameGamePlay: cannot leave after %d attempts; the main menu cannot be shown",
                    exitAttempts_);
        return;
    }
    engine::log("GamePlayLayer exitGameGamePlay: leaving for the main menu directly after %d attempts", exitAttempts_);
    director->replaceScene(menu);
}
