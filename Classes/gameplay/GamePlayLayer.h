#pragma once

#include "input/KIVControllerLayer.h"

#include "engine/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Scene;
class Menu;
class MenuItem;
class Sprite;
} // namespace engine

class GameButton;
class ScoreCard;
struct KIVWord;

/// The layer where a pass of a level is played, one word per turn: the comet and the instruction, the
/// components fading in and spoken one by one, the picture and the whole word, then three answer buttons.
/// Five right answers end the pass. Keys and controllers move a highlight over the buttons; the back button,
/// the back key and the controller's cancel ask the host to confirm leaving.
class GamePlayLayer : public KIVControllerLayer {
public:
    static constexpr int kAnswerMenuTag = 3;
    /// How often leaving is tried when the main menu cannot be shown; then it is shown without the fade.
    static constexpr int kMaxExitAttempts = 5;

    static GamePlayLayer* create();
    bool init() override;
    ~GamePlayLayer() override;

    // ---- navigation ----
    void menuLeft() override;   ///< Highlight moves to the previous button (wrapping).
    void menuRight() override;  ///< Highlight moves to the next button (wrapping).
    void menuSelect() override; ///< Answers with the highlighted button, when it could be touched.
    void menuCancel() override; ///< The back key: ask to leave, or go on when already asking.

    // ---- leaving and resuming ----
    /// Replaces the scene by the main menu (retried a bounded number of times when that fails).
    virtual void exitGameGamePlay();
    /// Play goes on after the host's "stay" or a second back key.
    virtual void resumeGame();
    void backButtonCallback(); ///< Pauses and asks the host to confirm leaving.
    void backButtonPressed();  ///< Toggles between asking to leave and going on.
    void exitGameDelay();      ///< The host confirmed: stop everything, leave 1.0 s later.

    // ---- the turn ----
    void presentWordSequence();    ///< Starts a turn, or ends the pass after five right answers.
    void giveInstruction();        ///< "read the word"
    void presentLetterSequence();  ///< Fills and places the letter row and starts its timers.
    void addLetter();              ///< Fades in the next component.
    void speakLetter();            ///< Speaks the component just shown.
    void presentGameQuize();       ///< The picture fades in, the row fades out.
    void speakWord();              ///< The whole word, then the answer buttons.
    void presentOptions();         ///< Labels the three buttons and slides them in.
    void mainCallback(int option); ///< Judges a press on answer button `option`.
    KIVWord* getNextWord();        ///< The word at the play-order cursor (wrapped to 0 past the end).
    void incrementPlayerLevel();   ///< The score card shows `correctCount`.

    engine::Size winSize;
    KIVWord* currentWord = nullptr;
    int letterIndex = 0;
    int correctOption = 0;
    engine::Label* letterLabels[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Sprite* comet = nullptr;
    engine::Sprite* characterShadow = nullptr;
    engine::Sprite* wordPicture = nullptr;
    GameButton* answerButtons[3] = {nullptr, nullptr, nullptr};
    std::vector<engine::MenuItem*> answerItems;
    engine::Menu* answerMenu = nullptr;
    std::string pressedButtonFrame;
    std::string normalButtonFrame;
    bool optionsShown = false;
    int wrongTries = 0;
    ScoreCard* scoreCard = nullptr;
    long long startTime = 0;
    bool isPaused = false;
    int correctCount = 0;

private:
    friend struct GamePlayLayerTestAccess;

    void removeObservers();
    /// After the last failed attempt: the main menu without the fade and without `makeExitScene_`.
    void leaveDirectly();
    /// Makes the scene that leaving shows, or null when it cannot be made: the main menu.
    std::function<engine::Scene*()> makeExitScene_;
    int exitAttempts_ = 0;
    bool leaving_ = false; // set once the host confirmed leaving
    // Whether this pass's time went to the host; a layer that goes without it (the window closed in play)
    // sends what it has as "playClosed".
    bool timeSent_ = false;
};

// Ownership: every sprite, label, menu and the score card is a child in the node tree; the members are
// non-owning handles, except `answerItems`, which holds a counted reference to each answer button.
