// "gamedata.json" through the game's own loader: read, checked, and every static filled or the game stopped.
#include "FuzzSupport.h"
#include "GameTestAccess.h"

#include "startup/GameManger.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::put("gamedata.json", data, size);
    GameMangerTestAccess::resetForTesting();
    GameManger::readGameData();
    GameManger::saveValues();
    GameMangerTestAccess::resetForTesting();
    return 0;
}
