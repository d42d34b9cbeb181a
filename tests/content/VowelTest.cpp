// The vowels of the three voices against published formants of women's vowels in "h_d" words: each accent's
// "cat", "bed", "sun" and "pin" lie nearer that accent's figures than any other's, and the American letter "i" is
// the short vowel of "pin", not the "ee" of "see".
#include "Formants.h"
#include "Sound.h"
#include "Voicing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 11025;

bool decode(const std::string& file, const std::string& raw, std::vector<float>& samples) {
    return gen::runCommand({"sox", file, "-r", std::to_string(kRate), "-c", "1", "-t", "raw", "-e", "signed", "-b",
                            "16", raw}) == 0 &&
           gen::readRawSamples(raw, samples);
}

// F1 and F2 in Hz of "had", "head", "hud" and "hid", the vowels of "cat", "bed", "sun" and "pin"; rounded means
// for women: Australian after Cox (2006), southern British after Deterding (1997), American after Hillenbrand
// et al. (1995).
struct Accent {
    const char* name;
    const char* value; // the accent of the generator's recipes
    const char* folder;
    formants::Vowel vowels[4];
};
const Accent kAccents[] = {
    {"Australian", "au", "", {{920, 1890}, {590, 2320}, {970, 1540}, {440, 2470}}},
    {"British", "uk", "-uk", {{1020, 1800}, {720, 2060}, {830, 1460}, {380, 2170}}},
    {"American", "us", "-us", {{670, 2350}, {730, 2060}, {750, 1430}, {480, 2370}}},
};
const char* const kWords[] = {"cat", "bed", "sun", "pin"};

TEST(VowelTest, TheMeasureFindsTheFormantsOfAKnownVowel) {
    struct Case {
        double f1, f2;
    } cases[] = {{430, 2250}, {700, 1200}, {850, 1700}, {450, 2500}, {600, 1000}, {780, 1700}};
    for (const auto& c : cases) {
        // A 190 Hz pulse train, the pitch of the voices, through four resonators: a voice's source through its
        // vocal tract.
        std::vector<double> x(size_t(0.4 * kRate), 0.0);
        double phase = 0;
        for (double& v : x) {
            phase += 190.0 / kRate;
            if (phase >= 1) {
                phase -= 1;
                v = 1;
            }
        }
        for (auto [f, bw] : {std::pair<double, double>{c.f1, 60}, {c.f2, 90}, {2900, 150}, {3900, 200}}) {
            double r = std::exp(-M_PI * bw / kRate), theta = 2 * M_PI * f / kRate;
            double y1 = 0, y2 = 0;
            for (double& v : x) {
                double y = v + 2 * r * std::cos(theta) * y1 - r * r * y2;
                y2 = y1;
                y1 = y;
                v = y;
            }
        }
        double peak = 0;
        for (double v : x) {
            peak = std::max(peak, std::abs(v));
        }
        std::vector<float> samples;
        for (double v : x) {
            samples.push_back(float(0.8 * v / peak));
        }
        formants::Vowel m = formants::measure(samples, kRate);
        EXPECT_NEAR(m.f1, c.f1 * 1.07, 0.1 * c.f1) << c.f1 << "/" << c.f2;
        EXPECT_NEAR(m.f2, c.f2, 0.05 * c.f2) << c.f1 << "/" << c.f2;
    }
}

TEST(VowelTest, EachVoiceIsNearestItsOwnAccent) {
    const std::string dir = testing::TempDir() + "vowels-" + std::to_string(getpid()) + "/";
    fs::create_directories(dir);
    for (const auto& accent : kAccents) {
        std::map<std::string, double> mean; // accent -> mean distance over the four words
        std::string measured;
        for (int w = 0; w < 4; ++w) {
            const std::string tmp = dir + accent.value + "-" + kWords[w] + "-";
            gen::SoundPlan plan;
            std::string error;
            ASSERT_TRUE(gen::planSound(std::string("say:") + accent.folder + ":" + kWords[w],
                                       {{"accent", accent.value}}, "1A", {}, tmp, tmp + "out.mp3", plan, error))
                << error;
            for (const auto& cmd : plan.commands) {
                ASSERT_EQ(gen::runCommand(cmd), 0) << accent.name << " " << kWords[w] << ": " << cmd.front();
            }
            std::vector<float> samples;
            ASSERT_TRUE(decode(tmp + "out.mp3", tmp + "out.raw", samples));
            formants::Vowel v = formants::measure(samples, kRate);
            measured +=
                std::string(" ") + kWords[w] + " " + std::to_string(int(v.f1)) + "/" + std::to_string(int(v.f2));
            for (const auto& other : kAccents) {
                mean[other.name] += formants::distance(v, other.vowels[w]) / 4;
            }
        }
        for (const auto& other : kAccents) {
            if (other.name != accent.name) {
                EXPECT_LT(mean[accent.name], mean[other.name])
                    << "the " << accent.name << " voice (" << measured << ") lies " << mean[accent.name]
                    << " Bark from " << accent.name << " figures and " << mean[other.name] << " from " << other.name
                    << " ones";
            }
        }
    }
    fs::remove_all(dir);
}

TEST(VowelTest, TheAmericanLetterIIsTheVowelOfPin) {
    // Women's "hid" and "heed" after Hillenbrand et al. (1995).
    const formants::Vowel kit{480, 2370}, fleece{440, 2760};
    const std::string raw = testing::TempDir() + "vowel-i-" + std::to_string(getpid()) + ".raw";
    int measured = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(LUMO_CONTENT_DIR, ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (it->path().filename() == "i.mp3" && it->path().parent_path().filename() == "letters-us") {
            std::vector<float> samples;
            ASSERT_TRUE(decode(it->path().string(), raw, samples)) << it->path();
            formants::Vowel v = formants::measure(samples, kRate);
            EXPECT_LT(formants::distance(v, kit), formants::distance(v, fleece))
                << it->path() << ": F1 " << v.f1 << " Hz, F2 " << v.f2 << " Hz";
            ++measured;
        }
    }
    fs::remove(raw, ec);
    EXPECT_GT(measured, 0) << "no letters-us/i.mp3 under " << LUMO_CONTENT_DIR;
}

} // namespace
