#pragma once

#include "engine/Geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class Director;
class Scene;
class View;
namespace test {

/// A fresh, headless engine for one test. On construction: a new director with a headless view of the given
/// frame size, no search paths but the default location, no notification observers, the log captured, a
/// scripted random source, a scripted wall clock that moves with engine time, an exit handler that records,
/// and user settings in a private temporary folder. On destruction everything is torn down and the real
/// services are put back.
class Harness {
public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit Harness(const Size& frameSize = Size(1024, 768));
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// Tears everything down and boots afresh with the same frame size, as a new harness would: a new private
    /// folder, an empty log, no scripted random values, no exits recorded, frame count 0. For tables of cases
    /// that each need a fresh engine within one test.
    void restart();

    Director* director() const;
    View* view() const;
    /// Runs a new empty scene (entered at once) and returns it.
    Scene* runEmptyScene();

    // ---- time ----
    /// One frame of 1/60 s.
    void step();
    /// `frames` frames of 1/60 s.
    void steps(long long frames);
    /// As many 1/60 s frames as `seconds` holds, rounded to the nearest whole frame (1.5 s = 90 frames).
    void advance(double seconds);
    /// Frames stepped through this harness.
    long long frame() const { return frames_; }
    /// Frames that `seconds` covers at 60 frames a second.
    static long long framesFor(double seconds);

    // ---- log ----
    std::vector<std::string> logLines() const;
    /// Whether any captured line contains `text`.
    bool logContains(const std::string& text) const;
    /// How many captured lines contain `text`.
    std::size_t logCount(const std::string& text) const;
    void clearLog();

    // ---- random source ----
    /// Values handed out by the platform's random source, in order; then the fallback.
    void queueRandom(std::initializer_list<std::uint32_t> values);
    void setRandomFallback(std::uint32_t value) { randomFallback_ = value; }
    /// How many random numbers were drawn.
    std::size_t randomDraws() const { return randomDraws_; }

    // ---- wall clock ----
    /// The wall clock reads `seconds` now and moves on with engine time (whole seconds).
    void setWallClock(long long seconds);
    long long wallClock() const;

    // ---- exit ----
    /// Statuses passed to the platform's exitProcess, in order.
    const std::vector<int>& exitStatuses() const { return exits_; }
    bool exited() const { return !exits_.empty(); }

    // ---- files ----
    /// A private folder removed with the harness (ends with "/").
    const std::string& tempDir() const { return tempDir_; }
    /// Writes `content` to `tempDir() + relativePath`, making folders as needed; returns the full path.
    std::string writeFile(const std::string& relativePath, const std::string& content) const;

private:
    void boot();
    void shutDown();

    Size frameSize_;
    long long frames_ = 0;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    std::deque<std::uint32_t> randomQueue_;
    std::uint32_t randomFallback_ = 0;
    std::size_t randomDraws_ = 0;
    static constexpr long long kClockStart = 1700000000;
    long long clockBase_ = kClockStart;
    double clockEngineBase_ = 0.0;
    std::vector<int> exits_;
    std::string tempDir_;
};

/// GoogleTest fixture holding a `Harness` named `h`.
class EngineTest : public ::testing::Test {
protected:
    Harness h;
};

} // namespace test
} // namespace engine
