#include "CelebrationFixture.h"
#include "GameplayContent.h"

#include "ending/EndGameLayer1B.h"
#include "ending/EndGameLayer1C.h"
#include "ending/EndGameLayer1D.h"
#include "gameplay/GamePlayScene.h"
#include "menus/MainMenuScene.h"

#include "engine/FileUtils.h"

#include <set>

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
    expectEndSceneExit(fade, c.anotherPass);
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

// ---- the pictures decoded ahead ----

class EndScenePrefetchTest : public CelebrationFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        CelebrationFixture::SetUp();
        engine::FileUtils::getInstance()->setMissingFileObserver(
            [this](const std::string& name) { missed.push_back(name); });
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setMissingFileObserver(nullptr);
        CelebrationFixture::TearDown();
    }

    /// Names that no search path held, in the order they were asked for.
    std::vector<std::string> missed;
};

bool endsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The gameplay scene leaves the two shared sheets loaded and then has the end scene decode the rest ahead: that is
// every picture the end scene and its celebration read, and nothing more. Only the shared sheets are on disk, so
// every other picture read shows as a miss of the file lookup, and a sheet as a miss of its frame list.
TEST_P(EndScenePrefetchTest, ThePrefetchIsEveryPictureTheCelebrationReadsBeyondTheSharedSheets) {
    const std::string assets = h.tempDir() + "assets";
    for (const std::string sheet : {"End Screen", "Praises"}) {
        GameplayContent::writeSheet(assets, sheet, {{sheet + " box.png", {8, 8}}});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet + ".plist", sheet + ".png");
    }
    host->setEdition(GetParam());
    ASSERT_TRUE(missed.empty());
    EndGameScene::prefetchPictures();
    const std::set<std::string> prefetched(missed.begin(), missed.end());
    EXPECT_EQ(prefetched.size(), missed.size()) << "a picture asked for twice: " << ::testing::PrintToString(missed);

    missed.clear();
    show(EndGameScene::create());
    std::size_t beforeLeaving = missed.size();
    for (long long frame = 0; frame < engine::test::Harness::framesFor(20.0) && !currentFade(); ++frame) {
        beforeLeaving = missed.size();
        h.step();
    }
    ASSERT_NE(currentFade(), nullptr) << "the celebration did not end";
    // The step that left made the next scene, whose pictures are not the celebration's.
    missed.resize(beforeLeaving);

    std::set<std::string> read;
    for (const std::string& name : missed) {
        if (endsWith(name, ".plist")) {
            read.insert(name.substr(0, name.size() - 6) + ".png"); // a sheet's picture, read after its frame list
        } else if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
            read.insert(name);
        }
    }
    EXPECT_FALSE(read.empty()) << "every celebration reads a background";
    EXPECT_EQ(read, prefetched);
}

INSTANTIATE_TEST_SUITE_P(Editions, EndScenePrefetchTest,
                         ::testing::Values(rules::kEdition1A, rules::kEdition1B, rules::kEdition1C, rules::kEdition1D,
                                           rules::kUnknownEdition));

} // namespace
