/*
 * Pins how words count as one sound apart, how a level's words form a circle of wrong answers, and
 * which lines a course gets when its levels break the rules. Words are written with spaces between
 * their components, and parts() and words() turn them into the lists the rules take. The later
 * tests build on the earlier ones: a course problem is a share of neighbour pairs, and a pair is
 * judged by the one-sound comparison.
 */
#include "rules/WordNeighbours.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Reading with >> splits on any run of whitespace, so "d u ck" gives three components and an empty
// string gives none.
rules::Components parts(const std::string& spaced) {
    rules::Components c;
    std::istringstream in(spaced);
    for (std::string p; in >> p;) {
        c.push_back(p);
    }
    return c;
}

std::vector<rules::Components> words(std::initializer_list<const char*> spaced) {
    std::vector<rules::Components> out;
    for (const char* s : spaced) {
        out.push_back(parts(s));
    }
    return out;
}

TEST(WordNeighboursTest, OneSoundApartMeansTheSameComponentsButOne) {
    struct Case {
        const char *a, *b;
        bool apart;
    };
    const Case cases[] = {
        {"c a t", "c a p", true},     // last sound
        {"c a t", "h a t", true},     // first sound
        {"p i n", "p a n", true},     // the vowel
        {"d u ck", "d o ck", true},   // a letter group counts as one sound
        {"d u ck", "d u g", true},    // and can be swapped for one letter
        {"c a t", "c a t", false},    // the same word
        {"c a t", "c u p", false},    // two changed
        {"c a t", "a c t", false},    // the same letters in another order
        {"c a t", "c a t s", false},  // one more sound
        {"a n t", "p a n t", false},  // one more at the front
        {"s o ck", "s o c k", false}, // same letters, split differently
        {"f r o g", "f l o g", true},
    };
    for (const Case& c : cases) {
        // Each pair is tried both ways round, since the answer must not depend on which word is
        // asked.
        EXPECT_EQ(rules::oneSoundApart(parts(c.a), parts(c.b)), c.apart) << c.a << " / " << c.b;
        EXPECT_EQ(rules::oneSoundApart(parts(c.b), parts(c.a)), c.apart) << c.b << " / " << c.a;
    }
}

TEST(WordNeighboursTest, AdjacentConsonantsAreTwoConsonantComponentsSideBySide) {
    struct Case {
        const char* word;
        bool adjacent;
    };
    // A letter group is one component, so the "ck" of "d u ck" is not a pair, while "s" before
    // "qu" is. The "y" of "g y m" does not count as a consonant there, or the word would have two
    // side by side.
    const Case cases[] = {
        {"c a t", false},   {"d u ck", false}, {"b e ll", false}, {"b o x", false},  {"s u n", false},
        {"f r o g", true},  {"t e n t", true}, {"a n t", true},   {"p i n s", true}, {"s qu i d", true},
        {"d r e ss", true}, {"m i l k", true}, {"y a k", false},  {"g y m", false},  {"a x e", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::hasAdjacentConsonants(parts(c.word)), c.adjacent) << c.word;
    }
}

TEST(WordNeighboursTest, EachWordsTwoWrongAnswersAreItsNeighboursInACircle) {
    // cat-cap-map-mop-top: four one-sound steps, and top/cat closes the circle two sounds apart.
    const rules::NeighbourFigure f = rules::neighbourFigure(words({"c a t", "c a p", "m a p", "m o p", "t o p"}));
    // Five words with two neighbours each give 10 wrong answers. The four one-sound steps count
    // from both ends, which makes 8, and 8 / 10 is the share of 0.8.
    EXPECT_EQ(f.wrongAnswers, 10u);
    EXPECT_EQ(f.oneSound, 8u);
    EXPECT_DOUBLE_EQ(f.share(), 0.8);
    ASSERT_EQ(f.farPairs.size(), 1u);
    // A far pair holds positions in the list, the earlier word in the circle first, so the closing
    // step from the last word to the first is (4, 0).
    EXPECT_EQ(f.farPairs[0], std::make_pair(size_t{4}, size_t{0}));

    // A word is never its own wrong answer, and two words offer each other twice.
    const rules::NeighbourFigure two = rules::neighbourFigure(words({"c a t", "c a p"}));
    // With two words, the neighbour before and the neighbour after are the same word, so each word
    // counts it twice.
    EXPECT_EQ(two.wrongAnswers, 4u);
    EXPECT_EQ(two.oneSound, 4u);
    EXPECT_TRUE(two.farPairs.empty());
    // An empty list has a share of 1, so it passes any minimum and nothing is divided by zero.
    EXPECT_DOUBLE_EQ(rules::neighbourFigure({}).share(), 1.0);
}

