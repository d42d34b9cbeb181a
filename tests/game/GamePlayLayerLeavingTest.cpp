/*
 * Checks how play is paused, resumed and left for the main menu. Asking to leave pauses the layer
 * and sends the host one gameExitConfirmation; the host answers with the notification DID_CANCEL,
 * which resumes play, or DID_EXIT, which stops it and brings in the menu about a second later. The
 * tests move a simulated clock and read the log, the calls recorded by the host, the sound times
 * and the director's scenes. Timers have to keep their remaining time across a pause, and once
 * leaving has begun no later request may hold it up.
 */
#include "GameplayTestSupport.h"

#include "menus/MainMenuScene.h"

#include "engine/EventDispatcher.h"
#include "engine/InputCodes.h"
#include "engine/Transition.h"

namespace {

using Op = engine::RecordingAudioEngine::Op;
// Half a frame at 60 frames per second, about 0.008 s: something scheduled for a given time can
// only happen on a frame, so it may miss the exact moment by that much.
constexpr double kTol = 0.5 / 60;

// The helpers are public because the table of ways to ask receives the fixture by reference and
// calls them from outside its class hierarchy rules for protected members.
class GamePlayLayerLeavingTest : public GamePlayFixture {
public:
    engine::EventDispatcher* events() const { return director->getEventDispatcher(); }
    void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }
    std::size_t confirmations() const { return host->callsOf("gameExitConfirmation").size(); }

    // A replaced scene waits as the next scene before it runs, so both places are searched, the
    // running one first. The result is null when neither is a fade, and the cast copes with there
    // being no next scene.
    engine::TransitionFade* fade() const {
        auto* f = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
        return f ? f : dynamic_cast<engine::TransitionFade*>(director->getNextScene());
    }
    // Fast speed, "cat" (c, a, t): the turn starts at 1.0, component k fades in from 4.5 + 1.5 k.
    GamePlayLayer* startCat() { return start(0, {0, 1, 2, 3, 4}, 2); }
};

TEST_F(GamePlayLayerLeavingTest, BackKeyPausesOnceAndAgainResumes) {
    GamePlayLayer* layer = startCat();
    h.advance(4.6); // component 0 is fading in
    events()->dispatchKeyReleased(engine::KEY_ESCAPE);
    EXPECT_TRUE(layer->isPaused);
    EXPECT_EQ(confirmations(), 1u) << "one back key, one request";
    EXPECT_TRUE(logged("GamePlayLayer backButtonCallback"));
    // Ten seconds would be enough for the whole row if the timer were not held. Only the fade
    // already under way since 4.5 runs to its end, and with it the sound of the letter c.
    h.advance(10.0);
    EXPECT_EQ(countLogged("GamePlayLayer addLetter"), 1) << "the letter timer is held";
    EXPECT_EQ(effects().back(), "letters/c.mp3") << "the fade that was running still ends in its letter";

    events()->dispatchKeyReleased(engine::KEY_ESCAPE);
    EXPECT_FALSE(layer->isPaused);
    EXPECT_EQ(confirmations(), 1u) << "the game does not withdraw the host's confirmation";
    EXPECT_TRUE(logged("GamePlayLayer resumeGame"));
    EXPECT_EQ(director->getNextScene(), nullptr);
    // The pause came at 4.6 and component 1 was due at 6.0, so 1.4 s of waiting is left and 1.5 s
    // is just enough to see it.
    h.advance(1.5);
    EXPECT_EQ(countLogged("GamePlayLayer addLetter"), 2) << "the row goes on";
}

