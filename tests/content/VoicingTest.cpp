// The loudness and voicing measure on signals whose answer is known: a tone is voiced, noise is heard but not
// voiced, silence is neither; a cut keeps what comes before the voicing and only as much of it as asked.
#include "Voicing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRate = 22050;

// The count is cut to whole samples: 0.05 seconds gives 1102, not 1102.5. Each call appends and
// starts its sine again at phase zero.
void addTone(std::vector<float>& s, double seconds, double hertz, float level) {
    for (int i = 0, n = int(seconds * kRate); i < n; ++i) {
        s.push_back(level * float(std::sin(2 * M_PI * hertz * i / kRate)));
    }
}

void addNoise(std::vector<float>& s, double seconds, float level) {
    // The fixed seed makes every run, and every call, give the same sequence. Unsigned overflow
    // simply wraps, and the top 24 bits fit a float exactly, so samples lie from -level up to just
    // under level.
    uint32_t seed = 12345;
    for (int i = 0, n = int(seconds * kRate); i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s.push_back(level * (float(seed >> 8) / float(1 << 24) * 2 - 1));
    }
}

void addSilence(std::vector<float>& s, double seconds) {
    s.insert(s.end(), size_t(seconds * kRate), 0.0f);
}

TEST(VoicingTest, HeardAndVoicedSecondsOfKnownSignals) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        double heard, voiced;
    };
    std::vector<Case> cases(5);
    cases[0].name = "silence";
    addSilence(cases[0].samples, 0.5);
    cases[0].heard = cases[0].voiced = 0;
    cases[1].name = "a 220 Hz tone";
    addSilence(cases[1].samples, 0.1);
    addTone(cases[1].samples, 0.3, 220, 0.5f);
    addSilence(cases[1].samples, 0.1);
    cases[1].heard = cases[1].voiced = 0.3;
    cases[2].name = "noise";
    addNoise(cases[2].samples, 0.3, 0.5f);
    cases[2].heard = 0.3;
    cases[2].voiced = 0;
    cases[3].name = "noise, then a tone";
    addNoise(cases[3].samples, 0.1, 0.3f);
    addTone(cases[3].samples, 0.2, 150, 0.5f);
    cases[3].heard = 0.3;
    cases[3].voiced = 0.2;
    // 0.005 is a hundredth of 0.5, which is 40 dB down. Only the first 0.2 of the 0.4 seconds is
    // expected to count, so the quiet half must be neither heard nor voiced.
    cases[4].name = "a tone 40 dB under a louder one";
    addTone(cases[4].samples, 0.2, 300, 0.5f);
    addTone(cases[4].samples, 0.2, 300, 0.005f);
    cases[4].heard = cases[4].voiced = 0.2;
    for (const auto& c : cases) {
        gen::VoiceSummary s = gen::summarise(gen::voiceFrames(c.samples, kRate));
        // Time is summed from frames, and a frame can straddle the edge between two signals, hence
        // the 25 ms of tolerance.
        EXPECT_NEAR(s.heard, c.heard, 0.025) << c.name;
        EXPECT_NEAR(s.voiced, c.voiced, 0.025) << c.name;
    }
}

TEST(VoicingTest, CutKeepsTheOnsetAndAsMuchVoicingAsAsked) {
    std::vector<float> syllable;
    addSilence(syllable, 0.02);
    addNoise(syllable, 0.08, 0.3f); // the burst and breath of a stop
    addTone(syllable, 0.4, 180, 0.5f);
    for (double keep : {0.0, 0.05, 0.1}) {
        std::vector<float> cut = gen::cutAfterVoicingStarts(syllable, kRate, keep);
        gen::VoiceSummary s = gen::summarise(gen::voiceFrames(cut, kRate));
        // Voicing starts after 0.02 seconds of silence and 0.08 of noise, so keeping 0.05 should
        // leave about 0.15 seconds.
        EXPECT_NEAR(double(cut.size()) / kRate, 0.1 + keep, 0.025) << keep;
        EXPECT_LE(s.voiced, keep + 0.02) << keep;
        // Even with nothing voiced kept, the 0.08 seconds of noise must survive the cut, less 10
        // ms of tolerance.
        EXPECT_GE(s.heard, 0.07) << keep;
    }
    std::vector<float> breath;
    addNoise(breath, 0.2, 0.3f);
    // With no voicing to cut after, the whole recording comes back, even when asked to keep 0
    // seconds of it.
    EXPECT_EQ(gen::cutAfterVoicingStarts(breath, kRate, 0).size(), breath.size());
}

TEST(VoicingTest, RawSamplesRoundTrip) {
    std::vector<float> tone;
    addTone(tone, 0.05, 440, 0.7f);
    std::string path = testing::TempDir() + "voicing-round-trip.raw";
    ASSERT_TRUE(gen::writeRawSamples(path, tone));
    std::vector<float> back;
    ASSERT_TRUE(gen::readRawSamples(path, back));
    ASSERT_EQ(back.size(), tone.size());
    for (size_t i = 0; i < tone.size(); ++i) {
        // Half a step of a 16-bit sample: writing has to round to the nearest step, since cutting
        // off the fraction could miss by almost a whole one.
        ASSERT_NEAR(back[i], tone[i], 0.5 / 32768) << i;
    }
    EXPECT_FALSE(gen::readRawSamples(testing::TempDir() + "no-such-file.raw", back));
}

} // namespace
