#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// What the frames of a run cost: main-thread work per frame (the director's whole frame: timers, actions,
/// scene changes, drawing), how many frames were drawn, and the draw calls and quads of the drawn ones.
/// Percentiles come from a histogram of 10 µs bins, so memory stays fixed however long the run.
class FrameStatistics {
public:
    FrameStatistics();

    /// Adds one frame: its work in seconds and, when it was drawn, what drawing it sent.
    void addFrame(double workSeconds, bool drawn, unsigned drawCalls, unsigned quads);
    void reset();

    unsigned long long frames() const { return frames_; }
    unsigned long long drawnFrames() const { return drawn_; }
    double lastWorkMs() const { return lastWorkMs_; }
    unsigned lastDrawCalls() const { return lastDrawCalls_; } ///< Of the last drawn frame.
    unsigned lastQuads() const { return lastQuads_; }         ///< Of the last drawn frame.
    /// Work of the frame at `fraction` (0.5 median, 0.99 the 99th percentile) of all frames, in ms.
    double percentileMs(double fraction) const;
    double worstMs() const { return worstMs_; }
    double meanDrawCalls() const; ///< Per drawn frame.
    double meanQuads() const;     ///< Per drawn frame.
    /// Frames whose work took longer than `ms` (bins above it).
    unsigned long long framesOver(double ms) const;

    /// One line: frames, drawn frames, median, 99th percentile and worst work, frames over 16.7 ms, and the
    /// draw calls and quads of a drawn frame on average.
    std::string summary() const;

private:
    std::vector<std::uint32_t> bins_; // 10 µs each; the last holds everything longer
    unsigned long long frames_ = 0;
    unsigned long long drawn_ = 0;
    unsigned long long drawCalls_ = 0;
    unsigned long long quads_ = 0;
    double lastWorkMs_ = 0.0;
    double worstMs_ = 0.0;
    unsigned lastDrawCalls_ = 0;
    unsigned lastQuads_ = 0;
};

} // namespace engine
