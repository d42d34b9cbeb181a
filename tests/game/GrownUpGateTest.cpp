/*
 * Checks the sum that stands between the main menu and both the exit and the settings while
 * classroom mode is on. The fixture switches the mode on before each test; a test then opens the
 * menu, tries to leave or to open the settings, and finds the gate through
 * GrownUpGate::getOpenGate(). Answers go in as key, controller or touch events, and the outcome is
 * read from the harness's exit record, the menu's overlay and the fake host's calls. Random values
 * that fix a sum are queued after restartWorld() and before the gate opens.
 */
#include "OverlayFixture.h"

#include "menus/GrownUpGate.h"
#include "menus/SettingsLayer.h"

#include "engine/EventDispatcher.h"
#include "engine/InputCodes.h"
#include "engine/Notifications.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kDigitKey0 = 48;   // the engine's code of the "0" key above the letters
constexpr int kKeypadKey0 = 100; // and of the keypad's "0"; "1" to "9" are 101 to 109

class GrownUpGateTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        fillGameState(4, {1.0, 1.0, 1.0, 1.0});
        // The mode has to last through restartWorld(): the tests that restart their world do not
        // set it again and still expect the gate.
        GrownUpGate::setClassroomMode(true);
    }
    void TearDown() override {
        // The setting is static, so left on it would reach into later tests of the same process.
        GrownUpGate::setClassroomMode(false);
        OverlayFixture::TearDown();
    }

    static int answer(const GrownUpGate* gate) { return gate->getFirst() + gate->getSecond(); }

    // Meant for two-digit numbers: 17 gives 1 and 7, while 9 would give a leading 0 and 100 a
    // first "digit" of 10.
    static std::vector<int> digitsOf(int number) { return {number / 10, number % 10}; }

    void touchAt(const engine::Vec2& at) {
        h.director()->getEventDispatcher()->dispatchTouchBegan(1, at);
        h.director()->getEventDispatcher()->dispatchTouchEnded(1, at);
        h.step();
    }

    /// Picks pad key `digit` with the arrows (or the D-pad) from where the highlight is, then chooses it.
    void chooseOnPad(int digit, const std::function<void(int)>& send, int down, int right, int select) {
        GrownUpGate* gate = GrownUpGate::getOpenGate();
        // A fatal check ends only this helper; the test that called it runs on.
        ASSERT_NE(gate, nullptr);
        // Keys are numbered from 0 in the order 1 to 9, then 0: digit 7 is key 6 and digit 0 is
        // the last key.
        const int key = digit == 0 ? GrownUpGate::kKeyCount - 1 : digit - 1;
        // The row is found first, then the key along it. Only down and right are sent, so a key
        // above or to the left of the highlight is reached only by wrapping round.
        while (gate->getHighlightedKey() / GrownUpGate::kKeysPerRow != key / GrownUpGate::kKeysPerRow) {
            send(down);
        }
        while (gate->getHighlightedKey() != key) {
            send(right);
        }
        send(select);
    }
};

