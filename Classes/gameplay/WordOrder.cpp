#include "startup/GameManger.h"

#include "engine/Log.h"
#include "engine/Platform.h"

#include <algorithm>

std::vector<int> GameManger::unAnsweredIndexes;

void GameManger::arrangeRandomIndexes() {
    unAnsweredIndexes.clear();
    if (currentLevel < 0 || currentLevel >= static_cast<int>(plevels.size())) {
        engine::log("GameManger arrangeRandomIndexes: no level %d in the game data", currentLevel);
        return;
    }
    const int wordCount = static_cast<int>(plevels[currentLevel]->words.size());
    const auto taken = [](int a) {
        return std::find(unAnsweredIndexes.begin(), unAnsweredIndexes.end(), a) != unAnsweredIndexes.end();
    };
    // Rejection sampling: each place takes the first uniform draw that is not already in the order. A uniform
    // source needs a handful of draws per place; a source that keeps repeating itself must not hang the game.
    const long maxDraws = 1000L * wordCount;
    for (int i = 0; i < wordCount; ++i) {
        int a = 0;
        long draws = 0;
        do {
            a = static_cast<int>(engine::platform::random32() % static_cast<std::uint32_t>(wordCount));
        } while (taken(a) && ++draws < maxDraws);
        if (taken(a)) {
            a = 0;
            while (taken(a)) {
                ++a;
            }
            engine::log("GameManger arrangeRandomIndexes: the random source repeats itself; word %d placed in order",
                        a);
        }
        unAnsweredIndexes.push_back(a);
    }
}
