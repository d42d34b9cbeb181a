// Every letter sound the game can play, decoded and measured in 10 ms frames, held to what a phonics teacher
// accepts: a stop without a vowel after it, a sound that can be held long enough to hear ("mmm", not "m"), a vowel
// said long enough to hear. The sounds of the generated pack are measured in every accent folder it has; the letter
// groups that no sample word uses are made by the generator's own recipe, in every accent the pack has.
#include "Pack.h"
#include "Sound.h"
#include "Voicing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What a letter is as a child should hear it, and the seconds its sound may voice or must be heard.
enum class Kind { UnvoicedStop, VoicedStop, Qu, Glide, Held, HeldVoiced, HeldUnvoiced, Vowel };

struct Limits {
    const char* what;
    double maxVoiced; // a stop: the vowel it must not have
    double minVoiced; // a held voiced sound or a vowel: the voicing it must have
    double minHeard;
};

Limits limitsOf(Kind k) {
    switch (k) {
    case Kind::UnvoicedStop:
        return {"an unvoiced stop", 0.06, 0, 0.02};
    case Kind::VoicedStop:
        return {"a voiced stop", 0.15, 0, 0.03};
    case Kind::Qu:
        return {"qu", 0.2, 0, 0.05};
    case Kind::Glide:
        return {"a glide", 0.2, 0, 0.05};
    case Kind::Held:
        return {"a held sound", 10, 0, 0.25};
    case Kind::HeldVoiced:
        return {"a held voiced sound", 10, 0.25, 0.25};
    case Kind::HeldUnvoiced:
        return {"a held unvoiced sound", 0.06, 0, 0.25};
    case Kind::Vowel:
        return {"a vowel", 10, 0.2, 0.2};
    }
    return {"?", 0, 0, 0};
}

// The letters and groups a teacher knows; a component not listed is judged by how the generator makes it.
Kind kindOf(const std::string& component, const std::map<std::string, std::string>& phonics) {
    static const std::map<std::string, Kind> known = {
        {"c", Kind::UnvoicedStop},  {"k", Kind::UnvoicedStop},  {"p", Kind::UnvoicedStop},
        {"t", Kind::UnvoicedStop},  {"ck", Kind::UnvoicedStop}, {"ch", Kind::UnvoicedStop},
        {"h", Kind::UnvoicedStop},  {"x", Kind::UnvoicedStop},  {"b", Kind::VoicedStop},
        {"d", Kind::VoicedStop},    {"g", Kind::VoicedStop},    {"j", Kind::VoicedStop},
        {"gg", Kind::VoicedStop},   {"qu", Kind::Qu},           {"q", Kind::Qu},
        {"w", Kind::Glide},         {"y", Kind::Glide},         {"m", Kind::HeldVoiced},
        {"n", Kind::HeldVoiced},    {"l", Kind::HeldVoiced},    {"r", Kind::HeldVoiced},
        {"v", Kind::HeldVoiced},    {"z", Kind::HeldVoiced},    {"ng", Kind::HeldVoiced},
        {"ll", Kind::HeldVoiced},   {"zz", Kind::HeldVoiced},   {"s", Kind::HeldUnvoiced},
        {"f", Kind::HeldUnvoiced},  {"sh", Kind::HeldUnvoiced}, {"th", Kind::HeldUnvoiced},
        {"ss", Kind::HeldUnvoiced}, {"ff", Kind::HeldUnvoiced},
    };
    auto it = known.find(component);
    if (it != known.end()) {
        return it->second;
    }
    auto p = phonics.find(component);
    switch (p == phonics.end() ? gen::LetterSound::Said : gen::letterSoundOf(p->second)) {
    case gen::LetterSound::UnvoicedStop:
        return Kind::UnvoicedStop;
    case gen::LetterSound::VoicedStop:
        return Kind::VoicedStop;
    case gen::LetterSound::Glide:
        return Kind::Glide;
    case gen::LetterSound::Held:
        return Kind::Held;
    case gen::LetterSound::Said:
        return Kind::Vowel;
    }
    return Kind::Vowel;
}

std::map<std::string, std::string> loadPhonics() {
    std::string text;
    pack::readFile(std::string(LUMO_CONTENT_SOURCE) + "/phonics.txt", text);
    return pack::parsePhonics(text);
}

struct Sound {
    std::string component;
    std::string file;    // an MP3 to decode, or the one the recipe makes
    gen::SoundPlan plan; // empty for a sound of the pack
};

