/*
 * Checks which letters each level has taught and why a word cannot yet be read at a level. Both
 * tests count levels from 0, while the labels and messages count from 1.
 */
#include "rules/Phonics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PhonicsTest, EachLevelAddsTheLettersOfItsLabel) {
    ASSERT_EQ(rules::levelLabels().size(), 4u);
    EXPECT_EQ(rules::levelLabels()[0], "1:s,a,t,p,i,n");
    EXPECT_EQ(rules::lettersTaughtBy(0), "satpin");
    EXPECT_EQ(rules::lettersTaughtBy(1), "satpinchremd");
    EXPECT_EQ(rules::lettersTaughtBy(3), "satpinchremdgoulfbwjvkzyqx");
    EXPECT_EQ(rules::lettersTaughtBy(3).size(), 26u); // the four levels teach every letter once
    // A level below the first has taught nothing; one past the last gives the full alphabet
    // instead of failing.
    EXPECT_EQ(rules::lettersTaughtBy(-1), "");
    EXPECT_EQ(rules::lettersTaughtBy(4).size(), 26u);
}

TEST(PhonicsTest, AWordReadsWithTheLettersAndGroupsTaughtUpToItsLevel) {
    struct Case {
        std::vector<std::string> components;
        int level;
        std::string why; // empty: it reads
    };
    // A group can fail in two ways. "ck" is judged by its letters, so it waits for "k" in the
    // fourth level; "sh" is refused as a group although both letters are taught. Doubled letters
    // such as "ss" pass with their single letter, and a capital counts as a different letter.
    const Case cases[] = {
        {{"p", "i", "n"}, 0, ""},
        {{"t", "a", "p", "s"}, 0, ""},
        {{"c", "a", "t"}, 0, "\"c\" is not taught before level 2"},
        {{"c", "a", "t"}, 1, ""},
        {{"d", "r", "e", "ss"}, 1, ""},
        {{"b", "e", "ll"}, 1, "\"b\" is not taught before level 3"},
        {{"b", "e", "ll"}, 2, ""},
        {{"d", "u", "ck"}, 2, "\"k\" is not taught before level 4"},
        {{"d", "u", "ck"}, 3, ""},
        {{"s", "qu", "i", "d"}, 3, ""},
        {{"sh", "i", "p"}, 3, "the letter group \"sh\" is not taught in any level"},
        {{"f", "ee", "t"}, 3, "the letter group \"ee\" is not taught in any level"},
        {{"m", "oo", "n"}, 3, "the letter group \"oo\" is not taught in any level"},
        {{"C", "a", "t"}, 3, "\"C\" is not taught in any level"},
    };
    for (const Case& c : cases) {
        std::string word;
        for (const auto& part : c.components) {
            word += part;
        }
        // An empty string means that the word reads, so one comparison covers both outcomes.
        EXPECT_EQ(rules::untaughtIn(c.components, c.level), c.why) << word << " in level " << c.level + 1;
    }
}

} // namespace