// Every way of leaving the game asks first; nothing ends until the sum is answered.
TEST_F(GrownUpGateTest, InClassroomModeEveryWayOfLeavingTheMainMenuAsksAGrownUpFirst) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Escape", [this] { release(engine::KEY_ESCAPE); }},
        {"the controller's B", [this] { releaseButton(engine::CONTROLLER_BUTTON_B); }},
        {"BACK",
         [this] {
             engine::NotificationCenter::getInstance()->postNotification("BACK");
             h.step();
         }},
    };
    for (const auto& [name, leave] : ways) {
        // The way tried before this one ended in an exit, and that record would spoil the checks
        // on h.exited() below.
        restartWorld();
        fillGameState(4, {1.0, 1.0, 1.0, 1.0});
        // The sums queued in these tests fit first = 2 + draw and second = 11 - first + draw: here
        // 2 + 5 = 7, then 4 + 3 = 7.
        h.queueRandom({5, 3}); // 7 + 7
        ASSERT_NE(openMenu(), nullptr);
        leave();
        GrownUpGate* gate = GrownUpGate::getOpenGate();
        ASSERT_NE(gate, nullptr) << name;
        EXPECT_FALSE(h.exited()) << name;
        EXPECT_EQ(gate->getFirst(), 7);
        EXPECT_EQ(gate->getSecond(), 7);
        release(engine::KEY_ESCAPE); // to the gate now: it closes, and the game goes on
        EXPECT_EQ(GrownUpGate::getOpenGate(), nullptr) << name;
        EXPECT_FALSE(h.exited()) << name;
        leave();
        gate = GrownUpGate::getOpenGate();
        ASSERT_NE(gate, nullptr) << name;
        // This second sum was not queued, so it is read from the gate. The digits are worked out
        // once, before the first key, because the last digit closes the gate.
        for (int digit : digitsOf(answer(gate))) {
            release(kDigitKey0 + digit);
        }
        ASSERT_TRUE(h.exited()) << name;
        EXPECT_EQ(h.exitStatuses().front(), 0);
        EXPECT_EQ(GrownUpGate::getOpenGate(), nullptr);
    }
}

TEST_F(GrownUpGateTest, AWrongAnswerAsksAnotherSumAndTheKeypadAnswersIt) {
    h.queueRandom({5, 3, 0, 0}); // 7 + 7, then 2 + 9
    ASSERT_NE(openMenu(), nullptr);
    release(engine::KEY_ESCAPE);
    GrownUpGate* gate = GrownUpGate::getOpenGate();
    ASSERT_NE(gate, nullptr);
    release(kDigitKey0 + 1);
    EXPECT_EQ(gate->getTyped(), "1");
    // The second digit completes the answer; no confirming key is needed.
    release(kDigitKey0 + 5); // 15: wrong
    EXPECT_FALSE(h.exited());
    // The same gate object stays open, with the typed digits cleared and a new sum in place.
    EXPECT_EQ(GrownUpGate::getOpenGate(), gate);
    EXPECT_EQ(gate->getTyped(), "");
    EXPECT_EQ(gate->getFirst(), 2);
    EXPECT_EQ(gate->getSecond(), 9);
    release(kKeypadKey0 + 1);
    release(kKeypadKey0);
    EXPECT_FALSE(h.exited()) << "10 is not 2 + 9";
    gate = GrownUpGate::getOpenGate();
    ASSERT_NE(gate, nullptr);
    for (int digit : digitsOf(answer(gate))) {
        release(digit == 0 ? kKeypadKey0 : kKeypadKey0 + digit);
    }
    EXPECT_TRUE(h.exited());
}

