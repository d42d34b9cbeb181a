/*
 * Runs the end scene on simulated time and checks its celebration at chosen moments: sounds,
 * sprites, the rocket's path, the sheets asked for and the way out at 13 s. The base fixture
 * supplies the game state and named frames, shows the scene and notes its start time, from which
 * the recorded audio times are measured. Inputs such as the level, the queued random draw, the
 * edition and the unanswered words are set before the scene is created. Each advance adds to the
 * time already run, so the checks within a test depend on their order.
 */
#include "MenuFixture.h"

#include "ending/EndGameLayer.h"
#include "ending/EndGameScene.h"
#include "gameplay/GamePlayScene.h"
#include "menus/MainMenuScene.h"

#include "engine/Sprite.h"

#include <algorithm>

namespace {

using Op = engine::RecordingAudioEngine::Op;

class EndGameLayerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        fillGameState(4, {1.0, 1.0, 1.0, 1.0});
        for (const char* frame : {"endScreenRocket.png", "spaceCharacter0.png", "spaceCharacter2.png",
                                  "danceCharacter0.png", "danceCharacter2.png"}) {
            addFrame(frame, 120, 200);
        }
        // Registering the whole praise list gives a picture to whichever praise is drawn, also in
        // tests that queue no draw.
        for (const std::string& praise : EndGameLayer::praiseList()) {
            addFrame(praise + ".png", 300, 100);
        }
    }

    /// Shows a new end scene; returns its celebration layer.
    EndGameLayer* celebrate() {
        EndGameScene* scene = EndGameScene::create();
        show(scene);
        start_ = h.director()->getTotalTime();
        for (engine::Node* child : scene->getChildren()) {
            // The returned pointer is borrowed from the scene and not retained, so use it only
            // while that scene lives; the tests that use it stop by 9.1 s, before the exit at 13
            // s.
            if (auto* layer = dynamic_cast<EndGameLayer*>(child)) {
                return layer;
            }
        }
        ADD_FAILURE() << "the end scene holds no EndGameLayer";
        return nullptr;
    }

    /// Seconds after the scene started at which `name` was played as an effect; negative when it was not.
    double effectTime(const std::string& name) const {
        // Recorded calls carry engine time, hence the subtraction of start_. Only the first call
        // of that name counts, so a repeated effect goes unnoticed here.
        for (const auto& call : audio->callsOf(Op::PlayEffect)) {
            if (call.name == name) {
                return call.time - start_;
            }
        }
        return -1.0;
    }

    /// Children of `layer` showing the sprite frame `name`.
    static std::size_t spritesShowing(engine::Node* layer, const std::string& name) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        std::size_t n = 0;
        for (engine::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // The conditional binds looser than &&, so a child adds 1 only when it is a sprite,
            // the frame exists and both match. An unregistered name therefore gives 0, just like a
            // frame that is not on screen.
            n += sprite && frame && sprite->getSpriteFrame() == frame ? 1 : 0;
        }
        return n;
    }

    double start_ = 0.0;
};

struct ExitCase {
    int unanswered;
    bool anotherPass;
};

// A class of its own for each parameter type keeps the instantiated values away from the plain
// tests of the base fixture.
class EndGameExitTest : public EndGameLayerTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(EndGameExitTest, AnotherPassWhileMoreThanFourWordsAreLeftElseTheMenuThroughWhite) {
    const ExitCase c = GetParam();
    for (int i = 0; i < c.unanswered; ++i) {
        GameManger::unAnsweredIndexes.push_back(i);
    }
    ASSERT_NE(celebrate(), nullptr);

    // 12.9 s and then 0.2 s more bracket the exit: nothing may follow at 12.9 s, and the fade must
    // be there at 13.1 s.
    h.advance(12.9);
    EXPECT_EQ(h.director()->getNextScene(), nullptr) << "left before 13 s";
    h.advance(0.2);
    engine::TransitionFade* fade = currentFade();
    ASSERT_NE(fade, nullptr) << "no fade by 13.1 s";
    expectEndSceneExit(fade, c.anotherPass);
    EXPECT_EQ(static_cast<int>(GameManger::unAnsweredIndexes.size()), c.unanswered)
        << "the end scene changed the play order";
    const auto finished = host->callsOf("levelFinished");
    if (c.anotherPass) {
        EXPECT_TRUE(finished.empty()) << "the level goes on";
    } else {
        ASSERT_EQ(finished.size(), 1u) << "played to its end";
        EXPECT_EQ(finished[0].args, (std::vector<std::string>{"1A", GameManger::levelName(GameManger::currentLevel)}));
    }
}

// Five and four sit on either side of the limit: five words left give another pass, four lead to
// the menu.
INSTANTIATE_TEST_SUITE_P(Unanswered, EndGameExitTest,
                         ::testing::Values(ExitCase{6, true}, ExitCase{5, true}, ExitCase{4, false}, ExitCase{3, false},
                                           ExitCase{0, false}));

struct PraiseCase {
    std::uint32_t draw;
    const char* praise;
};

class EndGamePraiseTest : public EndGameLayerTest, public ::testing::WithParamInterface<PraiseCase> {};

