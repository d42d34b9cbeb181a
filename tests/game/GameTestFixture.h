#pragma once

// The one world of a game test, over the shared harness: a fresh headless engine (the harness: deterministic
// clock, captured log, scripted random source, recorded exits, private settings), the recording audio back
// end, the fake host (edition 1A unless a test says otherwise) and every static the game keeps between
// scenes at its process-start value, before and after each test. A failing test prints the captured log.

#include "GameplayFakeHost.h"
#include "Harness.h"

#include "input/KIVControllerLayer.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/RecordingAudioEngine.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

class GameTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        audio = engine::RecordingAudioEngine::install();
        director = h.director();
        if (withFakeHost) {
            host = std::make_unique<GameplayFakeHost>();
            host->setEdition(0);
        }
        resetGameState();
    }

    void TearDown() override {
        if (HasFailure()) {
            for (const auto& line : h.logLines()) {
                std::printf("log: %s\n", line.c_str());
            }
        }
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        resetGameState();
        engine::AudioEngine::setInstance(nullptr);
        host.reset();
    }

    /// The statics shared between scenes back at their process-start values.
    static void resetGameState() {
        GameManger::resetForTesting();
        KIVControllerLayer::controllerConnected = false;
        SoundController::isMainMusic = false;
    }

    /// Set false in a fixture's constructor to leave the JNI bridge to a real JVM, or to none.
    bool withFakeHost = true;
    engine::test::Harness h;
    engine::Director* director = nullptr;
    std::shared_ptr<engine::RecordingAudioEngine> audio;
    std::unique_ptr<GameplayFakeHost> host;
};
