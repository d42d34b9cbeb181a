// The parts the celebrations are built from, on a bare layer: frame names, the step runner's timing, sprites that
// travel and cross the window, and what a missing picture or sprite does to a script.

#include "MenuFixture.h"

#include "ending/CelebrationScript.h"
#include "ending/CelebrationStage.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct NameCase {
    const char* pattern;
    const char* key;
    int number;
    const char* name;
};

// Keys and numbers go where the pattern asks for them, padded only where it asks for two digits.
TEST(CelebrationFrameNames, KeysAndNumbersFillTheirPlaces) {
    const NameCase cases[] = {
        {"char_ani_%s_%d.png", "end3", 7, "char_ani_end3_7.png"},
        {"char_ani_%s_%d.png", "end3", 26, "char_ani_end3_26.png"},
        {"flyDino_%s_%02d.png", "end2", 3, "flyDino_end2_03.png"},
        {"flyDino_%s_%02d.png", "end2", 25, "flyDino_end2_25.png"},
        {"flyDino_%s_%02d.png", "end1", 0, "flyDino_end1_00.png"},
        {"moth_%d.png", "", 12, "moth_12.png"},
        {"monkey-arm3_%s.png", "end4", 0, "monkey-arm3_end4.png"},
        {"grass-01.png", "end1", 5, "grass-01.png"},
        {"char_%s.png", "", 0, "char_.png"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(celebrationFrameName(c.pattern, c.key, c.number), c.name) << c.pattern << " " << c.number;
    }
    EXPECT_EQ(celebrationFrames("lady_%d.png", "", 1, 3),
              (std::vector<std::string>{"lady_1.png", "lady_2.png", "lady_3.png"}));
    EXPECT_TRUE(celebrationFrames("lady_%d.png", "", 1, 0).empty());
}

class CelebrationPiecesTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        engine::Scene* scene = engine::Scene::create();
        layer_ = engine::Layer::create();
        scene->addChild(layer_);
        show(scene);
        start_ = h.director()->getTotalTime();
        stage_ = std::make_unique<CelebrationStage>(layer_, "TestLayer");
        window_ = stage_->readWindow();
        script_ = std::make_unique<CelebrationScript>(layer_);
    }

    void TearDown() override {
        script_.reset();
        stage_.reset();
        MenuFixture::TearDown();
    }

    double now() const { return h.director()->getTotalTime() - start_; }

    void runUntil(double seconds) {
        while (now() + 0.5 / 60 < seconds) {
            h.step();
        }
    }

    /// A chain of `links` steps `gap` seconds apart, each noting when it ran.
    void chain(int links, float gap) {
        if (links == 0) {
            return;
        }
        script_->after(gap, "link", [this, links, gap] {
            ran_.push_back(now());
            chain(links - 1, gap);
        });
    }

    engine::Layer* layer_ = nullptr;
    std::unique_ptr<CelebrationStage> stage_;
    std::unique_ptr<CelebrationScript> script_;
    engine::Size window_;
    double start_ = 0.0;
    std::vector<double> ran_;
};

// A long chain keeps its script's times: each link runs on the frame of its own time, however late the frame loop
// reached the link before it (a gap that is no whole number of frames would otherwise add up frame after frame).
TEST_F(CelebrationPiecesTest, AChainOfStepsKeepsTheTimesOfItsScript) {
    for (const float gap : {0.24f, 0.13f, 0.05f}) {
        SCOPED_TRACE(gap);
        ran_.clear();
        start_ = h.director()->getTotalTime();
        chain(30, gap);
        runUntil(30 * gap + 0.1);
        ASSERT_EQ(ran_.size(), 30u);
        for (std::size_t i = 0; i < ran_.size(); ++i) {
            const double due = (i + 1) * static_cast<double>(gap);
            EXPECT_GE(ran_[i], due - 1e-3) << "link " << i << " ran early";
            EXPECT_LT(ran_[i], due + 1.0 / 60) << "link " << i;
        }
    }
}

