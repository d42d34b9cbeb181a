// "gamedata1.json" (the screen profiles) through the game's own profile choice for a 1024x768 window.
#include "FuzzSupport.h"

#include "startup/GameManger.h"

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/View.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    engine::Director::getInstance()->setView(engine::View::create("fuzz", engine::Size(1024, 768)));
    engine::AutoreleasePool::current().drain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::put("gamedata1.json", data, size);
    GameManger::getProfileIndex();
    GameManger::getProfileName();
    GameManger::getDesignSize();
    return 0;
}
