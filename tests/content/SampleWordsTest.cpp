// The sample pack's word lists as a reading teacher checks them: the wrong answers the game offers are one sound
// from the word asked, each word says what its letters say, clusters come late, and the guide shows what the game
// shows.

#include "Art.h"
#include "Pack.h"

#include "rules/Speech.h"
#include "rules/WordNeighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

class SampleWords : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        loaded = pack::loadPack(LUMO_CONTENT_SOURCE, pk, error);
        loadError = error;
    }
    static pack::Pack pk;
    static bool loaded;
    static std::string loadError;
};

pack::Pack SampleWords::pk;
bool SampleWords::loaded = false;
std::string SampleWords::loadError;

TEST_F(SampleWords, EachEditionsWrongAnswersAreMostlyOneSoundAway) {
    ASSERT_TRUE(loaded) << loadError;
    ASSERT_EQ(pk.editions.size(), 4u);
    for (const auto& ed : pk.editions) {
        const std::vector<rules::CourseLevel> levels = pack::courseLevels(ed);
        size_t wrong = 0, oneSound = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            const rules::NeighbourFigure f = rules::neighbourFigure(levels[i].words);
            EXPECT_GE(f.share(), rules::kLevelOneSoundShare) << ed.code << " level " << i + 1;
            wrong += f.wrongAnswers;
            oneSound += f.oneSound;
        }
        ASSERT_EQ(wrong, 76u) << ed.code; // eight words in the first level, ten in the others; two wrong answers each
        EXPECT_GE(static_cast<double>(oneSound) / static_cast<double>(wrong), rules::kEditionOneSoundShare) << ed.code;
        EXPECT_TRUE(rules::courseProblems(levels).empty()) << ed.code << ": " << rules::courseProblems(levels)[0];
        std::printf("%s %s\n", ed.code.c_str(), rules::oneSoundSummary(levels).c_str());
        ::testing::Test::RecordProperty("oneSound" + ed.code, rules::oneSoundSummary(levels));
    }
}

TEST_F(SampleWords, NoClustersBeforeTheThirdLevelAndAtMostAThirdOfALevel) {
    ASSERT_TRUE(loaded) << loadError;
    for (const auto& ed : pk.editions) {
        for (size_t li = 0; li < ed.levels.size(); ++li) {
            size_t clusters = 0;
            for (const auto& w : ed.levels[li].words) {
                if (rules::hasAdjacentConsonants(w.components)) {
                    ++clusters;
                    EXPECT_GE(static_cast<int>(li), rules::kFirstLevelWithAdjacentConsonants)
                        << ed.code << " level " << li + 1 << ": " << w.word;
                }
            }
            EXPECT_LE(clusters * 3, ed.levels[li].words.size()) << ed.code << " level " << li + 1;
        }
    }
}

// The synthesiser's phonemes without stress and syllable marks, so that "k'at" compares with "k" "a" "t".
std::string bareSounds(std::string phonemes) {
    phonemes.erase(std::remove_if(phonemes.begin(), phonemes.end(),
                                  [](char ch) { return std::string("',#_ \n").find(ch) != std::string::npos; }),
                   phonemes.end());
    return phonemes;
}

// What the British voice says for a word: the one the phonics table's sounds are written for. Only lowercase
// words go to the command line.
std::string spokenSounds(const std::string& word) {
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) {
        return "(not a plain word)";
    }
    const std::string command = std::string("espeak-ng -q -x -v ") + rules::kAccents[1].voice + " " + word;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) {
            out += buffer;
        }
        pclose(p);
    }
    return bareSounds(out);
}

std::string lettersSounds(const std::vector<std::string>& components,
                          const std::map<std::string, std::string>& phonics) {
    std::string sounds;
    for (const auto& c : components) {
        auto it = phonics.find(c);
        sounds += it == phonics.end() ? "?" + c + "?" : bareSounds(it->second);
    }
    return sounds;
}

// A child sounds a word out from its letters: the word must say just the sounds its letters make on their own
// ("tipi" is said with a long vowel at its end, so blending its letters gives another word).
TEST_F(SampleWords, EveryWordSaysWhatItsLettersSay) {
    ASSERT_TRUE(loaded) << loadError;
    std::string text;
    ASSERT_TRUE(pack::readFile(std::string(LUMO_CONTENT_SOURCE) + "/phonics.txt", text));
    const std::map<std::string, std::string> phonics = pack::parsePhonics(text);
    ASSERT_EQ(lettersSounds({"c", "a", "t"}, phonics), spokenSounds("cat")) << "the synthesiser is not usable";
    for (const auto& [word, components] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"tipi", {"t", "i", "p", "i"}}, {"pita", {"p", "i", "t", "a"}}, {"cake", {"c", "a", "k", "e"}}}) {
        EXPECT_NE(lettersSounds(components, phonics), spokenSounds(word)) << word << " would pass";
    }
    std::set<std::string> checked;
    for (const auto& ed : pk.editions) {
        for (const auto& level : ed.levels) {
            for (const auto& w : level.words) {
                if (checked.insert(w.word).second) {
                    EXPECT_EQ(lettersSounds(w.components, phonics), spokenSounds(w.word))
                        << ed.code << " " << level.name << ": \"" << w.word << "\" is not said as its letters sound";
                }
            }
        }
    }
    EXPECT_GE(checked.size(), 30u);
}

TEST_F(SampleWords, TheGuidesExampleIsTheWordAndButtonsTheGameShows) {
    ASSERT_TRUE(loaded) << loadError;
    const gen::GuideExample& example = gen::guideExample();
    for (const auto& ed : pk.editions) {
        bool found = false;
        for (const auto& level : ed.levels) {
            const size_t m = level.words.size();
            for (size_t i = 0; i < m; ++i) {
                if (level.words[i].word != example.word) {
                    continue;
                }
                found = true;
                EXPECT_EQ(level.words[i].components, example.components) << ed.code;
                EXPECT_EQ(level.words[i].emoji, example.emoji) << ed.code;
                // The game's buttons hold the word and the ones before and after it in the list; the guide puts
                // the word in the middle.
                const std::string prev = level.words[(i + m - 1) % m].word, next = level.words[(i + 1) % m].word;
                ASSERT_EQ(example.buttons.size(), 3u);
                EXPECT_EQ(example.buttons[1], example.word);
                EXPECT_TRUE((example.buttons[0] == prev && example.buttons[2] == next) ||
                            (example.buttons[0] == next && example.buttons[2] == prev))
                    << ed.code << ": the game offers " << prev << " and " << next;
            }
        }
        EXPECT_TRUE(found) << ed.code << " has no \"" << example.word << "\"";
    }
}

} // namespace
