// What the parents' page is told about play beside the standing analytics: how each word went, and the time
// of a pass whose play ended without its duration being sent.
#include "GameplayTestSupport.h"

#include "ending/EndGameScene.h"

#include "engine/Transition.h"

namespace {

// Adds to the gameplay fixture what these tests share: reading the recorded host calls, pressing a
// wrong option and taking the scene away.
class ProgressEventsTest : public GamePlayFixture {
protected:
    // Keeps the call order, so one comparison with a nested list checks the number of calls, their
    // order and their arguments together.
    std::vector<std::vector<std::string>> argsOf(const std::string& method) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : host->callsOf(method)) {
            out.push_back(call.args);
        }
        return out;
    }
    // k must be 1 or 2: with three options, a shift of 0 or 3 lands on the right one. With
    // correctOption 2, k = 1 presses option 0.
    void wrong(GamePlayLayer* layer, int k) { layer->mainCallback((layer->correctOption + k) % 3); }
    /// Takes the running scene away, as closing the window does, until the gameplay layer is gone.
    void closeScene() {
        director->replaceScene(engine::Scene::create());
        // The replacement needs time to run before the old layer is destroyed, and its
        // destructor's log line is the proof that it went.
        h.advance(0.1);
        ASSERT_TRUE(logged("Destructor Game Player End"));
    }
};

TEST_F(ProgressEventsTest, EachAnsweredWordIsSentWithHowItWent) {
    struct Case {
        const char* name;
        std::vector<int> wrongPresses; // before the right one; two wrong presses miss the word
        std::string result;
    };
    const Case cases[] = {
        {"right first time", {}, "1"},
        {"right on the second try", {1}, "2"},
        {"missed", {1, 2}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list sets the order of the words, so the first one asked is words[3], the one read
        // below.
        GamePlayLayer* layer = start(0, {3, 0, 1, 2, 4});
        host->calls.clear();
        playToOptions(layer);
        const std::string word = GameManger::plevels[0]->words[3]->word;
        for (int k : c.wrongPresses) {
            wrong(layer, k);
        }
        // After two wrong presses the word is already missed, so no right press follows.
        if (c.wrongPresses.size() < 2) {
            layer->mainCallback(layer->correctOption);
        }
        // Checked before time moves on, so the record must go out with the deciding press. The
        // second check, 3.5 seconds later, catches a repeat.
        EXPECT_EQ(argsOf("wordAnswered"), (std::vector<std::vector<std::string>>{{word, c.result}}));
        h.advance(3.5);
        EXPECT_EQ(host->callsOf("wordAnswered").size(), 1u) << "one word, one record";
    }
}

TEST_F(ProgressEventsTest, PlayThatEndsWithoutItsTimeSendsTheTimeItHad) {
    struct Case {
        const char* name;
        std::function<void(GamePlayLayer*)> play;
        bool closed; // the layer went without its time sent
    };
    const Case cases[] = {
        {"closed in the middle of a turn", [this](GamePlayLayer*) { h.advance(20.0); }, true},
        {"closed after the pass's time was sent",
         [this](GamePlayLayer* layer) {
             // Five turns answer all five words of the list, which ends the pass and lets its
             // duration go out.
             for (int i = 0; i < 5; ++i) {
                 playToOptions(layer);
                 layer->mainCallback(layer->correctOption);
             }
             ASSERT_GE(advanceUntil([this] { return !host->callsOf("durationOfGame").empty(); }, 4.0), 0);
         },
         false},
        {"closed after leaving through the confirmation",
         [this](GamePlayLayer* layer) {
             h.advance(5.0);
             layer->backButtonCallback();
             // Posts the notification itself, in place of a press in the confirmation.
             engine::NotificationCenter::getInstance()->postNotification("DID_EXIT");
             ASSERT_GE(advanceUntil([this] { return !host->callsOf("durationOfGame").empty(); }, 2.0), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.setWallClock(7000);
        GamePlayLayer* layer = start(0, {0, 1, 2, 3, 4});
        // Read after start, so that time spent on the way into play is not counted.
        const long long startedAt = h.wallClock();
        host->calls.clear();
        c.play(layer);
        // Worked out before closeScene, which moves the clock itself. The clock counts seconds and
        // the event carries milliseconds, so 20 seconds become "20000".
        const std::string sentBefore = std::to_string((h.wallClock() - startedAt) * 1000);
        closeScene();
        if (c.closed) {
            // Without this, a clock that never moved would give "0" on both sides and still match.
            EXPECT_GT(h.wallClock() - startedAt, 10);
            EXPECT_EQ(argsOf("playClosed"), (std::vector<std::vector<std::string>>{{sentBefore}}));
            EXPECT_TRUE(host->callsOf("durationOfGame").empty()) << "the standing events are as they were";
        } else {
            EXPECT_TRUE(host->callsOf("playClosed").empty()) << "the time was sent already";
            EXPECT_EQ(host->callsOf("durationOfGame").size(), 1u);
        }
    }
}

} // namespace
