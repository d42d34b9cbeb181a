#pragma once

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

/// What every fuzz target shares: a private folder as the only asset location, a silent log and an exit that
/// returns (the game's "stop for bad content" must not end the fuzzer).
namespace fuzz {

inline const std::string& folder() {
    static const std::string path = [] {
        char pattern[] = "/tmp/lumo-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) {
            std::abort();
        }
        return std::string(made) + "/";
    }();
    return path;
}

inline void setUp() {
    engine::setLogSink([](const std::string&) {});
    engine::platform::setExitHandler([](int) {});
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(folder());
}

/// Writes the fuzzer's input as `name` in the folder; returns the full path.
inline std::string put(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = folder() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
    return path;
}

} // namespace fuzz