TEST(WordNeighboursTest, ACourseBelowTheSharesOrWithEarlyClustersNamesTheLevelAndWords) {
    // Nine of the ten steps change one sound; the closing step from "s i p" to "p a t" does not.
    // That makes 18 of 20, or 90 %.
    const auto circle =
        words({"p a t", "p i t", "p i n", "t i n", "t a n", "t a p", "s a p", "s a t", "s i t", "s i p"});
    // Only pat/pit and sat/sit are one sound apart here, which gives 4 of 20, or 20 %.
    const auto scattered =
        words({"p i n", "c a t", "h e n", "m a p", "d o g", "s u n", "p a t", "p i t", "s a t", "s i t"});
    // Replaces the first n words of the circle, with n at most 4. The share is still 80 % for 1, 3
    // or 4 replacements, so these levels fail on their clusters alone.
    auto withClusters = [&](int n) {
        auto level = circle;
        const auto clusters = words({"f r o g", "f l o g", "c l o g", "c l o t"});
        for (int i = 0; i < n; ++i) {
            level[static_cast<size_t>(i)] = clusters[static_cast<size_t>(i)];
        }
        return level;
    };
    struct Case {
        const char* what;
        std::vector<rules::CourseLevel> levels;
        std::vector<std::string> says; // every problem line holds one of these, in order
    };
    // The first case passes because 3 of 10 words is under a third, while the last fails with 4 of
    // 10. In the scattered course the total is 18 + 4 + 18 + 18 = 58 of 80.
    const std::vector<Case> cases = {
        {"a sound course", {{"A", circle}, {"B", circle}, {"C", withClusters(3)}, {"D", circle}}, {}},
        {"one scattered level",
         {{"A", circle}, {"B", scattered}, {"C", circle}, {"D", circle}},
         {"level 2 (B): 4 of 20 wrong answers (20 %) are one sound from the word asked, fewer than 60 %; "
          "neighbours more than one sound apart: pin/cat, cat/hen, hen/map, map/dog, dog/sun, sun/pat, pit/sat, "
          "sit/pin",
          "all levels: 58 of 80 wrong answers (72 %)"}},
        {"clusters in level 2",
         {{"A", circle}, {"B", withClusters(1)}, {"C", circle}, {"D", circle}},
         {"level 2 (B): words with adjacent consonants come only from level 3: frog"}},
        {"four clusters in ten words",
         {{"A", circle}, {"B", circle}, {"C", withClusters(4)}, {"D", circle}},
         {"level 3 (C): 4 of 10 words have adjacent consonants, more than a third: frog, flog, clog, clot"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = rules::courseProblems(c.levels);
        // This has to be an ASSERT: the loop reads `says` at each problem's position and would run
        // past its end if the counts differed.
        ASSERT_EQ(problems.size(), c.says.size()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_NE(problems[i].find(c.says[i]), std::string::npos) << c.what << ": " << problems[i];
        }
    }
    // A list that need not follow the course is held to the shares alone.
    EXPECT_TRUE(rules::oneSoundProblems({{"B", withClusters(4)}}).empty());
    // The first figure is over both levels together: 18 + 4 of 40 is 55 %.
    EXPECT_EQ(rules::oneSoundSummary({{"A", circle}, {"B", scattered}}),
              "wrong answers one sound away: 55 % (level 1 90 %, level 2 20 %)");
}

} // namespace