// The settings open once the gate is answered, whichever way it is answered; until then nothing opens or is sent.
TEST_F(GrownUpGateTest, TheSettingsOpenPastTheGateAnsweredByArrowsControllerOrTouch) {
    struct Way {
        const char* name;
        std::function<void(int digit)> enter;
    };
    const Way ways[] = {
        {"arrows and Enter",
         [this](int digit) {
             chooseOnPad(
                 digit, [this](int key) { release(key); }, engine::KEY_DOWN_ARROW, engine::KEY_RIGHT_ARROW,
                 engine::KEY_ENTER);
         }},
        {"remote",
         [this](int digit) {
             chooseOnPad(
                 digit, [this](int key) { release(key); }, engine::KEY_DPAD_DOWN, engine::KEY_DPAD_RIGHT,
                 engine::KEY_ENTER); // a remote's OK arrives as Enter
         }},
        {"controller",
         [this](int digit) {
             chooseOnPad(
                 digit, [this](int button) { releaseButton(button); }, engine::CONTROLLER_DPAD_DOWN,
                 engine::CONTROLLER_DPAD_RIGHT, engine::CONTROLLER_BUTTON_A);
         }},
        {"touch",
         [this](int digit) {
             GrownUpGate* gate = GrownUpGate::getOpenGate();
             ASSERT_NE(gate, nullptr);
             // The same numbering as in chooseOnPad(): 1 to 9 are keys 0 to 8, and 0 is the last.
             const engine::Rect key = gate->keyRect(digit == 0 ? GrownUpGate::kKeyCount - 1 : digit - 1);
             touchAt(engine::Vec2(key.getMidX(), key.getMidY()));
         }},
    };
    for (const Way& way : ways) {
        restartWorld();
        fillGameState(4, {1.0, 1.0, 1.0, 1.0});
        MainMenuLayer* layer = openMenu();
        ASSERT_NE(layer, nullptr);
        const std::size_t viewed = host->callsOf("settingViewed").size(); // the host outlives the worlds
        h.queueRandom({7, 6}); // 9 + 8: the 7 is on the second row, one key in
        tap(layer->getSecondItems()[0]);
        GrownUpGate* gate = GrownUpGate::getOpenGate();
        ASSERT_NE(gate, nullptr) << way.name;
        EXPECT_EQ(answer(gate), 17);
        EXPECT_FALSE(layer->isOverlayOpen()) << way.name;
        EXPECT_EQ(host->callsOf("settingViewed").size(), viewed) << way.name;
        // Behind the gate nothing can be touched or chosen.
        tap(layer->getLevelItems()[1]);
        EXPECT_FALSE(layer->isLevelChosen()) << way.name;
        for (int digit : digitsOf(answer(gate))) {
            way.enter(digit);
        }
        EXPECT_EQ(GrownUpGate::getOpenGate(), nullptr) << way.name;
        EXPECT_NE(dynamic_cast<SettingsLayer*>(layer->getOpenOverlay()), nullptr) << way.name;
        // Exactly one more call than before the tap: the host hears of the settings when they
        // open, not when they are asked for.
        EXPECT_EQ(host->callsOf("settingViewed").size(), viewed + 1) << way.name;
        EXPECT_FALSE(h.exited()) << way.name;
    }
}

TEST_F(GrownUpGateTest, ATouchOutsideThePanelClosesTheGateAndOneInsideDoesNot) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    layer->secondMenuCallback(0);
    GrownUpGate* gate = GrownUpGate::getOpenGate();
    ASSERT_NE(gate, nullptr);
    const engine::Rect panel = gate->panelRect();
    touchAt(engine::Vec2(panel.getMidX(), panel.getMaxY() - 2.f)); // on the panel, on no key
    EXPECT_EQ(GrownUpGate::getOpenGate(), gate);
    // Halfway between the view's left edge and the panel: beside a panel that starts at x = 300
    // this touches x = 150.
    touchAt(engine::Vec2(panel.getMinX() / 2.f, panel.getMidY()));
    EXPECT_EQ(GrownUpGate::getOpenGate(), nullptr);
    EXPECT_FALSE(layer->isOverlayOpen());
    // Closing the gate by touch drops the request: no exit, no settings and no call to the host.
    EXPECT_FALSE(h.exited());
    EXPECT_TRUE(host->callsOf("settingViewed").empty());
}

TEST_F(GrownUpGateTest, OutsideClassroomModeNothingAsksAndEscapeEndsTheGame) {
    GrownUpGate::setClassroomMode(false);
    bool ran = false;
    // With the mode off, askFirst() returns false and does not run its callback, so a caller must
    // carry out the action itself on false.
    EXPECT_FALSE(GrownUpGate::askFirst([&ran] { ran = true; }));
    EXPECT_FALSE(ran) << "the caller goes on itself";
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    tap(layer->getSecondItems()[0]);
    EXPECT_NE(dynamic_cast<SettingsLayer*>(layer->getOpenOverlay()), nullptr);
    // Two Escapes lead from the open settings to the end of the game, with no gate on the way.
    release(engine::KEY_ESCAPE);
    release(engine::KEY_ESCAPE);
    EXPECT_EQ(GrownUpGate::getOpenGate(), nullptr);
    EXPECT_TRUE(h.exited());
}

} // namespace
