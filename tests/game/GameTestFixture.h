#pragma once

// The one world of a game test, over the shared harness: a fresh headless engine (the harness: deterministic
// clock, captured log, scripted random source, recorded exits, private settings), the recording audio back
// end, the fake host (edition 1A unless a test says otherwise) and every static the game keeps between
// scenes at its process-start value, before and after each test. A failing test prints the captured log.

#include "GameTestAccess.h"
#include "GameplayFakeHost.h"
#include "Harness.h"

#include "input/KIVControllerLayer.h"
#include "intro/IntroLayer.h"
#include "sound/SoundController.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "RecordingAudioEngine.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Geometry.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

class GameTestFixture : public ::testing::Test {
protected:
    /// A world whose headless view has a drawing surface of `frameSize` pixels.
    explicit GameTestFixture(const engine::Size& frameSize = engine::Size(1024, 768)) : h(frameSize) {}

    void SetUp() override {
        audio = engine::RecordingAudioEngine::install();
        director = h.director();
        if (withFakeHost) {
            host = std::make_unique<GameplayFakeHost>();
            host->setEdition(0);
        }
        resetGameState();
        failuresBefore_ = failuresSoFar();
    }

    void TearDown() override {
        endWorld();
        host.reset();
    }

    /// Ends this world and starts a fresh one, as a new test would find it (a new harness, a new recording audio
    /// back end, the statics reset); the fake host stays as the test set it. For tables of cases that each need
    /// the world of a process that has just started.
    void restartWorld() {
        endWorld();
        h.restart();
        audio = engine::RecordingAudioEngine::install();
        director = h.director();
        resetGameState();
        failuresBefore_ = failuresSoFar();
    }

    /// The file `relative` under tests/fixtures, whole (empty when it cannot be read).
    static std::string readFixture(const std::string& relative) {
        std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    /// The statics shared between scenes back at their process-start values.
    static void resetGameState() {
        GameMangerTestAccess::resetForTesting();
        GameApp::isExpansionLoaded.store(false);
        KIVControllerLayer::controllerConnected = false;
        SoundController::isMainMusic = false;
        adjustForLogoAndKIV = false;
    }

    /// Set false in a fixture's constructor to leave the JNI bridge to a real JVM, or to none.
    bool withFakeHost = true;
    engine::test::Harness h;
    engine::Director* director = nullptr;
    std::shared_ptr<engine::RecordingAudioEngine> audio;
    std::unique_ptr<GameplayFakeHost> host;

private:
    /// Failed checks of the running test so far.
    static std::size_t failuresSoFar() {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        std::size_t failed = 0;
        for (int i = 0; i < result->total_part_count(); ++i) {
            failed += result->GetTestPartResult(i).failed() ? 1 : 0;
        }
        return failed;
    }

    /// Prints the world's log when a check failed in it, and puts the engine and the statics back.
    void endWorld() {
        if (failuresSoFar() > failuresBefore_) {
            for (const auto& line : h.logLines()) {
                std::printf("log: %s\n", line.c_str());
            }
        }
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        resetGameState();
        engine::AudioEngine::setInstance(nullptr);
    }

    std::size_t failuresBefore_ = 0;
};