// Steps scheduled under the same name before the first has run all run, each at its own time.
TEST_F(CelebrationPiecesTest, StepsOfOneNameDoNotReplaceEachOther) {
    std::vector<double> ran;
    for (const float delay : {0.5f, 0.2f, 0.2f}) {
        script_->after(delay, "same", [&] { ran.push_back(now()); });
    }
    runUntil(0.7);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_NEAR(ran[0], 0.2, 1.0 / 60);
    EXPECT_NEAR(ran[1], 0.2, 1.0 / 60);
    EXPECT_NEAR(ran[2], 0.5, 1.0 / 60);
}

struct CrossingCase {
    bool leftToRight;
    bool mirrored;
    float fromHeight;
    float toHeight;
};

// A crossing starts just beyond one side edge and ends just beyond the other, at the heights it names, showing its
// frames over and over on the way; a mirrored one faces the other way from its first frame.
TEST_F(CelebrationPiecesTest, ACrossingGoesFromJustBeyondOneEdgeToJustBeyondTheOther) {
    addFrame("start.png", 80, 40);
    addFrame("wing1.png", 80, 40);
    addFrame("wing2.png", 80, 40);
    const CrossingCase cases[] = {{true, false, 0.25f, 0.6f}, {false, false, 0.6f, 0.6f}, {true, true, 0.8f, 0.8f}};
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(std::string(c.leftToRight ? "left to right" : "right to left") + (c.mirrored ? ", mirrored" : ""));
        start_ = h.director()->getTotalTime();
        engine::Sprite* sprite = stage_->cross({"start.png",
                                                {{"wing1.png", "wing2.png"}, 0.1f, "the test flyer"},
                                                c.leftToRight,
                                                c.fromHeight,
                                                c.toHeight,
                                                2.f,
                                                3,
                                                c.mirrored});
        ASSERT_NE(sprite, nullptr);
        const float left = -40.f;
        const float right = window_.width + 40.f;
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(c.leftToRight ? left : right, c.fromHeight * window_.height));
        EXPECT_EQ(sprite->getLocalZOrder(), 3);
        h.step();
        EXPECT_EQ(sprite->isFlippedX(), c.mirrored);
        EXPECT_TRUE(sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->findSpriteFrame("wing1.png")));
        runUntil(1.0);
        EXPECT_NEAR(sprite->getPositionX(), (left + right) / 2, 1.f);
        runUntil(1.15);
        EXPECT_TRUE(sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->findSpriteFrame("wing2.png")))
            << "the second frame of the sixth round";
        runUntil(2.1);
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(c.leftToRight ? right : left, c.toHeight * window_.height));
    }
}

// A picture that is missing is named in the log once and the script goes on: the sprite is there (empty) and still
// travels, an animation without frames is not run, and a step that finds no sprite skips it.
TEST_F(CelebrationPiecesTest, MissingPicturesAndSpritesAreLoggedOnceAndTheScriptGoesOn) {
    engine::Sprite* walker = stage_->addFrame("nowhere.png", engine::Vec2(0, 100), 1, 7);
    ASSERT_NE(walker, nullptr);
    stage_->travel(walker, {{"gone1.png", "gone2.png"}, 0.03f, "the lost walker"}, engine::Vec2(300, 100), 1.f);
    stage_->travel(walker, {{"gone1.png", "gone2.png"}, 0.03f, "the lost walker"}, engine::Vec2(300, 100), 1.f);
    stage_->pose(8, "nowhere.png", engine::Vec2(5, 5), "poseStep");
    stage_->pose(8, "nowhere.png", engine::Vec2(5, 5), "poseStep");
    stage_->remove({8, 7}, "removeStep");
    bool ranOn = false;
    script_->after(0.5f, "next", [&] { ranOn = true; });
    runUntil(0.6);
    EXPECT_TRUE(ranOn);
    EXPECT_EQ(h.logCount("none of the 2 frames of the lost walker exists"), 1u);
    EXPECT_EQ(h.logCount("TestLayer poseStep: no picture with tag 8"), 1u);
    EXPECT_EQ(h.logCount("TestLayer removeStep: no picture with tag 8"), 1u);
    EXPECT_EQ(layer_->getChildByTag(7), nullptr) << "the walker was removed";
}

} // namespace
