/*
 * Derives the taught letters from the level labels and checks a word's components against them.
 * The labels are the single source: lettersTaughtBy adds them up level by level, levelTeaching
 * searches those sums, and untaughtIn uses both to word its answer.
 */
#include "rules/Phonics.h"

namespace rules {

const std::vector<std::string>& levelLabels() {
    static const std::vector<std::string> labels = {"1:s,a,t,p,i,n", "2:c,h,r,e,m,d", "3:g,o,u,l,f,b",
                                                    "4:w,j,v,k,z,y,q,x"};
    return labels;
}

std::string lettersTaughtBy(int level) {
    const auto& labels = levelLabels();
    if (level < 0) {
        return "";
    }
    // This must follow the negative test, since a negative level cast to size_t would count as
    // past the end.
    if (static_cast<size_t>(level) >= labels.size()) {
        return "abcdefghijklmnopqrstuvwxyz";
    }
    std::string letters;
    for (int i = 0; i <= level; ++i) {
        const std::string& l = labels[static_cast<size_t>(i)];
        // Skips the number and colon, then the commas: "1:s,a,t,p,i,n" adds "satpin".
        for (size_t k = l.find(':') + 1; k < l.size(); ++k) {
            if (l[k] != ',') {
                letters += l[k];
            }
        }
    }
    return letters;
}

namespace {

// The 1-based level that first teaches a letter, 0 when none does.
int levelTeaching(char letter) {
    for (size_t i = 0; i < levelLabels().size(); ++i) {
        // The sums only grow with the level, so the first hit is the level that introduces the
        // letter. A capital or a punctuation mark is in no label and gives 0.
        if (lettersTaughtBy(static_cast<int>(i)).find(letter) != std::string::npos) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

} // namespace

std::string untaughtIn(const std::vector<std::string>& components, int level) {
    const std::string taught = lettersTaughtBy(level);
    for (const auto& c : components) {
        for (char ch : c) {
            if (taught.find(ch) != std::string::npos) {
                continue;
            }
            // The first failing letter ends the check. For "c", "a", "t" at level 0 the answer is
            // that "c" is not taught before level 2.
            const int first = levelTeaching(ch);
            return "\"" + std::string(1, ch) + "\" is not taught " +
                   (first ? "before level " + std::to_string(first) : std::string("in any level"));
        }
        const bool group = c.size() > 1;
        // A doubled consonant says its letter's sound; doubled vowels ("ee", "oo") are sounds of their own.
        const bool doubled = c.size() == 2 && c[0] == c[1] && std::string("aeiou").find(c[0]) == std::string::npos;
        // Reached only when each letter of the component is taught, so "sh" fails here as a group
        // while "ss" passes.
        if (group && !doubled && c != "ck" && c != "qu") {
            return "the letter group \"" + c + "\" is not taught in any level";
        }
    }
    return "";
}

} // namespace rules
