/*
 * Plays quiz turns on a simulated clock and checks what an answer does to the score, the list of
 * unanswered words, the sound effects, the buttons and the start of the next turn. A test starts a
 * layer with a known word order, queues the random draws that place the right answer or pick a
 * spoken clip, and lets time run until the buttons are up. A draw is queued just before the step
 * that takes it, so moving that line changes which choice it decides. Results are read both from
 * the layer and from the static progress in GameManger, and a new turn is recognised by its log
 * line.
 */
#include "GameplayTestSupport.h"

#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"

namespace {

using Op = engine::RecordingAudioEngine::Op;

class GamePlayLayerAnswersTest : public GamePlayFixture {
protected:
    /// Word texts as the buttons spell them (shown texts joined).
    static std::string spelled(const KIVWord& w) {
        // Long components are cut for display, "igh" to "ig" for instance, so joining the raw
        // components would not give the text on a button.
        std::string text;
        for (const std::string& c : w.components) {
            text += LetterRow::shownText(c);
        }
        return text;
    }
    // Returns the level's own object and not a copy, which lets the tests compare its address with
    // currentWord.
    const KIVWord& word(int level, int i) const { return *GameManger::plevels[level]->words[i]; }

    /// A turn of `order[0]` with the right answer on button `correct`, played up to the buttons.
    GamePlayLayer* askWith(int correct, std::vector<int> order = {0, 1, 2, 3, 4}) {
        GamePlayLayer* layer = start(0, std::move(order));
        // The draw is reduced modulo 3 to a button index. Adding 21 leaves the remainder alone, so
        // correct = 2 queues 23 and 23 % 3 is 2, while a layer that used the raw draw as the index
        // would fail.
        h.queueRandom({static_cast<std::uint32_t>(correct + 3 * 7)});
        playToOptions(layer);
        return layer;
    }

    // Gives the seconds until the next turn begins, or -1 if none begins within the limit. The log
    // lines are counted first because the current turn has already written one, so a plain search
    // would succeed at once.
    double nextTurnAfter(double limit) {
        const double from = now();
        const long before = countLogged("GamePlayLayer presentWordSequence");
        const double at =
            advanceUntil([&] { return countLogged("GamePlayLayer presentWordSequence") > before; }, limit);
        return at < 0 ? -1 : at - from;
    }