TEST_F(GamePlayLayerLeavingTest, EveryWayOfAskingPausesTheSameWay) {
    struct Way {
        const char* name;
        std::function<void(GamePlayLayerLeavingTest&, GamePlayLayer*)> ask;
    };
    const Way ways[] = {
        {"controller B",
         [](GamePlayLayerLeavingTest& t, GamePlayLayer*) {
             engine::Controller pad;
             t.events()->dispatchControllerButtonUp(&pad, engine::CONTROLLER_BUTTON_B);
         }},
        {"notification BACK", [](GamePlayLayerLeavingTest& t, GamePlayLayer*) { t.post("BACK"); }},
        {"back button", [](GamePlayLayerLeavingTest&, GamePlayLayer* layer) { layer->backButtonCallback(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        GamePlayLayer* layer = startCat();
        // Earlier passes have left their requests in the host's record, and confirmations counts
        // whatever is there.
        host->calls.clear();
        h.advance(2.0);
        w.ask(*this, layer);
        EXPECT_TRUE(layer->isPaused);
        EXPECT_EQ(confirmations(), 1u);
        // Taken as a baseline, so the checks concern the change during and after the pause and not
        // the total.
        const long instructions = countLogged("GamePlayLayer giveInstruction");
        h.advance(5.0);
        EXPECT_EQ(countLogged("GamePlayLayer giveInstruction"), instructions) << "the turn's sequence is held";
        post("DID_CANCEL");
        EXPECT_FALSE(layer->isPaused);
        // The turn was stopped in the middle of its wait. If the wait started afresh after the
        // pause, the instruction would not come within 0.6 s of resuming.
        h.advance(0.6);
        EXPECT_EQ(countLogged("GamePlayLayer giveInstruction"), instructions + 1) << "and continues";
    }
}

TEST_F(GamePlayLayerLeavingTest, StayAfterAPauseInTheMiddleOfTheRow) {
    GamePlayLayer* layer = startCat();
    h.advance(5.5); // component 0 shown and spoken at 5.5
    layer->backButtonCallback();
    h.advance(20.0);
    // effectTime gives -1 for a sound that has not been played, so the second letter was held back
    // for the full 20 seconds.
    EXPECT_EQ(effectTime("letters/a.mp3"), -1);
    const double resumedAt = now();
    post("DID_CANCEL");
    h.advance(3.0);
    // Component 1 was due to fade in at 6.0; 0.5 s of that wait remains, then its 1.0 s fade.
    EXPECT_NEAR(effectTime("letters/a.mp3") - resumedAt, 1.5, kTol);
    h.advance(1.5);
    // The letters after the resumed one keep the normal spacing of 1.5 s; the pause shifts the row
    // but does not compress it.
    EXPECT_NEAR(effectTime("letters/t.mp3") - effectTime("letters/a.mp3"), 1.5, kTol);
}

TEST_F(GamePlayLayerLeavingTest, ExitWhileLettersShowStopsAtOnceAndShowsTheMenuOneSecondLater) {
    GamePlayLayer* layer = startCat();
    h.advance(4.9); // component 0 fading in (4.5 to 5.5)
    // Cleared before the exit, so that the single StopAllEffects and the one letter found later
    // must both come from the way out.
    audio->clear();
    const double exitAt = now();
    post("DID_EXIT");
    ASSERT_EQ(audio->count(Op::StopAllEffects), 1u) << "effects stop at once";
    EXPECT_NEAR(audio->last(Op::StopAllEffects)->time, exitAt, 1e-9);
    // Leaving unsubscribes from DID_CANCEL at once, so the late cancel posted next cannot bring
    // back a game that is already on its way out.
    EXPECT_EQ(engine::NotificationCenter::getInstance()->observerCount("DID_CANCEL"), 0u);
    post("DID_CANCEL");
    post("BACK");
    events()->dispatchKeyReleased(engine::KEY_ESCAPE);
    EXPECT_FALSE(layer->isPaused) << "nothing holds the way out";
    EXPECT_EQ(confirmations(), 0u);

    // Stops two frames short of the full second, then goes three frames further, which brackets
    // the change of scene closely from both sides.
    h.advance(1.0 - 2 * kFrame);
    EXPECT_EQ(fade(), nullptr) << "not before 1.0 s";
    // The fade began at 4.5 and ends at 5.5, which is 0.6 s after the exit. Stopping the effects
    // therefore does not silence this letter, which is played afterwards.
    EXPECT_EQ(effects(), std::vector<std::string>{"letters/c.mp3"}) << "the fading letter is still spoken";
    h.advance(3 * kFrame);
    ASSERT_NE(fade(), nullptr);
    EXPECT_NE(dynamic_cast<MainMenuScene*>(fade()->getIncomingScene()), nullptr);
    EXPECT_FLOAT_EQ(fade()->getDuration(), 0.5f);
    EXPECT_TRUE(logged("Exit Game Method Start"));
    EXPECT_TRUE(logged("Exit Game Method End"));
    EXPECT_EQ(host->callsOf("durationOfGame").size(), 1u);
    EXPECT_TRUE(host->callsOf("levelDuration").empty()) << "leaving reports no level duration";
    EXPECT_EQ(countLogged("GamePlayLayer addLetter"), 1) << "the letter timer stopped";

    // Long enough for the fade of 0.5 s to finish and the old layer to be destroyed. No observer
    // may remain then, or a later notification would reach a deleted object.
    h.advance(1.0);
    EXPECT_TRUE(logged("Destructor Game Player Start"));
    EXPECT_TRUE(logged("Destructor Game Player End"));
    EXPECT_EQ(engine::NotificationCenter::getInstance()->observerCount("DID_EXIT"), 0u);
    EXPECT_EQ(engine::NotificationCenter::getInstance()->observerCount("DID_CANCEL"), 0u);
}

TEST_F(GamePlayLayerLeavingTest, TheBackButtonTouchedWhileLeavingDoesNotHoldTheWayOut) {
    GamePlayLayer* layer = startCat();
    h.advance(2.0);
    post("DID_EXIT");
    h.advance(0.5);
    // Called half a second into the way out. If it paused the layer, the countdown to the menu
    // would stop with it and the fade expected below would not appear.
    layer->backButtonCallback();
    EXPECT_FALSE(layer->isPaused);
    EXPECT_EQ(confirmations(), 0u) << "the host already answered";
    h.advance(0.5 + kFrame);
    ASSERT_NE(fade(), nullptr) << "the main menu still comes 1.0 s after the answer";
    EXPECT_NE(dynamic_cast<MainMenuScene*>(fade()->getIncomingScene()), nullptr);
}

TEST_F(GamePlayLayerLeavingTest, PlayTimeIsReportedInWholeSecondsOfTheWallClock) {
    // 83.6 s of play reads as 83 or 84 whole seconds, depending on where in its second the clock stood.
    const std::pair<double, const char*> cases[] = {{0.0, "83000"}, {0.5, "84000"}};
    for (const auto& [phase, expected] : cases) {
        SCOPED_TRACE(phase);
        // The clock is set to a whole second and then moved on by `phase`, so the game starts at
        // 7000.0 or 7000.5. Both passes spend the same total of 1 s here.
        h.advance(1.0 - phase);
        h.setWallClock(7000);
        h.advance(phase);
        host->calls.clear();
        startCat();
        // Together with the second between DID_EXIT and the menu this makes 83.6 s. From 7000.0 it
        // ends at 7083.6, and 7083 - 7000 is 83; from 7000.5 it ends at 7084.1, and 7084 - 7000 is
        // 84. The host receives the figure in milliseconds.
        h.advance(82.6);
        post("DID_EXIT");
        h.advance(1.0 + kFrame);
        const auto durations = host->callsOf("durationOfGame");
        ASSERT_EQ(durations.size(), 1u);
        EXPECT_EQ(durations[0].args, std::vector<std::string>{expected});
        h.advance(1.0);
    }
}

TEST_F(GamePlayLayerLeavingTest, LeavingIsRetriedABoundedNumberOfTimes) {
    int made = 0;
    GamePlayLayer* layer = startCat();
    ASSERT_NE(layer, nullptr);
    // Replaces the making of the menu with a function that fails and counts its calls. The counter
    // is captured by reference, so it has to outlive the layer.
    GamePlayLayerTestAccess::setExitSceneFactory(layer, [&made]() -> engine::Scene* {
        ++made;
        return nullptr;
    });
    post("DID_EXIT");
    // Far longer than all the attempts need, so the exact count below also shows that they come to
    // an end.
    h.advance(30.0);
    EXPECT_EQ(made, GamePlayLayer::kMaxExitAttempts);
    EXPECT_EQ(countLogged("Exit Game Method Start"), GamePlayLayer::kMaxExitAttempts);
    EXPECT_EQ(countLogged("GamePlayLayer exitGameGamePlay: the main menu could not be made"),
              GamePlayLayer::kMaxExitAttempts);
    EXPECT_TRUE(logged("GamePlayLayer exitGameGamePlay: leaving for the main menu directly after 5 attempts"));
    EXPECT_EQ(fade(), nullptr) << "the last way out takes no fade";
    h.step();
    EXPECT_NE(dynamic_cast<MainMenuScene*>(director->getRunningScene()), nullptr) << "play is not left frozen";

    // Both factories count in the same variable, so it starts again from zero for the second half.
    made = 0;
    h.advance(1.0);
    layer = startCat();
    ASSERT_NE(layer, nullptr);
    GamePlayLayerTestAccess::setExitSceneFactory(
        layer, [&made]() -> engine::Scene* { return ++made < 3 ? nullptr : MainMenuScene::create(); });
    post("DID_EXIT");
    // One frame more than the third attempt needs. The factory returns null on calls 1 and 2 and a
    // menu on call 3, so success must come exactly here.
    h.advance(2.0 + kFrame); // attempts at 1.0, 1.5 and 2.0 s
    EXPECT_EQ(made, 3) << "the third attempt succeeds";
    ASSERT_NE(fade(), nullptr);
    EXPECT_NE(dynamic_cast<MainMenuScene*>(fade()->getIncomingScene()), nullptr);
    h.advance(5.0);
    EXPECT_EQ(made, 3) << "and nothing tries again";
}

} // namespace
