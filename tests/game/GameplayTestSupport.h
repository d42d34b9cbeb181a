#pragma once

#include "GameplayFakeHost.h"
#include "Harness.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notifications.h"
#include "engine/Platform.h"
#include "engine/RecordingAudioEngine.h"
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

/// The shared harness plus what game tests need: the recording audio back end, fixture assets and the fake
/// host (edition 1A unless a test says otherwise). Time moves only through `advance`, in fixed frames.
class GameplayTestBase : public ::testing::Test {
protected:
    static constexpr float kFrame = engine::test::Harness::kFrame;

    void SetUp() override {
        audio = engine::RecordingAudioEngine::install();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(fixturesRoot());
        director = h.director();
        host = std::make_unique<GameplayFakeHost>();
        host->setEdition(0);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        host.reset();
        engine::AudioEngine::setInstance(nullptr);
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

    engine::test::Harness h;
    engine::Director* director = nullptr;
    std::shared_ptr<engine::RecordingAudioEngine> audio;
    std::unique_ptr<GameplayFakeHost> host;
};
