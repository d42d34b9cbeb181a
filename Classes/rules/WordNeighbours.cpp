/*
 * Checks a course's word lists: how often the wrong answers, which are a word's neighbours in its
 * level, differ from it by one sound, and where adjacent consonants appear. neighbourFigure counts
 * one level; addShareProblems and oneSoundSummary add those counts up over the course. Problems
 * come back as lines of text, and an empty list means that none was found.
 */
#include "rules/WordNeighbours.h"

#include <cmath>
#include <set>

namespace rules {

namespace {

// Knows lower-case letters only, so components must be in lower case to be classed correctly.
bool isVowelLetter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// A component is a consonant when it holds no vowel letter, or is "qu" (/kw/); a "y" after the first place ("gym")
// says a vowel.
bool isConsonant(const std::string& component, size_t place) {
    // Must come before the vowel search, which would find the "u" and call it a vowel.
    if (component == "qu") {
        return true;
    }
    // An empty component has no vowel letter either, and would pass as a consonant without this
    // test.
    if (component.empty() || (component == "y" && place > 0)) {
        return false;
    }
    for (char c : component) {
        // One vowel letter is enough: "ar" is not a consonant, "ck" is.
        if (isVowelLetter(c)) {
            return false;
        }
    }
    return true;
}

std::string spelled(const Components& word) {
    std::string s;
    for (const auto& c : word) {
        s += c;
    }
    return s;
}

std::string percent(double share) {
    // Rounds down, so that a share just under a limit is not printed as the limit: 0.796 shows as
    // 79 %. The small addition makes up for binary fractions, as 0.29 * 100 comes out just below
    // 29.
    return std::to_string(static_cast<int>(std::floor(share * 100 + 1e-9))) + " %";
}

std::string levelName(const std::vector<CourseLevel>& levels, size_t i) {
    return "level " + std::to_string(i + 1) + (levels[i].name.empty() ? "" : " (" + levels[i].name + ")");
}

void addShareProblems(const std::vector<CourseLevel>& levels, std::vector<std::string>& problems) {
    size_t wrong = 0, oneSound = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const NeighbourFigure f = neighbourFigure(levels[i].words);
        wrong += f.wrongAnswers;
        oneSound += f.oneSound;
        // The tolerance lets a share that equals the limit pass in spite of rounding.
        if (f.share() + 1e-9 < kLevelOneSoundShare) {
            std::string pairs;
            for (const auto& p : f.farPairs) {
                pairs += (pairs.empty() ? "" : ", ") + spelled(levels[i].words[p.first]) + "/" +
                         spelled(levels[i].words[p.second]);
            }
            problems.push_back(levelName(levels, i) + ": " + std::to_string(f.oneSound) + " of " +
                               std::to_string(f.wrongAnswers) + " wrong answers (" + percent(f.share()) +
                               ") are one sound from the word asked, fewer than " + percent(kLevelOneSoundShare) +
                               "; neighbours more than one sound apart: " + pairs);
        }
    }
    // Divides the sums instead of averaging the levels' shares, so large levels weigh more: 10 of
    // 10 and 0 of 30 give 25 %, not 50 %. With no answers the share is 1, which avoids a division
    // by zero and reports nothing.
    const double share = wrong ? static_cast<double>(oneSound) / static_cast<double>(wrong) : 1.0;
    if (share + 1e-9 < kEditionOneSoundShare) {
        problems.push_back("all levels: " + std::to_string(oneSound) + " of " + std::to_string(wrong) +
                           " wrong answers (" + percent(share) + ") are one sound from the word asked, fewer than " +
                           percent(kEditionOneSoundShare));
    }
}

} // namespace

bool oneSoundApart(const Components& a, const Components& b) {
    if (a.size() != b.size()) {
        return false;
    }
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Compares whole components, not letters: s,i,t and s,i,ck differ in one place. Two equal
        // words differ in none, so they do not count as one sound apart.
        changed += a[i] != b[i] ? 1 : 0;
    }
    return changed == 1;
}

