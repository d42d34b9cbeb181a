/*
 * Measures 16-bit speech frame by frame and shortens it from those measurements. voiceFrames works
 * in two passes: the first gives each frame its loudness and periodicity, the second sets the
 * heard and voiced flags, which need the loudest frame of the whole sound. summarise and
 * cutAfterVoicingStarts depend on those flags, and both turn frame counts into time through
 * kFrameSeconds. The raw readers and writers share one scale, 32768 to full scale.
 */
#include "Voicing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace gen {

namespace {

constexpr double kHeardRange = 30;      // dB below the loudest frame that still counts as heard
constexpr double kHeardFloor = -55;     // dBFS; quieter is silence whatever the loudest frame
constexpr double kPeriodicVoiced = 0.6; // normalised autocorrelation a voiced frame reaches
constexpr double kLowestPitch = 70;     // Hz
constexpr double kHighestPitch = 500;   // Hz

} // namespace

std::vector<VoiceFrame> voiceFrames(const std::vector<float>& samples, int rate) {
    std::vector<VoiceFrame> frames;
    // Truncated: 22050 Hz gives 220 samples. A rate below 100 gives 0, with which the loop below
    // would never advance.
    const size_t hop = static_cast<size_t>(rate * kFrameSeconds);
    if (hop == 0) {
        return frames;
    }
    // A lag is one pitch period in samples, so the highest pitch gives the shortest: 44 to 315 at
    // 22050 Hz.
    const size_t shortestLag = static_cast<size_t>(rate / kHighestPitch);
    const size_t longestLag = static_cast<size_t>(rate / kLowestPitch);
    for (size_t centre = hop / 2; centre < samples.size(); centre += hop) {
        // 30 ms around the frame's centre: two periods of the lowest pitch.
        size_t begin = centre > 3 * hop / 2 ? centre - 3 * hop / 2 : 0;
        size_t end = std::min(samples.size(), centre + 3 * hop / 2);
        VoiceFrame f;
        // Loudness over the frame's own 10 ms, so that a sound's edges are placed to the frame.
        const size_t own = centre - hop / 2, ownEnd = std::min(samples.size(), own + hop);
        double energy = 0;
        for (size_t i = own; i < ownEnd; ++i) {
            energy += double(samples[i]) * samples[i];
        }
        // The small term keeps the logarithm finite: pure silence comes out at -120 dB.
        f.decibels = 20 * std::log10(std::sqrt(energy / double(ownEnd - own)) + 1e-6);
        const size_t n = end - begin;
        // Lags stay under half the window, so at least half of it is compared. The first frame's
        // window is cut short at the sound's start, which narrows the search there.
        for (size_t lag = shortestLag; lag <= longestLag && lag < n / 2; ++lag) {
            double cross = 0, head = 0, tail = 0;
            for (size_t i = begin; i + lag < end; ++i) {
                cross += double(samples[i]) * samples[i + lag];
                head += double(samples[i]) * samples[i];
                tail += double(samples[i + lag]) * samples[i + lag];
            }
            if (head > 0 && tail > 0) {
                f.periodicity = std::max(f.periodicity, cross / std::sqrt(head * tail));
            }
        }
        frames.push_back(f);
    }
    double loudest = kHeardFloor;
    for (const auto& f : frames) {
        loudest = std::max(loudest, f.decibels);
    }
    for (auto& f : frames) {
        // With the loudest frame at -20 dB the limit is -50; with it at -40 the floor of -55
        // decides instead of -70.
        f.heard = f.decibels > kHeardFloor && f.decibels > loudest - kHeardRange;
        f.voiced = f.heard && f.periodicity > kPeriodicVoiced;
    }
    return frames;
}

VoiceSummary summarise(const std::vector<VoiceFrame>& frames) {
    VoiceSummary s;
    for (const auto& f : frames) {
        s.heard += f.heard ? kFrameSeconds : 0;
        s.voiced += f.voiced ? kFrameSeconds : 0;
    }
    return s;
}

std::vector<float> cutAfterVoicingStarts(const std::vector<float>& samples, int rate, double keepSeconds) {
    std::vector<VoiceFrame> frames = voiceFrames(samples, rate);
    auto first = std::find_if(frames.begin(), frames.end(), [](const VoiceFrame& f) { return f.voiced; });
    if (first == frames.end()) {
        return samples;
    }
    // Onset is the middle of the first voiced frame: index 5 gives 0.055 s, and keeping 0.03 s
    // more ends the cut at sample 1874 at 22050 Hz.
    const double onset = (double(first - frames.begin()) + 0.5) * kFrameSeconds;
    const size_t end = std::min(samples.size(), static_cast<size_t>((onset + keepSeconds) * rate));
    std::vector<float> cut(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(end));
    const size_t fade = std::min(cut.size(), static_cast<size_t>(rate * kFrameSeconds));
    for (size_t i = 0; i < fade; ++i) {
        // Gain falls from 1 to 1/fade, not quite zero.
        cut[cut.size() - fade + i] *= float(fade - i) / float(fade);
    }
    return cut;
}

bool readRawSamples(const std::string& path, std::vector<float>& samples) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    samples.clear();
    samples.reserve(bytes.size() / 2);
    // An odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Going through uint8_t stops a negative char from spreading its sign into the high byte.
        auto v = static_cast<int16_t>(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8);
        samples.push_back(float(v) / 32768.0f);
    }
    return true;
}

bool writeRawSamples(const std::string& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    for (float s : samples) {
        // A sample of 1.0 scales to 32768, one too many for int16_t, and would wrap negative
        // without the clamp.
        auto v = static_cast<int16_t>(std::clamp(std::lround(double(s) * 32768.0), -32768L, 32767L));
        char b[2] = {char(uint16_t(v) & 0xff), char(uint16_t(v) >> 8)};
        out.write(b, 2);
    }
    return bool(out);
}

} // namespace gen
