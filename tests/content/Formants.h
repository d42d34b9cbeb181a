#pragma once
// The first two formants of a vowel, for the checks that hold the voices' vowels to published figures: linear
// prediction over 25 ms frames of the vowel's loud middle, the envelope's peaks, the median over the frames.

#include <algorithm>
#include <cmath>
#include <vector>

namespace formants {

struct Vowel {
    double f1 = 0, f2 = 0;
};

// `samples` at `rate` (11025 Hz suits a 12-pole model: formants up to 5.5 kHz). The middle third of the stretch
// within 10 dB of the loudest frame is measured. With a voice near 200 Hz, F1 reads up to a sixth high (the
// model leans to the harmonic above it); F2 is within a twentieth.
inline Vowel measure(const std::vector<float>& samples, int rate) {
    const int win = int(0.025 * rate), hop = int(0.01 * rate), order = 12;
    std::vector<double> energy;
    for (size_t st = 0; st + win <= samples.size(); st += hop) {
        double e = 0;
        for (int i = 0; i < win; ++i) {
            e += double(samples[st + i]) * samples[st + i];
        }
        energy.push_back(e);
    }
    if (energy.empty()) {
        return {};
    }
    const double loudest = *std::max_element(energy.begin(), energy.end());
    size_t first = 0, last = energy.size() - 1;
    while (energy[first] < loudest * 0.1) {
        ++first;
    }
    while (energy[last] < loudest * 0.1) {
        --last;
    }
    std::vector<double> f1s, f2s;
    for (size_t frame = first + (last - first) / 3; frame <= first + 2 * (last - first) / 3; ++frame) {
        std::vector<double> w(win);
        for (int i = 0; i < win; ++i) {
            size_t at = frame * hop + i;
            double emphasised = samples[at] - (at > 0 ? 0.97 * samples[at - 1] : 0);
            w[i] = emphasised * (0.54 - 0.46 * std::cos(2 * M_PI * i / (win - 1)));
        }
        std::vector<double> r(order + 1);
        for (int k = 0; k <= order; ++k) {
            for (int i = k; i < win; ++i) {
                r[k] += w[i] * w[i - k];
            }
        }
        // Levinson-Durbin.
        std::vector<double> a(order + 1, 0), prev;
        a[0] = 1;
        double err = r[0];
        for (int i = 1; i <= order && err > 0; ++i) {
            double acc = r[i];
            for (int j = 1; j < i; ++j) {
                acc += a[j] * r[i - j];
            }
            double k = -acc / err;
            prev = a;
            for (int j = 1; j < i; ++j) {
                a[j] = prev[j] + k * prev[i - j];
            }
            a[i] = k;
            err *= 1 - k * k;
        }
        const int points = 1024;
        std::vector<double> envelope(points);
        for (int n = 0; n < points; ++n) {
            double omega = M_PI * n / points, re = 0, im = 0;
            for (int k = 0; k <= order; ++k) {
                re += a[k] * std::cos(k * omega);
                im -= a[k] * std::sin(k * omega);
            }
            envelope[n] = -std::log10(re * re + im * im);
        }
        std::vector<double> peaks;
        for (int n = 1; n + 1 < points; ++n) {
            double hz = n * rate / 2.0 / points;
            if (envelope[n] > envelope[n - 1] && envelope[n] > envelope[n + 1] && hz > 200) {
                peaks.push_back(hz);
            }
        }
        if (peaks.size() >= 2) {
            f1s.push_back(peaks[0]);
            f2s.push_back(peaks[1]);
        }
    }
    if (f1s.empty()) {
        return {};
    }
    std::nth_element(f1s.begin(), f1s.begin() + f1s.size() / 2, f1s.end());
    std::nth_element(f2s.begin(), f2s.begin() + f2s.size() / 2, f2s.end());
    return {f1s[f1s.size() / 2], f2s[f2s.size() / 2]};
}

// Distance on the auditory Bark scale, over both formants.
inline double bark(double hz) {
    return 26.81 * hz / (1960 + hz) - 0.53;
}
inline double distance(Vowel a, Vowel b) {
    return std::hypot(bark(a.f1) - bark(b.f1), bark(a.f2) - bark(b.f2));
}

} // namespace formants