bool hasAdjacentConsonants(const Components& word) {
    // Starts at the second component, so a word with fewer than two gives false. In s,t,o,p the
    // first pair already matches; in d,u,ck none does, as "ck" is a single component.
    for (size_t i = 1; i < word.size(); ++i) {
        if (isConsonant(word[i - 1], i - 1) && isConsonant(word[i], i)) {
            return true;
        }
    }
    return false;
}

double NeighbourFigure::share() const {
    return wrongAnswers ? static_cast<double>(oneSound) / static_cast<double>(wrongAnswers) : 1.0;
}

NeighbourFigure neighbourFigure(const std::vector<Components>& level) {
    NeighbourFigure f;
    const size_t m = level.size();
    std::set<std::pair<size_t, size_t>> far; // kept in list order
    // In the index of the word before, m is added before 1 is taken away because the numbers are
    // unsigned: with five words, place 0 gives 4. An empty level skips the loop, so nothing is
    // divided by zero.
    for (size_t i = 0; i < m; ++i) {
        // The buttons' rule: the word before (the last one for the first) and the word after (circular).
        for (size_t other : {(i + m - 1) % m, (i + 1) % m}) {
            // Each word adds two answers, even when both neighbours are the same word. In a level
            // of one word, that word is its own neighbour twice, and neither counts as one sound.
            ++f.wrongAnswers;
            if (oneSoundApart(level[i], level[other])) {
                ++f.oneSound;
            } else if (other != i) {
                // Names a pair by the word that comes first round the circle. With five words,
                // word 0 looking back and word 4 looking ahead both give (4, 0), and the set keeps
                // it once.
                const size_t first = other == (i + 1) % m ? i : other;
                far.insert({first, (first + 1) % m});
            }
        }
    }
    f.farPairs.assign(far.begin(), far.end());
    return f;
}

std::vector<std::string> courseProblems(const std::vector<CourseLevel>& levels) {
    std::vector<std::string> problems;
    // Runs first, so the share problems stand before those about consonants.
    addShareProblems(levels, problems);
    for (size_t i = 0; i < levels.size(); ++i) {
        std::vector<std::string> adjacent;
        for (const auto& w : levels[i].words) {
            if (hasAdjacentConsonants(w)) {
                adjacent.push_back(spelled(w));
            }
        }
        if (adjacent.empty()) {
            continue;
        }
        std::string names;
        for (const auto& w : adjacent) {
            names += (names.empty() ? "" : ", ") + w;
        }
        // The constant counts levels from 0 as `i` does; the message adds 1 to both.
        if (static_cast<int>(i) < kFirstLevelWithAdjacentConsonants) {
            problems.push_back(levelName(levels, i) + ": words with adjacent consonants come only from level " +
                               std::to_string(kFirstLevelWithAdjacentConsonants + 1) + ": " + names);
        } else if (adjacent.size() * 3 > levels[i].words.size()) {
            // The test multiplies by 3 to avoid a rounded division: 4 of 12 words is exactly a
            // third and passes, 5 of 12 is reported.
            problems.push_back(levelName(levels, i) + ": " + std::to_string(adjacent.size()) + " of " +
                               std::to_string(levels[i].words.size()) +
                               " words have adjacent consonants, more than a third: " + names);
        }
    }
    return problems;
}

std::vector<std::string> oneSoundProblems(const std::vector<CourseLevel>& levels) {
    std::vector<std::string> problems;
    // The share checks alone, for callers that do not want the rule on adjacent consonants
    // applied.
    addShareProblems(levels, problems);
    return problems;
}

std::string oneSoundSummary(const std::vector<CourseLevel>& levels) {
    size_t wrong = 0, oneSound = 0;
    std::string each;
    for (size_t i = 0; i < levels.size(); ++i) {
        const NeighbourFigure f = neighbourFigure(levels[i].words);
        wrong += f.wrongAnswers;
        oneSound += f.oneSound;
        // Every level is listed, including those that meet the limit. Two levels of equal size
        // might read "75 % (level 1 100 %, level 2 50 %)".
        each += (each.empty() ? "" : ", ") + std::string("level ") + std::to_string(i + 1) + " " + percent(f.share());
    }
    const double share = wrong ? static_cast<double>(oneSound) / static_cast<double>(wrong) : 1.0;
    return "wrong answers one sound away: " + percent(share) + " (" + each + ")";
}

} // namespace rules
