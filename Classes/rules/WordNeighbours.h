#pragma once
/// How a level's word list serves reading: the two wrong answers of a turn are the asked word's neighbours in the
/// level's list (circular), and only a neighbour one sound away makes the child read the whole word to tell it
/// apart. Also where words with adjacent consonants may stand in the course.

#include <string>
#include <utility>
#include <vector>

namespace rules {

/// A word as its components in reading order ("c", "a", "t").
using Components = std::vector<std::string>;

/// True when `a` and `b` have the same number of components and exactly one of them differs.
bool oneSoundApart(const Components& a, const Components& b);

/// True when two consonant components stand side by side ("f r o g", "t e n t", "s qu i d"). A letter group
/// ("ck", "ss", "qu") is one component, so "d u ck" and "b e ll" have none.
bool hasAdjacentConsonants(const Components& word);

/// The wrong answers of one level: two per word, the word before it and the word after it in the list.
struct NeighbourFigure {
    size_t wrongAnswers = 0;
    size_t oneSound = 0;                             // of them, one sound from the asked word
    std::vector<std::pair<size_t, size_t>> farPairs; // neighbours (by index) more than one sound apart, once each
    double share() const;                            // oneSound / wrongAnswers; 1 for an empty level
};

NeighbourFigure neighbourFigure(const std::vector<Components>& level);

/// Shares of one-sound wrong answers a list must reach: in each level, and over the edition's levels together.
constexpr double kLevelOneSoundShare = 0.6;
constexpr double kEditionOneSoundShare = 0.8;
/// The first level (0-based) whose words may have adjacent consonants; at most a third of a level's words may.
constexpr int kFirstLevelWithAdjacentConsonants = 2;

struct CourseLevel {
    std::string name;
    std::vector<Components> words;
};

/// Where an edition's levels fall short of the two rules: a level or the whole edition below its one-sound share
/// (the level and its far pairs named), or words with adjacent consonants too early or in more than a third of a
/// level. Each problem is one line starting with the level ("level 2 (Short e): ..."); empty when none.
std::vector<std::string> courseProblems(const std::vector<CourseLevel>& levels);

/// Only the one-sound shares, as lines like `courseProblems`, for a list that need not follow the course.
std::vector<std::string> oneSoundProblems(const std::vector<CourseLevel>& levels);

/// The one-sound figures in one line: "wrong answers one sound away: 85 % (level 1 90 %, level 2 80 %, ...)".
std::string oneSoundSummary(const std::vector<CourseLevel>& levels);

} // namespace rules