    /// Presses button k with a touch, as a finger would.
    void touch(GamePlayLayer* layer, int k) {
        GameButton* b = layer->answerButtons[k];
        engine::Touch t;
        t.id_ = 1;
        // The menu gets a world position, whereas the button's position is relative to its parent,
        // hence the conversion through the parent.
        t.location_ = t.start_ = b->getParent()->convertToWorldSpace(b->getPosition());
        // The end of a touch is delivered only if the menu claimed its beginning. A press on a
        // disabled menu or a dimmed button therefore ends here without an answer.
        if (layer->answerMenu->onTouchBegan(&t)) {
            layer->answerMenu->onTouchEnded(&t);
        }
    }
};

TEST_F(GamePlayLayerAnswersTest, RightAnswerPraisesScoresAndAsksTheNextWordThreeSecondsLater) {
    GamePlayLayer* layer = askWith(1);
    ASSERT_EQ(layer->correctOption, 1);
    h.queueRandom({2}); // the praise
    audio->clear();
    touch(layer, 1);
    EXPECT_EQ(effects().front(), "praises/great job.mp3");
    EXPECT_TRUE(showsFrame(layer->answerButtons[1]->getNormalImage(), "gameButtonPressed0.png"));
    EXPECT_FALSE(layer->answerMenu->isEnabled());
    EXPECT_EQ(layer->correctCount, 1);
    // Word 0 leaves the list and the cursor stays at 0, where word 1 has now moved up. Advancing
    // the cursor as well would skip a word.
    EXPECT_EQ(GameManger::unAnsweredIndexes, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(GameManger::currentIndex, 0);
    EXPECT_TRUE(showsFrame(layer->scoreCard->fillPicture, "strip1.png"));

    // One repeat on the right button and one press on a wrong one: neither may score again or
    // count as a try while the next turn is pending.
    touch(layer, 1);
    touch(layer, 0);
    EXPECT_EQ(layer->correctCount, 1) << "no further press counts in this turn";
    // Half a frame at 60 frames a second is the tolerance, so the pause has to end on the expected
    // frame.
    EXPECT_NEAR(nextTurnAfter(4.0), 3.0, 0.5 / 60);
    EXPECT_TRUE(showsFrame(layer->answerButtons[1]->getNormalImage(), "gameButtonPressed0.png"))
        << "pressed look kept through the pause";
    EXPECT_EQ(layer->currentWord, &word(0, 1));
}

TEST_F(GamePlayLayerAnswersTest, FirstWrongAnswerDimsThatButtonAndWaitsAsLongAsItTakes) {
    GamePlayLayer* layer = askWith(0);
    h.queueRandom({1}); // odd: "give it another go"
    audio->clear();
    touch(layer, 2);
    EXPECT_EQ(effects(), std::vector<std::string>{"instructions/give it another go.mp3"});
    EXPECT_EQ(layer->answerButtons[2]->getOpacity(), 128);
    EXPECT_FALSE(layer->answerButtons[2]->isEnabled());
    for (int k : {0, 1}) {
        EXPECT_EQ(layer->answerButtons[k]->getOpacity(), 255);
        EXPECT_TRUE(layer->answerButtons[k]->isEnabled());
    }
    EXPECT_EQ(layer->wrongTries, 1);
    EXPECT_TRUE(layer->answerMenu->isEnabled());
    // Two simulated minutes without a new turn show that the player is under no time limit for the
    // second try.
    EXPECT_EQ(nextTurnAfter(120.0), -1) << "nothing is scheduled after a first wrong answer";
    touch(layer, 2);
    EXPECT_EQ(layer->wrongTries, 1) << "a dimmed button takes no press";

    h.queueRandom({0});
    touch(layer, 0);
    EXPECT_EQ(layer->correctCount, 1) << "right after one wrong scores like a first right";
    EXPECT_EQ(GameManger::unAnsweredIndexes, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(showsFrame(layer->scoreCard->fillPicture, "strip1.png"));
    EXPECT_NEAR(nextTurnAfter(4.0), 3.0, 0.5 / 60);
}

TEST_F(GamePlayLayerAnswersTest, SecondWrongAnswerShowsTheRightButtonAndMovesTheCursorOn) {
    GamePlayLayer* layer = askWith(2);
    // This draw is for the retry clip of the first wrong answer. The second wrong answer speaks
    // nothing, which the cleared audio record shows below.
    h.queueRandom({0});
    touch(layer, 0);
    audio->clear();
    touch(layer, 1);
    EXPECT_TRUE(effects().empty()) << "no praise, no second retry";
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(layer->answerButtons[k]->isEnabled()) << "button " << k;
    }
    EXPECT_EQ(layer->answerButtons[0]->getOpacity(), 128);
    EXPECT_EQ(layer->answerButtons[1]->getOpacity(), 128);
    EXPECT_EQ(layer->answerButtons[2]->getOpacity(), 255);
    EXPECT_TRUE(showsFrame(layer->answerButtons[2]->getNormalImage(), "gameButtonPressed0.png"));
    // The menu stays enabled here, unlike after a right answer. It is the three disabled buttons
    // that keep further presses out.
    EXPECT_TRUE(layer->answerMenu->isEnabled());
    EXPECT_EQ(layer->correctCount, 0);
    // A missed word stays in the list to be asked again, so here the cursor has to move, from 0 to
    // 1, to reach word 1. After a right answer the removal does that job.
    EXPECT_EQ(GameManger::unAnsweredIndexes, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(GameManger::currentIndex, 1);
    // The pause after a second miss is 2.0 s, one second shorter than after a right answer.
    EXPECT_NEAR(nextTurnAfter(3.0), 2.0, 0.5 / 60);
    EXPECT_EQ(layer->wrongTries, 0);
    EXPECT_EQ(layer->currentWord, &word(0, 1));

    playToOptions(layer);
    for (GameButton* b : layer->answerButtons) {
        EXPECT_EQ(b->getOpacity(), 255);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(showsFrame(b->getNormalImage(), "gameButton0.png")) << "the next turn's buttons are fresh";
    }
}

// One word, one draw and the layout they must give. The fields prev and next are indexes in the
// level, already wrapped round its five words.
struct NeighbourCase {
    int idx;
    std::uint32_t draw;
    int correct;
    int prev, next;
};

TEST_F(GamePlayLayerAnswersTest, ButtonsHoldTheWordAndItsNeighboursWithWrapAround) {
    // The draw modulo 3 gives the right button: 4 gives 1, 7 gives 1, and the largest 32-bit value
    // gives 0. That last one would turn negative if it passed through a signed int before the
    // modulo.
    const NeighbourCase cases[] = {
        {0, 0, 0, 4, 1}, {0, 4, 1, 4, 1}, {0, 5, 2, 4, 1},           // first word: last and second
        {4, 3, 0, 3, 0}, {4, 7, 1, 3, 0}, {4, 0xFFFFFFFFu, 0, 3, 0}, // last word: second-to-last and first
        {2, 2, 2, 1, 3},
    };
    for (const NeighbourCase& c : cases) {
        SCOPED_TRACE("word " + std::to_string(c.idx) + ", draw " + std::to_string(c.draw));
        // The list of unanswered words holds just this one, so the wrong answers must come from
        // the level's words and not from what is left to ask.
        GamePlayLayer* layer = start(0, {c.idx});
        h.queueRandom({c.draw});
        playToOptions(layer);
        ASSERT_EQ(layer->correctOption, c.correct);
        std::vector<std::string> expected;
        int distractor = 0;
        for (int k = 0; k < 3; ++k) {
            // The wrong answers fill the free buttons from the left, previous word first. For word
            // 0 with draw 4 the right button is 1, so the buttons hold words 4, 0 and 1; with draw
            // 5 they hold 4, 1 and 0.
            const int w = k == c.correct ? c.idx : (distractor++ == 0 ? c.prev : c.next);
            expected.push_back(spelled(word(0, w)));
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(buttonText(layer, k), expected[k]) << "button " << k;
        }
    }
}

TEST_F(GamePlayLayerAnswersTest, NavigationMovesTheHighlightAndSelectsLikeATouch) {
    GamePlayLayer* layer = askWith(2);
    auto* events = director->getEventDispatcher();
    engine::Controller pad;
    EXPECT_EQ(layer->selectedItem, 0);
    for (GameButton* b : layer->answerButtons) {
        EXPECT_FALSE(b->isSelected()) << "no highlight until the player navigates";
    }
    // The cursor starts on button 0 without showing it, so the first move already leaves 0 and
    // wraps to 2.
    events->dispatchKeyReleased(engine::KEY_LEFT_ARROW);
    EXPECT_EQ(layer->selectedItem, 2) << "left from the first goes to the third";
    EXPECT_TRUE(layer->answerButtons[2]->isSelected());
    EXPECT_TRUE(showsFrame(layer->answerButtons[2]->getSelectedImage(), "gameButtonPressed0.png"));
    events->dispatchKeyReleased(engine::KEY_RIGHT_ARROW);
    EXPECT_EQ(layer->selectedItem, 0) << "right from the third goes to the first";
    EXPECT_TRUE(layer->answerButtons[0]->isSelected());
    EXPECT_FALSE(layer->answerButtons[2]->isSelected());
    events->dispatchControllerButtonUp(&pad, engine::CONTROLLER_DPAD_RIGHT);
    EXPECT_EQ(layer->selectedItem, 1);
    for (int code : {engine::KEY_UP_ARROW, engine::KEY_DOWN_ARROW}) {
        events->dispatchKeyReleased(code);
        EXPECT_EQ(layer->selectedItem, 1) << "up and down do nothing in play";
    }

    // The cursor is on button 1 and the right answer is on 2, so this press is a first miss and
    // the draw picks its retry clip.
    h.queueRandom({0});
    events->dispatchControllerButtonUp(&pad, engine::CONTROLLER_BUTTON_A);
    EXPECT_EQ(layer->wrongTries, 1);
    EXPECT_FALSE(layer->answerButtons[1]->isEnabled());
    events->dispatchKeyReleased(engine::KEY_ENTER);
    EXPECT_EQ(layer->wrongTries, 1) << "select on a dimmed button does nothing";

    // Moving on from a dimmed button works as usual: from 1 to 2, which is the right answer.
    events->dispatchKeyReleased(engine::KEY_RIGHT_ARROW);
    events->dispatchKeyReleased(engine::KEY_ENTER);
    EXPECT_EQ(layer->correctCount, 1);
    EXPECT_FALSE(layer->answerButtons[2]->isSelected()) << "a right answer removes the highlight";
    events->dispatchKeyReleased(engine::KEY_ENTER);
    EXPECT_EQ(layer->correctCount, 1) << "select after a right answer does nothing";

    // The pause after the right answer is over and the next turn has begun, with its buttons on
    // the way down.
    h.advance(3.0);
    EXPECT_FALSE(layer->optionsShown);
    layer->selectedItem = 0;
    layer->answerMenu->setEnabled(true); // even with the menu live, sliding buttons are not answers
    events->dispatchKeyReleased(engine::KEY_ENTER);
    EXPECT_EQ(layer->correctCount, 1) << "select while the buttons slide away does nothing";
}

// Uses keys throughout, because the highlight comes from navigation and the second miss leaves it
// on a disabled button.
TEST_F(GamePlayLayerAnswersTest, AHighlightLeftByASecondWrongAnswerIsClearedForTheNextTurn) {
    GamePlayLayer* layer = askWith(0);
    auto* events = director->getEventDispatcher();
    h.queueRandom({0});
    events->dispatchKeyReleased(engine::KEY_RIGHT_ARROW); // button 1, wrong
    events->dispatchKeyReleased(engine::KEY_ENTER);
    events->dispatchKeyReleased(engine::KEY_RIGHT_ARROW); // button 2, wrong again
    events->dispatchKeyReleased(engine::KEY_ENTER);
    ASSERT_EQ(GameManger::currentIndex, 1) << "the second wrong answer ended the turn";
    EXPECT_TRUE(layer->answerButtons[2]->isSelected());

    h.queueRandom({1});
    playToOptions(layer);
    for (GameButton* b : layer->answerButtons) {
        EXPECT_FALSE(b->isSelected()) << "no highlight is carried into the next turn";
    }
    // The cursor must be back at 0 for this move to land on button 1. Had it stayed at 2 from the
    // last turn, the move would wrap to button 0.
    events->dispatchKeyReleased(engine::KEY_RIGHT_ARROW);
    int highlighted = 0;
    for (GameButton* b : layer->answerButtons) {
        highlighted += b->isSelected() ? 1 : 0;
    }
    EXPECT_EQ(highlighted, 1) << "one button looks highlighted";
    EXPECT_TRUE(layer->answerButtons[1]->isSelected());
}

TEST_F(GamePlayLayerAnswersTest, AnswersWaitWhileTheExitConfirmationIsPending) {
    engine::EventDispatcher* events = director->getEventDispatcher();
    // Three ways to give the same answer on button 1. The key and controller ways make one move to
    // the right first, so they rely on the cursor being at 0.
    const struct {
        const char* name;
        std::function<void(GamePlayLayer*)> answer;
    } ways[] = {
        {"touch", [this](GamePlayLayer* layer) { touch(layer, 1); }},
        {"Enter",
         [events](GamePlayLayer*) {
             events->dispatchKeyReleased(engine::KEY_RIGHT_ARROW);
             events->dispatchKeyReleased(engine::KEY_ENTER);
         }},
        {"controller A",
         [events](GamePlayLayer*) {
             engine::Controller pad;
             events->dispatchControllerButtonUp(&pad, engine::CONTROLLER_DPAD_RIGHT);
             events->dispatchControllerButtonUp(&pad, engine::CONTROLLER_BUTTON_A);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        GamePlayLayer* layer = askWith(1);
        layer->backButtonCallback();
        ASSERT_TRUE(layer->isPaused);
        audio->clear();
        way.answer(layer);
        EXPECT_TRUE(effects().empty()) << "no praise behind the dialog";
        EXPECT_EQ(layer->correctCount, 0);
        EXPECT_EQ(GameManger::unAnsweredIndexes, (std::vector<int>{0, 1, 2, 3, 4}));
        // The press must not count as a miss either, which would have dimmed the button had it
        // been wrong and must leave it enabled here.
        EXPECT_TRUE(layer->answerButtons[1]->isEnabled());

        engine::NotificationCenter::getInstance()->postNotification("DID_CANCEL");
        h.queueRandom({0});
        // Navigation tried during the pause may have moved the cursor. Setting it to 0 makes the
        // single move to the right end on button 1 again.
        layer->selectedItem = 0;
        way.answer(layer);
        EXPECT_EQ(layer->correctCount, 1) << "once play resumes the same answer counts";
        h.advance(1.0);
    }
}

} // namespace
