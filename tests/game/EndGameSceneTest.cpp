#include "CelebrationFixture.h"

#include "ending/EndGameLayer1B.h"
#include "ending/EndGameLayer1C.h"
#include "ending/EndGameLayer1D.h"
#include "gameplay/GamePlayScene.h"
#include "menus/MainMenuScene.h"

namespace {

struct EditionCase {
    int edition;
    const char* layer; // the class of the celebration layer
    double endsAt;     // when the exit rule runs
    int unanswered;
    bool anotherPass;
};

class EndGameSceneTest : public CelebrationFixture, public ::testing::WithParamInterface<EditionCase> {};

const char* layerClass(engine::Node* node) {
    if (dynamic_cast<EndGameLayer*>(node)) {
        return "EndGameLayer";
    }
    if (dynamic_cast<EndGameLayer1B*>(node)) {
        return "EndGameLayer1B";
    }
    if (dynamic_cast<EndGameLayer1C*>(node)) {
        return "EndGameLayer1C";
    }
    if (dynamic_cast<EndGameLayer1D*>(node)) {
        return "EndGameLayer1D";
    }
    return "something else";
}

// Each edition plays its own celebration, and its end leads on by the one exit rule: another pass of the level
// through a 0.5 s fade while more than four of its words are left, else the main menu through 1.5 s of white.
TEST_P(EndGameSceneTest, EachEditionPlaysItsOwnCelebrationAndLeavesWhenItEnds) {
    const EditionCase c = GetParam();
    for (int i = 0; i < c.unanswered; ++i) {
        GameManger::unAnsweredIndexes.push_back(i);
    }
    host->setEdition(c.edition);
    EndGameScene* scene = EndGameScene::create();
    show(scene);
    const double start = h.director()->getTotalTime();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_STREQ(layerClass(scene->getChildren().front()), c.layer);

    h.advance(c.endsAt - 0.05);
    EXPECT_EQ(currentFade(), nullptr) << "left before " << c.endsAt << " s";
    h.advance(0.1);
    engine::TransitionFade* fade = currentFade();
    ASSERT_NE(fade, nullptr) << "still there at " << h.director()->getTotalTime() - start << " s";
    if (c.anotherPass) {
        EXPECT_NE(dynamic_cast<GamePlayScene*>(fade->getIncomingScene()), nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        EXPECT_EQ(fade->getColor(), engine::Color3B::BLACK);
    } else {
        EXPECT_NE(dynamic_cast<MainMenuScene*>(fade->getIncomingScene()), nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 1.5f);
        EXPECT_EQ(fade->getColor(), engine::Color3B::WHITE);
    }
    EXPECT_EQ(static_cast<int>(GameManger::unAnsweredIndexes.size()), c.unanswered);
}

INSTANTIATE_TEST_SUITE_P(Editions, EndGameSceneTest,
                         ::testing::Values(EditionCase{0, "EndGameLayer", 13.0, 5, true},
                                           EditionCase{1, "EndGameLayer1B", 11.2, 4, false},
                                           EditionCase{1, "EndGameLayer1B", 11.2, 5, true},
                                           EditionCase{2, "EndGameLayer1C", 9.9, 5, true},
                                           EditionCase{2, "EndGameLayer1C", 9.9, 3, false},
                                           EditionCase{3, "EndGameLayer1D", 11.73, 0, false},
                                           EditionCase{3, "EndGameLayer1D", 11.73, 6, true},
                                           EditionCase{-1, "EndGameLayer1D", 11.73, 5, true}));

} // namespace
