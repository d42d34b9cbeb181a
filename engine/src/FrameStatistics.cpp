/*
 * Collects the work time and draw counts of frames and reports percentiles, means and a one-line
 * summary. addFrame counts each time in a histogram of fixed-width bins instead of storing it, so
 * memory does not grow with the number of frames. Percentiles are therefore exact only to one bin,
 * and the means cover drawn frames only.
 */
#include "engine/FrameStatistics.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

constexpr double kBinMs = 0.01;
constexpr std::size_t kBins = 100000; // up to 1 s

} // namespace

FrameStatistics::FrameStatistics() : bins_(kBins, 0) {}

void FrameStatistics::addFrame(double workSeconds, bool drawn, unsigned drawCalls, unsigned quads) {
    const double ms = std::max(0.0, workSeconds * 1000.0);
    // 2.345 ms goes into bin 234; times of 1 s and more share the last bin.
    const std::size_t bin = std::min(kBins - 1, static_cast<std::size_t>(ms / kBinMs));
    ++bins_[bin];
    ++frames_;
    lastWorkMs_ = ms;
    worstMs_ = std::max(worstMs_, ms);
    if (drawn) {
        ++drawn_;
        drawCalls_ += drawCalls;
        quads_ += quads;
        lastDrawCalls_ = drawCalls;
        lastQuads_ = quads;
    }
}

void FrameStatistics::reset() {
    *this = FrameStatistics();
}

double FrameStatistics::percentileMs(double fraction) const {
    if (frames_ == 0) {
        return 0.0;
    }
    const double wanted = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(frames_);
    unsigned long long seen = 0;
    for (std::size_t i = 0; i < bins_.size(); ++i) {
        seen += bins_[i];
        // For 200 frames and 0.99 the answer is the bin holding the 198th. The test on seen makes
        // fraction 0 skip the empty bins before the fastest frame.
        if (static_cast<double>(seen) >= wanted && seen > 0) {
            // The bin's upper edge, but never above the worst frame seen.
            return std::min(worstMs_, static_cast<double>(i + 1) * kBinMs);
        }
    }
    return worstMs_;
}

unsigned long long FrameStatistics::framesOver(double ms) const {
    unsigned long long count = 0;
    // Starts after the bin that holds the limit: for 2.345 ms the count begins at bin 235, so
    // frames sharing bin 234 are left out.
    const std::size_t first = std::min(kBins, static_cast<std::size_t>(std::max(0.0, ms) / kBinMs) + 1);
    for (std::size_t i = first; i < bins_.size(); ++i) {
        count += bins_[i];
    }
    return count;
}

double FrameStatistics::meanDrawCalls() const {
    return drawn_ ? static_cast<double>(drawCalls_) / static_cast<double>(drawn_) : 0.0;
}

double FrameStatistics::meanQuads() const {
    return drawn_ ? static_cast<double>(quads_) / static_cast<double>(drawn_) : 0.0;
}

std::string FrameStatistics::summary() const {
    char line[320];
    std::snprintf(line, sizeof line,
                  "frame statistics: %llu frames, %llu drawn; main-thread work median %.2f ms, 99th percentile "
                  "%.2f ms, worst %.2f ms, %llu over 16.7 ms; a drawn frame %.1f draw calls, %.0f quads on average",
                  frames_, drawn_, percentileMs(0.5), percentileMs(0.99), worstMs_, framesOver(16.7), meanDrawCalls(),
                  meanQuads());
    return line;
}

} // namespace engine
