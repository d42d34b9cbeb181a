/*
 * Tests the order in which a level's words are asked. GameManger holds that order as static state:
 * the level, the list of unanswered word indexes and the cursor into it. Some tests feed chosen
 * random draws to the shuffle and compare the list; others start a gameplay layer on a given
 * order, answer turns, and follow the list and cursor through right answers, failures, wraps and
 * passes. The list outlives a scene, so a new scene goes on where the last pass stopped.
 */
#include "GameplayTestSupport.h"

#include "ending/EndGameScene.h"

#include "engine/Transition.h"

namespace {

class WordOrderTest : public GamePlayFixture {
protected:
    /// Plays the turn on screen and answers it: right, or wrong twice.
    void answer(GamePlayLayer* layer, bool right) {
        playToOptions(layer);
        if (right) {
            layer->mainCallback(layer->correctOption);
        } else {
            // The two callbacks hit the two wrong options of three: with correctOption 2 they are
            // 0 and then 1.
            layer->mainCallback((layer->correctOption + 1) % 3);
            layer->mainCallback((layer->correctOption + 2) % 3);
        }
    }
    /// The scene the running fade brings in, or null.
    template <class T> T* fadingTo() const {
        // A replaced scene may still be waiting for the next main loop, so the pending scene is
        // tried when the running one is not a fade.
        auto* fade = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
        if (!fade) {
            fade = dynamic_cast<engine::TransitionFade*>(director->getNextScene());
        }
        return fade ? dynamic_cast<T*>(fade->getIncomingScene()) : nullptr;
    }
    /// What the end scene does when it continues the level: a new gameplay scene on the same order.
    GamePlayLayer* nextPass() {
        h.advance(1.0); // the fade to the end scene is over
        scene = GamePlayScene::create();
        director->replaceScene(scene);
        // A frame of zero length makes the swap without using up any of the new scene's time.
        director->mainLoop(0);
        return layerOf(scene);
    }
};

struct ShuffleCase {
    int level;
    // Raw random values; the shuffle reduces each modulo the level's word count, so 14 in a level
    // of five words means word 4.
    std::vector<std::uint32_t> draws;
    std::vector<int> order;
};

TEST_F(WordOrderTest, ShuffleTakesTheFirstDrawNotYetInTheOrder) {
    // In the first case 3, 0, 4, 1 and 2 are kept, while the second 3, the second 0 and 9 (9 % 5 =
    // 4) are dropped as repeats.
    const ShuffleCase cases[] = {
        {0, {3, 3, 0, 4, 0, 1, 9, 2}, {3, 0, 4, 1, 2}},
        {0, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {0, {14, 13, 12, 11, 10}, {4, 3, 2, 1, 0}},
        {1, {7, 17, 27, 3, 0, 1, 2, 4, 5, 6, 8, 9}, {7, 3, 0, 1, 2, 4, 5, 6, 8, 9}},
    };
    for (const ShuffleCase& c : cases) {
        GameManger::currentLevel = c.level;
        // A stale order with an index that a five-word level does not have, so leftovers would
        // show in the result.
        GameManger::unAnsweredIndexes = {9, 9, 9};
        const std::size_t before = h.randomDraws();
        for (std::uint32_t d : c.draws) {
            h.queueRandom({d});
        }
        GameManger::arrangeRandomIndexes();
        EXPECT_EQ(GameManger::unAnsweredIndexes, c.order);
        // The shuffle must stop as soon as every word is placed; one draw more or less would
        // change this count.
        EXPECT_EQ(h.randomDraws() - before, c.draws.size());
    }
}

TEST_F(WordOrderTest, ShuffleOfAnEmptyLevelDrawsNothingAndAStuckSourceCannotHang) {
    rapidjson::Document empty;
    empty.Parse(R"({"name": "none", "cloudname": "", "words": []})");
    GameManger::plevels.push_back(std::make_unique<KIVLevel>(empty));
    GameManger::currentLevel = static_cast<int>(GameManger::plevels.size()) - 1;
    const std::size_t before = h.randomDraws();
    GameManger::arrangeRandomIndexes();
    EXPECT_TRUE(GameManger::unAnsweredIndexes.empty());
    EXPECT_EQ(h.randomDraws(), before);

    GameManger::currentLevel = 0;
    h.setRandomFallback(2); // every draw is 2
    GameManger::arrangeRandomIndexes();
    // The first draw places word 2; since later draws only repeat it, the missing words follow in
    // ascending order.
    EXPECT_EQ(GameManger::unAnsweredIndexes, (std::vector<int>{2, 0, 1, 3, 4}));
    EXPECT_TRUE(h.logContains("the random source repeats itself"));
}

// The walk through the order: (3, 0, 4, 1, 2); 3 right; 0 wrong twice; 4, 1, 2 right; 0 comes back.
TEST_F(WordOrderTest, RightAnswersLeaveTheOrderAndAFailedWordComesBackAfterTheWrap) {
    GamePlayLayer* layer = start(0, {3, 0, 4, 1, 2});
    struct Step {
        int asked;
        bool right;
        std::vector<int> order;
        int cursor;
    };
    // Removing a word leaves the cursor in place, where it names the following word; a failure
    // keeps the word and moves the cursor on. After word 2 the order is {0} with cursor 1, past
    // the end until the next turn wraps it.
    const Step steps[] = {
        {3, true, {0, 4, 1, 2}, 0}, {0, false, {0, 4, 1, 2}, 1}, {4, true, {0, 1, 2}, 1},
        {1, true, {0, 2}, 1},       {2, true, {0}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("word " + std::to_string(s.asked));
        answer(layer, s.right);
        EXPECT_EQ(layer->currentWord, GameManger::plevels[0]->words[s.asked].get());
        EXPECT_EQ(GameManger::unAnsweredIndexes, s.order);
        EXPECT_EQ(GameManger::currentIndex, s.cursor);
    }
    EXPECT_EQ(layer->correctCount, 4);
    answer(layer, false); // nothing left but word 0: the cursor wrapped to it
    EXPECT_EQ(layer->currentWord, GameManger::plevels[0]->words[0].get());
    EXPECT_EQ(GameManger::currentIndex, 1);
}

TEST_F(WordOrderTest, FailedLastWordWrapsTheCursorToTheFirstOfTheOrder) {
    GamePlayLayer* layer = start(0, {1, 4});
    answer(layer, true);  // word 1 out; cursor 0 now names word 4
    answer(layer, false); // word 4 failed at the last place: cursor 1, past the end
    ASSERT_EQ(GameManger::currentIndex, 1);
    // The wrap belongs to the start of the next turn, 2.0 s after the failure, hence cursor 1
    // before this wait and 0 after it.
    h.advance(2.0 + kFrame);
    EXPECT_EQ(GameManger::currentIndex, 0);
    EXPECT_EQ(layer->currentWord, GameManger::plevels[0]->words[4].get());
}

struct PassCase {
    int level;
    int passes;
    std::size_t left;
};

TEST_F(WordOrderTest, PassesEndAfterFiveRightAnswersAndTheLevelAfterTheLastFullPass) {
    // Each pass takes five words out: level 2 loses ten in two passes, and the two left over are
    // too few for a third.
    const PassCase cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 2, 2}};
    for (const PassCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const int words = static_cast<int>(GameManger::plevels[c.level]->words.size());
        std::vector<int> order;
        for (int i = 0; i < words; ++i) {
            // Steps of 7 visit each index once as long as the word count is not a multiple of 7;
            // ten words give 0, 7, 4, 1, 8, 5, 2, 9, 6, 3.
            order.push_back((i * 7) % words);
        }
        GamePlayLayer* layer = start(c.level, order);
        int passes = 0;
        while (true) {
            ASSERT_EQ(layer->correctCount, 0) << "a pass starts with nothing answered";
            ASSERT_TRUE(showsFrame(layer->scoreCard->fillPicture, "strip0.png")) << "and an empty strip";
            for (int i = 0; i < 5; ++i) {
                answer(layer, true);
            }
            // Stops three frames short of the 3.0 s wait; the four frames below end one frame past
            // it.
            h.advance(3.0 - kFrame * 3);
            EXPECT_EQ(fadingTo<EndGameScene>(), nullptr) << "the fifth answer still waits its 3.0 s";
            h.advance(kFrame * 4);
            ASSERT_NE(fadingTo<EndGameScene>(), nullptr);
            ++passes;
            // Four or fewer words cannot fill another pass of five, so the level is over.
            if (GameManger::unAnsweredIndexes.size() <= 4) {
                break;
            }
            layer = nextPass();
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(GameManger::unAnsweredIndexes.size(), c.left);
        h.advance(1.0);
    }
}

TEST_F(WordOrderTest, EndOfPassReportsItsDurationInWholeSeconds) {
    h.setWallClock(5000);
    GamePlayLayer* layer = start(0, {0, 1, 2, 3, 4});
    const long long startedAt = h.wallClock();
    for (int i = 0; i < 5; ++i) {
        answer(layer, true);
    }
    ASSERT_GE(advanceUntil([this] { return !host->callsOf("durationOfGame").empty(); }, 4.0), 0);
    // The clock counts seconds and the host gets them times 1000, so 40 s is sent as "40000".
    const std::string expected = std::to_string((h.wallClock() - startedAt) * 1000);
    EXPECT_GT(h.wallClock() - startedAt, 30) << "five fast turns take a while";
    EXPECT_EQ(host->callsOf("durationOfGame")[0].args, std::vector<std::string>{expected});
    ASSERT_EQ(host->callsOf("levelDuration").size(), 1u);
    EXPECT_EQ(host->callsOf("levelDuration")[0].args, (std::vector<std::string>{"Level 1", expected}));
}

TEST_F(WordOrderTest, ShuffleReplacesAnOldOrder) {
    GameManger::currentLevel = 0;
    // Words 4 and 2 are drawn again below; they must be accepted, because the old entries do not
    // count as already placed.
    GameManger::unAnsweredIndexes = {4, 2};
    h.queueRandom({1, 0, 4, 2, 3});
    GameManger::arrangeRandomIndexes();
    EXPECT_EQ(GameManger::unAnsweredIndexes, (std::vector<int>{1, 0, 4, 2, 3}));
}

} // namespace
