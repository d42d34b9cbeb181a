#pragma once
// Loudness and voicing of speech in 10 ms frames: what the generator cuts letter sounds by and what the pack's
// checks hold them to.

#include <string>
#include <vector>

namespace gen {

constexpr double kFrameSeconds = 0.01;

struct VoiceFrame {
    double decibels = -120; // RMS of the frame's own 10 ms, dB below full scale
    double periodicity = 0; // best normalised autocorrelation over the pitch range of speech
    bool heard = false;     // within 30 dB of the loudest frame and above -55 dBFS
    bool voiced = false;    // heard and periodic: the vocal folds are sounding
};

// One frame per 10 ms of mono samples in [-1, 1]; its periodicity looks at the 30 ms around it.
std::vector<VoiceFrame> voiceFrames(const std::vector<float>& samples, int rate);

struct VoiceSummary {
    double heard = 0;  // seconds of heard frames
    double voiced = 0; // seconds of voiced frames
};
VoiceSummary summarise(const std::vector<VoiceFrame>& frames);

// Keeps the sound up to `keepSeconds` after its first voiced frame and fades the last 10 ms out: the release of
// a syllable is cut so that a stop is heard without the vowel it was synthesised with. A sound that never voices
// is kept whole.
std::vector<float> cutAfterVoicingStarts(const std::vector<float>& samples, int rate, double keepSeconds);

// Raw signed 16-bit little-endian mono samples, as sox writes them with "-t raw -e signed -b 16".
bool readRawSamples(const std::string& path, std::vector<float>& samples);
bool writeRawSamples(const std::string& path, const std::vector<float>& samples);

} // namespace gen