// Makes (when it has a plan), decodes and measures every sound on four threads; returns one line per sound
// outside its limits.
std::vector<std::string> measureAll(const std::vector<Sound>& sounds,
                                    const std::map<std::string, std::string>& phonics) {
    std::vector<std::string> faults;
    std::mutex lock;
    std::atomic<size_t> next{0};
    auto work = [&](int worker) {
        // Each test runs in a process of its own, perhaps beside the others: the scratch file names both.
        const std::string raw =
            testing::TempDir() + "letter-sound-" + std::to_string(getpid()) + "-" + std::to_string(worker) + ".raw";
        for (size_t i = next++; i < sounds.size(); i = next++) {
            const Sound& s = sounds[i];
            std::string fault;
            for (const auto& cmd : s.plan.commands) {
                if (fault.empty() && gen::runCommand(cmd) != 0) {
                    fault = "its recipe failed at " + cmd.front();
                }
            }
            std::vector<float> samples;
            if (fault.empty() && (gen::runCommand({"sox", s.file, "-r", std::to_string(gen::kSpeechRate), "-c", "1",
                                                   "-t", "raw", "-e", "signed", "-b", "16", raw}) != 0 ||
                                  !gen::readRawSamples(raw, samples))) {
                fault = "it cannot be decoded";
            }
            if (fault.empty()) {
                gen::VoiceSummary m = gen::summarise(gen::voiceFrames(samples, gen::kSpeechRate));
                Limits l = limitsOf(kindOf(s.component, phonics));
                char buf[200];
                std::snprintf(buf, sizeof buf,
                              "heard %.2f s, voiced %.2f s; %s may voice %.2f s, must voice %.2f s "
                              "and be heard %.2f s",
                              m.heard, m.voiced, l.what, l.maxVoiced, l.minVoiced, l.minHeard);
                if (m.voiced > l.maxVoiced + 1e-9 || m.voiced + 1e-9 < l.minVoiced || m.heard + 1e-9 < l.minHeard) {
                    fault = buf;
                }
            }
            if (!fault.empty()) {
                std::lock_guard<std::mutex> g(lock);
                faults.push_back("\"" + s.component + "\" (" + s.file + "): " + fault);
            }
        }
        std::error_code ec;
        fs::remove(raw, ec);
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back(work, w);
    }
    for (auto& t : workers) {
        t.join();
    }
    return faults;
}

std::string lines(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& f : faults) {
        all += "\n  " + f;
    }
    return all;
}

TEST(LetterSoundTest, EveryLetterOfThePackIsPureInEveryAccentFolder) {
    std::map<std::string, std::string> phonics = loadPhonics();
    std::vector<Sound> sounds;
    std::set<std::string> folders;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(LUMO_CONTENT_DIR, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const fs::path& p = it->path();
        if (it->is_regular_file() && p.extension() == ".mp3" &&
            p.parent_path().filename().string().rfind("letters", 0) == 0) {
            folders.insert(p.parent_path().filename().string());
            sounds.push_back({p.stem().string(), p.string(), {}});
        }
    }
    ASSERT_FALSE(sounds.empty()) << "no letter sounds under " << LUMO_CONTENT_DIR << ": generate the pack first";
    // Every accent of the game has its folder: the default one and the two others.
    EXPECT_GE(folders.size(), 3u);
    std::vector<std::string> faults = measureAll(sounds, phonics);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << sounds.size() << " letter sounds:" << lines(faults);
}

TEST(LetterSoundTest, LetterGroupsNoSampleWordUsesArePureToo) {
    std::map<std::string, std::string> phonics = loadPhonics();
    pack::Pack pk;
    std::string error;
    ASSERT_TRUE(pack::loadPack(LUMO_CONTENT_SOURCE, pk, error)) << error;
    std::set<std::string> used;
    std::map<std::string, std::map<std::string, std::string>> accents; // accent -> the values of its recipe
    for (const auto& it : pk.items) {
        if (it.kind == "sound" && it.art.rfind("phonics:", 0) == 0) {
            used.insert(it.values.at("component"));
            accents[it.values.count("accent") ? it.values.at("accent") : ""] = it.values;
        }
    }
    ASSERT_FALSE(accents.empty());
    // A folder of this process's own: the recipes keep a voice folder beside their scratch files.
    const std::string dir = testing::TempDir() + "letter-groups-" + std::to_string(getpid()) + "/";
    fs::create_directories(dir);
    std::vector<Sound> sounds;
    for (const auto& [component, phonemes] : phonics) {
        if (used.count(component)) {
            continue;
        }
        for (auto [accent, values] : accents) {
            values["component"] = component;
            std::string tmp = dir + component + "-" + accent + "-";
            Sound s{component, tmp + "out.mp3", {}};
            ASSERT_TRUE(gen::planSound("phonics:", values, "1A", phonics, tmp, s.file, s.plan, error)) << error;
            sounds.push_back(s);
        }
    }
    std::vector<std::string> faults = measureAll(sounds, phonics);
    fs::remove_all(dir);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << sounds.size() << " letter sounds:" << lines(faults);
}

} // namespace