// The praise is the draw modulo the eleven names; its picture and its sound always match.
TEST_P(EndGamePraiseTest, TheRocketBlastsAtOneSecondAndThePraiseIsShownAndSpokenAtEightAndAHalf) {
    const PraiseCase c = GetParam();
    // Queued before the scene exists, so that the draw is waiting whenever the layer takes it.
    h.queueRandom({c.draw});
    EndGameLayer* layer = celebrate();
    ASSERT_NE(layer, nullptr);

    h.advance(8.4);
    EXPECT_NEAR(effectTime("effects/rocket blast off.mp3"), 1.0, 2.0 / 60);
    EXPECT_LT(effectTime(std::string("praises/") + c.praise + ".mp3"), 0.0) << "praise before 8.5 s";
    EXPECT_EQ(spritesShowing(layer, std::string(c.praise) + ".png"), 0u);

    h.advance(0.2);
    EXPECT_NEAR(effectTime(std::string("praises/") + c.praise + ".mp3"), 8.5, 2.0 / 60);
    EXPECT_EQ(spritesShowing(layer, std::string(c.praise) + ".png"), 1u);
    EXPECT_EQ(layer->getChosenPraise(), c.praise);
}

// 0 and 10 are the ends of the list, 11 wraps round to the first name, and 25 modulo 11 is 3,
// "Good Job".
INSTANTIATE_TEST_SUITE_P(Draws, EndGamePraiseTest,
                         ::testing::Values(PraiseCase{0, "Awesome"}, PraiseCase{5, "Nice Work"},
                                           PraiseCase{10, "You Did It"}, PraiseCase{11, "Awesome"},
                                           PraiseCase{25, "Good Job"}));

class EndGameLevelTest : public EndGameLayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndGameLevelTest, TheSpaceCharacterAndTheTwoDancersCarryTheLevelIndex) {
    GameManger::currentLevel = GetParam();
    EndGameLayer* layer = celebrate();
    ASSERT_NE(layer, nullptr);
    const std::string n = std::to_string(GetParam());
    EXPECT_EQ(spritesShowing(layer, "spaceCharacter" + n + ".png"), 0u);
    h.advance(8.6);
    EXPECT_EQ(spritesShowing(layer, "spaceCharacter" + n + ".png"), 1u);
    EXPECT_EQ(spritesShowing(layer, "danceCharacter" + n + ".png"), 2u);
}

// A level added here also needs its spaceCharacter and danceCharacter frames registered in SetUp,
// or the counts stay at 0.
INSTANTIATE_TEST_SUITE_P(Levels, EndGameLevelTest, ::testing::Values(0, 2));

TEST_F(EndGameLayerTest, TheRocketShakesLiftsOffAndIsGoneByNineSeconds) {
    EndGameLayer* layer = celebrate();
    ASSERT_NE(layer, nullptr);
    engine::Node* rocket = nullptr;
    for (engine::Node* child : layer->getChildren()) {
        // The rocket is recognised by its drawing order alone. The loop does not stop at a match,
        // so a later child with order 1 would take its place.
        if (child->getLocalZOrder() == 1) {
            rocket = child;
        }
    }
    ASSERT_NE(rocket, nullptr);
    const engine::Vec2 start = rocket->getPosition();
    const float W = h.director()->getVisibleSize().width;
    // 60 is half the 120 width given to the rocket frame in SetUp; on a view 1000 wide the
    // expected x is 40 + 60 = 100.
    EXPECT_FLOAT_EQ(start.x, 0.04f * W + 60.f);

    h.advance(3.5); // shaking in place
    EXPECT_EQ(rocket->getPosition(), start);
    // Now at 5.5 s: the rocket has risen but has not begun to fade.
    h.advance(2.0); // climbing
    EXPECT_GT(rocket->getPosition().y, start.y);
    EXPECT_EQ(rocket->getOpacity(), 255);
    h.advance(3.6); // 9.1 s: faded away
    EXPECT_EQ(rocket->getOpacity(), 0);
}

struct SheetCase {
    int edition;
    const char* extraSheet; // null: only the two shared sheets
};

class EndGameSheetTest : public EndGameLayerTest, public ::testing::WithParamInterface<SheetCase> {};

// The frame lists are absent here, so the cache names each one it was asked for, in order.
TEST_P(EndGameSheetTest, TheSharedSheetsComeFirstThenTheEditionsOwn) {
    const SheetCase c = GetParam();
    host->setEdition(c.edition);
    h.writeFile("assets/gamedata1.json", "{\"screens\": [{\"width\": 1024, \"height\": 768, \"profile\": \"p\"}]}");
    // celebrate() would report a failure here, since it accepts only an EndGameLayer and other
    // editions build a different layer class.
    EndGameScene* scene = EndGameScene::create();
    show(scene);
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "one celebration layer";
    const std::string prefix = "SpriteFrameCache: missing frame list: ";
    std::vector<std::string> asked;
    for (const std::string& line : h.logLines()) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            asked.push_back(line.substr(prefix.size()));
        }
    }
    std::vector<std::string> expected = {"End Screen.plist", "Praises.plist"};
    if (c.extraSheet) {
        expected.push_back(c.extraSheet);
    }
    // Comparing whole lists makes an extra, missing, repeated or reordered request fail.
    EXPECT_EQ(asked, expected);
}

// Edition 1 adds no sheet to the shared two, and the unknown edition -1 loads the same one as
// edition 3.
INSTANTIATE_TEST_SUITE_P(Editions, EndGameSheetTest,
                         ::testing::Values(SheetCase{0, nullptr}, SheetCase{1, nullptr},
                                           SheetCase{2, "Flying Dino.plist"},
                                           SheetCase{3, "End Screen Animations.plist"},
                                           SheetCase{-1, "End Screen Animations.plist"}));

} // namespace
