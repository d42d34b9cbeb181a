#pragma once

#include "GameplayFakeHost.h"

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

/// A headless engine for game tests: a director with a design-size view, a recording audio back end, a
/// captured log, scripted random numbers and wall clock, fresh user settings and the fake host.
/// Time moves only through `advance`, in fixed frames.
class GameplayTestBase : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::platform::setRandomSource([this]() -> std::uint32_t {
            if (randomQueue.empty()) {
                return 0;
            }
            const std::uint32_t r = randomQueue.front();
            randomQueue.pop_front();
            return r;
        });
        engine::platform::setWallClock([this] { return wallClock; });
        settingsPath = ::testing::TempDir() + "gameplay-settings-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        std::remove(settingsPath.c_str());
        engine::UserSettings::getInstance()->setFilePath(settingsPath);
        audio = engine::RecordingAudioEngine::install();
        engine::FileUtils::getInstance()->resetSearchPaths();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(fixturesRoot());
        director = engine::Director::getInstance();
        auto* view = engine::View::create("test", engine::Size(1024, 768));
        view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        director->setView(view);
        host = std::make_unique<GameplayFakeHost>();
        host->setEdition(0);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        engine::NotificationCenter::getInstance()->clear();
        host.reset();
        engine::AudioEngine::setInstance(nullptr);
        engine::platform::setRandomSource(nullptr);
        engine::platform::setWallClock(nullptr);
        engine::setLogSink(nullptr);
        std::remove(settingsPath.c_str());
    }

    static std::string fixturesRoot() { return std::string(LUMO_FIXTURES_DIR) + "/gameplay/"; }

    /// Runs `scene` as the first scene and lets its first frame pass.
    void runScene(engine::Scene* scene) {
        director->runWithScene(scene);
        director->mainLoop(0.f);
    }

    /// Advances the engine by `seconds` in whole 1/60 s frames (rounded to the nearest frame).
    void advance(double seconds) {
        const long frames = std::lround(seconds * 60.0);
        for (long i = 0; i < frames; ++i) {
            director->mainLoop(kFrame);
        }
    }

    double now() const { return director->getTotalTime(); }

    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }
    long countLogged(const std::string& line) const {
        return std::count(logLines.begin(), logLines.end(), line);
    }

    /// Requested names of the effects played so far.
    std::vector<std::string> effects() const { return audio->namesOf(engine::RecordingAudioEngine::Op::PlayEffect); }

    engine::Director* director = nullptr;
    std::shared_ptr<engine::RecordingAudioEngine> audio;
    std::unique_ptr<GameplayFakeHost> host;
    std::vector<std::string> logLines;
    std::deque<std::uint32_t> randomQueue;
    long long wallClock = 1000;
    std::string settingsPath;
};
