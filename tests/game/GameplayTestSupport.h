#pragma once

#include "GameTestFixture.h"

#include "RecordingAudioEngine.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notifications.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/UserSettings.h"
#include "engine/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

/// The game-test world with the fixture assets as the default location. Time moves only through `advance`, in
/// fixed frames.
class GameplayTestBase : public GameTestFixture {
protected:
    static constexpr float kFrame = engine::test::Harness::kFrame;

    void SetUp() override {
        GameTestFixture::SetUp();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(fixturesRoot());
    }

    static std::string fixturesRoot() { return std::string(LUMO_FIXTURES_DIR) + "/gameplay/"; }

    /// Runs `scene` as the first scene and lets its first frame pass.
    void runScene(engine::Scene* scene) {
        director->runWithScene(scene);
        director->mainLoop(0.f);
    }

    void advance(double seconds) { h.advance(seconds); }
    double now() const { return director->getTotalTime(); }

    bool logged(const std::string& line) const {
        const auto lines = h.logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    long countLogged(const std::string& line) const {
        const auto lines = h.logLines();
        return std::count(lines.begin(), lines.end(), line);
    }
    std::vector<std::string> logLines() const { return h.logLines(); }

    void queueRandom(const std::vector<std::uint32_t>& values) {
        for (std::uint32_t v : values) {
            h.queueRandom({v});
        }
    }

    /// Requested names of the effects played so far.
    std::vector<std::string> effects() const { return audio->namesOf(engine::RecordingAudioEngine::Op::PlayEffect); }
};

#include "GameplayContent.h"
#include "gameplay/LetterRow.h"

#include "gameplay/GameButton.h"
#include "gameplay/GamePlayLayer.h"
#include "gameplay/GamePlayScene.h"
#include "gameplay/ScoreCard.h"
#include "startup/GameManger.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

/// A gameplay scene on generated fixture content (sheets, font, game data from the fixture JSON).
class GamePlayFixture : public GameplayTestBase {
protected:
    void SetUp() override {
        GameplayTestBase::SetUp();
        assets = h.tempDir() + "content";
        GameplayContent::writeGameplayAssets(assets);
        engine::FileUtils::getInstance()->addSearchPath(assets);
        GameplayContent::loadGameData();
    }

    void TearDown() override {
        GameplayTestBase::TearDown();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    /// Shows a new gameplay scene of `level` with the play order `order` (cursor 0) at letter speed `speed`.
    GamePlayLayer* start(int level, std::vector<int> order, int speed = 2) {
        GameManger::currentLevel = level;
        GameManger::currentIndex = 0;
        GameManger::unAnsweredIndexes = std::move(order);
        GameManger::selectedLevel = "Level " + std::to_string(level + 1);
        engine::UserSettings::getInstance()->setIntegerForKey("SPEED", speed);
        scene = GamePlayScene::create();
        EXPECT_NE(scene, nullptr);
        runScene(scene);
        return layerOf(scene);
    }

    static GamePlayLayer* layerOf(engine::Scene* s) {
        for (engine::Node* child : s->getChildren()) {
            if (auto* layer = dynamic_cast<GamePlayLayer*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }

    /// Steps frame by frame until `condition` holds, at most `seconds`; the engine time it first held, or -1.
    template <class F> double advanceUntil(F condition, double seconds) {
        const long frames = std::lround(seconds * 60.0);
        for (long i = 0; i <= frames; ++i) {
            if (condition()) {
                return now();
            }
            h.step();
        }
        return -1;
    }

    /// Engine time of the first effect called `name`, or -1.
    double effectTime(const std::string& name) const {
        for (const auto& call : audio->callsOf(engine::RecordingAudioEngine::Op::PlayEffect)) {
            if (call.name == name) {
                return call.time;
            }
        }
        return -1;
    }

    /// Plays on to the moment the answer buttons are labelled and enabled (the word has been spoken).
    void playToOptions(GamePlayLayer* layer, double limit = 40) {
        if (layer->optionsShown) { // still the buttons of the turn answered last
            ASSERT_GE(advanceUntil([layer] { return !layer->optionsShown; }, limit), 0) << "no next turn";
        }
        ASSERT_GE(advanceUntil([layer] { return layer->optionsShown; }, limit), 0) << "the buttons never came";
    }

    /// The shown texts on answer button k, joined.
    static std::string buttonText(GamePlayLayer* layer, int k) {
        std::string text;
        for (engine::Label* label : layer->answerButtons[k]->wordLabels) {
            text += label->getString();
        }
        return text;
    }

    bool showsFrame(engine::Node* image, const std::string& frame) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(image);
        return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame));
    }

    std::string assets;
    engine::Scene* scene = nullptr;
};
