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
    // Rejection sampling: each place takes the first uniform draw that is not already in the order.
    for (int i = 0; i < wordCount; ++i) {
        int a = 0;
        do {
            a = static_cast<int>(engine::platform::random32() % static_cast<std::uint32_t>(wordCount));
        } while (std::find(unAnsweredIndexes.begin(), unAnsweredIndexes.end(), a) != unAnsweredIndexes.end());
        unAnsweredIndexes.push_back(a);
    }
}
