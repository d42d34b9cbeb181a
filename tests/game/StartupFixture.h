#pragma once

#include "GameTestFixture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/View.h"
#include "startup/GameManger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/// The game-test world without a host (no identifier, no archive: edition -1) on a fresh, empty asset folder,
/// with the log lines and exits in members a test may clear.
class StartupFixture : public GameTestFixture {
protected:
    StartupFixture() { withFakeHost = false; }

    void SetUp() override {
        GameTestFixture::SetUp();
        root = h.tempDir() + "startup-assets";
        std::filesystem::create_directories(root);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::platform::setExitHandler([this](int status) { exits.push_back(status); });
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(root.string());
        engine::FileUtils::getInstance()->resetSearchPaths();
        useSurface(1024, 768);
    }

    /// A new director whose headless view has a drawing surface of `width` x `height` pixels.
    void useSurface(float width, float height) {
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        director->setView(engine::View::create("test", engine::Size(width, height)));
    }

    /// Writes `text` to `relative` under the asset root (folders made as needed).
    std::filesystem::path write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    /// "gamedata1.json" with one entry per (width, height), named "p0", "p1", ...
    void writeProfiles(const std::vector<std::pair<int, int>>& sizes, const std::string& relative = "gamedata1.json") {
        std::string text = "{\"screens\": [";
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            text += (i ? "," : "") + std::string("{\"width\": ") + std::to_string(sizes[i].first) +
                    ", \"height\": " + std::to_string(sizes[i].second) + ", \"profile\": \"p" + std::to_string(i) +
                    "\"}";
        }
        write(relative, text + "]}");
    }

    std::size_t countLines(const std::string& line) const {
        return static_cast<std::size_t>(std::count(logLines.begin(), logLines.end(), line));
    }

    /// Lines that start with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : logLines) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::filesystem::path root;
    std::vector<std::string> logLines;
    std::vector<int> exits;
};
