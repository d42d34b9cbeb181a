#pragma once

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

/// A fresh asset folder, a captured log, recorded exits and a headless view, around each test.
class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-startup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::platform::setExitHandler([this](int status) { exits.push_back(status); });
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(root.string());
        engine::FileUtils::getInstance()->resetSearchPaths();
        GameManger::resetForTesting();
        useSurface(1024, 768);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        engine::FileUtils::getInstance()->resetSearchPaths();
        engine::platform::setExitHandler(nullptr);
        engine::setLogSink(nullptr);
        GameManger::resetForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    /// A new director whose headless view has a drawing surface of `width` x `height` pixels.
    void useSurface(float width, float height) {
        engine::Director::destroyInstance();
        engine::Director::getInstance()->setView(engine::View::create("test", engine::Size(width, height)));
    }

    /// Writes `text` to `relative` under the asset root (folders made as needed).
    std::filesystem::path write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string readFixture(const std::string& relative) {
        std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
